/*
 * Shows an error record of the tag library through the application's prompt and checks the one box
 * that arrives.
 */
#include "core/TagErrorPresenter.h"
#include "ScriptedAnswers.h"

#include <fennick/MessagePresenter.h>
#include <fennick/TagError.h>
#include <gtest/gtest.h>

TEST(TagErrorPresenter, ShowsTheLibraryBoxThroughThePrompt)
{
    ScriptedAnswers scripted;
    scripted.answers.push_back(PromptTypes::Answer::Ok);
    TagErrorPresenter::install();

    fennick::TagError record;
    record.setNumber(0);
    record.setMode(fennick::Exclamation);
    record.setSource("RemoveTag");
    record.setDescription("The file has no ID3v1x tag. <b>");
    record.Show("Caf\xC3\xA9");
    // The presenter is state of the library, so it is removed before the assertion below, which
    // would leave the test early and keep it set for later tests.
    fennick::SetMessagePresenter(nullptr);

    ASSERT_EQ(scripted.requests.size(), 1u);
    const PromptRequest& box = scripted.requests[0];
    // Source and description are joined by a line break, and the markup stays literal text.
    EXPECT_EQ(box.text, QStringLiteral("RemoveTag\r\nThe file has no ID3v1x tag. <b>"));
    EXPECT_EQ(box.title, QString::fromUtf8("Fennick Reader Writer : Caf\xC3\xA9"));
    EXPECT_EQ(box.icon, PromptTypes::Icon::Exclamation);
    EXPECT_EQ(box.buttons, PromptTypes::Buttons::Ok);
    EXPECT_TRUE(scripted.unexpected.isEmpty());
}
