/*
 * Runs failing and succeeding lambdas through four error wrappers and checks what each leaves
 * behind: a message box, a log line, a filled record, a return value or a new AppError. The
 * fixture gives a test its own folder for the log and a scripted prompt in place of real boxes, so
 * both effects can be measured. Most failures come from one helper, which keeps the expected texts
 * comparable between wrappers.
 */
#include "ScriptedAnswers.h"
#include "TempDir.h"

#include "core/AppPaths.h"
#include "core/ErrorBranches.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace PromptTypes;
using ErrorBranches::PassOnForm;

namespace {

// Notes how long the error log was when each box came up.
class LogWatchingPrompt : public ScriptedAnswers {
public:
    // Entries follow the order of the boxes, so logSizes[0] belongs to requests[0].
    std::vector<qint64> logSizes;
    Answer ask(QWidget* owner, const PromptRequest& request) override
    {
        // The size is read before the base class answers. A new QFileInfo looks at the disk again,
        // so no earlier size is reused.
        logSizes.push_back(QFileInfo(basUtilities::ErrorLogFile()).size());
        return ScriptedAnswers::ask(owner, request);
    }
};

class Branches : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setProgramFolder(QString::fromStdString(dir.path().string())); }
    void TearDown() override
    {
        // This runs before the members are destroyed, so the program folder no longer points at
        // dir when dir goes away.
        AppPaths::setProgramFolder(QString());
        EXPECT_TRUE(scripted.unexpected.isEmpty());
    }
    // QFileInfo gives 0 for a missing file, so 0 covers both an empty log and one that was not
    // created.
    qint64 logSize() const { return QFileInfo(basUtilities::ErrorLogFile()).size(); }

    TempDir dir;
    LogWatchingPrompt scripted;
    cError record;
};

// The attribute lets a lambda with a result type, such as the bool one below, end in this call
// without a return statement.
[[noreturn]] void failFind()
{
    raiseError(ErrorNumbers::CustomBase, QStringLiteral("Find"), QStringLiteral("Key 'Width' not found!"));
}

} // namespace

TEST_F(Branches, ReportShowsTheStandardMessageWithoutLogging)
{
    reportBranch(QStringLiteral("ucTagEditor::cmdOK_Click"), record, [] { failFind(); });
    ASSERT_EQ(scripted.requests.size(), 1u);
    // The wrapper's name takes the source's place, and the old source "Find" moves in front of the
    // description.
    EXPECT_EQ(scripted.requests[0].text,
              QStringLiteral("-2147221504\r\nucTagEditor::cmdOK_Click\r\nFind - Key 'Width' not found!"));
    EXPECT_EQ(scripted.requests[0].icon, Icon::Critical);
    EXPECT_EQ(logSize(), 0);

    reportBranch(QStringLiteral("ucTagEditor::cmdOK_Click"), record, [] {});
    EXPECT_EQ(scripted.requests.size(), 1u) << "no box without a failure";
}

TEST_F(Branches, LogAndReportWritesTheLineBeforeTheBoxShows)
{
    // A standard exception has no number or source of its own: it arrives as number 9 with the
    // program's name as source, and its text "index" is not shown.
    logAndReportBranch(QStringLiteral("ucBatch::UserControl_Show"), record, [] { throw std::out_of_range("index"); });
    ASSERT_EQ(scripted.logSizes.size(), 1u);
    EXPECT_GT(scripted.logSizes[0], 0);
    // Equal sizes mean that the log did not grow after the box came up.
    EXPECT_EQ(scripted.logSizes[0], logSize());
    EXPECT_EQ(record.Source, QStringLiteral("ucBatch::UserControl_Show"));
    EXPECT_EQ(record.Description, QStringLiteral("Tunewright - Subscript out of range"));
    EXPECT_EQ(scripted.requests[0].text,
              QStringLiteral("9\r\nucBatch::UserControl_Show\r\nTunewright - Subscript out of range"));
    QFile log(basUtilities::ErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Only the end is compared, since the line opens with a changing date and time.
    EXPECT_TRUE(log.readAll().endsWith(" - 9, ucBatch::UserControl_Show, Tunewright - Subscript out of range\r\n"));
}

TEST_F(Branches, LogAndReturnGivesTheFailureValueAndKeepsTheRecord)
{
    // The lambda's true differs from the failure value false, so a mix-up of the two would show.
    EXPECT_EQ(logAndReturn(QStringLiteral("XMLIniFile::deleteKey()"), record, false, [] { return true; }), true);
    EXPECT_EQ(record.Number, 0);

    const bool result =
        logAndReturn(QStringLiteral("XMLIniFile::deleteKey()"), record, false, []() -> bool { failFind(); });
    EXPECT_FALSE(result);
    EXPECT_EQ(record.Stream(), QStringLiteral("-2147221504, XMLIniFile::deleteKey(), Find - Key 'Width' not found!"));
    EXPECT_EQ(record.Mode, 2);
    EXPECT_TRUE(scripted.requests.empty());
    EXPECT_GT(logSize(), 0);

    // The failure value fits the operation's own result type.
    const std::shared_ptr<int> none =
        logAndReturn(QStringLiteral("Op()"), record, nullptr, []() -> std::shared_ptr<int> { failFind(); });
    // nullptr is not a shared_ptr itself; it only has to convert to the operation's result type.
    EXPECT_EQ(none, nullptr);
    // An operation without a result takes no failure value, yet its failure is still recorded.
    logAndReturn(QStringLiteral("Op()"), record, [] { failFind(); });
    EXPECT_EQ(record.Source, QStringLiteral("Op()"));
}

TEST_F(Branches, PassOnRaisesANewErrorInThePartsForm)
{
    // Both rows expect the same number: the first names CustomBase, and the second names none
    // while failFind raises CustomBase. The forms differ only in whether the number opens the
    // description.
    struct Case {
        std::optional<int32_t> number;
        PassOnForm form;
        int32_t expectedNumber;
        QString expectedDescription;
    } cases[] = {
        {ErrorNumbers::CustomBase, PassOnForm::NumberSourceDescription, -2147221504,
         QStringLiteral("-2147221504 - Find - Key 'Width' not found!")},
        {std::nullopt, PassOnForm::SourceDescription, -2147221504, QStringLiteral("Find - Key 'Width' not found!")},
    };
    for (const Case& c : cases) {
        try {
            passOnBranch(QStringLiteral("XMLIniFile::Initialize()"), c.number, c.form, [] { failFind(); });
            // Without this line a wrapper that swallowed the error would pass unnoticed.
            FAIL() << "nothing passed on";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, c.expectedNumber);
            EXPECT_EQ(e.Source, QStringLiteral("XMLIniFile::Initialize()"));
            EXPECT_EQ(e.Description, c.expectedDescription);
        }
    }
    EXPECT_EQ(passOnBranch(QStringLiteral("P"), std::nullopt, PassOnForm::SourceDescription, [] { return 4; }), 4);
    EXPECT_EQ(logSize(), 0);
}
