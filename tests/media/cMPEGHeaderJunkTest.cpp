#include "media/cMPEGHeader.h"
#include "media/modID3v2.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Mp3Fixture::be32;
using Mp3Fixture::cat;

constexpr uint32_t Kbit64 = 0xFFFB5064;  // MPEG 1 Layer III 64 kbit/s 44.1 kHz
constexpr uint32_t Kbit128 = 0xFFFB9064; // MPEG 1 Layer III 128 kbit/s 44.1 kHz
// Junk that passes the header test: MPEG 2 Layer III 144 kbit/s 24 kHz, and MPEG 1 Layer I 32 kHz.
const Bytes FalseMpeg2 = {0xFF, 0xF3, 0xD4, 0x44};
const Bytes FalseLayerI = {0xFF, 0xFF, 0x88, 0x00};

Bytes frames(uint32_t header, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out = cat({out, Mp3Fixture::frame(header)});
    return out;
}

// A first frame whose body holds a VBRI header 32 bytes behind the frame header.
Bytes vbriFrame(uint32_t header, uint32_t byteCount, uint32_t frameCount)
{
    Bytes first = Mp3Fixture::frame(header);
    const Bytes vbri = cat({{'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 75}, be32(byteCount), be32(frameCount)});
    std::copy(vbri.begin(), vbri.end(), first.begin() + 36);
    return first;
}

// A second ID3v2 tag whose body holds a byte pattern that passes the header test (a picture, say).
Bytes tagWithFalseSync(uint32_t size)
{
    Bytes tag = Mp3Fixture::id3v2Tag(size);
    std::copy(FalseMpeg2.begin(), FalseMpeg2.end(), tag.begin() + 30);
    return tag;
}

// An ID3v2.4 tag with the footer flag: header, body and the "3DI" copy of the header behind it.
Bytes tagWithFooter(uint32_t size)
{
    Bytes tag = Mp3Fixture::id3v2Tag(size);
    tag[3] = 4;
    tag[5] = 0x10;
    Bytes footer(tag.begin(), tag.begin() + 10);
    footer[0] = '3';
    footer[1] = 'D';
    footer[2] = 'I';
    return cat({tag, footer});
}

struct Case {
    const char* name;
    Bytes bytes;
    int32_t audioStart; // where the first real frame starts, counted from 1; 0: the file has none confirmed
    int32_t bitRate;
    int32_t frequency;
    QString version;
    bool vbr = false;
    int32_t numFrames = -1; // -1: not checked
};

TEST(cMPEGHeaderOnRealFiles, JunkConsecutiveTagsAndVbriTable)
{
    const Bytes junk = cat({FalseMpeg2, Bytes(37, 0x20)});
    const Bytes twoTags = cat({Mp3Fixture::id3v2Tag(500), tagWithFalseSync(300)});
    const Case cases[] = {
        {"plain file, confirmed first header as before", frames(Kbit64, 20), 1, 64, 44100, "MPEG 1.0"},
        {"behind one tag, as before", cat({Mp3Fixture::id3v2Tag(200), frames(Kbit128, 5)}), 211, 128, 44100,
         "MPEG 1.0"},
        {"junk passing as 144 kbit/s 24 kHz", cat({junk, frames(Kbit64, 20)}), 42, 64, 44100, "MPEG 1.0"},
        {"junk passing as Layer I 32 kHz", cat({FalseLayerI, Bytes(9, 0x20), frames(Kbit64, 20)}), 14, 64, 44100,
         "MPEG 1.0"},
        {"junk before the file's only frame", cat({junk, frames(Kbit64, 1)}), 42, 64, 44100, "MPEG 1.0"},
        {"junk before one frame and the ID3v1 block", cat({junk, frames(Kbit64, 1), Mp3Fixture::id3v1Block({})}), 42,
         64, 44100, "MPEG 1.0"},
        {"two ID3v2 tags one after the other", cat({twoTags, frames(Kbit64, 20)}), 821, 64, 44100, "MPEG 1.0"},
        // Cover art of 15000 bytes in the second tag: the search would end inside it.
        {"a second tag behind a v2.4 tag with footer",
         cat({tagWithFooter(500), tagWithFalseSync(15000), frames(Kbit64, 20)}), 15531, 64, 44100, "MPEG 1.0"},
        {"VBRI header", cat({vbriFrame(Kbit128, 3000000, 7000), frames(Kbit128, 20)}), 1, 131, 44100, "MPEG 1.0", true,
         7000},
        {"nothing confirmed: the first header that passes",
         cat({junk, Mp3Fixture::frame(Kbit64), Bytes(2000, 0), Bytes(10, 0)}), 0, 144, 24000, "MPEG 2.0"},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(dir.file("f" + std::to_string(++n) + ".mp3"));
        Mp3Fixture::write(path.toStdString(), c.bytes);
        QString message;
        int32_t tagSize = 0;
        int32_t tagStart = 1;
        modID3v2::FindID3v2Tag(path, message, tagSize, tagStart);
        cMPEGHeader header;
        ASSERT_TRUE(header.ReadHeader(path, tagSize + tagStart));
        EXPECT_EQ(header.BitRate(), c.bitRate);
        EXPECT_EQ(header.Frequency(), c.frequency);
        EXPECT_EQ(header.Version(), c.version);
        EXPECT_EQ(header.VBR(), c.vbr);
        if (c.numFrames >= 0) {
            EXPECT_EQ(header.NumFrames(), c.numFrames);
        }
        if (c.audioStart > 0 && !c.vbr) {
            EXPECT_EQ(header.AudioSize(), int32_t(c.bytes.size()) - c.audioStart - 1);
        }
    }
}

TEST(cMPEGHeaderOnRealFiles, VbriGivesTheLengthFromItsCounts)
{
    TempDir dir;
    const std::string path = dir.file("vbri.mp3");
    Mp3Fixture::write(path, cat({vbriFrame(Kbit128, 3000000, 7000), frames(Kbit128, 3)}));
    cMPEGHeader header;
    ASSERT_TRUE(header.ReadHeader(QString::fromStdString(path), 1));
    EXPECT_EQ(header.AudioSize(), 3000000);
    EXPECT_EQ(header.Duration(), 182);
    EXPECT_EQ(header.FrameSize(), 429);
}

} // namespace
