/*
 * Writes small files into a temporary folder with the fixture, reads them back through the API's
 * tag getters and compares the texts with what the ID3v1 block holds. allFields collects the six
 * getters in the order of kDefaults, so a file without a tag is checked in one comparison. The
 * cases go from complete tags through padding, trimming, character set and genre numbers to files
 * that can't be read. The tests share no state but the constant list, as each makes its own
 * folder.
 */
#include <Mp3Fixture.h>
#include <TempDir.h>
#include <cordwell/API.h>

#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using cordwell::API;

// The order must stay that of allFields: title, band, album, year, comment, genre.
const QStringList kDefaults = {"Unbekannter Song",
                               "Unbekannter Künstler",
                               "Unbekanntes Album",
                               "Nicht angegeben",
                               "Es steht kein Kommentar zur Verfügung.",
                               "Kein Genre"};

QStringList allFields(const API& api, const QString& path)
{
    return {api.GetSongName(path), api.GetBand(path),    api.GetAlbum(path),
            api.GetSongYear(path), api.GetComment(path), api.GetSongGenre(path)};
}

QString path(const TempDir& dir, const std::string& name)
{
    return QString::fromStdString(dir.file(name));
}

TEST(TagFields, ReadsEveryFieldOfATaggedFile)
{
    TempDir dir;
    Mp3Fixture::Recipe recipe;
    recipe.withId3v1 = true;
    recipe.tag = {"Song", "Band", "Album", "2001", "Comment", -1, 17};
    Mp3Fixture::write(dir.file("a.mp3"), recipe);
    // Zero padding is kept by the getters, so the expected texts have the full field width: "Song"
    // and 26 zeros make 30 characters, "Album" and 25 make 30. The year fills its four bytes and
    // has no padding.
    const QString nul(1, QChar(0));
    EXPECT_EQ(allFields(API(), path(dir, "a.mp3")),
              (QStringList{"Song" + nul.repeated(26), "Band" + nul.repeated(26), "Album" + nul.repeated(25), "2001",
                           "Comment" + nul.repeated(23), "Rock"}));
}

TEST(TagFields, FilesWithoutATagGiveTheDefaultsAndStayAsTheyWere)
{
    TempDir dir;
    Mp3Fixture::Recipe untagged;
    Mp3Fixture::write(dir.file("untagged.mp3"), untagged);
    // One byte short of a full block: the marker at the start must not be enough to count as a
    // tag.
    auto block = Mp3Fixture::id3v1Block({"Song"});
    block.pop_back();
    Mp3Fixture::write(dir.file("short.mp3"), block); // 127 bytes starting "TAG"
    Mp3Fixture::write(dir.file("empty.mp3"), std::vector<uint8_t>{});
    for (const char* name : {"untagged.mp3", "short.mp3", "empty.mp3", "missing.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(allFields(API(), path(dir, name)), kDefaults);
    }
    // Asking for tags must neither create a missing file nor change an existing one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mp3")));
    EXPECT_EQ(Mp3Fixture::read(dir.file("short.mp3")), block);
    EXPECT_EQ(allFields(API(), QString()), kDefaults);
}

TEST(TagFields, AFileOfOneBlockIsATag)
{
    TempDir dir;
    // The block starts at offset 0 because nothing precedes it. Genre 0 is a real entry, "Blues",
    // and must not be taken for a missing genre.
    Mp3Fixture::write(dir.file("block.mp3"), Mp3Fixture::id3v1Block({"Only a tag", {}, {}, {}, {}, -1, 0}));
    EXPECT_EQ(API().GetSongName(path(dir, "block.mp3")), QString("Only a tag") + QString(20, QChar(0)));
    EXPECT_EQ(API().GetSongGenre(path(dir, "block.mp3")), "Blues");
}

TEST(TagFields, OnlyBlanksAreTrimmedAndZeroBytesStay)
{
    struct Case {
        std::string title;
        QString expected;
    };
    // Blanks go at both ends, but tabs and line breaks stay: " ab\t " filled up to 30 bytes
    // becomes "ab\t". Thirty blanks give an empty text, not the default title, because the tag
    // itself exists.
    const std::vector<Case> cases = {
        {"abcd", QString("abcd") + QString(26, QChar(0))}, {"abcd" + std::string(26, ' '), "abcd"},
        {" ab\t " + std::string(25, ' '), "ab\t"},         {std::string(30, ' '), ""},
        {"\r\nx\n" + std::string(26, ' '), "\r\nx\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Mp3Fixture::write(dir.file("t.mp3"), Mp3Fixture::id3v1Block({c.title}));
        EXPECT_EQ(API().GetSongName(path(dir, "t.mp3")), c.expected);
    }
}

TEST(TagFields, TextIsWindows1252)
{
    TempDir dir;
    // The five bytes and 25 blanks fill the field. 0x80 becomes the euro sign and 0x9F becomes Ÿ,
    // which Latin-1 would not give; 0x81 has no character in Windows-1252 and comes through as
    // U+0081.
    Mp3Fixture::write(dir.file("t.mp3"), Mp3Fixture::id3v1Block({"\x80 \xE9\x81\x9F" + std::string(25, ' ')}));
    EXPECT_EQ(API().GetSongName(path(dir, "t.mp3")), QString::fromUtf8("€ é\u0081Ÿ"));
}

TEST(TagFields, GenreNumbersOutsideTheListHaveNoGenre)
{
    // 124 is the last number with a name, so 125 and 255 fall back to the default. Names are
    // compared letter for letter.
    const std::vector<std::pair<uint8_t, QString>> cases = {
        {0, "Blues"},        {84, "Fast Fusion"}, {85, "Bebob"},       {124, "Euro-House"},
        {125, "Kein Genre"}, {255, "Kein Genre"}, {67, "Psychadelic"}, {79, "Hard Rock"}};
    TempDir dir;
    for (const auto& [number, name] : cases) {
        SCOPED_TRACE(number);
        Mp3Fixture::write(dir.file("g.mp3"), Mp3Fixture::id3v1Block({{}, {}, {}, {}, {}, -1, number}));
        EXPECT_EQ(API().GetSongGenre(path(dir, "g.mp3")), name);
    }
}

TEST(TagFields, TheCommentKeepsTheTrackBytes)
{
    TempDir dir;
    Mp3Fixture::write(dir.file("t.mp3"), Mp3Fixture::id3v1Block({{}, {}, {}, {}, "Hello", 7}));
    // The track number sits in the last of the comment's 30 bytes: five letters, 24 zeros, then
    // the byte 7.
    EXPECT_EQ(API().GetComment(path(dir, "t.mp3")), QString("Hello") + QString(24, QChar(0)) + QChar(7));
}

TEST(TagFields, AnUnreadableFileIsAnErrorExceptForTheTitle)
{
    TempDir dir;
    // A folder exists under the name but can't be read as a file, and unlike a file without read
    // permission it fails for root too.
    std::filesystem::create_directory(dir.path() / "folder.mp3");
    const QString folder = path(dir, "folder.mp3");
    const API api;
    // The title getter turns the failed read into its default, where the other five throw.
    EXPECT_EQ(api.GetSongName(folder), "Unbekannter Song");
    const std::vector<std::function<QString()>> others = {
        [&] { return api.GetBand(folder); }, [&] { return api.GetAlbum(folder); },
        [&] { return api.GetSongYear(folder); }, [&] { return api.GetComment(folder); },
        [&] { return api.GetSongGenre(folder); }};
    for (const auto& read : others) {
        try {
            read();
            // Reached when a getter returns normally; the loop still goes on to the next one.
            ADD_FAILURE() << "no error";
        } catch (const cordwell::Error& error) {
            EXPECT_EQ(error.Number, cordwell::Error::FileAccess);
            EXPECT_TRUE(error.Description.contains(folder)) << error.what();
        }
    }
}

} // namespace
