/*
 * Checks which leading bytes FindID3v2Tag accepts as a tag and what it leaves in its three output
 * arguments. Each case writes a short file, presets the arguments with values no result would
 * have, and so shows which of them were written.
 */
#include "media/modID3v2.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// The length is a minimum: shorter input is filled with zeros, longer input is not cut.
std::vector<uint8_t> bytesOf(const std::string& head, std::initializer_list<int> rest, size_t length = 64)
{
    std::vector<uint8_t> out(head.begin(), head.end());
    for (int b : rest)
        out.push_back(static_cast<uint8_t>(b));
    out.resize(std::max(out.size(), length), 0);
    return out;
}

TEST(modID3v2, FindID3v2TagTable)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // empty: no file
        bool found;
        int32_t size;
        QString message;
    };
    const QString sentinel = "sentinel";
    const QString none = "No ID3 Tag V2.x.x found.";
    // The size is built from four 7-bit bytes plus the 10 header bytes: 0, 0, 0x10, 0 gives 16 *
    // 128 + 10 = 2058. A size byte of 128 has its top bit set and is refused.
    const Case cases[] = {
        {"v23", bytesOf("ID3", {3, 0, 0, 0, 0, 0x10, 0}), true, 2058, "ID3 Tag V2.3.0 found (2058 Bytes)."},
        {"v24", bytesOf("ID3", {4, 0, 0, 0, 0, 2, 1}), true, 267, "ID3 Tag V2.4.0 found (267 Bytes)."},
        {"v22 max", bytesOf("ID3", {2, 1, 0, 127, 127, 127, 127}), true, 268435455 + 10,
         "ID3 Tag V2.2.1 found (268435465 Bytes)."},
        {"size byte 128", bytesOf("ID3", {3, 0, 0, 0x80, 0, 0, 0}), false, 0, none},
        {"revision 255", bytesOf("ID3", {3, 255, 0, 0, 0, 0, 0}), false, 0, none},
        {"major 5", bytesOf("ID3", {5, 0, 0, 0, 0, 0, 0}), false, 0, sentinel},
        {"11 bytes", bytesOf("ID3", {3, 0, 0, 0, 0, 0, 0, 0}, 11), false, 0, none},
        {"12 bytes", bytesOf("ID3", {3, 0, 0, 0, 0, 0, 1, 0}, 12), true, 11, "ID3 Tag V2.3.0 found (11 Bytes)."},
        {"not at the start", bytesOf("xxID3", {3, 0, 0, 0, 0, 0, 0}), false, 0, none},
        {"missing", {}, false, 0, sentinel},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".mp3");
        if (!c.bytes.empty())
            Mp3Fixture::write(path, c.bytes);
        // Size and start are always overwritten, but the message stays as it was for major version
        // 5 and for a missing file.
        QString message = sentinel;
        int32_t size = -7, start = -7;
        EXPECT_EQ(modID3v2::FindID3v2Tag(QString::fromStdString(path), message, size, start), c.found) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(start, 1) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

TEST(modID3v2, FindID3v2TagRefusesAFolder)
{
    TempDir dir;
    QString message = "kept";
    int32_t size = 0, start = 0;
    EXPECT_FALSE(modID3v2::FindID3v2Tag(QString::fromStdString(dir.path().string()), message, size, start));
    EXPECT_EQ(message, "kept");
    EXPECT_EQ(start, 1);
}

} // namespace
