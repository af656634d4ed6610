/*
 * Checks how a message box gets its answer and how a caught exception becomes an AppError. While a
 * ScriptedAnswers object is alive, questions draw on its answers and are recorded in its requests;
 * a test without one gets the defaults. The error tests hand exception pointers to errorFrom and
 * compare the resulting fields.
 */
#include "ScriptedAnswers.h"

#include "core/AppError.h"

#include <fennick/Error.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace PromptTypes;

TEST(Prompt, MessageBoxDefaultsToTheLastButtonAndRecordsTheRequest)
{
    ScriptedAnswers scripted;
    // One answer is queued for two boxes: the one with only OK needs none and leaves unexpected
    // empty, unlike an unanswered Yes/No question.
    scripted.answers = {Answer::Yes};
    EXPECT_EQ(messageBox(QStringLiteral("Delete?"), Icon::Question, Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(messageBox(QStringLiteral("Done."), Icon::Information), Answer::Ok);
    // A fatal assertion, because the lines below index both requests.
    ASSERT_EQ(scripted.requests.size(), 2u);
    EXPECT_EQ(scripted.requests[0].defaultAnswer, Answer::No);
    EXPECT_EQ(scripted.requests[0].title, QStringLiteral("Tunewright"));
    EXPECT_EQ(scripted.requests[1].icon, Icon::Information);
    EXPECT_TRUE(scripted.unexpected.isEmpty());
}

TEST(Prompt, UnscriptedQuestionAnswersItsDefaultAndIsRecorded)
{
    ScriptedAnswers scripted;
    EXPECT_EQ(messageBox(QStringLiteral("Exit now?"), Icon::Question, Buttons::YesNo), Answer::No);
    EXPECT_EQ(scripted.unexpected.size(), 1);
}

// Below the screens nobody can answer: a question takes its default, a file chooser chooses nothing.
TEST(Prompt, WithoutScreensEveryQuestionTakesItsDefault)
{
    EXPECT_EQ(messageBox(QStringLiteral("Overwrite?"), Icon::Question, Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(messageBox(QStringLiteral("Done."), Icon::Information), Answer::Ok);
    EXPECT_TRUE(prompt().chooseFolder(nullptr, QStringLiteral("Folder"), QString()).isEmpty());
}

TEST(AppError, ForeignExceptionsMapToPlatformNumbers)
{
    // An AppError keeps its own number, while standard exceptions are mapped by type: out_of_range
    // gives 9, bad_alloc 7 and a plain runtime_error 5.
    struct Case {
        std::exception_ptr error;
        int32_t number;
    } cases[] = {
        {std::make_exception_ptr(AppError(ErrorNumbers::CustomBase, QStringLiteral("Find"), QStringLiteral("x"))),
         -2147221504},
        {std::make_exception_ptr(std::out_of_range("i")), 9},
        {std::make_exception_ptr(std::bad_alloc()), 7},
        {std::make_exception_ptr(std::runtime_error("boom")), 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorFrom(c.error).Number, c.number);
    // The number is a general one, but the exception's what() text survives as the description.
    EXPECT_EQ(errorFrom(std::make_exception_ptr(std::runtime_error("boom"))).Description, QStringLiteral("boom"));
}

// The tag library's failure keeps its own fields wherever it is caught, not the platform's "invalid call".
TEST(AppError, TheTagLibrarysFailureKeepsItsNumberSourceAndDescription)
{
    const AppError error = errorFrom(std::make_exception_ptr(fennick::Error(13, "Link check", "Not followed.")));
    EXPECT_EQ(error.Number, 13);
    EXPECT_EQ(error.Source, QStringLiteral("Link check"));
    EXPECT_EQ(error.Description, QStringLiteral("Not followed."));
}
