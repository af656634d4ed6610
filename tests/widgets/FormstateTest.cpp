/*
 * Checks how a form puts a state number onto the controls of a page. A form is bound with Create
 * or CreateAX and changes the controls when ApplyState runs, going by the numbers in their "Tag"
 * property. The table cases start from a text box with a deliberately odd look and compare its
 * look afterwards. The other tests cover colours, clearing of texts, toolbars, missing pages, and
 * controls added late or nested in another page.
 */
#include "widgets/Formstate.h"
#include "core/AppError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Three different colours, so a box's base colour tells what was done to it. Initial must stay
// above Untouched, which copies it: objects at namespace scope in one file are initialised in the
// order they are written.
const QColor Initial(255, 0, 255);
const QColor Locked(10, 20, 30);
const QColor Unlocked(200, 210, 220);

// Filled by position in lookOf and in the table, and four members are bool, so a change of their
// order would still compile and mix up the expectations.
struct Look {
    bool hidden;
    bool enabled;
    bool readOnly;
    bool password;
    QColor base;
};

Look lookOf(const QLineEdit& box)
{
    // isHidden tells whether the box itself was hidden; isVisible would be false for each box,
    // since the page is never shown.
    return {box.isHidden(), box.isEnabled(), box.isReadOnly(), box.echoMode() == QLineEdit::Password,
            box.palette().color(QPalette::Base)};
}

// A look that no state produces by itself, so "left alone" is visible.
QLineEdit* knownBox(QWidget* page, const QString& tag)
{
    auto* box = new QLineEdit(QStringLiteral("text"), page);
    box->setProperty("Tag", tag);
    box->setVisible(false);
    box->setReadOnly(true);
    box->setEchoMode(QLineEdit::Password);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Initial);
    box->setPalette(palette);
    return box;
}

struct Case {
    int32_t state;
    const char* tag;
    Look expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing case is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << "state " << c.state << " tag \"" << c.tag << "\"";
}

class FormstateLook : public ::testing::TestWithParam<Case> {};

TEST_P(FormstateLook, OneTextBox)
{
    const Case& c = GetParam();
    QWidget page;
    QLineEdit* box = knownBox(&page, QString::fromUtf8(c.tag));
    Formstate form;
    form.Create(&page);
    form.setLockedBackColor(Locked);
    form.setUnLockedBackColor(Unlocked);
    form.setState(c.state);
    form.ApplyState();

    const Look look = lookOf(*box);
    EXPECT_EQ(look.hidden, c.expected.hidden);
    EXPECT_EQ(look.enabled, c.expected.enabled);
    EXPECT_EQ(look.readOnly, c.expected.readOnly);
    EXPECT_EQ(look.password, c.expected.password);
    EXPECT_EQ(look.base, c.expected.base);
}

//                                       hidden enabled readOnly password base
const Look Untouched{true, true, true, true, Initial};
// The cases with "2+512+16384" show one tag serving several states. In state 0 the box is
// disabled, as with "=2". 512 is 16 × 32 and 16384 is 16 × 1024, and in states 32 and 1024 the box
// is enabled, as "=16" makes it in state 0. A plain "2" has nothing for state 1024, so there the
// box is hidden and disabled.
INSTANTIATE_TEST_SUITE_P(
    Table, FormstateLook,
    ::testing::Values(Case{0, "0", Untouched},                                 //
                      Case{0, "", Untouched},                                  //
                      Case{0, "Frame", Untouched},                             //
                      Case{0, "1", Untouched},                                 // its own state: keeps its look
                      Case{0, "=2", {false, false, false, false, Unlocked}},   // the locked group unlocks again
                      Case{0, "=4", {false, true, true, false, Locked}},       //
                      Case{0, "=8", {false, false, true, true, Unlocked}},     //
                      Case{0, "12", {false, false, true, true, Locked}},       //
                      Case{0, "=16", {false, true, false, false, Unlocked}},   //
                      Case{0, "=2+16", {false, true, false, false, Unlocked}}, // enabled overrides read-only
                      Case{32, "0", {true, false, false, false, Unlocked}},    //
                      Case{32, "32", Untouched},                               //
                      Case{0, "2+512+16384", {false, false, false, false, Unlocked}},
                      Case{32, "2+512+16384", {false, true, false, false, Unlocked}},
                      Case{1024, "2+512+16384", {false, true, false, false, Unlocked}},
                      Case{1024, "2", {true, false, false, false, Unlocked}}));

TEST(Formstate, PasswordInputShowsAsterisks)
{
    QWidget page;
    QLineEdit* box = knownBox(&page, QStringLiteral("=8"));
    // knownBox starts in password mode; without this reset the check below would pass with nothing
    // done.
    box->setEchoMode(QLineEdit::Normal);
    Formstate form;
    form.Create(&page);
    form.ApplyState();
    ASSERT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
}

TEST(Formstate, UnsetColoursAreTheSystemColours)
{
    QWidget page;
    QLineEdit* locked = knownBox(&page, QStringLiteral("=4"));
    QLineEdit* unlocked = knownBox(&page, QStringLiteral("=16"));
    Formstate form;
    form.CreateAX(&page);
    form.ApplyState();
    // With no colours set, a locked box takes the palette's button colour and an unlocked one its
    // base colour. Both started with Initial, so a match cannot come from being left alone.
    EXPECT_EQ(locked->palette().color(QPalette::Base), QApplication::palette(locked).color(QPalette::Button));
    EXPECT_EQ(unlocked->palette().color(QPalette::Base), QApplication::palette(unlocked).color(QPalette::Base));
}

TEST(Formstate, NewStateEmptiesOnlyTextsThatCanBeTyped)
{
    const QString code = QStringLiteral("2+512+16384");
    QWidget page;
    auto* delimiter = new QLineEdit(QStringLiteral("-"), &page);
    auto* unrelated = new QLineEdit(QStringLiteral("x"), &page);
    auto* untagged = new QLineEdit(QStringLiteral("kept"), &page);
    auto* check = new QCheckBox(QStringLiteral("Artist"), &page);
    auto* label = new QLabel(QStringLiteral("Delimiter"), &page);
    auto* editable = new QComboBox(&page);
    editable->setEditable(true);
    editable->setEditText(QStringLiteral("typed"));
    auto* fixed = new QComboBox(&page);
    fixed->addItems({QStringLiteral("one"), QStringLiteral("two")});
    // These share one tag, so a difference in clearing comes from the kind of control.
    for (QWidget* w : std::initializer_list<QWidget*>{delimiter, check, label, editable, fixed})
        w->setProperty("Tag", code);
    unrelated->setProperty("Tag", QStringLiteral("2"));

    Formstate form;
    form.Create(&page);
    form.setState(1024);
    form.ApplyState();

    EXPECT_EQ(delimiter->text(), QString());
    EXPECT_EQ(editable->currentText(), QString());
    // Emptied too, although its tag has nothing for state 1024 and the box ends up hidden.
    EXPECT_EQ(unrelated->text(), QString());
    EXPECT_TRUE(unrelated->isHidden());
    EXPECT_FALSE(unrelated->isEnabled());
    EXPECT_EQ(untagged->text(), QStringLiteral("kept"));
    EXPECT_EQ(check->text(), QStringLiteral("Artist"));
    EXPECT_EQ(label->text(), QStringLiteral("Delimiter"));
    EXPECT_EQ(fixed->currentText(), QStringLiteral("one"));
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(check->isHidden());
}

TEST(Formstate, ToolbarAndItsTaggedButtonsTakeTheState)
{
    QWidget page;
    auto* toolbar = new QToolBar(&page);
    toolbar->setProperty("Tag", QStringLiteral("=2"));
    QAction* save = toolbar->addAction(QStringLiteral("Save"));
    save->setProperty("Tag", QStringLiteral("=16"));
    save->setEnabled(false);
    QAction* remove = toolbar->addAction(QStringLiteral("Remove"));
    remove->setProperty("Tag", QStringLiteral("64"));
    QAction* plain = toolbar->addAction(QStringLiteral("Plain"));
    plain->setEnabled(false);

    Formstate form;
    form.CreateAX(&page);
    form.ApplyState();

    EXPECT_FALSE(toolbar->isEnabled());
    EXPECT_FALSE(toolbar->isHidden());
    // An action has an enabled flag of its own, so its tag can enable it while the toolbar is
    // disabled.
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(save->isVisible());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(remove->isVisible());
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
}

TEST(Formstate, ApplyingWithoutBindingFails)
{
    Formstate unbound;
    EXPECT_THROW(unbound.ApplyState(), AppError);

    Formstate gone;
    {
        QWidget page;
        gone.Create(&page);
    }
    // The page was destroyed at the end of the block; the form has to notice that and throw.
    EXPECT_THROW(gone.ApplyState(), AppError);

    Formstate empty;
    QWidget bare;
    empty.CreateAX(&bare);
    EXPECT_NO_THROW(empty.ApplyState());
}

// Q_OBJECT gives the class its own name in Qt's meta-object system, where it would otherwise count
// as a plain QWidget, and it is why the .moc file is included at the end. The test below expects a
// form to go into a plain QWidget container but not into this class.
class ucInnerPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

TEST(Formstate, ControlsAreTakenWhenTheStateIsApplied)
{
    QWidget window;
    Formstate form;
    form.Create(&window);
    auto* frame = new QWidget(&window);
    QLineEdit* late = knownBox(frame, QStringLiteral("=16")); // added after binding, inside a container
    auto* page = new ucInnerPage(&window);
    page->setProperty("Tag", QStringLiteral("=16"));
    page->setEnabled(false);
    QLineEdit* inside = knownBox(page, QStringLiteral("=16"));
    // Create ran while the window was still empty, so the controls have to be looked up now.
    form.ApplyState();

    EXPECT_FALSE(late->isHidden());
    EXPECT_FALSE(late->isReadOnly());
    EXPECT_TRUE(page->isEnabled());    // the page itself is one of the window's controls
    EXPECT_TRUE(inside->isReadOnly()); // its own controls are left to it
    EXPECT_TRUE(inside->isHidden());

    Formstate own;
    own.CreateAX(page);
    own.ApplyState();
    EXPECT_FALSE(inside->isReadOnly());
}

} // namespace

#include "FormstateTest.moc"
