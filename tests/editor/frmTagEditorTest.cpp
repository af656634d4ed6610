/*
 * Exercises the tag editor window from dropped files through editing to the saved tag, the player
 * and the menus. Most tests call the window's handlers directly on MP3 files made in a temporary
 * folder, then read the labels, fields and files that result. Message boxes and dialogs are
 * answered from a scripted prompt whose answers must be queued before the step that opens them,
 * and player commands are recorded by a scripted link. Two tests use real key or mouse input
 * instead, one of them on the window that the standalone factory builds.
 */
#include "editor/frmTagEditor.h"

#include "Mp3Fixture.h"
#include "ScriptedLink.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "app/StandaloneTagEditor.h"
#include "batch/frmBatch.h"
#include "core/AppPaths.h"
#include "core/TagErrorPresenter.h"
#include "editor/ucID3v1xTag.h"
#include "shell/frmAbout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cordwell/API.h>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Holds one window with its scripted surroundings. The member order matters: the window is built
// from the link and its callback fills infoRows, so both are declared before it and outlive it.
class TagEditorWindow : public ::testing::Test {
protected:
    TagEditorWindow()
    {
        AppPaths::setProgramFolder(QString::fromStdString(dir.path().string()));
        TagErrorPresenter::install();
    }
    // The program folder is global state, so it is reset before the temporary folder it names goes
    // away with the members.
    ~TagEditorWindow() override { AppPaths::setProgramFolder(QString()); }

    template <typename T> T* find(const char* name) const { return window.findChild<T*>(QLatin1String(name)); }
    QString panel(const char* name) const { return find<QLabel>(name)->text(); }
    // Looks inside the tag panel rather than the whole window, so a name is matched among the
    // panel's own line edits.
    QString field(const char* name) const
    {
        return find<ucID3v1xTag>("ucID3v1xTag")->findChild<QLineEdit*>(QLatin1String(name))->text();
    }

    // Writes a two-frame MP3 and returns its path. Without a tag argument the recipe's ID3v1
    // switch is left at its default; a tag argument turns it on.
    QString mp3(const std::string& name, const Mp3Fixture::Id3v1* tag = nullptr)
    {
        Mp3Fixture::Recipe recipe;
        recipe.frames = 2;
        if (tag) {
            recipe.withId3v1 = true;
            recipe.tag = *tag;
        }
        Mp3Fixture::write(dir.file(name), recipe);
        return QString::fromStdString(dir.file(name));
    }

    // Hands the URLs straight to the drop handler, so no drag has to be simulated and the window
    // need not be shown.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        window.OLEDragDrop(&data);
    }

    // Drops one file, clicks it and starts editing.
    void editOne(const QString& path)
    {
        drop({path});
        auto* list = find<QTreeWidget>("lvwData");
        // Row 0 must be the file just dropped, also when an earlier call already listed another.
        // The item is made current first and the click handler is then called by hand with the
        // same item.
        list->setCurrentItem(list->topLevelItem(0));
        window.lvwData_ItemClick(list->topLevelItem(0));
        window.cmdEdit_Click();
    }

    TempDir dir;
    ScriptedPrompt prompt;
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    frmTagEditor::InfoRows infoRows;
    // The batch and about windows are the real ones; the information callback opens nothing and
    // just keeps the rows it is given.
    frmTagEditor window{frmTagEditor::Windows{[](QWidget* owner) { return new frmBatch(owner); },
                                              [this](QWidget*, const frmTagEditor::InfoRows& rows) { infoRows = rows; },
                                              [](QWidget* owner) { return new frmAbout(owner); }},
                        std::make_shared<cordwell::API>(link)};
};

TEST_F(TagEditorWindow, ADropListsTheMp3FilesAndCountsEveryDroppedItem)
{
    // A folder and a FIFO under MP3 names are no MP3 files either.
    const QString folder = QString::fromStdString(dir.file("folder.mp3"));
    const QString fifo = QString::fromStdString(dir.file("fifo.mp3"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a file
    // check that trusted the name could hang here.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    // Of the five items, the upper-case .MP3 and the lower-case .mp3 file are listed; the .wav,
    // the folder and the FIFO are not. The counters below still say 5, since they count what was
    // dropped and not what was accepted.
    drop({mp3("a.MP3"), mp3("b.wav"), folder, mp3("c.mp3"), fifo});
    auto* list = find<QTreeWidget>("lvwData");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(list->topLevelItem(0)->text(0).endsWith(QStringLiteral("/a.MP3")));
    EXPECT_TRUE(list->topLevelItem(1)->text(0).endsWith(QStringLiteral("/c.mp3")));
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Files"));
    EXPECT_EQ(panel("DATA_GIVEN"), QStringLiteral("5"));
    EXPECT_EQ(panel("DATA_PROCESSED"), QStringLiteral("5"));

    // Data without URLs is answered with a message and leaves the earlier list as it was.
    QMimeData text;
    text.setText(QStringLiteral("not files"));
    window.OLEDragDrop(&text);
    EXPECT_EQ(panel("MSG"), QStringLiteral("Wrong data fromat (Only Files are valid)."));
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(TagEditorWindow, ParseFillsOnlyTheTickedAndEmptyFields)
{
    // The file starts with an artist but no title. The name splits into Band and Song under "Ar -
    // Ti"; with chkOverwriteEmpty ticked the existing Keep stays, and the empty title becomes
    // Song.
    Mp3Fixture::Id3v1 tag;
    tag.artist = "Keep";
    editOne(mp3("Band - Song.mp3", &tag));
    EXPECT_EQ(panel("MSG"), QStringLiteral("ID3 Tag V1.0 found."));
    EXPECT_EQ(find<QLineEdit>("txtFile")->text(), QStringLiteral("Band - Song"));
    find<QComboBox>("cmbFormat")->setCurrentIndex(1); // "Ar - Ti"
    ASSERT_TRUE(find<QCheckBox>("chkOverwriteEmpty")->isChecked());
    find<QCheckBox>("chkOverwrite0")->setChecked(true);
    find<QCheckBox>("chkOverwrite1")->setChecked(true);
    window.cmdParse_Click();
    EXPECT_EQ(field("txtArtist"), QStringLiteral("Keep"));
    EXPECT_EQ(field("txtTitle"), QStringLiteral("Song"));
}

TEST_F(TagEditorWindow, ATrackThatIsNoNumberChangesNothingAnOverflowEndsInTheErrorBox)
{
    Mp3Fixture::Id3v1 tag;
    tag.track = 3;
    // Under "Ar - Tr.Ti" the track part is "x1", which is no number, so the track stays 3 and the
    // tag type stays V1.1.
    editOne(mp3("A - x1.Title.mp3", &tag));
    auto* panelWidget = find<ucID3v1xTag>("ucID3v1xTag");
    find<QComboBox>("cmbFormat")->setCurrentIndex(2); // "Ar - Tr.Ti"
    find<QCheckBox>("chkOverwriteEmpty")->setChecked(false);
    find<QCheckBox>("chkOverwrite5")->setChecked(true);
    window.cmdParse_Click();
    EXPECT_EQ(panelWidget->Track(), 3);
    EXPECT_EQ(panelWidget->TagType(), fennick::ID3V11);

    // 99999 does not fit the 16-bit track number. The parse ends in a message box, and the track
    // of this untagged file is still 0 afterwards.
    editOne(mp3("A - 99999.Title.mp3"));
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    window.cmdParse_Click();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("Overflow")));
    EXPECT_EQ(panelWidget->Track(), 0);
}

TEST_F(TagEditorWindow, OTicksEveryBoxThenClearsThem)
{
    window.cmdOverwrite_Click();
    // The boxes are named chkOverwrite0 to chkOverwrite6. The same button does both jobs: the
    // second click finds them all ticked and clears them.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("chkOverwrite%1").arg(i))->isChecked());
    window.cmdOverwrite_Click();
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("chkOverwrite%1").arg(i))->isChecked());
}

TEST_F(TagEditorWindow, SavingWritesTheTagAReadOnlyFileKeepsTheWindowEditing)
{
    const QString path = mp3("Band - Song.mp3");
    editOne(path);
    find<ucID3v1xTag>("ucID3v1xTag")->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("New"));
    find<ucID3v1xTag>("ucID3v1xTag")->findChild<QLineEdit*>(QStringLiteral("txtTrack"))->setText(QStringLiteral("4"));
    window.cmdOk_Click();
    EXPECT_EQ(panel("MSG"), QStringLiteral("Tag saved."));
    // A successful save ends editing: Ok goes off and the file list can be used again. The failed
    // save further down must leave both the other way round.
    EXPECT_FALSE(find<QPushButton>("cmdOk")->isEnabled());
    EXPECT_TRUE(find<QTreeWidget>("lvwData")->isEnabled());
    // A fresh handler reads the file from disk, so the check does not depend on what the panel
    // still holds.
    fennick::FileHandler reader;
    reader.setFileName(path.toStdString());
    ASSERT_NE(reader.ReadTag(), fennick::ID3Unknown);
    EXPECT_EQ(reader.ID3v1xTag()->Title(), "New");

    // Mode 0444 stops an ordinary user from writing; root is not bound by it, so this half of the
    // test needs a normal account.
    const QString locked = mp3("locked.mp3");
    ::chmod(locked.toLocal8Bit().constData(), 0444);
    const auto before = Mp3Fixture::read(locked.toStdString());
    editOne(locked);
    find<ucID3v1xTag>("ucID3v1xTag")->findChild<QLineEdit*>(QStringLiteral("txtTrack"))->setText(QStringLiteral("4"));
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    window.cmdOk_Click();
    // One request in total: the first save asked nothing and the failed one showed a single box.
    EXPECT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(panel("MSG"), QStringLiteral("Tag not saved."));
    EXPECT_TRUE(find<QPushButton>("cmdOk")->isEnabled());
    EXPECT_FALSE(find<QTreeWidget>("lvwData")->isEnabled());
    // A failed save must not leave a partly written file, so the whole content is compared with
    // the bytes read before editing.
    EXPECT_EQ(Mp3Fixture::read(locked.toStdString()), before);
}

TEST_F(TagEditorWindow, AFailingPlayerShowsTheBoxAndClosingLeavesItAlone)
{
    // The player is neither running nor startable, which leads the double click into the failure
    // box.
    link->present = false;
    link->launchFails = true;
    drop({mp3("a.mp3")});
    auto* list = find<QTreeWidget>("lvwData");
    list->setCurrentItem(list->topLevelItem(0));
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    window.lvwData_DblClick();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Couldn't access Cordwell.\nPlease ensure that Cordwell.dll is "
                                                      "registered.\n(Regsvr32 <Path>\\Cordwell.dll)"));
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Exclamation);
    // The text itself breaks its lines with CR LF, while the box above received plain line feeds,
    // so it is converted on the way to the prompt.
    EXPECT_EQ(frmTagEditor::PlayerFailureText().count(QStringLiteral("\r\n")), 2);
    EXPECT_FALSE(window.playerFlag());
    // The log is emptied and the player made present, so a close command sent now would not be
    // lost among earlier traffic or held back by a missing player. The flag was never set, so
    // closing the window must send none.
    link->wire.clear();
    link->present = true;
    window.close();
    EXPECT_TRUE(std::find(link->wire.begin(), link->wire.end(), "close") == link->wire.end());
}

TEST_F(TagEditorWindow, PlayingSetsTheFlagAndClosingEndsThePlayer)
{
    drop({mp3("a.mp3")});
    auto* list = find<QTreeWidget>("lvwData");
    list->setCurrentItem(list->topLevelItem(0));
    window.lvwData_DblClick();
    EXPECT_TRUE(window.playerFlag());
    EXPECT_EQ(panel("MSG"), QString());
    // The file goes to the player as "add " followed by the path exactly as the list shows it.
    EXPECT_TRUE(std::find(link->wire.begin(), link->wire.end(),
                          "add " + list->topLevelItem(0)->text(0).toStdString()) != link->wire.end());
    window.close();
    // back() also checks the order: close is the last command sent.
    EXPECT_EQ(link->wire.back(), "close");
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(TagEditorWindow, MenusOpenTheBatchDialogTheInformationAndTheAboutBox)
{
    // The queued functions are used in the order the dialogs open, and each return value becomes
    // that dialog's result: first batch, then about.
    prompt.dialogs.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Retrieve Tag information from the file name"));
        return int(QDialog::Rejected);
    });
    prompt.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
    window.mnuBatch_Click();
    window.mnuAbout_Click();
    EXPECT_EQ(prompt.dialogNames, QStringList({"frmBatch", "frmAbout"}));
    // The information entry goes through the callback given to the window, so it fills infoRows
    // and adds no name to dialogNames.
    window.mnuInfo_Click();
    ASSERT_EQ(infoRows.size(), 3u);
    EXPECT_EQ(infoRows[0].first, QStringLiteral("Fennick Reader/Writer"));
    EXPECT_EQ(infoRows[1].second, QStringLiteral("Scripting.FileSystemObject"));
    EXPECT_EQ(infoRows[2].second, QStringLiteral("Cordwell.API"));
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

} // namespace

TEST_F(TagEditorWindow, TheKeyboardMovesTheShownFileAndAltKeysTypeNothing)
{
    Mp3Fixture::Id3v1 first;
    first.title = "First";
    Mp3Fixture::Id3v1 second;
    second.title = "Second";
    const QString a = mp3("a.mp3", &first);
    const QString b = mp3("b.mp3", &second);
    drop({a, b});
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    // Keyboard focus exists only in an active window; without this wait focusWidget() could be
    // null and the keys would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* list = find<QTreeWidget>("lvwData");
    // Item views take mouse input on their viewport, so the click goes there, at the middle of the
    // first row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_EQ(field("txtTitle"), "First");
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(field("txtTitle"), "Second");
    EXPECT_EQ(find<QLineEdit>("txtFile")->text(), "b");

    // Alt+E is the Edit button's own key; in the field, the keys of the disabled Edit and the hidden
    // Remove type nothing, and Alt+O saves what was typed into the file shown.
    QTest::keyClick(list, Qt::Key_E, Qt::AltModifier);
    auto* title = find<ucID3v1xTag>("ucID3v1xTag")->findChild<QLineEdit*>(QStringLiteral("txtTitle"));
    // Qt clicks a button pressed by its Alt key after a short delay, so the test waits for the
    // field to be enabled, and later for the save message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->isEnabled(); }));
    title->setFocus();
    // With the old title selected, typing replaces it: "Second" becomes "Alt", not "SecondAlt".
    title->selectAll();
    QTest::keyClicks(title, "Alt");
    QTest::keyClick(title, Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(title, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(title->text(), "Alt");
    QTest::keyClick(title, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("MSG") == QStringLiteral("Tag saved."); }))
        << panel("MSG").toStdString();
    // Both files are read back, since a save into the wrong one would show only there: b must have
    // the new title and a must keep "First".
    fennick::FileHandler handler;
    handler.setFileName(b.toStdString());
    handler.ReadTag();
    EXPECT_EQ(handler.ID3v1xTag()->Title(), "Alt");
    handler.setFileName(a.toStdString());
    handler.ReadTag();
    EXPECT_EQ(handler.ID3v1xTag()->Title(), "First");
}

// The window as the program makes it: each Help and File entry opens its own window through the menu.
TEST(StandaloneTagEditorTest, EachMenuEntryOpensItsWindow)
{
    TempDir dir;
    AppPaths::setProgramFolder(QString::fromStdString(dir.path().string()));
    ScriptedPrompt prompt;
    std::unique_ptr<frmTagEditor> window(StandaloneTagEditor::create());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    QStringList infoRows;
    // Three answers for three dialogs, in the order the menu entries are chosen below: batch,
    // information, about.
    prompt.dialogs.push_back([](QDialog&) { return int(QDialog::Rejected); });
    // The rows are copied while the dialog is open, as text to compare later. The last six rows
    // are two for each component, so a row reads, for example, "Scripting Library|True|bold".
    prompt.dialogs.push_back([&infoRows](QDialog& dialog) {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("lvwInfo"));
        // The window's own rows, then the three components: presence in bold, then the file's version.
        for (int row = list->topLevelItemCount() - 6; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            infoRows << item->text(0) + QLatin1Char('|') + item->text(1) +
                            (item->font(0).bold() ? QStringLiteral("|bold") : QString());
        }
        return int(QDialog::Accepted);
    });
    prompt.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });

    // Opens the menu with a mouse click on its title and clicks the entry, so a disabled or
    // unconnected action is noticed. A failing ASSERT leaves just this lambda; the test itself
    // goes on to the checks below.
    const auto choose = [&window](const char* menuName, const char* actionName) {
        auto* menu = window->findChild<QMenu*>(QLatin1String(menuName));
        auto* action = window->findChild<QAction*>(QLatin1String(actionName));
        ASSERT_TRUE(menu && action);
        ASSERT_TRUE(action->isEnabled()) << actionName;
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    };
    choose("mnuFile", "mnuBatch");
    choose("mnuHelp", "mnuInfo");
    choose("mnuHelp", "mnuAbout");

    EXPECT_EQ(prompt.dialogNames, QStringList({"frmBatch", "frmInfo", "frmAbout"}));
    const QString version = QStringLiteral("1.00.0000");
    ASSERT_EQ(infoRows.size(), 6);
    EXPECT_EQ(infoRows[0], QStringLiteral("Fennick Reader/Writer|True|bold"));
    // This version is not fixed here: the row only has to start with the label and hold something
    // after it.
    EXPECT_TRUE(infoRows[1].startsWith(QStringLiteral("File Version|"))) << infoRows[1].toStdString();
    EXPECT_NE(infoRows[1], QStringLiteral("File Version|"));
    EXPECT_EQ(infoRows[2], QStringLiteral("Scripting Library|True|bold"));
    // The scripting component reports the version of the Qt library in use at run time.
    EXPECT_EQ(infoRows[3], QStringLiteral("File Version|") + QString::fromLatin1(qVersion()));
    EXPECT_EQ(infoRows[4], QStringLiteral("Cordwell DLL|True|bold"));
    EXPECT_EQ(infoRows[5], QStringLiteral("File Version|") + version);
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
    AppPaths::setProgramFolder(QString());
}
