/*
 * Checks which folders count as the user's own and that the program folder follows from that
 * answer. The first test asks about system folders, a link, a missing folder and one given to
 * another user. The second works out the expected place from where the test binary lies and
 * compares the program folder and a settings path with it.
 */
#include "core/AppPaths.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(AppPathsTest, OnlyACopyInAFolderOfTheUsersOwnKeepsItsDocumentsBesideIt)
{
    TempDir dir;
    EXPECT_TRUE(AppPaths::isUsersOwnCopy(qpath(dir.path().string())));
    // Installed programs: their folders belong to the system, whoever runs them.
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(QStringLiteral("/usr/bin")));
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(QStringLiteral("/usr/local/bin")));
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(QStringLiteral("/opt")));
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(QStringLiteral("/usr")));
    // The link lies in the user's folder, but the owner of its target decides.
    std::filesystem::create_directory_symlink("/usr/bin", dir.file("bin"));
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(qpath(dir.file("bin"))));
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(qpath(dir.file("missing"))));
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(QString()));
    // A folder named like a system one elsewhere is still the user's.
    std::filesystem::create_directories(dir.file("usr/bin"));
    EXPECT_TRUE(AppPaths::isUsersOwnCopy(qpath(dir.file("usr/bin"))));

    std::filesystem::create_directory(dir.file("theirs"));
    // Changing the owner normally needs root, so this check comes last: a skip here loses none of
    // those above.
    if (::chown(dir.file("theirs").c_str(), 12345, 12345) != 0)
        GTEST_SKIP() << "only root can give the folder to another user";
    EXPECT_FALSE(AppPaths::isUsersOwnCopy(qpath(dir.file("theirs"))));
}

TEST(AppPathsTest, TheProgramFolderFollowsWhereTheProgramLies)
{
    // With an empty folder set, programFolder works out the place itself.
    AppPaths::setProgramFolder(QString());
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString expected =
        AppPaths::isUsersOwnCopy(exeDir) ? exeDir : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_EQ(AppPaths::programFolder(), expected);
    EXPECT_EQ(AppPaths::settingsFile(QStringLiteral("frmFrame")), expected + QStringLiteral("/Settings_frmFrame.xml"));
}

} // namespace
