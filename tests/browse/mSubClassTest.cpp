#include "browse/mSubClass.h"
#include "browse/IItemEditOwner.h"

#include "ScriptedPrompt.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class Owner : public QObject, public IItemEditOwner {
    Q_OBJECT
    Q_INTERFACES(IItemEditOwner)
public:
    QList<bool> calls;
    void EndItemEdit(bool commit) override { calls << commit; }
};

void loseFocus(QWidget* widget)
{
    QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(mSubClass, FocusLossEndsTheEditOnceAfterTheBoxHandledIt)
{
    Owner owner;
    QLineEdit edit;
    mSubClass::SetSubclassOwner(&owner);
    ASSERT_TRUE(mSubClass::Subclass(&edit));
    loseFocus(&edit);
    EXPECT_TRUE(owner.calls.isEmpty()); // posted, not called inside the box's own handling
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.calls, QList<bool>({true}));

    ASSERT_TRUE(mSubClass::UnSubclass(&edit));
    loseFocus(&edit);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.calls.size(), 1);
    EXPECT_FALSE(mSubClass::UnSubclass(&edit));
}

TEST(mSubClass, SecondSubclassFailsWithTheMessageAndKeepsTheFirst)
{
    ScriptedPrompt prompts;
    prompts.answers.push_back(PromptTypes::Answer::Ok);
    QLineEdit edit;
    ASSERT_TRUE(mSubClass::Subclass(&edit));
    EXPECT_FALSE(mSubClass::Subclass(&edit));
    ASSERT_EQ(prompts.requests.size(), 1u);
    const QString hex = QString::number(reinterpret_cast<quintptr>(&edit), 16).toUpper();
    EXPECT_EQ(prompts.requests[0].text, "Unable to successfully subclass &H" + hex);
    EXPECT_EQ(prompts.requests[0].icon, PromptTypes::Icon::Critical);
    EXPECT_EQ(prompts.requests[0].buttons, PromptTypes::Buttons::Ok);
    EXPECT_TRUE(mSubClass::IsSubclassed(&edit));
    EXPECT_TRUE(mSubClass::UnSubclass(&edit));
}

TEST(mSubClass, DestroyedBoxIsForgottenAndADestroyedOwnerIsNotTold)
{
    auto* edit = new QLineEdit;
    ASSERT_TRUE(mSubClass::Subclass(edit));
    delete edit;
    EXPECT_FALSE(mSubClass::IsSubclassed(edit));

    QLineEdit other;
    auto* owner = new Owner;
    mSubClass::SetSubclassOwner(owner);
    ASSERT_TRUE(mSubClass::Subclass(&other));
    loseFocus(&other);
    delete owner; // before the posted call runs
    QCoreApplication::processEvents();
    loseFocus(&other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mSubClass::UnSubclass(&other));
}

} // namespace

#include "mSubClassTest.moc"
