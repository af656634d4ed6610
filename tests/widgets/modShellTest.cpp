/*
 * Checks what modShell asks of the desktop, using RecordingShell to note each request instead of
 * carrying it out. Every test creates the recorder before calling modShell, then compares
 * operation, arguments and working folder. The paths contain commas, blanks and semicolons to show
 * that they stay in one piece.
 */
#include "RecordingShell.h"

#include <gtest/gtest.h>

TEST(modShell, ExploreFolderPassesThePathAsOneUrl)
{
    RecordingShell shell;
    // The comma and the "/e" would split this path if it were ever joined into a command line.
    const QString folder = QStringLiteral("/music/a,/e,b");
    // 3 and -1 lie outside the accepted modes and must lead to no request at all.
    modShell::ExploreFolder(folder, 3);
    modShell::ExploreFolder(folder, -1);
    EXPECT_TRUE(shell.calls.empty());

    modShell::ExploreFolder(folder, 0);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, QStringLiteral("openUrl"));
    EXPECT_EQ(QUrl(shell.calls[0].arguments.value(0)).toLocalFile(), folder);

    shell.calls.clear();
    modShell::ExploreFolder(folder, 2);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, QStringLiteral("ShowFolders"));
    EXPECT_EQ(QUrl(shell.calls[0].arguments.value(0)).toLocalFile(), folder);

    // Without a file manager the folder still opens.
    shell.calls.clear();
    shell.fileManagerAnswers = false;
    modShell::ExploreFolder(folder, 1);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, QStringLiteral("openUrl"));
}

TEST(modShell, ExecuteFileAndPropertiesKeepArgumentsApart)
{
    RecordingShell shell;
    modShell::ShowFileProperties(QStringLiteral("/m/a b;rm.mp3"));
    modShell::ExecuteFile(QStringLiteral("open"), QStringLiteral("https://example.org/x"));
    modShell::ExecuteFile(QStringLiteral("Open"), QStringLiteral("/usr/bin/prog"),
                          {QStringLiteral("--x"), QStringLiteral("a b; c")}, QStringLiteral("/tmp"));
    // "print" leaves no record: four calls are made, but only three requests are expected below.
    modShell::ExecuteFile(QStringLiteral("print"), QStringLiteral("/m/a.mp3"));
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[0].operation, QStringLiteral("ShowItemProperties"));
    EXPECT_EQ(QUrl(shell.calls[0].arguments.value(0)).toLocalFile(), QStringLiteral("/m/a b;rm.mp3"));
    EXPECT_EQ(shell.calls[1].arguments, QStringList{QStringLiteral("https://example.org/x")});
    EXPECT_EQ(shell.calls[2].operation, QStringLiteral("startDetached"));
    // "a b; c" must arrive as one argument, neither split at the blank nor cut at the semicolon.
    EXPECT_EQ(shell.calls[2].arguments,
              (QStringList{QStringLiteral("/usr/bin/prog"), QStringLiteral("--x"), QStringLiteral("a b; c")}));
    EXPECT_EQ(shell.calls[2].workingFolder, QStringLiteral("/tmp"));
}
