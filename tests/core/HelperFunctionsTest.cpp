/*
 * Feeds tables of bytes, numbers and small files to the helpers and compares results at the edges:
 * sign bits, ranges past the end, reserved header fields, short files and unreadable paths.
 * Expected errors are caught by one small wrapper and examined as values. Files and pipes live in
 * temporary folders, and the stream tests work on memory buffers.
 */
#include "Mp3Fixture.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "core/AppError.h"
#include "core/HelperFunctions.h"

#include <QBuffer>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace HelperFunctions;

namespace {

using Bytes = std::vector<uint8_t>;

// The error a call raises, or none.
template <typename Fn> std::optional<AppError> raised(Fn&& fn)
{
    // Only AppError is caught. Another exception type leaves the wrapper and fails the test.
    try {
        fn();
    } catch (const AppError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

TEST(HelperFunctions, BytesToLongReadsBigEndianTwosComplement)
{
    // The first byte is the most significant. Four bytes fill the sign bit, so FF FB 90 64 gives
    // -290716, while the last three alone stay positive as 0xFB9064. Start 1 with count 4 would
    // need index 4 of a four-byte array and gives 0.
    const struct {
        Bytes bytes;
        int32_t start, count, expected;
    } cases[] = {
        {{0x00, 0x00, 0x01, 0x00}, 0, 4, 256},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0, 4, -1},
        {{0x80, 0x00, 0x00, 0x00}, 0, 4, -2147483647 - 1},
        {{0xFF, 0xFB, 0x90, 0x64}, 0, 4, -290716},
        {{0xFF, 0xFB, 0x90, 0x64}, 1, 4, 0}, // runs past the end
        {{0xFF, 0xFB, 0x90, 0x64}, 1, 3, 0xFB9064},
        {{0xFF, 0xFB, 0x90, 0x64}, 3, 1, 0x64},
        {{0xFF, 0xFB, 0x90, 0x64}, 2, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BytesToLong(c.bytes, c.start, c.count), c.expected) << "start " << c.start << " count " << c.count;

    // A negative start is treated differently from a range that is too long: it raises error 9 and
    // does not return 0.
    const auto error = raised([] { BytesToLong(Bytes{1, 2, 3, 4}, -1, 2); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number, 9);
}

TEST(HelperFunctions, BytesToStringGivesOneCharacterPerByte)
{
    const Bytes xing = {0x58, 0x69, 0x6E, 0x67};
    EXPECT_EQ(BytesToString(xing, 0, 4), QStringLiteral("Xing"));
    // A count of zero or less means everything from the start position to the end.
    EXPECT_EQ(BytesToString(xing, 1, 0), QStringLiteral("ing"));
    EXPECT_EQ(BytesToString(xing, 2, -5), QStringLiteral("ng"));
    EXPECT_EQ(BytesToString(xing, 4, 2), QString());
    // One byte is left at position 3 but two are asked for. The result is empty, not shortened.
    EXPECT_EQ(BytesToString(xing, 3, 2), QString()) << "a position outside the bytes";
    EXPECT_EQ(BytesToString(xing, -1, 2), QString());
    const Bytes high = {0x00, 0xE9, 0xFF};
    // A zero byte becomes a character and does not end the string, and 0xE9 and 0xFF keep their
    // values as character codes.
    EXPECT_EQ(BytesToString(high, 0, 0), QString(QChar(0)) + QChar(0xE9) + QChar(0xFF));
}

TEST(HelperFunctions, ShiftsTreatTheValueAsThirtyTwoBits)
{
    // Zeros enter from the left, unlike a signed shift that repeats the sign bit. So -1 shifted by
    // 21 keeps 11 one bits, which is 2047, and -3 shifted by 1 is 0x7FFFFFFE.
    const struct {
        int32_t value;
        int16_t bits;
        int32_t right;
    } rights[] = {{-1, 1, 2147483647}, {-2, 1, 2147483647}, {-3, 1, 2147483646}, {-1, 21, 2047},
                  {0, 21, 0},          {5, 0, 5},           {256, 8, 1},         {0x7FFFFFFF, 30, 1}};
    for (const auto& c : rights)
        EXPECT_EQ(ShiftRight(c.value, c.bits), c.right) << c.value << " >> " << c.bits;

    // Bits pushed past the top are lost, and the new top bit sets the sign: 0xFFFB90 shifted by 8
    // is 0xFFFB9000, read as -290816.
    const struct {
        int32_t value;
        int16_t bits;
        int32_t left;
    } lefts[] = {{1, 8, 256}, {0xFFFB90, 8, -290816}, {0x800000, 8, -2147483647 - 1}, {-1, 8, -256},
                 {5, 0, 5},   {0x7FFFFFFF, 1, -2}};
    for (const auto& c : lefts)
        EXPECT_EQ(ShiftLeft(c.value, c.bits), c.left) << c.value << " << " << c.bits;
}

TEST(HelperFunctions, FrameHeaderTestRefusesOnlyTheInvalidFields)
{
    // Most rows vary 0xFFFB9064. Its third byte 0x90 holds bit-rate index 9 and sampling-rate
    // index 0; 0xF0 raises the first to 15, and 0x9C sets the second to 3. The header is unsigned
    // here because these values do not fit int32_t until the cast.
    const struct {
        uint32_t header;
        bool valid;
    } cases[] = {
        {0xFFFB9064, true},  // MPEG 1 Layer III 128 kbit/s 44100 Hz
        {0xFFE39064, true},  // MPEG 2.5 Layer III
        {0xFFFBE064, true},  // MPEG 1 Layer III 320 kbit/s
        {0xFFFB2064, true},  // MPEG 1 Layer III 40 kbit/s
        {0xFFFA0000, false}, // free format
        {0xFFFBF064, false}, // bit-rate index 15
        {0xFFEB9064, false}, // version 01
        {0xFFF99064, false}, // layer 00
        {0xFFFB9C64, false}, // sampling-rate index 3
        {0xFFFB9066, false}, // emphasis 10
        {0x7FFB9064, false}, // sync incomplete
        {0x00000000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMPEGFrameHeader(static_cast<int32_t>(c.header)), c.valid) << std::hex << c.header;
}

TEST(HelperFunctions, FileExistsFindsFilesAndFolders)
{
    TempDir dir;
    writeFile(dir.file("a.mp3"), "x");
    EXPECT_TRUE(FileExists(qpath(dir.file("a.mp3"))));
    EXPECT_TRUE(FileExists(qpath(dir.path().string())));
    // A trailing slash still names the folder.
    EXPECT_TRUE(FileExists(qpath(dir.path().string() + "/")));
    EXPECT_FALSE(FileExists(qpath(dir.file("A.mp3")))) << "names are case-sensitive";
    EXPECT_FALSE(FileExists(qpath(dir.file("missing.mp3"))));
    EXPECT_FALSE(FileExists(QString()));
    // A path that continues below a regular file cannot exist, and asking for it is no error.
    EXPECT_FALSE(FileExists(qpath(dir.file("a.mp3") + "/below")));
}

TEST(HelperFunctions, ZipProbeLooksAtTheFirstFiveBytesOnly)
{
    TempDir dir;
    // The length 10 is given because a plain C string would end at the zero byte. The first two
    // rows differ only in the fifth byte, 0x14 against 0x0A, and that alone decides the result.
    const struct {
        const char* name;
        std::string content;
        bool zip;
    } cases[] = {
        {"v20.zip", std::string("PK\x03\x04\x14\x00rest", 10), true},
        {"v10.zip", std::string("PK\x03\x04\x0A\x00rest", 10), false},
        {"short.zip", "PK\x03", false},
        {"empty.zip", "", false},
    };
    for (const auto& c : cases) {
        writeFile(dir.file(c.name), c.content);
        EXPECT_EQ(IsZIPFile(qpath(dir.file(c.name))), c.zip) << c.name;
    }
    // A missing file counts as not a ZIP and raises nothing, unlike a path that exists but cannot
    // be read.
    EXPECT_FALSE(IsZIPFile(qpath(dir.file("missing.zip"))));

    const std::string mp3 = dir.file("song.mp3");
    Mp3Fixture::write(mp3, Mp3Fixture::Recipe{});
    EXPECT_FALSE(IsZIPFile(qpath(mp3)));
}

TEST(HelperFunctions, ZipStreamReadsFromTheStartAndKeepsThePosition)
{
    QBuffer buffer;
    buffer.setData(QByteArray("PK\x03\x04\x14 more", 10));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // From position 7 only "ore" is left, so a probe that read on from here could not find the
    // signature.
    buffer.seek(7);
    EXPECT_TRUE(IsZIPStream(buffer));
    EXPECT_EQ(buffer.pos(), 7);
}

TEST(HelperFunctions, ZipProbeFailuresArePassedOnUnderOneSource)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.mp3");
    // Opening a FIFO for reading waits for a writer, and none comes here, so a plain open would
    // hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder and a FIFO exist but cannot be read as files; neither may block.
    for (const std::string& path : {dir.path().string(), fifo}) {
        const auto error = raised([&] { IsZIPFile(qpath(path)); });
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->Number, -2147221504);
        // The source is the helper's own name whichever path failed, and the underlying reason
        // follows in the description.
        EXPECT_EQ(error->Source, QStringLiteral("HelperFunctions::IsZIPFile()"));
        EXPECT_TRUE(error->Description.startsWith(QStringLiteral("Tunewright - "))) << error->Description.toStdString();
    }

    QBuffer closed;
    // The buffer was not opened. The stream variant reports under IsZIPFile() too, so the source
    // does not tell the two apart.
    const auto error = raised([&] { IsZIPStream(closed); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Source, QStringLiteral("HelperFunctions::IsZIPFile()"));
    EXPECT_EQ(error->Description, QStringLiteral("Tunewright - Bad file mode"));
}
