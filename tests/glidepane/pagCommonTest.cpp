/*
 * Drives the property page through its named child widgets and checks what reaches the selected
 * objects. SelectionChanged fills the widgets from the first object, a test edits widgets it finds
 * with field(), and ApplyChanges writes the values back to that object. Changed() tells whether
 * the page holds something to apply, and a failed apply leaves it set. Plain QObjects with dynamic
 * properties stand in for controls, except in one test that uses a real Glidepane to see its
 * scroll bars follow.
 */
#include "ModalRecorder.h"

#include "glidepane/Glidepane.h"
#include "glidepane/pagCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace GlidepaneLib;

namespace {

// Any object with the right property names will do: the page binds by name.
std::unique_ptr<QObject> selectedControl(int slider)
{
    auto control = std::make_unique<QObject>();
    control->setProperty("SliderAppereance", slider);
    control->setProperty("BorderVisible", true);
    control->setProperty("BorderInnerVisible", false);
    // The four distances all differ, so a page that mixed up two sides would be caught.
    control->setProperty("BorderLeft", 10);
    control->setProperty("BorderRight", 20);
    control->setProperty("BorderTop", 30);
    control->setProperty("BorderBottom", 40);
    return control;
}

template <typename T> T* field(const pagCommon& page, const char* name)
{
    // ASSERT_NE needs a function that returns void, so a missing widget is reported by name here
    // and the null still goes back to the caller. The page owns the widget found, which lives no
    // longer than the page.
    T* found = page.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST(pagCommon, ANewPageListsTheSettingsInOrderWithNoneChosenAndNoChanges)
{
    pagCommon page;
    auto* list = field<QComboBox>(page, "cmbSliderAppereance");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    EXPECT_EQ(entries, QStringList({"None", "HorizontalOnly", "VerticalOnly", "Both"}));
    EXPECT_EQ(list->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(page.Changed());
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Common"));
}

TEST(pagCommon, ShowsTheFirstSelectionAndAppliesItBackUnchanged)
{
    pagCommon page;
    auto first = selectedControl(socVerticalOnly);
    auto second = selectedControl(socVerticalOnly);
    page.SelectionChanged({first.get(), second.get()});
    EXPECT_EQ(field<QComboBox>(page, "cmbSliderAppereance")->currentText(), QStringLiteral("VerticalOnly"));
    EXPECT_TRUE(field<QCheckBox>(page, "chkBorder")->isChecked());
    EXPECT_FALSE(field<QCheckBox>(page, "chkInnerBorder")->isChecked());
    EXPECT_EQ(field<QLineEdit>(page, "txtBorderBottom")->text(), QStringLiteral("40"));
    // Showing a selection already marks the page as changed, before any edit. A test that wants to
    // see edits alone has to apply or clear the mark first.
    EXPECT_TRUE(page.Changed());

    // Tamper with the first object so the apply visibly writes the page's values back.
    first->setProperty("SliderAppereance", 99);
    first->setProperty("BorderInnerVisible", true);
    first->setProperty("BorderLeft", 0);
    // 555 is neither the page's value nor the one the first object was given, so a write to the
    // second object would show.
    second->setProperty("BorderLeft", 555);
    EXPECT_TRUE(page.ApplyChanges());
    // VerticalOnly stands at index 2 in the list but is expected to be stored as 1: the number
    // belongs to the entry and is not its position.
    EXPECT_EQ(first->property("SliderAppereance").toInt(), 1);
    EXPECT_TRUE(first->property("BorderVisible").toBool());
    EXPECT_FALSE(first->property("BorderInnerVisible").toBool());
    EXPECT_EQ(first->property("BorderLeft").toInt(), 10);
    EXPECT_EQ(first->property("BorderRight").toInt(), 20);
    EXPECT_EQ(first->property("BorderTop").toInt(), 30);
    EXPECT_EQ(first->property("BorderBottom").toInt(), 40);
    EXPECT_EQ(second->property("BorderLeft").toInt(), 555);
    EXPECT_FALSE(page.Changed());
}

TEST(pagCommon, MissingPropertiesReadAsFalseAndZero)
{
    pagCommon page;
    QObject bare;
    // QObject::property() gives an invalid QVariant for an unknown name, which converts to false
    // and 0. The 0 then selects "None" in the list.
    page.SelectionChanged({&bare});
    EXPECT_FALSE(field<QCheckBox>(page, "chkBorder")->isChecked());
    EXPECT_EQ(field<QLineEdit>(page, "txtBorderLeft")->text(), QStringLiteral("0"));
    EXPECT_EQ(field<QComboBox>(page, "cmbSliderAppereance")->currentText(), QStringLiteral("None"));
}

TEST(pagCommon, ShowsSettingsWithoutAnEntryAsTheirNumber)
{
    pagCommon page;
    auto* list = field<QComboBox>(page, "cmbSliderAppereance");
    // -1 is the exception among settings without an entry: it shows as empty text, while the 7
    // below shows as its digits. The second selection also proves that the page replaces what it
    // showed before.
    auto none = selectedControl(-1);
    page.SelectionChanged({none.get()});
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), QString());
    auto odd = selectedControl(7);
    page.SelectionChanged({odd.get()});
    EXPECT_EQ(list->currentText(), QStringLiteral("7"));
}

TEST(pagCommon, ChoosingHorizontalOnlyShowsOnlyTheHorizontalBarOnARealControl)
{
    Glidepane pane;
    pane.InitProperties();
    pagCommon page;
    page.SelectionChanged({&pane});
    EXPECT_EQ(field<QComboBox>(page, "cmbSliderAppereance")->currentText(), QStringLiteral("Both"));
    // The pane starts with Both, so taking the entry at index 1 has to hide a bar that was on.
    field<QComboBox>(page, "cmbSliderAppereance")->setCurrentIndex(1);
    field<QLineEdit>(page, "txtBorderTop")->setText(QStringLiteral("200"));
    EXPECT_TRUE(page.ApplyChanges());
    EXPECT_EQ(pane.SliderAppereance(), socHorizontalOnly);
    // The pane itself is never shown, so isVisible() would be false for both bars. isHidden()
    // tells which one was switched off.
    EXPECT_FALSE(pane.findChild<QScrollBar*>(QStringLiteral("scrHorizontal"))->isHidden());
    EXPECT_TRUE(pane.findChild<QScrollBar*>(QStringLiteral("scrVertical"))->isHidden());
    EXPECT_EQ(pane.BorderTop(), 200);
}

TEST(pagCommon, TypedListTextWritesMinusOneEvenWhenItSpellsAnEntry)
{
    // No entry, an entry in the wrong case, an exact entry and no text at all end alike: only a
    // choice from the list counts, not matching text.
    for (const char* typed : {"foo", "both", "Both", ""}) {
        SCOPED_TRACE(typed);
        pagCommon page;
        auto control = selectedControl(socBoth);
        page.SelectionChanged({control.get()});
        auto* list = field<QComboBox>(page, "cmbSliderAppereance");
        // The old text is removed by key as well, so the round with empty text is also an edit by
        // the user. Setting the text from code would not make the line edit emit textEdited.
        list->lineEdit()->selectAll();
        QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(list->lineEdit(), QLatin1String(typed));
        EXPECT_TRUE(page.ApplyChanges());
        EXPECT_EQ(control->property("SliderAppereance").toInt(), -1);
    }
}

TEST(pagCommon, ChoosingAnEntryAfterTypingWritesItsValue)
{
    pagCommon page;
    auto control = selectedControl(socBoth);
    page.SelectionChanged({control.get()});
    auto* list = field<QComboBox>(page, "cmbSliderAppereance");
    QTest::keyClicks(list->lineEdit(), QStringLiteral("x"));
    list->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated, which a combo box sends only for a choice by the
    // user, so the test sends it by hand.
    emit list->activated(2);
    EXPECT_TRUE(page.ApplyChanges());
    EXPECT_EQ(control->property("SliderAppereance").toInt(), int(socVerticalOnly));
}

TEST(pagCommon, DistancesAreNumbersRoundedHalfToEvenOrLeftAlone)
{
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and .5 gives 0. Blanks around
    // a number are accepted, a decimal comma or trailing letters are not. -2147483648.4 is in
    // range because it is rounded before it is judged, and 1e-999 counts as 0.
    const struct {
        const char* typed;
        // 10 is the distance selectedControl() starts with, so 10 here means the property was left
        // alone.
        int left;
    } cases[] = {{"12.5", 12},
                 {"13.5", 14},
                 {"abc", 10},
                 {"", 10},
                 {" -7 ", -7},
                 {"+3", 3},
                 {"1e2", 100},
                 {".5", 0},
                 {"1,5", 10},
                 {"12abc", 10},
                 {"2147483647", 2147483647},
                 {"-2147483648.4", -2147483647 - 1},
                 {"1e-999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        pagCommon page;
        auto control = selectedControl(socBoth);
        page.SelectionChanged({control.get()});
        field<QLineEdit>(page, "txtBorderLeft")->setText(QLatin1String(c.typed));
        // Text that is no number does not fail the apply; that distance is just not written.
        EXPECT_TRUE(page.ApplyChanges());
        EXPECT_EQ(control->property("BorderLeft").toInt(), c.left);
    }
}

TEST(pagCommon, ADistanceBeyond32BitsStopsTheApplyAfterTheEarlierWrites)
{
    // 2147483647.5 lies halfway and rounds to the even 2147483648, one more than 32 bits can hold.
    for (const char* typed : {"99999999999", "2147483647.5", "1e999"}) {
        SCOPED_TRACE(typed);
        ModalRecorder modal;
        pagCommon page;
        auto control = selectedControl(socBoth);
        page.SelectionChanged({control.get()});
        field<QComboBox>(page, "cmbSliderAppereance")->setCurrentIndex(0);
        field<QCheckBox>(page, "chkBorder")->setChecked(false);
        field<QCheckBox>(page, "chkInnerBorder")->setChecked(true);
        field<QLineEdit>(page, "txtBorderLeft")->setText(QLatin1String(typed));
        // A valid distance behind the bad one. It must stay unwritten, which shows that the apply
        // stops at the first overflow instead of skipping it.
        field<QLineEdit>(page, "txtBorderRight")->setText(QStringLiteral("5"));

        EXPECT_FALSE(page.ApplyChanges());
        EXPECT_EQ(control->property("SliderAppereance").toInt(), 0);
        EXPECT_FALSE(control->property("BorderVisible").toBool());
        EXPECT_TRUE(control->property("BorderInnerVisible").toBool());
        EXPECT_EQ(control->property("BorderLeft").toInt(), 10);
        EXPECT_EQ(control->property("BorderRight").toInt(), 20);
        // The mark stays set, so the user can correct the number and apply again.
        EXPECT_TRUE(page.Changed());
        ASSERT_EQ(modal.shown.size(), 1u);
        EXPECT_TRUE(modal.shown[0].text.startsWith(QStringLiteral("Overflow")));
        EXPECT_TRUE(modal.shown[0].text.contains(QLatin1String(typed)));
        // The message quotes what the user typed, and plain text keeps Qt from reading that as
        // markup.
        EXPECT_EQ(modal.shown[0].format, Qt::PlainText);
    }
}

TEST(pagCommon, EditsMarkThePageChanged)
{
    pagCommon page;
    auto control = selectedControl(socBoth);
    page.SelectionChanged({control.get()});
    // These two must hold before going on: with the mark still set from the selection, the checks
    // below would pass without any edit.
    ASSERT_TRUE(page.ApplyChanges());
    ASSERT_FALSE(page.Changed());
    field<QCheckBox>(page, "chkInnerBorder")->click();
    EXPECT_TRUE(page.Changed());
    page.setChanged(false);
    // Text set from code counts as an edit too, not only typed keys.
    field<QLineEdit>(page, "txtBorderRight")->setText(QStringLiteral("1"));
    EXPECT_TRUE(page.Changed());
    page.setChanged(false);
    field<QComboBox>(page, "cmbSliderAppereance")->setCurrentIndex(2);
    EXPECT_TRUE(page.Changed());
}
