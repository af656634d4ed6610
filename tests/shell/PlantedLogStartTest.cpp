/*
 * Runs a copy of the program under an ordinary account while root has placed a link, a FIFO or a
 * file of its own under the error log's name. Each round prepares the home and the copy's folder
 * as root, drops to the user in the child, waits for the window, ends the program with SIGTERM and
 * then looks at what it left. The planted object has to be unchanged, and the log line has to
 * appear on standard error instead. Without root or a usable account the test is skipped.
 */
#include "OrdinaryUser.h"
#include "PlantedNames.h"
#include "ProgramCopy.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using PlantedNames::Kind;

namespace {
bool giveTo(const QString& path, const passwd& user)
{
    return ::chown(QFile::encodeName(path).constData(), user.pw_uid, user.pw_gid) == 0;
}

// lstat looks at the link itself and not at its target. If the call fails the structure stays
// zeroed, and no file type test matches a mode of 0.
struct stat statusOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}
} // namespace

// The user runs a copy kept in a folder of their own left open to everyone. Another account has left a
// settings document that does not load, whose keeping aside writes a line to the error log, and something of
// its own under the log's name.
TEST(PlantedLog, WhatAnotherUserPutUnderTheLogsNameNeitherReceivesTheLogNorStopsTheStart)
{
    const passwd* found = OrdinaryUser::account();
    if (::geteuid() != 0 || !found)
        GTEST_SKIP() << "only root can plant as one account and start the program as another";
    // A copy of the record, because the storage behind a password database pointer may be reused
    // by a later lookup.
    const passwd user = *found;
    for (const Kind kind : {Kind::LinkOut, Kind::Fifo, Kind::OthersFile}) {
        SCOPED_TRACE(PlantedNames::describe(kind));
        ProgramCopy copy;
        if (!copy.make())
            GTEST_SKIP() << "the program is not built";
        TempDir homeDir;
        const QString home = QString::fromStdString(homeDir.path().string());
        ASSERT_TRUE(giveTo(home, user));
        const QString bashrc = home + QStringLiteral("/.bashrc");
        writeFile(bashrc, QByteArrayLiteral("export PATH\n"));
        ASSERT_TRUE(giveTo(bashrc, user));
        ASSERT_TRUE(giveTo(copy.folder(), user));
        ASSERT_EQ(::chmod(QFile::encodeName(copy.folder()).constData(), 0777), 0);

        // The text breaks off inside a tag, so it cannot load as XML. Root owns the file, but
        // renaming it takes write permission on the folder, which the user has, so the program can
        // still set it aside.
        writeFile(copy.file(QStringLiteral("Settings_ucPlayer.xml")), QByteArrayLiteral("<Sections><Section"));
        const QString log = copy.file(QStringLiteral("err_tunewright.log"));
        ASSERT_TRUE(PlantedNames::plant(kind, log, bashrc));

        QProcessEnvironment environment = copy.environment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        environment.insert(QStringLiteral("PATH"), home);
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home);
        const pid_t test = ::getpid();
        // Groups change before setuid, since the child has no right to change them afterwards. A
        // failing step exits with 125, which the exit code check below reports.
        program.setChildProcessModifier([uid = user.pw_uid, gid = user.pw_gid, test] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(125);
            ProgramCopy::endWith(test);
        });
        program.start(copy.program(), {});
        ASSERT_TRUE(program.waitForStarted(5000));

        // The window is up once the program catches the signal: a signal then leaves as File > Exit does.
        const bool shown = ProgramCopy::waitUntilCatching(program, SIGTERM);
        EXPECT_TRUE(shown) << "the start did not finish";
        // SIGTERM before the handler is in place would kill the program by default action and show
        // as a crash exit.
        if (shown)
            program.terminate();
        if (!program.waitForFinished(20000)) {
            ADD_FAILURE() << "does not end";
            program.kill();
            program.waitForFinished(5000);
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        EXPECT_EQ(readAll(bashrc), QByteArrayLiteral("export PATH\n")) << "the link's target";
        const struct stat planted = statusOf(log);
        EXPECT_EQ(planted.st_uid, 0u) << "what was planted stays the planter's";
        if (kind == Kind::LinkOut) {
            EXPECT_TRUE(S_ISLNK(planted.st_mode));
        }
        if (kind == Kind::Fifo) {
            EXPECT_TRUE(S_ISFIFO(planted.st_mode));
        }
        if (kind == Kind::OthersFile) {
            EXPECT_EQ(readAll(log), QByteArrayLiteral("theirs\n"));
        }
        const QByteArray said = program.readAllStandardError();
        EXPECT_TRUE(said.contains("The error log '" + QFile::encodeName(log) + "' is not written: "))
            << said.toStdString();

        // The document that did not load was kept aside, and the settings were written at the end.
        EXPECT_EQ(QDir(copy.folder()).entryList({QStringLiteral("Settings_ucPlayer.xml.broken-*")}).size(), 1);
        const QString settings = copy.file(QStringLiteral("Settings_frmFrame.xml"));
        EXPECT_TRUE(QFile::exists(settings));
        // The test writes as root, so the user as owner shows that the program wrote this file.
        EXPECT_EQ(statusOf(settings).st_uid, user.pw_uid);
        EXPECT_TRUE(readAll(settings).contains("<Sections>")) << readAll(settings).toStdString();
    }
}
