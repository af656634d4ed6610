/*
 * Loads generated, damaged and absent files into a panel that describes an MP3 file and reads the
 * result from its child widgets by object name. Each test has its own temporary folder, which also
 * serves as the program folder until the test ends. A panel that knows nothing has one fixed look,
 * and the failure tests load a good file first, so that this look must come from the failing call
 * and cannot be left over from construction.
 */
#include "Mp3Fixture.h"
#include "TempDir.h"

#include "core/AppPaths.h"
#include "player/ucMP3Info.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class MP3Info : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setProgramFolder(QString::fromStdString(dir.path().string())); }
    // The program folder is a static setting shared by the whole process, so it is put back before
    // the next test.
    void TearDown() override { AppPaths::setProgramFolder(QString()); }

    // The name must be the object name of a line edit in the panel; findChild gives null for any
    // other.
    QString text(const char* name) const { return panel.findChild<QLineEdit*>(QLatin1String(name))->text(); }
    QCheckBox* box(const char* name) const { return panel.findChild<QCheckBox*>(QLatin1String(name)); }
    void expectCleared() const
    {
        for (const char* name : {"txtMpegInfo", "txtBitrate", "txtFrequency", "txtMode", "txtFrameSize", "txtEmphasis"})
            EXPECT_EQ(text(name), QStringLiteral("unknown")) << name;
        // The cleared length is "0:00", while a real length of zero seconds reads "0:0", so the
        // two can be told apart.
        EXPECT_EQ(text("txtFileLength"), QStringLiteral("0:00"));
        for (const char* name :
             {"chkID3v1x", "chkID3v2x", "chkVBR", "chkProtectionBit", "chkCopyBit", "chkHomeBit", "chkPaddingBit"}) {
            // The third check state means "not known", since checked and unchecked are the answers
            // yes and no.
            EXPECT_EQ(box(name)->checkState(), Qt::PartiallyChecked) << name;
            EXPECT_EQ(box(name)->text(), QStringLiteral("unknown")) << name;
        }
    }

    TempDir dir;
    ucMP3Info panel;
};

TEST_F(MP3Info, AFreshPanelKnowsNothing)
{
    expectCleared();
    EXPECT_TRUE(text("txtMpegInfo").size() > 0);
    EXPECT_TRUE(panel.findChild<QLineEdit*>(QStringLiteral("txtMpegInfo"))->isReadOnly());
}

TEST_F(MP3Info, LengthIsMinutesAndSecondsWithoutLeadingZeros)
{
    // The seconds are not padded: 65 is 1 minute and 5 seconds and gives "1:5". A negative length
    // gives an empty text.
    const struct {
        int32_t seconds;
        const char* text;
    } cases[] = {{200, "3:20"}, {65, "1:5"}, {185, "3:5"}, {0, "0:0"}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ucMP3Info::LengthText(c.seconds), QLatin1String(c.text)) << c.seconds;
}

TEST_F(MP3Info, AGeneratedFileShowsItsFirstFrameAndItsTags)
{
    Mp3Fixture::Recipe recipe;
    recipe.id3v2Size = 100;
    recipe.frames = 400;
    recipe.withId3v1 = true;
    recipe.tag.title = "Song";
    Mp3Fixture::write(dir.file("song.mp3"), recipe);

    ASSERT_TRUE(panel.Initialize(QString::fromStdString(dir.file("song.mp3"))));
    EXPECT_EQ(text("txtMpegInfo"), QStringLiteral("MPEG 1.0 layer 3"));
    EXPECT_EQ(text("txtBitrate"), QStringLiteral("128"));
    EXPECT_EQ(text("txtFrequency"), QStringLiteral("44100"));
    // 400 frames of 1152 samples at 44100 Hz last about 10.4 seconds, shown as 10.
    EXPECT_EQ(text("txtFileLength"), QStringLiteral("0:10"));
    // 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without padding.
    EXPECT_EQ(text("txtFrameSize"), QStringLiteral("417"));
    EXPECT_EQ(box("chkID3v1x")->checkState(), Qt::Checked);
    EXPECT_EQ(box("chkID3v2x")->checkState(), Qt::Checked);
    EXPECT_EQ(box("chkVBR")->checkState(), Qt::Unchecked);
    // 0xFFFB: no CRC, so the protection bit is set.
    EXPECT_EQ(box("chkProtectionBit")->checkState(), Qt::Checked);
    EXPECT_EQ(box("chkPaddingBit")->checkState(), Qt::Unchecked);
    // Once the answer is known, the "unknown" beside the box has to go as well.
    for (const char* name : {"chkID3v1x", "chkVBR", "chkPaddingBit"})
        EXPECT_EQ(box(name)->text(), QString()) << name;
}

TEST_F(MP3Info, AFileWithoutFrameLeavesThePanelClearedAndSaysWhere)
{
    Mp3Fixture::Recipe good;
    Mp3Fixture::write(dir.file("good.mp3"), good);
    // A frame header begins with eleven set bits, which a run of 0x11 bytes never contains.
    Mp3Fixture::write(dir.file("noise.mp3"), std::vector<uint8_t>(4000, 0x11));
    for (const char* name : {"noise.mp3", "missing.mp3"}) {
        SCOPED_TRACE(name);
        // Fills the panel again in each round, so that the cleared look is the work of the failing
        // call.
        ASSERT_TRUE(panel.Initialize(QString::fromStdString(dir.file("good.mp3"))));
        EXPECT_FALSE(panel.Initialize(QString::fromStdString(dir.file(name))));
        expectCleared();
        EXPECT_EQ(panel.LastError().Source, QStringLiteral("ucMP3Info::Initialize()"));
        EXPECT_FALSE(panel.LastError().Description.isEmpty());
    }
    // A missing file says so, with the reader's own severity (it reports none) in place of an error.
    ASSERT_TRUE(panel.Initialize(QString::fromStdString(dir.file("good.mp3"))));
    const QString missing = QString::fromStdString(dir.file("missing.mp3"));
    EXPECT_FALSE(panel.Initialize(missing));
    EXPECT_EQ(panel.LastError().Description, QStringLiteral("File '") + missing + QStringLiteral("' does not exist."));
    EXPECT_EQ(panel.LastError().Mode, 0);
    EXPECT_EQ(panel.LastError().Number, 0);
    // A file without a frame stays an error.
    EXPECT_FALSE(panel.Initialize(QString::fromStdString(dir.file("noise.mp3"))));
    // Unlike the missing file with its Mode 0, this failure carries the reader's method name in
    // the text and Mode 2.
    EXPECT_EQ(panel.LastError().Description,
              QStringLiteral("cMPEGHeader::ReadHeader - No MPEG audio frame header found."));
    EXPECT_EQ(panel.LastError().Mode, 2);
}

} // namespace
