/*
 * Checks how file names are built from a tag and a format, and how a file is renamed to such a
 * name. Initialize sets tag and format, FileName joins the parts, and RenameFile moves the file
 * within its folder and hands back the new path. A failure shows as an empty name or a false
 * result, with the details in LastError, where Mode 1 stands for a warning and 2 for an error. The
 * rename tests work on real files in a temporary folder and also check that a refused rename
 * leaves the files as they were.
 */
#include "formats/BatchTag2File.h"
#include "formats/TagFormat.h"
#include "formats/modTagFormat.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QFile>
#include <fennick/Tag.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// With type ID3V1 the track counts as missing even though a number is set; the missing-field test
// relies on that.
std::shared_ptr<fennick::Tag> tag(const char* album, const char* artist, int track, const char* title,
                                  fennick::EID3TagConstants type = fennick::ID3V11)
{
    auto result = std::make_shared<fennick::Tag>();
    result->setAlbum(album);
    result->setArtist(artist);
    result->setTrack(static_cast<std::int16_t>(track));
    result->setTitle(title);
    result->setTagType(type);
    return result;
}

// Album - Artist - Track.Title
std::shared_ptr<TagFormat> albumArtistTrackTitle()
{
    // The order of the Add calls is the order of the parts in the name.
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateAlbumItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 1).get());
    format->Add(modTagFormat::CreateArtistItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 2).get());
    format->Add(modTagFormat::CreateTrackItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral("."), 1).get());
    format->Add(modTagFormat::CreateTitleItem().get());
    format->Add(nullptr);
    return format;
}

} // namespace

TEST(BatchTag2File, JoinsFieldsAndDelimitersInTheFormatsOrder)
{
    BatchTag2File renamer;
    renamer.Initialize(tag("A", "B", 3, "C"), albumArtistTrackTitle());
    // The track is padded to two digits, so 3 becomes "03"; the 123 below is longer and stays
    // whole.
    EXPECT_EQ(renamer.FileName(), QStringLiteral("A - B - 03.C"));

    // A title of one space is not an empty one: it is neither trimmed nor reported as missing. The
    // renamer is reused, so Initialize has to replace the earlier tag and format.
    renamer.Initialize(tag("A", "B", 123, " "), albumArtistTrackTitle());
    EXPECT_EQ(renamer.FileName(), QStringLiteral("A - B - 123. "));

    renamer.Initialize(tag("A", "B", 3, "C"), std::make_shared<TagFormat>());
    EXPECT_EQ(renamer.FileName(), QString());
}

TEST(BatchTag2File, AMissingFieldIsAWarningNamingTheField)
{
    // Each row lacks exactly one field, so the name in the message is unambiguous.
    const struct {
        std::shared_ptr<fennick::Tag> tag;
        const char* field;
    } cases[] = {
        {tag("", "B", 3, "C"), "Album"},
        {tag("A", "", 3, "C"), "Artist"},
        {tag("A", "B", 3, ""), "Title"},
        {tag("A", "B", 3, "C", fennick::ID3V1), "Track"},
    };
    for (const auto& c : cases) {
        BatchTag2File renamer;
        renamer.Initialize(c.tag, albumArtistTrackTitle());
        EXPECT_EQ(renamer.FileName(), QString()) << c.field;
        // LastError is read after FileName, because building the name is what finds the missing
        // field.
        EXPECT_EQ(renamer.LastError().Source, QStringLiteral("Tag check"));
        EXPECT_EQ(renamer.LastError().Description,
                  QStringLiteral("The tag '%1' is missing").arg(QString::fromLatin1(c.field)));
        EXPECT_EQ(renamer.LastError().Mode, 1);
    }
}

TEST(BatchTag2File, AFormatWithoutItemsBuildsNoNameAndCannotRenameAsAnError)
{
    TempDir dir;
    const QString song = QString::fromStdString(dir.file("song.mp3"));
    Mp3Fixture::write(song.toStdString(), Mp3Fixture::Recipe{});
    BatchTag2File renamer;
    // A missing field first leaves a warning behind.
    renamer.Initialize(tag("", "B", 3, "C"), albumArtistTrackTitle());
    ASSERT_EQ(renamer.FileName(), QString());
    // Makes sure the warning is really there; otherwise the later check for Mode 2 would not show
    // that it was replaced.
    ASSERT_EQ(renamer.LastError().Mode, 1);

    renamer.Initialize(tag("A", "B", 3, "C"), std::make_shared<TagFormat>());
    EXPECT_EQ(renamer.FileName(), QString());
    EXPECT_EQ(renamer.LastError().Mode, 2);
    QString newPath;
    EXPECT_FALSE(renamer.RenameFile(song, newPath));
    // RenameFile puts its own source and description in place but keeps the severity of the cause:
    // 2 here for the empty format, 1 for a missing field as in the folder test below.
    EXPECT_EQ(renamer.LastError().Source, QStringLiteral("Target File Name is empty"));
    EXPECT_EQ(renamer.LastError().Description, QStringLiteral("Unable to rename the file"));
    EXPECT_EQ(renamer.LastError().Mode, 2);
    EXPECT_TRUE(newPath.isEmpty());
    EXPECT_TRUE(QFile::exists(song));
}

TEST(BatchTag2File, RenamesWithinTheFolderKeepingTheExtension)
{
    TempDir dir;
    const QString song = QString::fromStdString(dir.file("song.MP3"));
    Mp3Fixture::write(song.toStdString(), Mp3Fixture::Recipe{});
    BatchTag2File renamer;
    renamer.Initialize(tag("A", "B", 3, "C"), albumArtistTrackTitle());

    // A value that no rename could produce, so an untouched result is told apart from a set one.
    QString newPath = QStringLiteral("stale");
    ASSERT_TRUE(renamer.RenameFile(song, newPath));
    // The extension comes from the old file with its case kept. The ".C" in the new name is part
    // of the title and does not count as an extension.
    EXPECT_EQ(newPath, QString::fromStdString(dir.file("A - B - 03.C.MP3")));
    EXPECT_TRUE(QFile::exists(newPath));
    EXPECT_FALSE(QFile::exists(song));

    // Already carrying the name: nothing to move.
    EXPECT_TRUE(renamer.RenameFile(newPath, newPath));
    // The call above passes one string as both source and result, so the source path has to
    // survive whatever RenameFile does to the result.
    EXPECT_TRUE(QFile::exists(newPath));
}

TEST(BatchTag2File, RefusesTagTextThatLeavesTheFolderOrTakesAnotherFile)
{
    TempDir dir;
    // The song lies one level down, so that a file put into the parent folder can be noticed.
    std::filesystem::create_directory(dir.path() / "in");
    const QString song = QString::fromStdString(dir.file("in/song.mp3"));
    Mp3Fixture::write(song.toStdString(), Mp3Fixture::Recipe{});
    BatchTag2File renamer;
    QString newPath;

    // The name becomes "A - B - 03.../../x", whose slashes would make it a path instead of a name.
    renamer.Initialize(tag("A", "B", 3, "../../x"), albumArtistTrackTitle());
    EXPECT_FALSE(renamer.RenameFile(song, newPath));
    EXPECT_EQ(newPath, QString());
    EXPECT_TRUE(QFile::exists(song));
    // The parent still holds the folder "in" and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // Exactly the path that the next rename aims at, taken by another file.
    const QString other = QString::fromStdString(dir.file("in/A - B - 03.C.mp3"));
    Mp3Fixture::write(other.toStdString(), Mp3Fixture::Recipe{});
    renamer.Initialize(tag("A", "B", 3, "C"), albumArtistTrackTitle());
    EXPECT_FALSE(renamer.RenameFile(song, newPath));
    EXPECT_EQ(renamer.LastError().Description,
              QStringLiteral("The file '") + other + QStringLiteral("' already exists."));
    // A taken name is a warning, unlike a name that cannot be used at all, which gives Mode 2 in
    // the test of forbidden names.
    EXPECT_EQ(renamer.LastError().Mode, 1);
    EXPECT_TRUE(QFile::exists(song));

    // The renamer still aims at the taken name, so both complaints would apply; the missing source
    // is the one reported.
    const QString missing = QString::fromStdString(dir.file("in/missing.mp3"));
    EXPECT_FALSE(renamer.RenameFile(missing, newPath));
    EXPECT_EQ(renamer.LastError().Description,
              QStringLiteral("File '") + missing + QStringLiteral("' does not exist."));

    // No name can be built without the album. The rename fails for the empty name, and the mode
    // stays that of the missing field.
    renamer.Initialize(tag("", "B", 3, "C"), albumArtistTrackTitle());
    EXPECT_FALSE(renamer.RenameFile(song, newPath));
    EXPECT_EQ(renamer.LastError().Source, QStringLiteral("Target File Name is empty"));
    EXPECT_EQ(renamer.LastError().Mode, 1);
}

TEST(BatchTag2File, RefusesNamesNoFileNameMayCarryAndLeavesTheFolderAsItWas)
{
    TempDir dir;
    const QString song = QString::fromStdString(dir.file("song.mp3"));
    Mp3Fixture::write(song.toStdString(), Mp3Fixture::Recipe{});
    // Kept for comparison after each refused rename and again after the one that succeeds.
    const auto before = Mp3Fixture::read(song.toStdString());
    // Longer than the 255 bytes that common file systems allow for one name.
    const std::string longTitle(300, 'x');
    // Some literals are split after a hex escape because the following b is a hex digit and would
    // be read as part of it.
    const char* titles[] = {"AC/DC", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\nb", "a\tb",
                            "a\x7f"
                            "b",
                            "a\xC2\x81"
                            "b", // U+0081
                            "a\xC2\x9F"
                            "b", // U+009F
                            longTitle.c_str(),
                            // Names from tags never start with a dot: "..mp3", "...mp3", ".hidden.mp3".
                            ".", "..", ".hidden"};
    for (const char* title : titles) {
        // Title alone gives the name exactly as the tag holds it.
        auto format = std::make_shared<TagFormat>();
        // With album or artist in front, a title such as ".hidden" would no longer be at the start
        // of the name, and the leading dot would go untested.
        format->Add(modTagFormat::CreateTitleItem().get());
        format->Add(nullptr);
        BatchTag2File renamer;
        renamer.Initialize(tag("A", "B", 3, title), format);
        QString newPath = QStringLiteral("stale");
        EXPECT_FALSE(renamer.RenameFile(song, newPath)) << title;
        EXPECT_EQ(newPath, QString());
        EXPECT_EQ(renamer.LastError().Mode, 2) << title;
        EXPECT_EQ(Mp3Fixture::read(song.toStdString()), before);
        // One entry means that the refused attempt left no new file or folder beside the song.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << title;
    }
    // U+00A0 is no control character, and a dot later in the name hides nothing.
    auto format = std::make_shared<TagFormat>();
    // The counterpart to the refusals: the rules on control characters and dots must not catch
    // more than they should.
    format->Add(modTagFormat::CreateTitleItem().get());
    format->Add(nullptr);
    BatchTag2File renamer;
    renamer.Initialize(tag("A", "B", 3,
                           "a\xC2\xA0"
                           "b.."),
                       format);
    QString newPath;
    ASSERT_TRUE(renamer.RenameFile(song, newPath));
    // The title ends in two dots and the extension brings its own, which gives three in a row.
    EXPECT_EQ(newPath, QString::fromStdString(dir.file("a\xC2\xA0"
                                                       "b...mp3")));
    EXPECT_EQ(Mp3Fixture::read(newPath.toStdString()), before);
}

TEST(BatchTag2File, ACaseOnlyRenameMovesTheFileButNeverOverAnotherOne)
{
    TempDir dir;
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateTitleItem().get());
    format->Add(nullptr);
    const QString lower = QString::fromStdString(dir.file("song.mp3"));
    Mp3Fixture::write(lower.toStdString(), Mp3Fixture::Recipe{});
    BatchTag2File renamer;
    // The target differs from the source in case alone.
    renamer.Initialize(tag("A", "B", 3, "SONG"), format);
    QString newPath;
    ASSERT_TRUE(renamer.RenameFile(lower, newPath));
    EXPECT_EQ(newPath, QString::fromStdString(dir.file("SONG.mp3")));
    // Holds on a file system that tells upper from lower case; one that does not would still find
    // the file under the old spelling.
    EXPECT_FALSE(QFile::exists(lower));

    // a -> A while a different A exists: a clash, both files as they were.
    Mp3Fixture::Recipe other;
    other.frames = 3;
    Mp3Fixture::write(lower.toStdString(), other);
    // Both contents are read before the attempt, so that an overwrite in either direction would
    // show.
    const auto lowerBytes = Mp3Fixture::read(lower.toStdString());
    const auto upperBytes = Mp3Fixture::read(newPath.toStdString());
    EXPECT_FALSE(renamer.RenameFile(lower, newPath));
    EXPECT_EQ(renamer.LastError().Mode, 1);
    EXPECT_EQ(Mp3Fixture::read(lower.toStdString()), lowerBytes);
    // The path is built anew because newPath was passed to the failed rename as its result and may
    // no longer hold it.
    EXPECT_EQ(Mp3Fixture::read(dir.file("SONG.mp3")), upperBytes);
}

TEST(BatchTag2File, AHardLinkOfTheSameFileIsAnotherNameAndIsRefused)
{
    TempDir dir;
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateTitleItem().get());
    format->Add(nullptr);
    const std::string first = dir.file("a.mp3");
    Mp3Fixture::write(first, Mp3Fixture::Recipe{});
    const auto bytes = Mp3Fixture::read(first);
    // Both names now lead to the same file. Comparing file identity alone would take this for a
    // mere change of spelling, as in a case-only rename.
    std::filesystem::create_hard_link(first, dir.file("b.mp3"));
    BatchTag2File renamer;
    renamer.Initialize(tag("A", "B", 3, "b"), format);
    QString newPath = QStringLiteral("stale");
    // POSIX rename does nothing and reports success when both names are links to one file, so the
    // refusal has to come from a check made before it.
    EXPECT_FALSE(renamer.RenameFile(QString::fromStdString(first), newPath));
    EXPECT_EQ(newPath, QString());
    EXPECT_EQ(renamer.LastError().Mode, 1);
    EXPECT_EQ(renamer.LastError().Description, QStringLiteral("The file '") +
                                                   QString::fromStdString(dir.file("b.mp3")) +
                                                   QStringLiteral("' already exists."));
    EXPECT_EQ(Mp3Fixture::read(first), bytes);
    EXPECT_EQ(Mp3Fixture::read(dir.file("b.mp3")), bytes);
    // Two links mean that neither name was removed.
    EXPECT_EQ(std::filesystem::hard_link_count(first), 2u);
}

TEST(BatchTag2File, UnknownItemsFailAsErrors)
{
    auto format = std::make_shared<TagFormat>();
    auto item = modTagFormat::CreateTitleItem();
    // The item starts out valid and has just its value replaced, so the failure comes from the 9.
    item->setValue(9);
    format->Add(item.get());
    format->Add(nullptr);
    BatchTag2File renamer;
    renamer.Initialize(tag("A", "B", 3, "C"), format);
    EXPECT_EQ(renamer.FileName(), QString());
    // The two spaces after "Unknown" belong to the text and are compared exactly, as in the format
    // type message below.
    EXPECT_EQ(renamer.LastError().Description, QStringLiteral("Unknown  format value '9'."));
    EXPECT_EQ(renamer.LastError().Mode, 2);

    auto typed = std::make_shared<TagFormat>();
    auto odd = modTagFormat::CreateTitleItem();
    // Here the value stays that of a title and the type is the unknown part, which leads to a
    // different message.
    odd->setFormatType(3);
    typed->Add(odd.get());
    typed->Add(nullptr);
    // The renamer still carries the error of the first format, also with Mode 2; the new
    // description shows that it was replaced.
    renamer.Initialize(tag("A", "B", 3, "C"), typed);
    EXPECT_EQ(renamer.FileName(), QString());
    EXPECT_EQ(renamer.LastError().Source, QStringLiteral("Tag check"));
    EXPECT_EQ(renamer.LastError().Description, QStringLiteral("Unknown  format type '3'."));
    EXPECT_EQ(renamer.LastError().Mode, 2);
}
