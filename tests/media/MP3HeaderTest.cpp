/*
 * Writes small MP3 files into a temporary folder and checks what MP3Header reads back from them.
 * Each test builds its bytes, passes them through written() to get a path, and gives that path to
 * a fresh MP3Header, whose getters are compared after Initialize(). Covered are a plain constant
 * bit rate file, an MPEG 2.5 header, a Xing mark, and files that must be refused.
 */
#include "media/MP3Header.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

QString written(const TempDir& dir, const std::string& name, const Bytes& bytes)
{
    const std::string path = dir.file(name);
    Mp3Fixture::write(path, bytes);
    return QString::fromStdString(path);
}

TEST(MP3Header, ReadsTheFirstSyncFromTheFilesStart)
{
    TempDir dir;
    Mp3Fixture::Recipe recipe;
    recipe.frameHeader = 0xFFFB9264; // MPEG 1 Layer III 128 kbit/s 44.1 kHz, padding
    recipe.frames = 40;
    recipe.withId3v1 = true;
    const Bytes bytes = Mp3Fixture::build(recipe);
    MP3Header header;
    ASSERT_TRUE(header.Initialize(written(dir, "a.mp3", bytes)));
    EXPECT_EQ(header.ID(), QStringLiteral("MPEG-1"));
    EXPECT_EQ(header.Layer(), 3);
    EXPECT_EQ(header.BitRate(), 128);
    EXPECT_EQ(header.SampleRate(), 44100);
    EXPECT_TRUE(header.PaddingBit());
    // 144 * 128000 / 44100 is 417.96, cut to 417, and the padding bit adds one byte: 418.
    EXPECT_EQ(header.FrameSize(), 418);
    EXPECT_EQ(header.Mode(), QStringLiteral("Joint Stereo"));
    EXPECT_FALSE(header.CRC());
    EXPECT_TRUE(header.HomeBit());
    EXPECT_EQ(header.Emphasis(), QStringLiteral("None"));
    EXPECT_EQ(header.FileSize(), int32_t(bytes.size()));
    EXPECT_EQ(header.AudioStreamSize(), int32_t(bytes.size()) - 128); // the ID3v1 block left out
    // Integer division, so the length is in whole seconds with the fraction dropped.
    EXPECT_EQ(header.Length(), header.AudioStreamSize() * 8 / 128000);
    EXPECT_FALSE(header.VBR());
}

TEST(MP3Header, KnowsMpeg2AsMpeg2AndASingleChannelAsMono)
{
    TempDir dir;
    Mp3Fixture::Recipe recipe;
    recipe.frameHeader = 0xFFE340C4; // MPEG 2.5: the old reader knows only the version bit
    recipe.frames = 5;
    MP3Header header;
    ASSERT_TRUE(header.Initialize(written(dir, "b.mp3", Mp3Fixture::build(recipe))));
    EXPECT_EQ(header.ID(), QStringLiteral("MPEG-2"));
    // The rate index is 0, which means 11025 Hz in MPEG 2.5 but 22050 Hz in MPEG 2; the expected
    // value follows from the version reported above.
    EXPECT_EQ(header.SampleRate(), 22050);
    EXPECT_EQ(header.Mode(), QStringLiteral("Mono"));
}

TEST(MP3Header, StopsAtAXingHeader)
{
    TempDir dir;
    Bytes first = Mp3Fixture::frame(0xFFFB9064);
    const char mark[] = {'X', 'i', 'n', 'g'};
    // In an MPEG-1 frame with two channels the mark follows the 4 header bytes and 32 bytes of
    // side information, hence offset 36.
    std::copy(mark, mark + 4, first.begin() + 36);
    MP3Header header;
    ASSERT_TRUE(header.Initialize(written(dir, "c.mp3", first)));
    EXPECT_TRUE(header.VBR());
    EXPECT_EQ(header.BitRate(), 128);
    // The bit rate is taken from the frame header, but the sizes stay at 0 because reading ends at
    // the mark.
    EXPECT_EQ(header.FrameSize(), 0);
    EXPECT_EQ(header.AudioStreamSize(), 0);
}

TEST(MP3Header, FailuresAreWarningsInItsOwnRecord)
{
    TempDir dir;
    const QString missing = QString::fromStdString(dir.file("none.mp3"));
    const QString small = written(dir, "small.mp3", Bytes(156, 0xFF));
    const QString silent = written(dir, "silent.mp3", Bytes(5000, 0));
    const struct {
        QString path;
        const char* source;
        QString description;
    } cases[] = {
        {missing, "Mp3Header::Initialize()", QStringLiteral("File '%1' does not exist").arg(missing)},
        {small, "MPEG header", QStringLiteral("The file '%1' of the size 156 bytes is not an MPEG file.").arg(small)},
        {silent, "MPEG header", QStringLiteral("No MPEG frame could be found within the file.")},
    };
    for (const auto& c : cases) {
        MP3Header header;
        EXPECT_FALSE(header.Initialize(c.path));
        EXPECT_EQ(header.LastError().Source, QLatin1String(c.source));
        EXPECT_EQ(header.LastError().Description, c.description);
        EXPECT_EQ(header.LastError().Mode, 1);
    }

    // A sync split over the reader's chunks is still found; no further test is made of what follows.
    Bytes late(64 * 1024 + 300, 0);
    // A sync is 0xFF followed by a byte with its top three bits set. Here 0xFF is byte 65535, the
    // last of the first 64 KiB, and the file has 65836 bytes, so 65836 - 65535 = 301 remain from
    // the sync on.
    late[64 * 1024 - 1] = 0xFF;
    late[64 * 1024] = 0xE0;
    MP3Header header;
    ASSERT_TRUE(header.Initialize(written(dir, "late.mp3", late)));
    EXPECT_EQ(header.AudioStreamSize(), 301);
}

} // namespace
