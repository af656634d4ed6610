/*
 * Checks PlayList against real files in a temporary folder: what Save() writes, what Read() makes
 * of a file's lines, and how both behave when they fail. The usual path is Initialize() with the
 * playlist's file name, then Add() or Read(), then Save(), with LastError() holding the reason for
 * a failure. Many tests compare the bytes on disk as well as the entries, since a failed save must
 * leave the old file untouched and a failed read must leave the entries in memory untouched.
 * Absolute paths, bare names and relative folders are each treated differently, and the tests pin
 * down those rules.
 */
#include "media/PlayList.h"

#include "FullFileSystem.h"
#include "RaisedError.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Gives each test its own folder. Members are built in the order declared, so root can be taken
// from dir, and dir outlives the destructor's body, which takes the program folder setting back
// before the folder is removed.
struct PlayListFile : ::testing::Test {
    TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());

    PlayListFile() { AppPaths::setProgramFolder(root); } // failures are logged here, not beside the tests
    ~PlayListFile() override { AppPaths::setProgramFolder(QString()); }

    // Creates the folder with any missing parents and returns its path without a slash at the end,
    // so callers add "/name" themselves. Asking for a folder that exists already is fine.
    QString folder(const QString& name) const
    {
        QDir(root).mkpath(name);
        return root + QLatin1Char('/') + name;
    }
    static QStringList entries(const PlayList& playlist) { return playlist.NewEnum(); }
    // Saves the entries into `path` and reads them back through a new object.
    static QStringList roundTrip(const QString& path, const QStringList& saved)
    {
        PlayList out;
        out.Initialize(path);
        for (const QString& entry : saved)
            out.Add(entry);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in functions returning void.
        EXPECT_TRUE(out.Save()) << out.LastError().Stream().toStdString();
        PlayList in;
        in.Initialize(path);
        EXPECT_TRUE(in.Read()) << in.LastError().Stream().toStdString();
        return in.NewEnum();
    }
};

} // namespace

// Only a file directly in the playlist's folder is shortened to its name. One in a subfolder keeps
// its full path, because the reader joins just names without a slash to the folder; "rock/b.mp3"
// would come back relative.
TEST_F(PlayListFile, SaveWritesBareNamesForItsOwnFolderAndCrLfAfterEveryLine)
{
    const QString music = folder(QStringLiteral("music"));
    PlayList playlist;
    playlist.Initialize(music + QStringLiteral("/list.m3u"));
    playlist.Add(music + QStringLiteral("/a.mp3"));
    playlist.Add(music + QStringLiteral("/rock/b.mp3"));
    ASSERT_TRUE(playlist.Save());
    EXPECT_EQ(fileBytes(music + QStringLiteral("/list.m3u")),
              QByteArray("a.mp3\r\n") + QFile::encodeName(music) + QByteArray("/rock/b.mp3\r\n"));
}

TEST_F(PlayListFile, ReadTurnsLinesIntoEntries)
{
    const QString lists = folder(QStringLiteral("lists"));
    const QString file = lists + QStringLiteral("/x.m3u");
    const QString here = lists + QLatin1Char('/');
    // Each case is one file's bytes and the entries they must give. The byte cases turn on three
    // rules: CR, LF and CR LF each end a line, a byte order mark is dropped only at the very
    // start, and a line holding no slash gets the playlist's folder put before it.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"bare name joins the playlist's folder", "a.mp3\r\n", {here + "a.mp3"}},
        {"absolute path stays", "/other/c.mp3\r\n", {"/other/c.mp3"}},
        {"relative folder stays relative", "rock/b.mp3\r\n", {"rock/b.mp3"}},
        {"extended lines are skipped", "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nsong.mp3\r\n", {here + "song.mp3"}},
        {"the mark is upper case only", "#extinf:215,x\r\n", {here + "#extinf:215,x"}},
        {"other # lines are entries", "# note\r\n", {here + "# note"}},
        {"LF alone and no end on the last line", "a.mp3\nb.mp3", {here + "a.mp3", here + "b.mp3"}},
        {"CR alone ends a line", "#EXTM3U\ra.mp3\rb.mp3\r", {here + "a.mp3", here + "b.mp3"}},
        {"all three ends in one file",
         "a.mp3\r\nb.mp3\nc.mp3\rd.mp3",
         {here + "a.mp3", here + "b.mp3", here + "c.mp3", here + "d.mp3"}},
        {"blank lines name no file", "\r\n\r\na.mp3\r\n\n\r\n", {here + "a.mp3"}},
        {"byte order mark", "\xEF\xBB\xBF#EXTM3U\r\na.mp3\r\n", {here + "a.mp3"}},
        {"a mark later on is part of a name",
         "a.mp3\r\n\xEF\xBB\xBF b.mp3\r\n",
         {here + "a.mp3", here + QChar(0xFEFF) + " b.mp3"}},
        {"names are UTF-8 bytes", "Caf\xC3\xA9 \xE2\x99\xAB.mp3\r\n", {here + QString::fromUtf8("Café ♫.mp3")}},
        {"blanks in a name are kept", " a .mp3 \r\n", {here + " a .mp3 "}},
        {"entries are not checked on disk",
         "/nowhere/missing.mp3\r\nmissing.mp3\r\n",
         {"/nowhere/missing.mp3", here + "missing.mp3"}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        PlayList playlist;
        playlist.Initialize(file);
        ASSERT_TRUE(playlist.Read()) << c.name;
        EXPECT_EQ(entries(playlist), c.expected) << c.name;
        // Count() is compared too, so that it can't drift from the list NewEnum() returns.
        EXPECT_EQ(playlist.Count(), c.expected.size()) << c.name;
    }
}

// A missing file is only a warning, Mode 1 with Number 0, unlike the Mode 2 failures in the next
// test. The entry added beforehand shows that Read() doesn't clear the list before it knows there
// is something to read.
TEST_F(PlayListFile, ReadingAMissingFileKeepsTheEntriesAndWarns)
{
    const QString missing = root + QStringLiteral("/none.m3u");
    PlayList playlist;
    playlist.Initialize(missing);
    playlist.Add(QStringLiteral("/m/kept.mp3"));
    EXPECT_FALSE(playlist.FileExists());
    EXPECT_FALSE(playlist.Read());
    EXPECT_EQ(entries(playlist), QStringList{QStringLiteral("/m/kept.mp3")});
    EXPECT_EQ(playlist.LastError().Mode, 1);
    EXPECT_EQ(playlist.LastError().Number, 0);
    EXPECT_EQ(playlist.LastError().Source, QStringLiteral("PlayListEditor::Read()"));
    EXPECT_EQ(playlist.LastError().Description,
              QStringLiteral("File '") + missing + QStringLiteral("' does not exist."));
}

TEST_F(PlayListFile, FailuresNameTheOperationAndJoinTheirHistory)
{
    PlayList save;
    save.Initialize(root + QStringLiteral("/no-folder/list.m3u"));
    save.Add(QStringLiteral("/m/a.mp3"));
    EXPECT_FALSE(save.Save());
    EXPECT_EQ(save.LastError().Source, QStringLiteral("PlayListEditor::Save()"));
    EXPECT_EQ(save.LastError().Mode, 2);
    EXPECT_TRUE(save.LastError().Description.startsWith(QStringLiteral("Tunewright- Cannot write '")))
        << save.LastError().Description.toStdString();
    // Save() must fail here and not create the missing folder on the way.
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/no-folder")));

    // A folder exists but is no playlist.
    PlayList load;
    load.Initialize(folder(QStringLiteral("folder.m3u")));
    EXPECT_FALSE(load.Read());
    EXPECT_EQ(load.LastError().Source, QStringLiteral("PlayListEditor::Read()"));
    EXPECT_EQ(load.LastError().Mode, 2);
    // The message prefix has a blank before its dash here and none in the one from Save(), so each
    // text is compared as it stands.
    EXPECT_TRUE(load.LastError().Description.startsWith(QStringLiteral("Tunewright - '")))
        << load.LastError().Description.toStdString();

    // Both were written to the error log.
    const QByteArray log =
        fileBytes(root + QStringLiteral("/err_") + AppPaths::programBaseName() + QStringLiteral(".log"));
    // The log lies in root because the fixture made that the program folder; the sources' names in
    // it tell the two failures apart.
    EXPECT_TRUE(log.contains("PlayListEditor::Save()")) << log.toStdString();
    EXPECT_TRUE(log.contains("PlayListEditor::Read()")) << log.toStdString();
}

// Entry() takes 1 up to Count(); 0, negative and too large positions give a null string and raise
// nothing. Keys are optional, but one given twice raises an error.
TEST_F(PlayListFile, EntriesCountFromOne)
{
    PlayList playlist;
    EXPECT_EQ(playlist.Count(), 0);
    EXPECT_EQ(playlist.Entry(1), QString());
    EXPECT_EQ(playlist.Add(QStringLiteral("/m/a.mp3")), QStringLiteral("/m/a.mp3"));
    playlist.Add(QStringLiteral("/m/b.mp3"), QStringLiteral("b"));
    EXPECT_EQ(playlist.Count(), 2);
    EXPECT_EQ(playlist.Entry(0), QString());
    EXPECT_EQ(playlist.Entry(1), QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(playlist.Entry(2), QStringLiteral("/m/b.mp3"));
    EXPECT_EQ(playlist.Entry(3), QString());
    EXPECT_EQ(playlist.Entry(-1), QString());

    EXPECT_EQ(raisedBy([&] { playlist.Add(QStringLiteral("/m/c.mp3"), QStringLiteral("b")); }).Number, 457);
    // The refused Add() leaves no entry behind, so the count is still 2.
    EXPECT_EQ(playlist.Count(), 2);
    // An empty key is no key: the same entry may come twice.
    playlist.Add(QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(playlist.Count(), 3);

    playlist.Clear();
    EXPECT_EQ(playlist.Count(), 0);
    playlist.Add(QStringLiteral("/m/b.mp3"), QStringLiteral("b")); // the key went with the entries
    EXPECT_EQ(playlist.Count(), 1);
}

// The list is not read before the save, so the old line isn't carried over: Save() writes exactly
// the entries in memory, even when there are none.
TEST_F(PlayListFile, AnEmptySaveLeavesAnEmptyFile)
{
    const QString file = root + QStringLiteral("/list.m3u");
    writeFile(file, "old.mp3\r\n");
    PlayList playlist;
    playlist.Initialize(file);
    ASSERT_TRUE(playlist.Save());
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

// Whatever form Save() picks for an entry, Read() must turn it back into the same string. The list
// mixes the playlist's folder, its subfolder, foreign and relative paths, and names that look like
// comments or marks; the order and the duplicate must survive as well.
TEST_F(PlayListFile, RoundTripsKeepEveryEntry)
{
    const QString music = folder(QStringLiteral("music"));
    const QString list = music + QStringLiteral("/list.m3u");
    const QStringList all = {
        music + QStringLiteral("/a.mp3"), music + QStringLiteral("/sub/b.mp3"), QStringLiteral("/elsewhere/c.mp3"),
        QStringLiteral("rock/d.mp3"), QStringLiteral("../up/e.mp3"),
        // A bare name the reader would skip is written in full.
        music + QStringLiteral("/#EXTINF:1,f.mp3"), music + QStringLiteral("/# g.mp3"),
        music + QStringLiteral("/ h .mp3"), music + QString::fromUtf8("/Ünïcødé ♫.mp3"),
        music + QStringLiteral("/a.mp3"), // twice is allowed
    };
    EXPECT_EQ(roundTrip(list, all), all);
    // A first name that starts like a byte order mark keeps it.
    const QStringList marked = {music + QStringLiteral("/") + QChar(0xFEFF) + QStringLiteral("m.mp3"),
                                QChar(0xFEFF) + QStringLiteral("rel/n.mp3")};
    EXPECT_EQ(roundTrip(list, marked), marked);
    EXPECT_EQ(roundTrip(list, {marked[1]}), QStringList{marked[1]});

    // The folder as the playlist's path spells it, also through a name with "." in it.
    const QString dotted = root + QStringLiteral("/music/./list.m3u");
    // Tidying the path would break this: the entry would come back as /music/x.mp3, a different
    // string from the one saved.
    EXPECT_EQ(roundTrip(dotted, {root + QStringLiteral("/music/./x.mp3")}),
              QStringList{root + QStringLiteral("/music/./x.mp3")});
}

// Line ends aren't remembered from the file that was read; every save uses CR LF. The bare name
// becomes a full path in memory and is shortened again on the way out.
TEST_F(PlayListFile, APlaylistWithCrOnlyLinesSavesBackWithCrLf)
{
    const QString music = folder(QStringLiteral("music"));
    const QString list = music + QStringLiteral("/old-style.m3u");
    writeFile(list, QByteArray("a.mp3\r/elsewhere/b.mp3\r"));
    PlayList playlist;
    playlist.Initialize(list);
    ASSERT_TRUE(playlist.Read());
    ASSERT_TRUE(playlist.Save()) << playlist.LastError().Description.toStdString();
    EXPECT_EQ(fileBytes(list), QByteArray("a.mp3\r\n/elsewhere/b.mp3\r\n"));
}

// If the folders were compared without regard to case, the entry in "Music" would be written as
// plain a.mp3 and read back as the file in "music".
TEST_F(PlayListFile, FolderCaseMattersOnLinux)
{
    const QString lower = folder(QStringLiteral("music"));
    const QString upper = folder(QStringLiteral("Music"));
    const QString list = lower + QStringLiteral("/list.m3u");
    const QString entry = upper + QStringLiteral("/a.mp3");
    EXPECT_EQ(roundTrip(list, {entry}), QStringList{entry});
    EXPECT_EQ(fileBytes(list), QFile::encodeName(entry) + "\r\n");
}

// A line break inside a name would split it into two lines, and the reader would take them for two
// entries. The whole save is refused instead, even though the first entry could have been written.
TEST_F(PlayListFile, ANameWithALineBreakIsRefusedAndTheFileKept)
{
    const QString music = folder(QStringLiteral("music"));
    const QString list = music + QStringLiteral("/list.m3u");
    for (const QString& name : {QStringLiteral("/a\n/etc/passwd"), QStringLiteral("/a\rb.mp3")}) {
        writeFile(list, "old.mp3\r\n");
        PlayList playlist;
        playlist.Initialize(list);
        playlist.Add(music + QStringLiteral("/fine.mp3"));
        playlist.Add(music + name);
        EXPECT_FALSE(playlist.Save());
        EXPECT_EQ(fileBytes(list), QByteArray("old.mp3\r\n"));
        EXPECT_EQ(playlist.LastError().Source, QStringLiteral("PlayListEditor::Save()"));
        EXPECT_TRUE(playlist.LastError().Description.contains(QStringLiteral("line break")))
            << playlist.LastError().Description.toStdString();
        // The message shows the break instead of breaking itself.
        EXPECT_FALSE(playlist.LastError().Description.contains(QLatin1Char('\n')));
    }
    // Hidden files are listed as well, so a temporary file left behind by either refused save
    // would show up here.
    EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.m3u")});
}

TEST_F(PlayListFile, NoLineIsWrittenThatTheReaderWouldRefuse)
{
    // A line of bytes that are no UTF-8 reads with a replacement character for each, three bytes apiece.
    const QString list = root + QStringLiteral("/list.m3u");
    // 2000 bytes are within the line limit for reading, but in memory they become 2000 replacement
    // characters, which need 6000 bytes when written, more than the 4096 allowed.
    writeFile(list, QByteArray(2000, '\xFF') + "\r\n");
    PlayList playlist;
    playlist.Initialize(list);
    ASSERT_TRUE(playlist.Read());
    EXPECT_FALSE(playlist.Save());
    EXPECT_TRUE(playlist.LastError().Description.contains(QStringLiteral("is longer than 4096 bytes")))
        << playlist.LastError().Description.toStdString();
    // The refused save must not touch the file, or the original bytes would be lost.
    EXPECT_EQ(fileBytes(list), QByteArray(2000, '\xFF') + "\r\n");
}

// Read() takes a file whole or not at all. A fault in any line, even after good ones, leaves the
// earlier entries as they were, and the message names the line, counted from 1.
TEST_F(PlayListFile, AMalformedFileIsRefusedAndCostsNoEntries)
{
    const QString file = root + QStringLiteral("/odd.m3u");
    const QByteArray longest(PlayList::MaxLineBytes, 'a');
    // 16 lines of 4002 bytes, then one whose CR is the last byte of the reader's first 64 KiB block.
    QByteArray crLfAcrossReads;
    for (int line = 0; line < 16; ++line)
        crLfAcrossReads += QByteArray(4000, 'a') + "\r\n";
    crLfAcrossReads += QByteArray(65535 - crLfAcrossReads.size(), 'b') + "\r\n";
    const struct {
        const char* name;
        // Contents with a zero byte are built with an explicit length, since a plain C string
        // would end at that byte.
        QByteArray bytes;
        const char* reason; // empty: the file reads
    } cases[] = {
        {"binary junk", QByteArray("a.mp3\r\n\x00\x01\x02\xFF", 11), "line 2 holds binary data."},
        {"a line longer than a path", "a.mp3\r\n" + longest + "b\r\n", "line 2 is longer than 4096 bytes."},
        {"a long line without an end", longest + longest, "line 1 is longer than 4096 bytes."},
        {"the longest path", longest + "\r\n" + longest, ""},
        {"a CR LF split between two reads is one line end", crLfAcrossReads + QByteArray("\0", 1),
         "line 18 holds binary data."},
        {"CR alone counts lines", QByteArray("a.mp3\rb.mp3\r\0", 13), "line 3 holds binary data."},
    };
    for (const auto& c : cases) {
        writeFile(file, c.bytes);
        PlayList playlist;
        playlist.Initialize(file);
        playlist.Add(QStringLiteral("/m/kept.mp3"));
        const bool loaded = playlist.Read();
        if (*c.reason == 0) {
            EXPECT_TRUE(loaded) << c.name;
            // The file holds two lines and one entry was added before, so a count of 2 shows that
            // a successful read replaces the list and doesn't append to it.
            EXPECT_EQ(playlist.Count(), 2) << c.name;
            continue;
        }
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(entries(playlist), QStringList{QStringLiteral("/m/kept.mp3")}) << c.name;
        EXPECT_EQ(playlist.LastError().Description, QStringLiteral("Tunewright - File '") + file +
                                                        QStringLiteral("' is no M3U playlist: ") +
                                                        QString::fromLatin1(c.reason))
            << c.name;
    }
}

// Opening a pipe for reading normally waits until somebody opens it for writing. Nobody does here,
// so a Read() that simply opened the path would hang the test instead of failing it.
TEST_F(PlayListFile, APipeIsRefusedWithoutWaiting)
{
    const QString pipe = root + QStringLiteral("/pipe.m3u");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PlayList playlist;
    playlist.Initialize(pipe);
    EXPECT_FALSE(playlist.Read());
    EXPECT_TRUE(playlist.LastError().Description.endsWith(QStringLiteral("' is not a file.")));
}

TEST_F(PlayListFile, SaveReplacesTheOldFileWholeAndLeavesNothingBeside)
{
    const QString music = folder(QStringLiteral("music"));
    const QString list = music + QStringLiteral("/list.m3u");
    // Much longer than the new content of 7 bytes, so any rest of the old file would be seen.
    writeFile(list, QByteArray(10000, 'x'));
    ASSERT_TRUE(QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    PlayList playlist;
    playlist.Initialize(list);
    playlist.Add(music + QStringLiteral("/a.mp3"));
    ASSERT_TRUE(playlist.Save());
    EXPECT_EQ(fileBytes(list), QByteArray("a.mp3\r\n"));
    // The old file's mode, 0640, must carry over to the new one. Qt reports the rights of the
    // current user next to those of the owner, hence the extra User flags.
    EXPECT_EQ(QFile::permissions(list),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.m3u")});
}

// A user's file named like a temporary of the save, beside the playlist, was once deleted by the save.
TEST_F(PlayListFile, AUsersFileNamedLikeATemporarySurvivesTheSave)
{
    const QString music = folder(QStringLiteral("music"));
    const QString list = music + QStringLiteral("/mix.m3u");
    // Hidden, and named after the playlist with a suffix, so a cleanup that went by a name pattern
    // could take it for its own.
    const QString lookAlike = music + QStringLiteral("/.mix.m3u.save-backup01");
    writeFile(lookAlike, QByteArray("#EXTM3U\nkept.mp3\n"));
    PlayList playlist;
    playlist.Initialize(list);
    playlist.Add(music + QStringLiteral("/a.mp3"));
    ASSERT_TRUE(playlist.Save());
    // The first save creates the playlist, the second replaces an existing one; neither may touch
    // the look-alike.
    ASSERT_TRUE(playlist.Save());
    EXPECT_EQ(fileBytes(lookAlike), QByteArray("#EXTM3U\nkept.mp3\n"));
    EXPECT_EQ(QDir(music).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".mix.m3u.save-backup01"), QStringLiteral("mix.m3u")}));
}

// The first playlist is saved while there is room, then the disk is filled and a larger one is
// saved over it. The failure has to show in the result of Save(), and the old playlist must still
// be whole.
TEST_F(PlayListFile, ASaveOnAFullDiskFailsAndKeepsTheOldPlaylist)
{
    FullFileSystem disk;
    const QString list = QString::fromStdString(disk.file("list.m3u"));
    PlayList first;
    first.Initialize(list);
    first.Add(QStringLiteral("/m/old.mp3"));
    ASSERT_TRUE(first.Save());

    disk.fill();
    PlayList second;
    second.Initialize(list);
    // About 33 KB of lines, far more than the one line already in the file.
    for (int i = 0; i < 2000; ++i)
        second.Add(QStringLiteral("/m/new-%1.mp3").arg(i));
    EXPECT_FALSE(second.Save());
    EXPECT_EQ(second.LastError().Source, QStringLiteral("PlayListEditor::Save()"));
    EXPECT_TRUE(second.LastError().Description.startsWith(QStringLiteral("Tunewright- Cannot write '") + list))
        << second.LastError().Description.toStdString();
    disk.release();
    EXPECT_EQ(fileBytes(list), QByteArray("/m/old.mp3\r\n"));
    // Counts what the folder holds: only list.m3u, so the failed save took its partial file away.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 1);
}
