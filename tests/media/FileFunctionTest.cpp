/*
 * Checks the helpers that take paths apart, match wildcards, judge file names and rename files.
 * The text helpers run through tables of input and expected result, while the folder and rename
 * tests work on real files in a temporary folder. Mind the result of renameFromTo: true means
 * refused, with the reason in error, and false means done, with error emptied. A move that itself
 * fails throws AppError instead.
 */
#include "TempDir.h"
#include "TestFiles.h"
#include "core/AppError.h"
#include "media/WildcardMatch.h"
#include "media/modFileFunction.h"

#include <QFile>
#include <fstream>
#include <gtest/gtest.h>

using namespace modFileFunction;

namespace {
// The tables hold umlauts and raw UTF-8 bytes, which a Latin-1 conversion would turn into other
// characters.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(modFileFunction, PathPartTable)
{
    // The name of the function stands beside its pointer because a failure could not print the
    // pointer in a readable way. Only a dot in the last part of the path starts an extension, so
    // /x.d/song has none, and of several dots the last one counts. A lone dot at the end gives no
    // extension, while .hidden is all extension. FindExtension finds none in "song.my file".
    const struct {
        QString (*fn)(const QString&);
        const char* call;
        const char* arg;
        const char* result;
    } cases[] = {
        {GetPathPart, "GetPathPart", "/m/a.mp3", "/m/"},
        {GetPathPart, "GetPathPart", "a.mp3", ""},
        {GetPathPart, "GetPathPart", "/m/", "/m/"},
        {GetFileNamePart, "GetFileNamePart", "/m/a b.mp3", "a b.mp3"},
        {GetExtensionPart, "GetExtensionPart", "/x/song", ""},
        {GetExtensionPart, "GetExtensionPart", "/x/s.tar.mp3", ".mp3"},
        {GetExtensionPart, "GetExtensionPart", "/x.d/song", ""},
        {GetExtensionPart, "GetExtensionPart", "/x/.hidden", ".hidden"},
        {GetExtensionPart, "GetExtensionPart", "/x/a.", ""},
        {FindExtension, "FindExtension", "/x/song.tar.mp3", ".mp3"},
        {FindExtension, "FindExtension", "/x.d/song", ""},
        {FindExtension, "FindExtension", "/x/song.my file", ""},
        {GetBaseNamePart, "GetBaseNamePart", "/m/a.b.mp3", "a.b"},
        {GetBaseNamePart, "GetBaseNamePart", "/m/song", "song"},
        {FindFileName, "FindFileName", "/m/a.mp3", "a.mp3"},
        {FindFileName, "FindFileName", "a.mp3", "a.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(q(c.arg)), q(c.result)) << c.call << "(" << c.arg << ")";
}

TEST(modFileFunction, WildcardTable)
{
    // "*.*" matches README although it has no dot, but "*." insists on a dot at the end, so it
    // takes "odd." and not README. A question mark stands for exactly one character, which is why
    // "s?ng.*" refuses sng.txt. Case is ignored beyond ASCII as well, and an empty pattern matches
    // only an empty name.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.MP3", "song.mp3", true},
        {"*.MP3", "song.mp3x", false},
        {"*.*", "README", true},
        {"s?ng.*", "SONG.txt", true},
        {"s?ng.*", "sng.txt", false},
        {"*.", "README", false},
        {"*.", "odd.", true},
        {"*a*b*", "xxaxxbxx", true},
        {"*.mp3", "ÄÖ.MP3", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch::matches(q(c.pattern), q(c.name)), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(modFileFunction, NewFileNameCheck)
{
    for (const char* bad :
         {"", ".", "..", "AC/DC", "a\\b", "a:b", "a*", "a?", "a\"b", "a<b", "a>b", "a|b", "a\tb", "a\x7f"}) {
        EXPECT_FALSE(IsValidFileName(q(bad))) << bad;
        EXPECT_FALSE(IsValidNameFromTag(q(bad))) << bad;
    }
    // At most 255 bytes in UTF-8, however many characters that is.
    const struct {
        // The limit is on bytes, not characters. A character of two bytes fits 127 times (254) but
        // not 128 times (256), and one of three bytes fits 85 times (255) but not 86 times (258).
        int count;
        char16_t character;
        bool valid;
    } lengths[] = {{255, u'a', true},       {256, u'a', false},    {127, u'\u00E4', true},
                   {128, u'\u00E4', false}, {85, u'\u20AC', true}, {86, u'\u20AC', false}};
    for (const auto& length : lengths)
        EXPECT_EQ(IsValidFileName(QString(length.count, QChar(length.character))), length.valid)
            << length.count << " of U+" << std::hex << int(length.character);
    // A file may have these names, and the user may type them; a tag may not give them.
    for (const char* fromTagOnly : {"a\xC2\x80", "a\xC2\x85", "a\xC2\x9F", ".hidden", "..x"}) {
        EXPECT_TRUE(IsValidFileName(q(fromTagOnly))) << fromTagOnly;
        // The last two names begin with a dot, which would make the file hidden on Unix.
        EXPECT_FALSE(IsValidNameFromTag(q(fromTagOnly))) << fromTagOnly;
    }
    // The last name is split into two literals because a hex escape takes every hex digit that
    // follows, and the b would become part of it.
    for (const char* good : {"a.mp3", "01 - Über.mp3", "a..x",
                             "a\xC2\xA0"
                             "b"}) {
        EXPECT_TRUE(IsValidFileName(q(good))) << good;
        EXPECT_TRUE(IsValidNameFromTag(q(good))) << good;
    }
}

TEST(modFileFunction, FolderExists)
{
    TempDir dir;
    writeFile(dir.file("f"), "x");
    EXPECT_TRUE(FolderExists(QString::fromStdString(dir.path().string())));
    // A plain file with that name is not enough.
    EXPECT_FALSE(FolderExists(QString::fromStdString(dir.file("f"))));
    EXPECT_FALSE(FolderExists(QString::fromStdString(dir.file("none"))));
    EXPECT_FALSE(FolderExists(QString()));
}

TEST(modFileFunction, RenameNeverReplacesAnotherFile)
{
    TempDir dir;
    const QString a = QString::fromStdString(dir.file("a.mp3"));
    const QString upperA = QString::fromStdString(dir.file("A.mp3"));
    const QString b = QString::fromStdString(dir.file("b.mp3"));
    // Starts with old text to prove that a successful rename clears it.
    QString error = QStringLiteral("stale");

    writeFile(dir.file("a.mp3"), "aaa");
    EXPECT_FALSE(renameFromTo(a, upperA, error)); // case only, no other file: renamed
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(readFile(dir.file("A.mp3")), "aaa");

    writeFile(dir.file("a.mp3"), "new a"); // now a different a.mp3 and A.mp3 exist side by side
    EXPECT_TRUE(renameFromTo(a, upperA, error));
    EXPECT_EQ(error, QStringLiteral("The file '") + upperA + QStringLiteral("' already exists."));
    // Both contents are read after each refusal, since a return value alone would not show that a
    // file had been replaced.
    EXPECT_EQ(readFile(dir.file("a.mp3")), "new a");
    EXPECT_EQ(readFile(dir.file("A.mp3")), "aaa");

    writeFile(dir.file("b.mp3"), "bbb");
    EXPECT_TRUE(renameFromTo(a, b, error));
    EXPECT_EQ(error, QStringLiteral("The file '") + b + QStringLiteral("' already exists."));
    EXPECT_EQ(readFile(dir.file("a.mp3")), "new a");
    EXPECT_EQ(readFile(dir.file("b.mp3")), "bbb");

    // A file renamed to its own name counts as done, not as a clash with itself.
    EXPECT_FALSE(renameFromTo(a, a, error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(readFile(dir.file("a.mp3")), "new a");

    // A dangling link holds its name too.
    std::filesystem::create_symlink(dir.file("nowhere"), dir.file("link.mp3"));
    // QFile::exists() follows links and says no for a dangling one, so that test alone would let
    // the rename replace the link.
    EXPECT_TRUE(renameFromTo(a, QString::fromStdString(dir.file("link.mp3")), error));
    EXPECT_EQ(readFile(dir.file("a.mp3")), "new a");

    // Another hard link of the same file is a name of its own: listed by the folder, so no letter-case variant.
    std::filesystem::create_hard_link(dir.file("a.mp3"), dir.file("h.mp3"));
    const QString h = QString::fromStdString(dir.file("h.mp3"));
    // POSIX rename does nothing and still reports success when both names are links to the same
    // file. Without the refusal the caller would think a.mp3 was gone.
    EXPECT_TRUE(renameFromTo(a, h, error));
    EXPECT_EQ(error, QStringLiteral("The file '") + h + QStringLiteral("' already exists."));
    EXPECT_EQ(readFile(dir.file("a.mp3")), "new a");
    EXPECT_EQ(std::filesystem::hard_link_count(dir.file("h.mp3")), 2u);
    std::filesystem::remove(dir.file("h.mp3"));

    // The same source goes through once the target name is free, so the refusals above were about
    // the targets.
    EXPECT_FALSE(renameFromTo(a, QString::fromStdString(dir.file("c.mp3")), error));
    EXPECT_EQ(readFile(dir.file("c.mp3")), "new a");
    EXPECT_FALSE(QFile::exists(a));
}

TEST(modFileFunction, RenameStaysInItsFolder)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    writeFile(dir.file("sub/a.mp3"), "aaa");
    const QString a = QString::fromStdString(dir.file("sub/a.mp3"));
    QString error;
    // Each target leaves the folder of the source or has no proper file name: the parent folder, a
    // way up through "..", a slash inside the name as in AC/DC, and two targets that end in a
    // folder.
    for (const char* target : {"x.mp3", "sub/../x.mp3", "sub/AC/DC.mp3", "sub/..", "sub/"}) {
        EXPECT_TRUE(renameFromTo(a, QString::fromStdString(dir.file(target)), error)) << target;
        EXPECT_FALSE(error.isEmpty()) << target;
    }
    EXPECT_EQ(readFile(dir.file("sub/a.mp3")), "aaa");
    // The first two targets both mean this file, so it would exist if either had been let through.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("x.mp3"))));

    // A missing source is the move's own failure and reaches the caller.
    EXPECT_THROW(renameFromTo(QString::fromStdString(dir.file("sub/gone.mp3")),
                              QString::fromStdString(dir.file("sub/b.mp3")), error),
                 AppError);
}
