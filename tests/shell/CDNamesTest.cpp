/*
 * Checks how names are shortened to fit on a disc: ISO9660 names keep up to six characters before
 * ~1, while Joilet names may have 65 characters and keep their extension where it fits. The tests
 * use names right at the limit and just past it. The last one runs the length check through the
 * IBatchCheck interface.
 */
#include "shell/CDREasyCDCreator.h"
#include "shell/Joilet.h"

#include <gtest/gtest.h>

TEST(CDREasyCDCreator, NamesItselfByItsVersion)
{
    const CDREasyCDCreator writer;
    EXPECT_EQ(writer.Version(), QStringLiteral("4"));
    EXPECT_EQ(writer.Name(), QStringLiteral("Easy CD Creator 4"));
}

// The ~1 is added even to a short name, so abc.mp3 gives abc~1. Just the last extension goes:
// two.dots.mp3 leaves two.dots, cut to two.do~1. When nothing is left, as with .mp3, no ~1 is
// added.
TEST(CDREasyCDCreator, ShortNamesDropBlanksFolderAndExtension)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"My Song.mp3", "MySong~1"},
        {"abc.mp3", "abc~1"},
        {"a b c d e f g.mp3", "abcdef~1"},
        {".mp3", ""},
        {"", ""},
        {"/music/Long Name Here.mp3", "LongNa~1"},
        {"two.dots.mp3", "two.do~1"},
        {"noextension", "noexte~1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDREasyCDCreator::ISO9660FileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Joilet, NamesAreCutBeforeTheirExtension)
{
    const QString name65 = QString(61, QLatin1Char('a')) + QStringLiteral(".mp3");
    EXPECT_EQ(Joilet::FileName(name65), name65);

    // 66 + 4 = 70 characters, so five must go; the stem loses them all, leaving 61 + 4 = 65.
    const QString name70 = QString(66, QLatin1Char('b')) + QStringLiteral(".mp3");
    EXPECT_EQ(Joilet::FileName(name70), QString(61, QLatin1Char('b')) + QStringLiteral(".mp3"));

    EXPECT_EQ(Joilet::FileName(QString(70, QLatin1Char('c'))), QString(65, QLatin1Char('c')));
    // A dot at the very end is no extension.
    EXPECT_EQ(Joilet::FileName(QString(70, QLatin1Char('d')) + QLatin1Char('.')), QString(65, QLatin1Char('d')));
}

TEST(Joilet, AnExtensionWithoutRoomIsCutRatherThanFailing)
{
    const QString ext65 = QLatin1Char('.') + QString(64, QLatin1Char('e'));
    // The extension alone fills the 65 places, so nothing of the stem remains.
    EXPECT_EQ(Joilet::FileName(QStringLiteral("name") + ext65), ext65);

    const QString ext80 = QLatin1Char('.') + QString(79, QLatin1Char('e'));
    const QString result = Joilet::FileName(QStringLiteral("name") + ext80);
    EXPECT_EQ(result.size(), 65);
    EXPECT_EQ(result, ext80.left(65));
}

TEST(Joilet, ValidNamesHaveAtMost65Characters)
{
    QString description = QStringLiteral("untouched");
    // The description is written on failure alone; a valid name leaves the caller's text as it
    // was.
    EXPECT_TRUE(Joilet::IsValidName(QString(65, QLatin1Char('x')), description));
    EXPECT_EQ(description, QStringLiteral("untouched"));

    EXPECT_FALSE(Joilet::IsValidName(QString(66, QLatin1Char('x')) + QStringLiteral(".mp3"), description));
    EXPECT_EQ(description, QStringLiteral("Filename (70) must be <= 65."));
}

TEST(Joilet, ChecksTheStoredNameAsABatchCheck)
{
    Joilet joilet;
    IBatchCheck& check = joilet;
    EXPECT_TRUE(check.Initialize(QString(65, QLatin1Char('x'))));
    EXPECT_TRUE(check.Condition());
    // Initialize accepts an overlong name too; the verdict comes from Condition, for the name
    // given last.
    EXPECT_TRUE(check.Initialize(QString(66, QLatin1Char('x'))));
    EXPECT_FALSE(check.Condition());
}
