/*
 * Checks how a line edit used for in-place editing tells its owner that the edit is over. Owner
 * records the commit flag it is given, loseFocus feeds in a focus-out event, and the tests compare
 * the recorded list with what should have arrived. The owner is set through a static call, so it
 * is shared rather than bound to one box, and tests that expect a report set it before
 * subclassing.
 */
#include "browse/mSubClass.h"
#include "browse/IItemEditOwner.h"

#include "ScriptedPrompt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class Owner : public QObject, public IItemEditOwner {
    Q_OBJECT
    Q_INTERFACES(IItemEditOwner)
public:
    QList<bool> calls;
    void EndItemEdit(bool commit) override { calls << commit; }
};

void loseFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    // sendEvent delivers the event before it returns, so callers can check the owner right after
    // this without running the event loop.
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(mSubClass, FocusLossEndsTheEditAtOnce)
{
    Owner owner;
    QLineEdit edit;
    mSubClass::SetSubclassOwner(&owner);
    ASSERT_TRUE(mSubClass::Subclass(&edit));
    loseFocus(&edit);
    EXPECT_EQ(owner.calls, QList<bool>({true}));

    ASSERT_TRUE(mSubClass::UnSubclass(&edit));
    loseFocus(&edit);
    // Runs anything the focus loss might have queued, so the count of 1 also rules out a late
    // report after the release.
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.calls.size(), 1);
    EXPECT_FALSE(mSubClass::UnSubclass(&edit));
}

TEST(mSubClass, APopupDoesNotEndTheEdit)
{
    Owner owner;
    QLineEdit edit;
    mSubClass::SetSubclassOwner(&owner);
    ASSERT_TRUE(mSubClass::Subclass(&edit));
    loseFocus(&edit, Qt::PopupFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_TRUE(mSubClass::UnSubclass(&edit));
}

TEST(mSubClass, FocusMovingInsideTheBoxKeepsTheEditAndLeavingItEndsIt)
{
    Owner owner;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit;
    // A child of the box, so focus going to it stays inside the edited control; the third edit is
    // a sibling and counts as outside.
    auto* inner = new QLineEdit(box);
    auto* outside = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(outside);
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    mSubClass::SetSubclassOwner(&owner);
    ASSERT_TRUE(mSubClass::Subclass(box));

    inner->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), inner);
    EXPECT_TRUE(owner.calls.isEmpty());

    box->setFocus();
    outside->setFocus();
    EXPECT_EQ(owner.calls, QList<bool>({true}));
    EXPECT_TRUE(mSubClass::UnSubclass(box));
}

TEST(mSubClass, SecondSubclassFailsWithTheMessageAndKeepsTheFirst)
{
    ScriptedPrompt prompts;
    prompts.answers.push_back(PromptTypes::Answer::Ok);
    QLineEdit edit;
    ASSERT_TRUE(mSubClass::Subclass(&edit));
    EXPECT_FALSE(mSubClass::Subclass(&edit));
    ASSERT_EQ(prompts.requests.size(), 1u);
    // The message carries the box's address as upper-case hex without padding, so the expected
    // text is built from the live pointer.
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
    EXPECT_EQ(owner->calls.size(), 1);
    // The box stays subclassed while its owner goes away; the next focus loss must pass without a
    // call, and the release must still succeed.
    delete owner;
    loseFocus(&other);
    EXPECT_TRUE(mSubClass::UnSubclass(&other));
}

} // namespace

#include "mSubClassTest.moc"
