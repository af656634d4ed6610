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
#include <fstream>
#include <gtest/gtest.h>

using namespace PromptTypes;

namespace {

// Points the program folder at a fresh temporary folder for one test.
class ErrorLog : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setProgramFolder(QString::fromStdString(dir.path().string())); }
    void TearDown() override
    {
        AppPaths::setProgramFolder(QString());
        EXPECT_TRUE(scripted.unexpected.isEmpty()) << scripted.unexpected.join(u'\n').toStdString();
    }
    QString logFile() const { return basUtilities::ErrorLogFile(); }

    TempDir dir;
    ScriptedAnswers scripted;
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
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << "appended, one line per error: " << text.toStdString();
    static const QRegularExpression rest(QStringLiteral("^\\S.* - -2147221504, Find, x$"));
    for (const QString& line : lines) {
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
    EXPECT_TRUE(bytes.endsWith("1, Tag, Fehler in \xe2\x80\x9e\xc3\x84rger\xe2\x80\x9c\r\nzweite Zeile\r\n"))
        << bytes.toStdString();
    EXPECT_EQ(bytes.count("\r\n"), 2);
}

TEST_F(ErrorLog, UnwritableLogIsDroppedQuietlyAndTheWriterKeepsTheReason)
{
    // A regular file in place of the folder: fails even for root.
    const std::string blocker = dir.file("blocker");
    std::ofstream(blocker) << "x";
    AppPaths::setProgramFolder(QString::fromStdString(blocker));

    cError r;
    r.CopyError(findError());
    basUtilities::LogError(r);
    EXPECT_EQ(r.Stream(), QStringLiteral("-2147221504, Find, x"));
    EXPECT_TRUE(scripted.requests.empty());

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
    const ScopeExit attended([] { setUnattended(false); });
    // The answer that changes nothing, over any prompt installed.
    EXPECT_EQ(messageBox(QStringLiteral("Save the list?"), Icon::Question, Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(messageBox(QStringLiteral("Remove it?"), Icon::Question, Buttons::YesNo), Answer::No);
    EXPECT_EQ(messageBox(QStringLiteral("Not saved:\r\ndisk full"), Icon::Critical), Answer::Ok);
    EXPECT_TRUE(prompt().chooseSaveFile(nullptr, QStringLiteral("Save"), QString(), QString(), QString()).isEmpty());
    EXPECT_TRUE(scripted.requests.empty());
    EXPECT_TRUE(scripted.fileRequests.empty());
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
