/*
 * Checks the error record by filling it, turning it into text or a box, and folding earlier
 * sources into its description. The record keeps number, source, description and mode; the mode
 * chooses the icon, and copying an exception sets it to 2. The history tests chain calls on one
 * record, since each call builds on the text the previous one left. The last test sends an
 * exception through modError to the box.
 */
#include "ScriptedAnswers.h"

#include "core/cError.h"
#include "core/modError.h"

#include <gtest/gtest.h>

using namespace PromptTypes;

namespace {
// Sets the fields directly, so a test can pick modes that CopyError would not produce, as it sets
// 2.
cError record(int32_t number, const char* source, const char* description, int32_t mode)
{
    cError r;
    r.Number = number;
    r.Source = QString::fromUtf8(source);
    r.Description = QString::fromUtf8(description);
    r.Mode = mode;
    return r;
}
} // namespace

TEST(cError, BoxShowsNumberOnlyWhenSetAndIconByMode)
{
    // Number 0 drops the first line of the text. Mode 1 gives Exclamation and 2 gives Critical,
    // while 0 and the out-of-range 3 both fall back to Information.
    struct Case {
        int32_t number;
        int32_t mode;
        QString text;
        Icon icon;
    } cases[] = {
        {0, 0, QStringLiteral("Find\r\nx"), Icon::Information},
        {-2147221504, 1, QStringLiteral("-2147221504\r\nFind\r\nx"), Icon::Exclamation},
        {-2147221504, 2, QStringLiteral("-2147221504\r\nFind\r\nx"), Icon::Critical},
        {5, 3, QStringLiteral("5\r\nFind\r\nx"), Icon::Information},
    };
    for (const Case& c : cases) {
        // A new prompt for each row starts with no requests, so the count of 1 holds for that row
        // alone.
        ScriptedAnswers scripted;
        record(c.number, "Find", "x", c.mode).Show();
        ASSERT_EQ(scripted.requests.size(), 1u);
        const PromptRequest& box = scripted.requests[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, c.icon) << "mode " << c.mode;
        EXPECT_EQ(box.buttons, Buttons::Ok);
        EXPECT_EQ(box.title, QStringLiteral("Tunewright"));
        EXPECT_TRUE(scripted.unexpected.isEmpty());
    }
}

TEST(cError, TitleFollowsTheProgramsName)
{
    ScriptedAnswers scripted;
    record(1, "a", "b", 2).Show(QStringLiteral("Save"));
    // The argument is added after the program's name and does not replace it.
    EXPECT_EQ(scripted.requests.at(0).title, QStringLiteral("Tunewright : Save"));
}

TEST(cError, ClearedRecordStreamsEmptyFields)
{
    cError r = record(7, "s", "d", 1);
    r.Clear();
    // Both separators stay when source and description are empty, so the line keeps its three
    // fields.
    EXPECT_EQ(r.Stream(), QStringLiteral("0, , "));
    EXPECT_EQ(r.Mode, 0);
    EXPECT_EQ(record(-2147221504, "Find", "Section 'Size' not found!", 0).Stream(),
              QStringLiteral("-2147221504, Find, Section 'Size' not found!"));
}

TEST(cError, CopyErrorTakesTheFieldsAndMarksAnError)
{
    cError r = record(1, "old", "old", 1);
    // A null exception_ptr means there is nothing to copy: the call returns false and the old
    // source stays.
    EXPECT_FALSE(r.CopyError(std::exception_ptr()));
    EXPECT_EQ(r.Source, QStringLiteral("old"));

    EXPECT_TRUE(r.CopyError(std::make_exception_ptr(AppError(ErrorNumbers::CustomBase, "Find", "x"))));
    EXPECT_EQ(r.Stream(), QStringLiteral("-2147221504, Find, x"));
    // The record began with mode 1, so the 2 comes from the copy.
    EXPECT_EQ(r.Mode, 2);
}

TEST(cError, HistoryListsEarlierSourcesMostRecentFirst)
{
    cError r = record(ErrorNumbers::CustomBase, "Find", "Section 'Size' not found!", 1);
    // The old source and the separator go in front of the description, then the new source
    // replaces the old: "Find" plus " - " plus the text.
    r.CopyHistoryEx(QStringLiteral("XMLIniFile::deleteSection()"), QStringLiteral(" - "));
    EXPECT_EQ(r.Source, QStringLiteral("XMLIniFile::deleteSection()"));
    EXPECT_EQ(r.Description, QStringLiteral("Find - Section 'Size' not found!"));
    r.CopyHistoryEx(QStringLiteral("ucFormatEditor::Save"), QStringLiteral(" - "));
    EXPECT_EQ(r.Source, QStringLiteral("ucFormatEditor::Save"));
    EXPECT_EQ(r.Description, QStringLiteral("XMLIniFile::deleteSection() - Find - Section 'Size' not found!"));
    // Number and mode stay.
    EXPECT_EQ(r.Number, ErrorNumbers::CustomBase);
    EXPECT_EQ(r.Mode, 1);
}

TEST(cError, CopyHistoryAppendsTheOtherRecordsLine)
{
    cError r;
    // Without another record there is no line to append, which the call reports with false.
    EXPECT_FALSE(r.CopyHistory(nullptr, QStringLiteral("a"), QStringLiteral("b")));
    const cError other = record(-2147221504, "Find", "x", 1);
    // Source and the first description line come from the arguments; number and mode come from the
    // other record, whose whole line follows after a break.
    EXPECT_TRUE(r.CopyHistory(&other, QStringLiteral("Here"), QStringLiteral("Failed")));
    EXPECT_EQ(r.Source, QStringLiteral("Here"));
    EXPECT_EQ(r.Description, QStringLiteral("Failed\r\n-2147221504, Find, x"));
    EXPECT_EQ(r.Number, -2147221504);
    EXPECT_EQ(r.Mode, 1);
    // Copying from itself uses the record as it was.
    EXPECT_TRUE(r.CopyHistory(&r, QStringLiteral("Again"), QStringLiteral("y")));
    EXPECT_EQ(r.Description, QStringLiteral("y\r\n-2147221504, Here, Failed\r\n-2147221504, Find, x"));
}

TEST(modError, ShowErrorNamesTheHandlerAndAlwaysShowsTheErrorIcon)
{
    ScriptedAnswers scripted;
    // The old values differ from the expected ones, so leftovers from the earlier error would
    // show, mode 1 included.
    cError r = record(1, "prev", "prev", 1);
    modError::ShowError(QStringLiteral("frmFrame::mnuExit_Click"),
                        std::make_exception_ptr(AppError(ErrorNumbers::CustomBase, "Find", "x")), r);
    EXPECT_EQ(r.Source, QStringLiteral("frmFrame::mnuExit_Click"));
    EXPECT_EQ(r.Description, QStringLiteral("Find - x"));
    EXPECT_EQ(r.Mode, 2);
    ASSERT_EQ(scripted.requests.size(), 1u);
    EXPECT_EQ(scripted.requests[0].text, QStringLiteral("-2147221504\r\nfrmFrame::mnuExit_Click\r\nFind - x"));
    EXPECT_EQ(scripted.requests[0].icon, Icon::Critical);
}
