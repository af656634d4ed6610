// The tag editor page driven as a user drives it: keys go to the widget that has the focus, clicks to the
// list's rows on its viewport.
#include "TagEditorFixture.h"

#include "browse/ucPanel.h"
#include "widgets/AltChordFilter.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <functional>

namespace {

class TagEditorKeyboard : public TagEditorFixture {
protected:
    // Three tagged files whose titles name them, listed, the page active so the keys find the focus.
    void openThree(bool lastTagged = true)
    {
        a = mp3("a.mp3", tagged("Alpha", 1));
        b = mp3("b.mp3", tagged("Beta", 2));
        c = mp3("c.mp3", lastTagged ? tagged("Gamma", 3) : untagged());
        open();
        listFolder();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QString shownTitle() const { return field("txtTitle")->text(); }
    bool severalShown() const { return page->findChild<QWidget*>("picWarning")->isVisible(); }
    QString caption() const { return page->findChild<ucPanel*>("ucEditPanel")->Caption(); }

    QString a, b, c;
};

} // namespace

TEST_F(TagEditorKeyboard, EveryKeyThatMovesTheRowShowsTheRowsFile)
{
    openThree(false);
    clickRow(a);
    ASSERT_EQ(shownTitle(), "Alpha");
    ASSERT_EQ(focus(), &list());
    EXPECT_EQ(caption(), "a");
    // The caption stands on the screen, one bar high above the edit panel.
    auto* bar = page->findChild<ucPanel*>("ucEditPanel");
    EXPECT_FALSE(bar->findChild<QLabel*>("txtCaption")->visibleRegion().isEmpty());
    EXPECT_LE(bar->geometry().bottom(), page->findChild<QWidget*>("picEditPanel")->geometry().top());
    // The edit panel's caption names the shown file too.
    const struct {
        Qt::Key code;
        const char* title;
        const char* caption;
    } steps[] = {
        {Qt::Key_Down, "Beta", "b"},  {Qt::Key_End, "", "c"},      {Qt::Key_Up, "Beta", "b"},
        {Qt::Key_Home, "Alpha", "a"}, {Qt::Key_PageDown, "", "c"}, {Qt::Key_PageUp, "Alpha", "a"},
    };
    for (const auto& step : steps) {
        const std::string what = QKeySequence(step.code).toString().toStdString();
        key(step.code);
        EXPECT_EQ(shownTitle(), step.title) << what;
        EXPECT_EQ(caption(), step.caption) << what;
        EXPECT_FALSE(severalShown()) << what;
    }
    // A typed letter finds a row by the text of the focused column: a's and b's comment "Note".
    int comment = 0;
    while (comment < list().columnCount() && list().columnHeaderText(comment + 1) != QStringLiteral("Comment"))
        ++comment;
    const QModelIndex noteOfA = list().indexFromItem(row(a), comment);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, list().visualRect(noteOfA).center());
    ASSERT_EQ(list().currentIndex(), noteOfA);
    key(Qt::Key_N);
    QTreeWidgetItem* found = list().currentItem();
    ASSERT_NE(found, row(a));
    EXPECT_EQ(caption(), QFileInfo(ListView::key(found)).completeBaseName());
    EXPECT_EQ(shownTitle().toStdString(), readBack(ListView::key(found))->Title());
}

TEST_F(TagEditorKeyboard, SaveAfterArrowKeysWritesTheFileThePanelShows)
{
    openThree();
    clickRow(a);
    key(Qt::Key_Down);
    key(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(focus(), field("txtTitle"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Typed");
    key(Qt::Key_Return);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    EXPECT_EQ(focus(), &list());
    EXPECT_EQ(readBack(b)->Title(), "Typed");
    EXPECT_EQ(readBack(b)->Album(), "Record");
    EXPECT_EQ(readBack(b)->Track(), 2);
    EXPECT_EQ(readBack(a)->Title(), "Alpha");
    EXPECT_EQ(readBack(c)->Title(), "Gamma");
}

TEST_F(TagEditorKeyboard, CtrlArrowMovesOnlyTheFocusSoTheSelectedFileStaysShownAndWritten)
{
    openThree();
    clickRow(a);
    key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(list().currentItem(), row(b));
    EXPECT_EQ(shownTitle(), "Alpha");
    key(Qt::Key_E, Qt::AltModifier);
    type("X");
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(readBack(a)->Title(), "AlphaX");
    EXPECT_EQ(readBack(b)->Title(), "Beta");
    // Ctrl+Space adds the focused row: two files.
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(severalShown());
}

TEST_F(TagEditorKeyboard, SelectingSeveralRowsByKeysOrClicksShowsSeveralFiles)
{
    openThree();
    QAction* parse = action("tbrParse");
    const struct {
        const char* what;
        std::function<void()> select;
    } ways[] = {
        {"Shift+Down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }},
        {"Shift+End", [&] { key(Qt::Key_End, Qt::ShiftModifier); }},
        {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }},
        {"Shift+click", [&] { clickRow(c, Qt::ShiftModifier); }},
        {"Ctrl+click", [&] { clickRow(b, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        clickRow(a);
        ASSERT_FALSE(severalShown()) << way.what;
        ASSERT_FALSE(parse->isEnabled()) << way.what;
        way.select();
        EXPECT_GT(list().selectedItems().size(), 1) << way.what;
        EXPECT_TRUE(severalShown()) << way.what;
        EXPECT_TRUE(parse->isEnabled()) << way.what;
        EXPECT_EQ(shownTitle(), "") << way.what;
        EXPECT_TRUE(ucID3v1xTag::isGreyed(field("txtTitle"))) << way.what;
    }
    // Back to one row with a plain key: that row's file.
    key(Qt::Key_Up);
    EXPECT_FALSE(severalShown());
    EXPECT_EQ(shownTitle(), "Alpha");
}

TEST_F(TagEditorKeyboard, ClickingTheShownRowAgainReadsItOnceMore)
{
    openThree();
    const auto reads = [this] { return messages.count(qMakePair(QStringLiteral("ID3 Tag V1.1 found."), 0)); };
    const qsizetype listed = reads();
    // The press that selects the row reads it; its click does not read it a second time.
    clickRow(b);
    EXPECT_EQ(reads(), listed + 1);
    clickRow(b);
    EXPECT_EQ(reads(), listed + 2);
}

TEST_F(TagEditorKeyboard, AltShortcutsTypeNothingIntoAField)
{
    openThree();
    clickRow(a);
    key(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(focus(), field("txtTitle"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("Alt");
    // Every Alt key of the page, whatever it does, leaves the field as typed; Alt+O saves it.
    for (Qt::Key code : {Qt::Key_L, Qt::Key_N, Qt::Key_D, Qt::Key_M, Qt::Key_R, Qt::Key_E}) {
        key(code, Qt::AltModifier);
        EXPECT_EQ(shownTitle(), "Alt") << QKeySequence(code).toString().toStdString();
        ASSERT_EQ(focus(), field("txtTitle"));
    }
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    EXPECT_EQ(readBack(a)->Title(), "Alt");
}

TEST_F(TagEditorKeyboard, CancelWithSeveralRowsLeavesNothingForTheNextSave)
{
    openThree();
    clickRow(a);
    key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(severalShown());
    key(Qt::Key_E, Qt::AltModifier);
    field("txtAlbum")->setFocus();
    type("Cancelled");
    ASSERT_TRUE(page->tagPanel()->AlbumChanged());
    key(Qt::Key_Escape);
    // The panel stands for the two files again, empty and with no field marked as changed.
    EXPECT_EQ(focus(), &list());
    EXPECT_TRUE(severalShown());
    EXPECT_EQ(field("txtAlbum")->text(), "");
    EXPECT_TRUE(ucID3v1xTag::isGreyed(field("txtAlbum")));
    EXPECT_FALSE(page->tagPanel()->AlbumChanged());
    EXPECT_FALSE(page->tagPanel()->Enabled());

    key(Qt::Key_E, Qt::AltModifier);
    field("txtYear")->setFocus();
    type("2020");
    key(Qt::Key_O, Qt::AltModifier);
    for (const QString& file : {a, b}) {
        EXPECT_EQ(readBack(file)->Album(), "Record") << file.toStdString();
        EXPECT_EQ(readBack(file)->Year(), "2020") << file.toStdString();
    }
    EXPECT_EQ(readBack(c)->Year(), "1999");
}

// A save of several rows turns Parse off; a key that changes the selection of several rows turns it on
// again, as a click would.
TEST_F(TagEditorKeyboard, AKeyThatChangesSeveralRowsAfterTheirSaveEnablesParse)
{
    openThree();
    clickRow(a);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_E, Qt::AltModifier);
    field("txtYear")->setFocus();
    type("2021");
    key(Qt::Key_O, Qt::AltModifier);
    QAction* parse = action("tbrParse");
    ASSERT_FALSE(parse->isEnabled());
    list().setFocus();
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(severalShown());
    EXPECT_TRUE(parse->isEnabled());
}

TEST_F(TagEditorKeyboard, EscInTheOneFilePanelCancelsAndGoesBackToTheList)
{
    openThree();
    clickRow(b);
    EXPECT_EQ(caption(), "b");
    key(Qt::Key_E, Qt::AltModifier);
    type("Lost");
    key(Qt::Key_Escape);
    EXPECT_EQ(focus(), &list());
    EXPECT_EQ(shownTitle(), "Beta");
    EXPECT_EQ(readBack(b)->Title(), "Beta");
    // The list takes the keys again.
    key(Qt::Key_Down);
    EXPECT_EQ(shownTitle(), "Gamma");
    EXPECT_EQ(caption(), "c");
}

TEST_F(TagEditorKeyboard, AnAltShortcutActsOnItsLetterComingUpAfterAlt)
{
    openThree();
    clickRow(a);
    // Alt comes up before the letter, as a quick hand often does: the edit still starts, once.
    QTest::keyPress(&list(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(&list(), Qt::Key_E, Qt::AltModifier);
    QTest::keyRelease(&list(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(page->tagPanel()->Enabled());
    QTest::keyRelease(&list(), Qt::Key_E, Qt::NoModifier);
    ASSERT_TRUE(page->tagPanel()->Enabled());
    ASSERT_EQ(focus(), field("txtTitle"));
    type("!");
    EXPECT_EQ(shownTitle(), "Alpha!");
    // A plain letter typed later is no shortcut, whatever came before.
    QTest::keyPress(focus(), Qt::Key_O, Qt::AltModifier);
    QTest::keyRelease(focus(), Qt::Key_Alt, Qt::NoModifier);
    key(Qt::Key_C);
    EXPECT_EQ(shownTitle(), "Alpha!c");
    EXPECT_TRUE(page->tagPanel()->Enabled());
    // Alt with Shift is no shortcut of the page.
    key(Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(page->tagPanel()->Enabled());
    EXPECT_EQ(readBack(a)->Title(), "Alpha");
}

TEST_F(TagEditorKeyboard, AFileRenamedFromItsTagIsStillTheOneASaveWrites)
{
    openThree();
    clickRow(a);
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    key(Qt::Key_N, Qt::AltModifier);
    const QString renamed = folder() + "/Band - Record - 01.Alpha.mp3";
    ASSERT_TRUE(QFile::exists(renamed)) << lastMessage().first.toStdString();
    key(Qt::Key_E, Qt::AltModifier);
    type("!");
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    EXPECT_EQ(readBack(renamed)->Title(), "Alpha!");
}

TEST_F(TagEditorKeyboard, AltChordsNothingUsesTypeNothingAndAltGrStillTypes)
{
    // As the program installs it.
    AltChordFilter chords;
    qApp->installEventFilter(&chords);
    openThree();
    clickRow(a);
    key(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(focus(), field("txtTitle"));
    key(Qt::Key_A, Qt::ControlModifier);
    for (Qt::Key code : {Qt::Key_X, Qt::Key_Y, Qt::Key_Z, Qt::Key_Q, Qt::Key_A, Qt::Key_B, Qt::Key_G, Qt::Key_I,
                         Qt::Key_J, Qt::Key_K, Qt::Key_S, Qt::Key_U, Qt::Key_V, Qt::Key_1}) {
        key(code, Qt::AltModifier);
        ASSERT_EQ(shownTitle(), "Alpha") << QKeySequence(code).toString().toStdString();
    }
    ASSERT_EQ(focus(), field("txtTitle"));
    // AltGr+Q types "@" on a German keyboard.
    key(Qt::Key_End);
    QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_At, QStringLiteral("@"), Qt::GroupSwitchModifier);
    EXPECT_EQ(shownTitle(), "Alpha@");
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    EXPECT_EQ(readBack(a)->Title(), "Alpha@");
}

TEST_F(TagEditorKeyboard, EditWithTheEditPanelClosedShowsThePanelFirst)
{
    openThree(false);
    auto* caption = page->findChild<ucPanel*>("ucEditPanel");
    QWidget* panel = page->findChild<QWidget*>("picEditPanel");
    QTest::mouseClick(caption->findChild<QWidget*>("tbrClose"), Qt::LeftButton);
    ASSERT_FALSE(panel->isVisible());
    clickRow(c);
    key(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(caption->isVisible());
    ASSERT_EQ(focus(), field("txtTitle"));
    type("Shown");
    EXPECT_EQ(shownTitle(), "Shown");
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(readBack(c)->Title(), "Shown");
    EXPECT_TRUE(page->IsEditPanelVisible());
}

// Closed during an edit, the panel would keep the keys in a field nobody sees (or send them out of the page, where
// Alt+O and Alt+C no longer reach it): it stays until the edit ends.
TEST_F(TagEditorKeyboard, AnOpenEditKeepsTheEditPanelOnTheScreen)
{
    openThree();
    auto* caption = page->findChild<ucPanel*>("ucEditPanel");
    QWidget* panel = page->findChild<QWidget*>("picEditPanel");
    QWidget* close = caption->findChild<QWidget*>("tbrClose");
    clickRow(a);
    key(Qt::Key_E, Qt::AltModifier);
    key(Qt::Key_A, Qt::ControlModifier);
    type("Kept");
    // The Options menu's entry, and the caption's close button.
    prompt.menuChoices.push_back(QStringLiteral("mnuVisibilityEditPanel"));
    press("tbrOptions");
    ASSERT_TRUE(prompt.menuChoices.empty()) << "the Options menu did not open";
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(page->IsEditPanelVisible());
    ASSERT_EQ(focus(), field("txtTitle"));
    type(" too");
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(readBack(a)->Title(), "Kept too");

    // Once the edit has ended, the panel closes again.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(page->IsEditPanelVisible());
}

TEST_F(TagEditorKeyboard, AClickOnTheEmptyAreaEndsTheSeveralFilesDisplay)
{
    openThree();
    clickRow(a);
    key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(severalShown());
    ASSERT_TRUE(action("tbrParse")->isEnabled());
    const QRect last = list().visualItemRect(row(c));
    ASSERT_LT(last.bottom() + 20, list().viewport()->height());
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 10));
    ASSERT_TRUE(list().selectedItems().isEmpty());
    EXPECT_FALSE(severalShown());
    EXPECT_FALSE(action("tbrParse")->isEnabled());
    EXPECT_FALSE(ucID3v1xTag::isGreyed(field("txtTitle")));
    // A row clicked next is one file again.
    clickRow(b);
    EXPECT_EQ(shownTitle(), "Beta");
}
