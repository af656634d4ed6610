/*
 * Writes errors to a log in a temporary folder and reads the file back byte for byte, covering
 * line format, encoding, unwritable paths and names planted by another user. It also checks that
 * unattended mode turns questions into log lines and that use before initialisation raises an
 * error. The fixture redirects the program folder and scripts the prompt, so a test can also prove
 * that no box appeared. The planted-names test needs root, because it creates files as one user
 * and logs as another.
 */
#include "OrdinaryUser.h"
#include "PlantedNames.h"
#include "ScriptedAnswers.h"
#include "TempDir.h"
#include "TestFiles.h"

#include "core/AppPaths.h"
#include "core/ErrorBranches.h"
#include "core/LogWriter.h"
#include "core/ScopeExit.h"
#include "core/basUtilities.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PromptTypes;
using PlantedNames::Kind;

namespace {

// Points the program folder at a fresh temporary folder for one test.
class ErrorLog : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setProgramFolder(QString::fromStdString(dir.path().string())); }
    void TearDown() override
    {
        // Reset while dir still exists, so later code does not take a removed folder for the
        // program folder.
        AppPaths::setProgramFolder(QString());
        EXPECT_TRUE(scripted.unexpected.isEmpty()) << scripted.unexpected.join(u'\n').toStdString();
    }
    QString logFile() const { return basUtilities::ErrorLogFile(); }

    TempDir dir;
    ScriptedAnswers scripted;
};

// While it lives, what the process writes to standard error goes to a file of its own.
class StandardErrorCapture {
public:
    // The duplicate keeps the original target reachable after descriptor 2 is pointed elsewhere.
    StandardErrorCapture() : m_saved(::dup(STDERR_FILENO))
    {
        // Text buffered earlier has to leave now, or it would end up in the capture file.
        std::fflush(stderr);
        // After dup2, descriptor 2 keeps the file open by itself, so the extra descriptor can be
        // closed at once.
        const int file = ::open(m_file.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StandardErrorCapture()
    {
        // After text() this restores a second time, which changes nothing: descriptor 2 is pointed
        // at the same target again.
        restore();
        if (m_saved >= 0)
            ::close(m_saved);
    }
    // A copy would hold the same m_saved, and both destructors would close it.
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    // What was written so far; standard error is the process's own again.
    QByteArray text() const
    {
        // Restoring first also flushes, so the file is complete before it is read. Capturing does
        // not resume afterwards.
        restore();
        return readAll(QString::fromStdString(m_file.file("stderr")));
    }

private:
    void restore() const
    {
        // The flush must come before dup2, while descriptor 2 still leads to the capture file.
        std::fflush(stderr);
        if (m_saved >= 0)
            ::dup2(m_saved, STDERR_FILENO);
    }
    // Declared before m_saved, so the folder exists before the constructor body opens a file in
    // it.
    TempDir m_file;
    int m_saved;
};

AppError findError()
{
    return AppError(ErrorNumbers::CustomBase, QStringLiteral("Find"), QStringLiteral("x"));
}

} // namespace

TEST_F(ErrorLog, LogLineIsDateTimeAndTheRecordsLine)
{
    EXPECT_TRUE(logFile().endsWith(QStringLiteral("/err_test_core.log"))) << logFile().toStdString();
    cError r;
    r.CopyError(findError());
    // The day may turn while the lines are written, and each line carries its own second.
    const QString dayBefore = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    basUtilities::LogError(r);
    basUtilities::LogError(r);
    const QString dayAfter = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);

    const QString text = QString::fromUtf8(readAll(logFile()));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << text.toStdString();
    // Without chopping the last "\r\n", split would return an empty third entry and the count of 2
    // would fail.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << "appended, one line per error: " << text.toStdString();
    // The time's format depends on the locale, so any text that starts with a non-space is
    // accepted before " - " and the record's line.
    static const QRegularExpression rest(QStringLiteral("^\\S.* - -2147221504, Find, x$"));
    for (const QString& line : lines) {
        // If midnight falls between the two writes, the first line carries dayBefore and the
        // second dayAfter. Matching a known prefix also copes with short dates that contain
        // spaces.
        const QString date = line.startsWith(dayBefore + u' ') ? dayBefore : dayAfter;
        ASSERT_TRUE(line.startsWith(date + u' ')) << line.toStdString();
        EXPECT_TRUE(rest.match(line.mid(date.size() + 1)).hasMatch()) << line.toStdString();
    }
}

TEST_F(ErrorLog, DescriptionWithLineBreakSpreadsOverTwoLinesInUtf8)
{
    cError r;
    r.CopyError(AppError(1, QStringLiteral("Tag"), QStringLiteral("Fehler in „Ärger“\r\nzweite Zeile")));
    basUtilities::LogError(r);
    const QByteArray bytes = readAll(logFile());
    // The bytes spell the opening quote, "Ä" and the closing quote in UTF-8. The \x84 escape ends
    // at the "r", which is not a hex digit.
    EXPECT_TRUE(bytes.endsWith("1, Tag, Fehler in \xe2\x80\x9e\xc3\x84rger\xe2\x80\x9c\r\nzweite Zeile\r\n"))
        << bytes.toStdString();
    // One break comes from the description, the other ends the entry. A reader that splits on
    // breaks therefore sees two lines for one error.
    EXPECT_EQ(bytes.count("\r\n"), 2);
}

TEST_F(ErrorLog, UnwritableLogIsDroppedQuietlyAndTheWriterKeepsTheReason)
{
    // A regular file in place of the folder: fails even for root.
    const std::string blocker = dir.file("blocker");
    // The temporary stream is closed at the end of this statement, so the file is in place before
    // its path is used.
    std::ofstream(blocker) << "x";
    AppPaths::setProgramFolder(QString::fromStdString(blocker));

    cError r;
    r.CopyError(findError());
    // The call must neither throw nor alter the record, and the prompt stays unused, so a failed
    // log cannot hide the error being handled.
    basUtilities::LogError(r);
    EXPECT_EQ(r.Stream(), QStringLiteral("-2147221504, Find, x"));
    EXPECT_TRUE(scripted.requests.empty());

    // LogError gives the caller no sign of failure, so the writer is used directly to see the
    // reason it keeps.
    LogWriter writer;
    writer.setFileName(logFile());
    EXPECT_FALSE(writer.WriteLog(QStringLiteral("line")));
    EXPECT_TRUE(writer.LastError().Description.startsWith(QStringLiteral("Es konnte nicht ins LogFile '") + logFile() +
                                                          QStringLiteral("' geschrieben werden.\r\n")));
    EXPECT_EQ(writer.LastError().Mode, 2);
}

TEST_F(ErrorLog, LeavingUnattendedNoWindowWaitsAndWhatItWouldSayIsLogged)
{
    setUnattended(true);
    // Unattended mode outlives the test unless switched back; the guard does so on every way out
    // of the scope, including an early return.
    const ScopeExit attended([] { setUnattended(false); });
    // The answer that changes nothing, over any prompt installed.
    EXPECT_EQ(messageBox(QStringLiteral("Save the list?"), Icon::Question, Buttons::YesNoCancel), Answer::Cancel);
    // YesNo offers no Cancel, so No is the answer that changes nothing.
    EXPECT_EQ(messageBox(QStringLiteral("Remove it?"), Icon::Question, Buttons::YesNo), Answer::No);
    EXPECT_EQ(messageBox(QStringLiteral("Not saved:\r\ndisk full"), Icon::Critical), Answer::Ok);
    // An empty path is what a caller gets when no file was chosen.
    EXPECT_TRUE(prompt().chooseSaveFile(nullptr, QStringLiteral("Save"), QString(), QString(), QString()).isEmpty());
    EXPECT_TRUE(scripted.requests.empty());
    EXPECT_TRUE(scripted.fileRequests.empty());
    // Each message is logged as a record with number 0 and the program's name as source. A line
    // break within the message is kept.
    const QString log = QString::fromUtf8(readAll(logFile()));
    for (const char* text :
         {"0, Tunewright, Save the list?", "0, Tunewright, Remove it?", "0, Tunewright, Not saved:\r\ndisk full"})
        EXPECT_TRUE(log.contains(QLatin1String(text))) << text << "\n" << log.toStdString();
}

TEST_F(ErrorLog, CheckInitializedRaisesOnlyWhenNotInitialised)
{
    EXPECT_NO_THROW(basUtilities::CheckInitialized(true, QStringLiteral("XMLIniFile::getSectionValue()")));
    try {
        basUtilities::CheckInitialized(false, QStringLiteral("XMLIniFile::getSectionValue()"));
        FAIL() << "no error raised";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, -2147219992);
        EXPECT_EQ(e.Source, QStringLiteral("XMLIniFile::getSectionValue()"));
        EXPECT_EQ(e.Description, QStringLiteral("Instance not initialized"));
    }
}

TEST_F(ErrorLog, WhatAnotherUserPutUnderTheLogsNameGetsNothingAndTheLineIsDroppedWithOneLineOnStandardError)
{
    // account() can give null, and the user IDs below are read through this pointer, so the test
    // skips in that case.
    const passwd* user = OrdinaryUser::account();
    if (::geteuid() != 0 || !user)
        GTEST_SKIP() << "only root can plant as one user and log as another";
    // The user's own program folder, left open to everyone; root plants.
    ASSERT_EQ(::chown(dir.path().c_str(), user->pw_uid, user->pw_gid), 0);
    // Mode 0777 has no sticky bit, so Linux's extra limits on links and FIFOs in shared sticky
    // folders such as /tmp do not apply. A refusal has to come from elsewhere.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    TempDir home;
    ASSERT_EQ(::chown(home.path().c_str(), user->pw_uid, user->pw_gid), 0);
    const QString bashrc = QString::fromStdString(home.file(".bashrc"));
    writeFile(bashrc, QByteArrayLiteral("export PATH\n"));
    // The user owns this file and could write to it, so a log line that reached it would show in
    // the comparison below.
    ASSERT_EQ(::chown(QFile::encodeName(bashrc).constData(), user->pw_uid, user->pw_gid), 0);

    for (const Kind kind : {Kind::LinkOut, Kind::Fifo, Kind::OthersFile}) {
        SCOPED_TRACE(PlantedNames::describe(kind));
        ASSERT_TRUE(PlantedNames::plant(kind, logFile(), bashrc));
        cError r;
        r.CopyError(findError());
        // Declared outside the block so that the text can be checked after the capture has ended.
        QByteArray said;
        {
            const OrdinaryUser acting;
            ASSERT_TRUE(acting.acting());
            const StandardErrorCapture standardError;
            // Opening a FIFO for writing waits until a reader appears. Only the FIFO case passes
            // the log's name here; the others pass an empty string.
            EXPECT_TRUE(PlantedNames::neverWaitsOn(kind == Kind::Fifo ? logFile() : QString(), [&] {
                basUtilities::LogError(r);
            })) << "waited on the log's name";
            // Taken inside the block, this gives standard error back before the checks that follow
            // print anything.
            said = standardError.text();
        }
        EXPECT_EQ(readAll(bashrc), QByteArrayLiteral("export PATH\n"));
        if (kind == Kind::OthersFile) {
            EXPECT_EQ(readAll(logFile()), QByteArrayLiteral("theirs\n"));
        }
        // One newline means the refusal was reported once for the one LogError call.
        EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
        EXPECT_TRUE(said.startsWith("The error log '" + QFile::encodeName(logFile()) + "' is not written: "))
            << said.toStdString();
        EXPECT_FALSE(said.contains("Find")) << "the line is dropped";
        // unlink removes the name itself, not a link's target, which frees it for the next kind
        // and for the last part of the test.
        ASSERT_EQ(::unlink(QFile::encodeName(logFile()).constData()), 0);
    }

    // Nothing under the name: the user's own log is made and written.
    cError r;
    r.CopyError(findError());
    {
        const OrdinaryUser acting;
        basUtilities::LogError(r);
    }
    struct stat st {};
    // lstat describes the name itself, so a link would not pass on its target's owner.
    ASSERT_EQ(::lstat(QFile::encodeName(logFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, user->pw_uid);
    EXPECT_TRUE(readAll(logFile()).endsWith("-2147221504, Find, x\r\n"));
}
