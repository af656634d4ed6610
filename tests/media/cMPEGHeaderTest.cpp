/*
 * Writes small hand-built byte sequences to temporary files and checks what ReadHeader makes of
 * them. The helpers join a frame header, an optional Xing header and zero padding; the table test
 * reads each file from a 1-based start position and compares the properties its case names. The
 * other tests take the start position from FindID3v2Tag, try paths that hold no regular file, and
 * read two files with one object to show which state stays.
 */
#include "media/cMPEGHeader.h"
#include "media/modID3v2.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Mp3Fixture::be32;
using Mp3Fixture::cat;

Bytes zeros(size_t n)
{
    return Bytes(n, 0);
}

// Pads or cuts to exactly `length` bytes.
Bytes sized(Bytes bytes, size_t length)
{
    // Growing adds zero bytes, which cannot pass for a frame header, so padding adds no second
    // sync.
    bytes.resize(length, 0);
    return bytes;
}

// A header, `gap` zero bytes, then a Xing header with flags, frames and bytes.
Bytes xing(uint32_t header, size_t gap, uint32_t flags, uint32_t frames, uint32_t bytes, size_t length)
{
    // Frames and bytes are written whatever the flags say: bit 1 announces the frame count, bit 2
    // the byte count. A case can so hold a count that must be ignored.
    return sized(cat({be32(header), zeros(gap), {'X', 'i', 'n', 'g'}, be32(flags), be32(frames), be32(bytes)}), length);
}

// The last error is part of the map, so failed readings are checked in the same way as successful
// ones.
QVariantMap properties(const cMPEGHeader& h)
{
    return {{"Version", h.Version()},
            {"Layer", h.Layer()},
            {"Mode", h.Mode()},
            {"BitRate", h.BitRate()},
            {"Frequency", h.Frequency()},
            {"Duration", h.Duration()},
            {"CRC", h.CRC()},
            {"Copyright", h.Copyright()},
            {"Original", h.Original()},
            {"VBR", h.VBR()},
            {"AudioSize", h.AudioSize()},
            {"FrameSize", int(h.FrameSize())},
            {"Emphasis", h.Emphasis()},
            {"FileSize", h.FileSize()},
            {"PaddingBit", h.PaddingBit()},
            {"PrivateBit", h.PrivateBit()},
            {"ProtectionBit", h.ProtectionBit()},
            {"NumFrames", h.NumFrames()},
            {"ErrorNumber", h.LastError().Number},
            {"ErrorMode", h.LastError().Mode},
            {"ErrorSource", h.LastError().Source},
            {"ErrorDescription", h.LastError().Description}};
}

struct Case {
    const char* name;
    Bytes bytes;
    // Position where the search begins, counted from 1: 1 is the first byte of the file.
    int32_t start;
    bool found;
    // Properties left out are not compared; with an empty map only the return value counts.
    QVariantMap expected;
};

// Xing cases take their values from the counts. In G 3000000 bytes / 7000 frames = 428.57 gives
// frame size 429, 7000 * 1152 / 44100 = 182.86 gives 182 seconds, and the bytes over that time
// give 131 kbit/s. In J 4185 / 10 = 418.5 gives 418. Without a usable frame count (H, and the
// negative count) bit rate and duration are -1; H then also ignores the byte count and takes 1000
// - 1 - 1 = 998 from the file.
TEST(cMPEGHeader, ReadHeaderTable)
{
    // MPEG 1 Layer III, 128 kbit/s, 44.1 kHz, no padding. In case A the audio size is 160002 - 1 -
    // 1 = 160000, the frame size 144 * 128000 / 44100 = 417 cut down, the duration 160000 * 8 /
    // 128000 = 10 seconds and the frame count 160000 / 417 = 383.
    const uint32_t A = 0xFFFB9064;
    // Each size byte carries 7 bits, so 8, 0 at the end means 8 * 128 = 1024.
    const Bytes id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 8, 0}; // 1024-byte body
    // The real frame header stands behind 10 + 1024 bytes, at position 1035, which leaves 161036 -
    // 1035 - 1 = 160000 bytes of audio.
    Bytes tagged = sized(cat({id3, zeros(1024), be32(A)}), 161036);
    // It lies at position 111. A search from 1 stops there, one from 1035 never sees it, which is
    // why callers must skip the tag first.
    std::copy_n(be32(A).begin(), 4, tagged.begin() + 10 + 100); // a false sync inside the tag
    // Several cases come in pairs around a limit: a header 15000 bytes behind the start is found,
    // one 15001 behind is not; 5 bytes are too short, 6 are enough; a Xing header counts in a file
    // of 50 bytes but not of 49. In L the first sync has bit-rate index 0 and is passed over for
    // the one at position 8: 1007 - 8 - 1 = 998. The Xing header is expected 32 bytes behind the
    // frame header, but 17 for a single channel (S).
    const Case cases[] = {
        {"A",
         sized(be32(A), 160002),
         1,
         true,
         {{"Version", "MPEG 1.0"},
          {"Layer", "3"},
          {"Mode", "Joint Stereo"},
          {"BitRate", 128},
          {"Frequency", 44100},
          {"FrameSize", 417},
          {"AudioSize", 160000},
          {"Duration", 10},
          {"NumFrames", 383},
          {"CRC", false},
          {"ProtectionBit", true},
          {"Original", true},
          {"Copyright", false},
          {"Emphasis", "None"},
          {"VBR", false},
          {"FileSize", 160002},
          {"PaddingBit", false},
          {"PrivateBit", false},
          {"ErrorNumber", 0}}},
        {"B padding",
         sized(be32(0xFFFB9264), 160002),
         1,
         true,
         {{"PaddingBit", true}, {"FrameSize", 418}, {"NumFrames", 382}, {"Duration", 10}}},
        {"C MPEG 2",
         sized(be32(0xFFF380C0), 100002),
         1,
         true,
         {{"Version", "MPEG 2.0"},
          {"Layer", "3"},
          {"Mode", "Single Channel"},
          {"BitRate", 64},
          {"Frequency", 22050},
          {"FrameSize", 208},
          {"Duration", 12},
          {"NumFrames", 480}}},
        {"D MPEG 2.5",
         sized(be32(0xFFE340C4), 40002),
         1,
         true,
         {{"Version", "MPEG 2.5"},
          {"Layer", "3"},
          {"Mode", "Single Channel"},
          {"BitRate", 32},
          {"Frequency", 11025},
          {"FrameSize", 208},
          {"Duration", 10},
          {"NumFrames", 192},
          {"Original", true}}},
        {"E layer I",
         sized(be32(0xFFFFC401), 48002),
         1,
         true,
         {{"Version", "MPEG 1.0"},
          {"Layer", "1"},
          {"Mode", "Stereo"},
          {"BitRate", 384},
          {"Frequency", 48000},
          {"FrameSize", 384},
          {"Duration", 1},
          {"NumFrames", 125},
          {"Emphasis", "50/15ms"}}},
        {"F layer II",
         sized(be32(0xFFFCAB8B), 24002),
         1,
         true,
         {{"Layer", "2"},
          {"Mode", "Dual Channel"},
          {"BitRate", 192},
          {"Frequency", 32000},
          {"CRC", true},
          {"ProtectionBit", false},
          {"PaddingBit", true},
          {"PrivateBit", true},
          {"Copyright", true},
          {"Original", false},
          {"Emphasis", "CCITT j.17"},
          {"FrameSize", 865},
          {"Duration", 1},
          {"NumFrames", 27}}},
        {"G Xing",
         xing(A, 32, 3, 7000, 3000000, 1000),
         1,
         true,
         {{"VBR", true},
          {"AudioSize", 3000000},
          {"BitRate", 131},
          {"Duration", 182},
          {"FrameSize", 429},
          {"NumFrames", 7000},
          {"FileSize", 1000}}},
        {"S Xing single channel",
         xing(0xFFFB90C4, 17, 3, 7000, 3000000, 1000),
         1,
         true,
         {{"VBR", true},
          {"AudioSize", 3000000},
          {"BitRate", 131},
          {"Duration", 182},
          {"FrameSize", 429},
          {"NumFrames", 7000},
          {"Mode", "Single Channel"}}},
        {"H Xing without frames",
         xing(A, 32, 2, 7000, 3000000, 1000),
         1,
         true,
         {{"VBR", true}, {"BitRate", -1}, {"Duration", -1}, {"AudioSize", 998}, {"FrameSize", 0}, {"NumFrames", 0}}},
        {"J half frame",
         xing(A, 32, 3, 10, 4185, 1000),
         1,
         true,
         {{"FrameSize", 418}, {"BitRate", 128}, {"Duration", 0}, {"NumFrames", 10}}},
        {"I frames only",
         xing(A, 32, 1, 10, 0, 4187),
         1,
         true,
         {{"AudioSize", 4185}, {"FrameSize", 418}, {"BitRate", 128}, {"Duration", 0}, {"NumFrames", 10}}},
        {"K behind ID3v2", tagged, 1035, true, {{"AudioSize", 160000}, {"Duration", 10}}},
        {"K false sync in the tag", tagged, 1, true, {{"AudioSize", 161036 - 111 - 1}}},
        {"L bit-rate 0 skipped",
         sized(cat({{0xFF, 0xFA, 0, 0, 0, 0, 0}, be32(A)}), 1007),
         1,
         true,
         {{"AudioSize", 998}}},
        {"M 15000 behind", cat({zeros(15000), be32(A), zeros(100)}), 1, true, {{"AudioSize", 15104 - 15001 - 1}}},
        {"N 15001 behind", cat({zeros(15001), be32(A), zeros(100)}), 1, false, {{"ErrorNumber", 0}}},
        {"O too short", sized(be32(A), 5), 1, false, {}},
        {"P just long enough", sized(be32(A), 6), 1, true, {{"AudioSize", 4}, {"Duration", 0}}},
        {"Q ZIP",
         sized(cat({{'P', 'K', 3, 4, 0x14}, be32(A)}), 1000),
         1,
         false,
         {{"ErrorNumber", int(0x80040000)},
          {"ErrorSource", "Read MPEG Header"},
          {"ErrorDescription", "This is a ZIP-Archive"},
          {"ErrorMode", 2}}},
        {"R not ZIP", sized(cat({{'P', 'K', 3, 4, 0x0A}, be32(A)}), 1000), 1, true, {{"AudioSize", 1000 - 6 - 1}}},
        {"T bogus Xing", xing(A, 32, 3, 1, 0x7FFFFFFF, 1000), 1, false, {{"ErrorNumber", 6}, {"ErrorMode", 2}}},
        {"U 320 kbit/s", sized(be32(0xFFFBE064), 10000), 1, true, {{"BitRate", 320}, {"FrameSize", 1044}}},
        {"V MPEG 2.5 80",
         sized(be32(0xFFE39064), 10000),
         1,
         true,
         {{"Version", "MPEG 2.5"}, {"BitRate", 80}, {"Frequency", 11025}, {"FrameSize", 522}}},
        {"W Xing not looked at", xing(A, 32, 1, 10, 0, 49), 1, true, {{"VBR", false}, {"BitRate", 128}}},
        {"W Xing just looked at",
         xing(A, 32, 1, 10, 0, 50),
         1,
         true,
         {{"VBR", true}, {"BitRate", 1}, {"FrameSize", 5}, {"NumFrames", 10}}},
        {"negative Xing frame count",
         xing(A, 32, 3, 0xFFFFFFF0, 3000000, 1000),
         1,
         true,
         {{"BitRate", -1}, {"Duration", -1}, {"FrameSize", 0}, {"NumFrames", 0}}},
    };
    TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        // Files are numbered because a case name such as "U 320 kbit/s" holds a slash and cannot
        // be a file name.
        const std::string path = dir.file("f" + std::to_string(++n) + ".mp3");
        Mp3Fixture::write(path, c.bytes);
        cMPEGHeader header;
        EXPECT_EQ(header.ReadHeader(QString::fromStdString(path), c.start), c.found) << c.name;
        const QVariantMap actual = properties(header);
        // Comparing as text lets bool, number and string values share one check. A misspelt key
        // fails too, since a missing property gives an empty text.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(actual.value(it.key()).toString().toStdString(), it.value().toString().toStdString())
                << c.name << " " << it.key().toStdString();
    }
}

// The tag size includes its 10 header bytes and the start is 1, so their sum is the position of
// the first byte behind the tag: a body of 1024 gives 1034 + 1 = 1035.
TEST(cMPEGHeader, AudioStartsBehindTheID3v2Tag)
{
    TempDir dir;
    // Search blocks inside the open file's head buffer, on both sides of its end, and far behind it.
    for (const uint32_t tagBody : {1024u, 4086u, 4087u, 5466u, 5467u, 20000u}) {
        const std::string path = dir.file("tagged" + std::to_string(tagBody) + ".mp3");
        Mp3Fixture::Recipe recipe;
        recipe.id3v2Size = tagBody;
        recipe.frames = 3;
        Mp3Fixture::write(path, recipe);
        QString message;
        int32_t size = 0, start = 0;
        ASSERT_TRUE(modID3v2::FindID3v2Tag(QString::fromStdString(path), message, size, start)) << tagBody;
        EXPECT_EQ(size + start, int32_t(tagBody) + 11) << tagBody;
        cMPEGHeader header;
        ASSERT_TRUE(header.ReadHeader(QString::fromStdString(path), size + start)) << tagBody;
        // Holds only if the header was found exactly at that position; one found further on would
        // give a smaller audio size.
        EXPECT_EQ(header.AudioSize(), header.FileSize() - (size + start) - 1) << tagBody;
    }
}

TEST(cMPEGHeader, MissingFileFolderAndFifoFailWithoutCrashOrWait)
{
    TempDir dir;
    cMPEGHeader missing;
    EXPECT_FALSE(missing.ReadHeader(QString::fromStdString(dir.file("none.mp3")), 1));
    // A missing file counts as "no header found", not as an error, unlike the folder and the FIFO
    // below.
    EXPECT_EQ(missing.LastError().Number, 0);

    cMPEGHeader folder;
    EXPECT_FALSE(folder.ReadHeader(QString::fromStdString(dir.path().string()), 1));
    EXPECT_EQ(folder.LastError().Mode, 2);

    // A FIFO must not hold the reader waiting for a writer.
    const std::string fifo = dir.file("pipe.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cMPEGHeader pipe;
    EXPECT_FALSE(pipe.ReadHeader(QString::fromStdString(fifo), 1));
    EXPECT_EQ(pipe.LastError().Mode, 2);
}

TEST(cMPEGHeader, AReadingDoesNotResetVBR)
{
    TempDir dir;
    const std::string g = dir.file("g.mp3"), a = dir.file("a.mp3");
    Mp3Fixture::write(g, xing(0xFFFB9064, 32, 3, 7000, 3000000, 1000));
    Mp3Fixture::write(a, sized(be32(0xFFFB9064), 160002));
    cMPEGHeader header;
    ASSERT_TRUE(header.ReadHeader(QString::fromStdString(g), 1));
    ASSERT_TRUE(header.ReadHeader(QString::fromStdString(a), 1));
    // A fresh object gives VBR false and 383 frames for this same content (case A above). Here
    // both values still come from the first file, so whoever wants the values of one file alone
    // needs a new object.
    EXPECT_TRUE(header.VBR());
    EXPECT_EQ(header.NumFrames(), 7000);
}

} // namespace
