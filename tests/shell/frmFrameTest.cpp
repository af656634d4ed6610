/*
 * Drives the main window from start to exit: stored settings, panels, keyboard focus, menus,
 * closing, and signals that end it. The fixture builds the window around two pages, the
 * information page and a substitute tag editor, in its own program folder, with a scripted prompt
 * that answers questions. A typical test writes a settings file, calls open(), acts on the window
 * and reads the file back through stored(). Answers must be queued before the action that asks for
 * them. Leaving can delete the window together with its pages, so tests that go that far look at
 * the QPointer and the fixture's counters.
 */
#include "shell/frmFrame.h"

#include "LocalServer.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPages.h"
#include "browse/FolderExplorer.h"
#include "core/ExitSignals.h"
#include "core/Prompt.h"
#include "core/XMLIniFile.h"
#include "shell/ModuleHost.h"
#include "shell/clsVSplitter.h"
#include "shell/frmInternetCheck.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h"
#include "widgets/QtPrompt.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {
// Name inside the program folder; folder.file() makes the full path. Copies of a broken file that
// are kept aside have this name with ".broken-" and a further part behind it.
const QString kFrameSettings = QStringLiteral("Settings_frmFrame.xml");

// Stands in for the tag editor, which may still be busy after being told to cancel.
class BusyPage : public CancelPage {
public:
    using CancelPage::CancelPage;
    // Set by the test at will. Cancel() does not touch it, so a page told to cancel stays busy
    // until the test says otherwise.
    bool busy = false;
    // Counts cancels where the test can still read them after the window has deleted this page.
    int* cancelsSeen = nullptr;
    bool Busy() const override { return busy; }
    void Cancel() override
    {
        // The base class runs first, so its own record of the call is kept; the outer count is
        // skipped while no test variable is attached.
        CancelPage::Cancel();
        if (cancelsSeen)
            ++*cancelsSeen;
    }
};

// Thrown where the program would end at once, so that a test can catch that moment and no code
// behind the call runs on.
struct EndedNow {};

// Holds at most one window at a time, but open() may be called again once the last one is deleted,
// which lets a test go through several starts on the same folder. The folder and the prompt are
// members, so they still exist while TearDown deletes the window.
class frmFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The real end would take the test process with it. The count shows how often the end was
        // reached, even where the exception is caught elsewhere.
        modMain::setEndProgramNow([this] {
            ++endCalls;
            throw EndedNow{};
        });
    }
    void TearDown() override
    {
        // Null when the window has already gone, and deleting null does nothing. It is deleted
        // before the hook is reset, so the replaced end stays in force for the whole life of the
        // window.
        delete frame;
        modMain::setEndProgramNow({});
        // Keeps a test that ended its window by a signal from passing the unattended state on to
        // the next test.
        setUnattended(false);
    }

    // Starts the window in the order load, then show, and runs pending events so that layout and
    // visibility have settled before a test looks. The pages go to the window, which deletes them
    // with itself; tagEditor and info must not be used after that until the next open().
    frmFrame& open()
    {
        tagEditor =
            new BusyPage(QStringLiteral("ucTagEditor"), QStringLiteral("ID3v1x Tag Editor"), QStringLiteral("V2.0.0"));
        tagEditor->setObjectName(QStringLiteral("ucTagEditor"));
        // The counter is not reset here, so a test that opens several windows and counts per
        // window has to clear it between them.
        tagEditor->cancelsSeen = &editorCancels;
        info = new ucAppInfo;
        info->setObjectName(QStringLiteral("ucAppInfo"));
        frame = new frmFrame({tagEditor, info});
        frame->load();
        frame->show();
        QApplication::processEvents();
        return *frame;
    }

    // Sends the window's close as the platform does; true when the window let itself close.
    bool closeWindow()
    {
        // A new QCloseEvent starts out accepted, so false means that the window refused it.
        // sendEvent() runs just the handler, without the hiding and deleting that QWidget::close()
        // can add, so the pages can still be read afterwards.
        QCloseEvent event;
        QApplication::sendEvent(frame, &event);
        return event.isAccepted();
    }

    QString stored(const QString& section, const QString& key) const
    {
        XMLIniFile document;
        document.Initialize(folder.file(kFrameSettings));
        return document.getSectionValue(section, key, QStringLiteral("<none>"));
    }

    // Chooses a menu item as the user does: a click on its menu's title in the menu bar, on each submenu on the
    // way, then on the item.
    void chooseMenuItem(QAction* item)
    {
        ASSERT_NE(item, nullptr);
        QList<QMenu*> path; // from the menu bar's menu down to the item's
        // Searches depth first and leaves the chain of menus in path: a menu is pushed before its
        // actions are looked at and popped again only when neither it nor a submenu below it holds
        // the item.
        const std::function<bool(QMenu*)> holds = [&](QMenu* menu) {
            path.push_back(menu);
            for (QAction* action : menu->actions())
                if (action == item || (action->menu() && holds(action->menu())))
                    return true;
            path.pop_back();
            return false;
        };
        QMenuBar* bar = frame->menuBar();
        // Once a menu holds the item, path is no longer empty and the remaining titles are passed
        // over.
        for (QAction* title : bar->actions())
            if (path.isEmpty() && title->menu())
                holds(title->menu());
        ASSERT_FALSE(path.isEmpty()) << item->objectName().toStdString() << " is in no menu";
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.front()->menuAction()).center());
        for (qsizetype i = 0; i < path.size(); ++i) {
            QMenu* menu = path[i];
            // The pop-up must be on screen before the click, or the click would go to a menu that
            // is not open yet.
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << menu->title().toStdString();
            // While another menu follows, the click goes to that submenu's entry, otherwise to the
            // item. With two menus in path, i = 0 clicks the entry of path[1] and i = 1 clicks the
            // item. That last click may run a whole dialog, or the close, before it returns.
            QAction* next = i + 1 < path.size() ? path[i + 1]->menuAction() : item;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(next).center());
        }
    }
    // Takes the object name of the action, not its caption; an unknown name gives null and fails
    // the first assertion of the other overload.
    void chooseMenuItem(const char* name) { chooseMenuItem(frame->findChild<QAction*>(QLatin1String(name))); }

    QString panelOne() const { return frame->findChild<QLabel*>(QStringLiteral("MSGText"))->text(); }
    // Gives null for an unknown name, and callers use the result directly, so the names have to
    // match the window's object names exactly.
    QWidget* child(const char* name) const { return frame->findChild<QWidget*>(QLatin1String(name)); }

    ProgramFolder folder;
    ScriptedPrompt prompt;
    // Turns null by itself when the window is deleted, which is how the exit tests see that
    // leaving has finished.
    QPointer<frmFrame> frame;
    BusyPage* tagEditor = nullptr;
    ucAppInfo* info = nullptr;
    int endCalls = 0;
    int editorCancels = 0;
};
} // namespace

// No settings file has been written, so what shows here are the defaults alone. The empty prompt
// at the end proves that a missing file is not reported as a broken one.
TEST_F(frmFrameTest, FirstStartUsesTheDefaultsAndShowsTheInformationPage)
{
    open();
    EXPECT_TRUE(frame->IsLeftPanelVisible());
    EXPECT_EQ(frame->explorer()->FolderFilter(), 1);
    EXPECT_FALSE(frame->explorer()->SearchSubfolders());
    EXPECT_TRUE(frame->explorer()->CountFiles());
    EXPECT_EQ(frame->host()->SelectedFrameKey(), QStringLiteral("ucAppInfo"));
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(tagEditor->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tunewright"));
    // The settings count 15 twips to a pixel, so 2250 / 15 = 150.
    EXPECT_EQ(child("picSplit")->x(), 150); // 2250 twips
    EXPECT_TRUE(prompt.unexpected.isEmpty());
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(frmFrameTest, SavingWithoutPositionWritesTheOtherKeysInOrder)
{
    open();
    // True leaves out the size and position of the window and the position of the splitter bar;
    // false writes them as well.
    frame->SaveSettings(true);
    const QString text = folder.read(kFrameSettings);
    for (const char* key : {"<Left>", "<Top>", "<Width>", "<Height>", "<X>"})
        EXPECT_FALSE(text.contains(QLatin1String(key))) << key;
    // Starting at -1 catches a missing key too: indexOf() then gives -1, which is not greater than
    // any earlier place.
    qsizetype last = -1;
    // "<Path" has no closing bracket, so it matches an element with text and also an empty one
    // written in the short form.
    for (const char* key :
         {"<LeftPanelVisible>", "<SelectecItem>", "<Path", "<Filter>", "<SearchSubfolders>", "<CountFiles>"}) {
        const qsizetype at = text.indexOf(QLatin1String(key));
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_EQ(stored(QStringLiteral("Visibility"), QStringLiteral("LeftPanelVisible")), QStringLiteral("1"));
    // SelectecItem is the spelling the window both writes and looks up, so a corrected name would
    // no longer find the page saved in existing files.
    EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
    EXPECT_EQ(stored(QStringLiteral("FolderBrowser"), QStringLiteral("Filter")), QStringLiteral("1"));
    // The folder browser's switches are stored as the words True and False, while the panel's
    // visibility above is stored as 1 or 0.
    EXPECT_EQ(stored(QStringLiteral("FolderBrowser"), QStringLiteral("SearchSubfolders")), QStringLiteral("False"));
    EXPECT_EQ(stored(QStringLiteral("FolderBrowser"), QStringLiteral("CountFiles")), QStringLiteral("True"));
}

TEST_F(frmFrameTest, SettingsRoundTripInTwips)
{
    open();
    frame->resize(700, 420);
    frame->move(30, 45);
    QApplication::processEvents();
    // Moving the bar widget itself is enough, because saving takes the position from it: 200 * 15
    // = 3000.
    child("picSplit")->move(200, 0);
    frame->ShowLeftPanel(false);
    frame->explorer()->setFolderFilter(0);
    frame->explorer()->setSearchSubfolders(true);
    frame->explorer()->setCountFiles(false);
    frame->SaveSettings(false);
    // 700 * 15 = 10500, and for the height 420 * 15 = 6300.
    EXPECT_EQ(stored(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("10500"));
    EXPECT_EQ(stored(QStringLiteral("Size"), QStringLiteral("Height")), QStringLiteral("6300"));
    EXPECT_EQ(stored(QStringLiteral("SliderPos"), QStringLiteral("X")), QStringLiteral("3000"));
    // The window system may put the window elsewhere than asked, so the expected value comes from
    // where it really is.
    EXPECT_EQ(stored(QStringLiteral("Pos"), QStringLiteral("Left")), QString::number(frame->x() * 15));
    EXPECT_EQ(stored(QStringLiteral("Visibility"), QStringLiteral("LeftPanelVisible")), QStringLiteral("0"));
    // The file just written is all that passes from this window to the next one, so what the
    // second half finds was read from disk.
    delete frame;

    open();
    EXPECT_EQ(frame->size(), QSize(700, 420));
    // The bar's place must come back although the panel, and the bar with it, starts hidden;
    // otherwise showing the panel later would use the wrong width.
    EXPECT_EQ(child("picSplit")->x(), 200);
    EXPECT_FALSE(frame->IsLeftPanelVisible());
    EXPECT_TRUE(child("picOpenHorizontalPanel")->isVisible());
    EXPECT_EQ(frame->explorer()->FolderFilter(), 0);
    EXPECT_TRUE(frame->explorer()->SearchSubfolders());
    EXPECT_FALSE(frame->explorer()->CountFiles());
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(frmFrameTest, TheSavedPageIsShownAtStart)
{
    // The stored value is the page's key, not its title. Without it the information page would
    // come up, so the tag editor on screen proves that the value was read.
    folder.write(kFrameSettings,
                 settingsDocument(QStringLiteral(
                     "<Section name=\"ModulePanel\"><SelectecItem><![CDATA[ucTagEditor]]></SelectecItem></Section>")));
    open();
    EXPECT_TRUE(tagEditor->isVisible());
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(frame->host()->SelectedFrameKey(), QStringLiteral("ucTagEditor"));
}

// Every value of the document but the bad one is read, wherever the bad one stands; the bad one keeps its
// default.
TEST_F(frmFrameTest, AValueThatDoesNotConvertCostsOnlyThatValue)
{
    // Three values can be spoiled; the fixed ones differ from their defaults: Filter 0 against 1,
    // CountFiles False against True, and the tag editor against the information page. If loading
    // stopped at the bad value, those behind it would show their defaults and the checks would
    // fail.
    const auto document = [](const QString& width, const QString& searchSubfolders, const QString& leftPanel) {
        return settingsDocument(QStringLiteral("<Section name=\"Size\"><Width>%1</Width><Height>6300</Height></Section>"
                                               "<Section name=\"FolderBrowser\"><Filter>0</Filter>"
                                               "<SearchSubfolders>%2</SearchSubfolders><CountFiles>False</CountFiles>"
                                               "</Section><Section name=\"Visibility\"><LeftPanelVisible>%3"
                                               "</LeftPanelVisible></Section><Section name=\"ModulePanel\">"
                                               "<SelectecItem><![CDATA[ucTagEditor]]></SelectecItem></Section>")
                                    .arg(width, searchSubfolders, leftPanel));
    };
    // The two flags are what the window must show. In the second row "maybe" is no truth value, so
    // SearchSubfolders stays at its default false while the stored 0 still hides the panel. In the
    // third row "yes" is no number, so the panel keeps its default and stays visible.
    const struct {
        const char* what;
        QString text;
        // Section and key joined by a slash, as the message names the value.
        QString named;
        bool searchSubfolders; // as read, or its default
        bool leftPanelVisible;
    } cases[] = {
        {"first", document(QStringLiteral("abc"), QStringLiteral("True"), QStringLiteral("0")),
         QStringLiteral("Size/Width"), true, false},
        {"in the middle", document(QStringLiteral("10500"), QStringLiteral("maybe"), QStringLiteral("0")),
         QStringLiteral("FolderBrowser/SearchSubfolders"), false, false},
        {"near the end", document(QStringLiteral("10500"), QStringLiteral("True"), QStringLiteral("yes")),
         QStringLiteral("Visibility/LeftPanelVisible"), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(kFrameSettings, c.text);
        prompt.requests.clear();
        // Queued before open(), because the message comes up while the window is still starting.
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        open();
        ASSERT_EQ(prompt.requests.size(), 1u);
        EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("the value ") + c.named +
                                                     QStringLiteral(" does not load: Type mismatch")))
            << prompt.requests[0].text.toStdString();
        // 6300 / 15 = 420: the height is read even in the row where the width just before it
        // fails.
        EXPECT_EQ(frame->height(), 420);
        EXPECT_EQ(frame->explorer()->FolderFilter(), 0);
        EXPECT_EQ(frame->explorer()->SearchSubfolders(), c.searchSubfolders);
        EXPECT_FALSE(frame->explorer()->CountFiles());
        EXPECT_EQ(frame->IsLeftPanelVisible(), c.leftPanelVisible);
        EXPECT_EQ(frame->host()->SelectedFrameKey(), QStringLiteral("ucTagEditor"));
        EXPECT_TRUE(tagEditor->isVisible());
        // The end of the copy's name is not known here, hence the wildcard. There must be exactly
        // one copy, holding the text as it was written.
        const QStringList kept = QDir(folder.path()).entryList({kFrameSettings + QStringLiteral(".broken-*")});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(folder.read(kept[0]), c.text);
        delete frame;
        // Without this the next row would find two copies.
        QFile::remove(folder.file(kept[0]));
    }
}

// A document that does not load, or holds a value that does not, is kept aside and told once, and the pages
// stay. One element of many attributes once held the start screen for 14 s at 80,000 of them.
TEST_F(frmFrameTest, BrokenSettingsAreKeptAsideAndThePagesStay)
{
    // The attributes are named a0, a1 and so on without a repeat, so the markup itself is well
    // formed; the rows that use it expect the document to be refused all the same.
    const auto manyAttributes = [](int count) {
        QString section = QStringLiteral("<Section name=\"Size\"");
        for (int i = 0; i < count; ++i)
            section += QStringLiteral(" a%1=\"\"").arg(i);
        return settingsDocument(section + QStringLiteral("><Width>640</Width></Section>"));
    };
    // The first row is readable XML with text where a number belongs, so the window reports it
    // after loading. The other rows already fail while the document is being read, and the log
    // names XMLIniFile instead. The second field is a part of the log line, not the whole of it.
    const struct {
        QString text;
        QString logged;
    } broken[] = {
        {settingsDocument(QStringLiteral("<Section name=\"Size\"><Width>abc</Width></Section>")),
         QStringLiteral("frmFrame::LoadSettings, The settings file '") + folder.file(kFrameSettings) +
             QStringLiteral("' does not load (the value Size/Width does not load: Type mismatch)")},
        {QStringLiteral("<Sections><Section name=\"Size\">"),
         QStringLiteral("XMLIniFile::InitializeOrNew(), The settings file '") + folder.file(kFrameSettings)},
        {manyAttributes(80000), QStringLiteral("XMLIniFile::InitializeOrNew()")},
        {manyAttributes(300000), QStringLiteral("XMLIniFile::InitializeOrNew()")},
    };
    for (const auto& [text, logged] : broken) {
        // Cut to 200 characters, since the large documents would otherwise fill the failure
        // message.
        SCOPED_TRACE(text.left(200).toStdString());
        folder.write(kFrameSettings, text);
        // The rows share one log file; removing it lets the check for a single line hold in each
        // round.
        QFile::remove(basUtilities::ErrorLogFile());
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        prompt.requests.clear();
        open();
        ASSERT_EQ(prompt.requests.size(), 1u);
        // Log lines end in \r\n, so splitting leaves an empty piece after the last one, which is
        // skipped.
        const QStringList lines = errorLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(logged)) << lines[0].toStdString();
        EXPECT_EQ(frame->host()->frames().Count(), 2);
        EXPECT_TRUE(info->isVisible());
        EXPECT_TRUE(frame->IsLeftPanelVisible());
        const QStringList kept = QDir(folder.path()).entryList({kFrameSettings + QStringLiteral(".broken-*")});
        ASSERT_EQ(kept.size(), 1);
        // The message has to name the full path of the copy, so that the user can find the old
        // settings.
        EXPECT_TRUE(prompt.requests[0].text.contains(folder.file(kept[0])));
        EXPECT_EQ(folder.read(kept[0]), text);
        // The broken document no longer stands under its old name, so a further start would not
        // meet it again.
        EXPECT_FALSE(QFile::exists(folder.file(kFrameSettings)));
        delete frame;
        QFile::remove(folder.file(kept[0]));
    }
}

TEST_F(frmFrameTest, AFolderNameNoXmlDocumentCanCarryIsNotKept)
{
    open();
    // XML 1.0 allows none of these three characters, not even as a character reference, while a
    // folder on disk can carry them in its name.
    for (const QChar odd : {QChar(0x01), QChar(0xFFFE), QChar(0xFFFF)}) {
        SCOPED_TRACE(int(odd.unicode()));
        const QString chosen = folder.file(QStringLiteral("Album ") + odd);
        ASSERT_TRUE(QDir().mkpath(chosen));
        frame->explorer()->Create(frame->explorer()->tree(), chosen, nullptr);
        // Makes sure the explorer really took the odd folder; otherwise an empty stored path would
        // prove nothing about saving.
        ASSERT_EQ(frame->explorer()->Path(), chosen);
        frame->SaveSettings(true);
        EXPECT_EQ(stored(QStringLiteral("FolderBrowser"), QStringLiteral("Path")), QString());
        // An error shows only when the reader gets to it, so the whole file is read before
        // hasError() is asked.
        QXmlStreamReader reader(folder.read(kFrameSettings));
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    }
}

TEST(clsVSplitter, KeepsTheBarBetweenTenCharactersFromEitherSide)
{
    // The call below uses a width of 636 and 7 for both the character and the bar. The left limit
    // is 0 + 10 * 7 = 70 and the right one 636 - 10 * 7 - 7 = 559, so 30 becomes 70 and 600
    // becomes 559. A bar exactly on a limit counts as inside.
    const struct {
        int barLeft;
        int expected;
        bool inside;
    } cases[] = {{30, 70, false}, {600, 559, false}, {150, 150, true}, {70, 70, true}, {559, 559, true}};
    for (const auto& c : cases) {
        const clsVSplitter::Clamp clamp = clsVSplitter::clampPosition(c.barLeft, 0, 636, 7, 7);
        EXPECT_EQ(clamp.left, c.expected) << c.barLeft;
        EXPECT_EQ(clamp.inside, c.inside) << c.barLeft;
    }
    // A splitter that was given no widgets must answer false instead of reaching for them.
    EXPECT_FALSE(clsVSplitter().CheckSpiltPosition());
}

TEST_F(frmFrameTest, TheSplitterBarStopsAtEitherLimitHoweverFarOneMoveOfTheDragGoes)
{
    open();
    QWidget* client = child("client");
    QWidget* bar = child("picSplit");
    QWidget* panel = child("picLeftPanel");
    QWidget* pages = child("scrPanel");
    // The limits depend on the font in use, so they are computed here rather than written as fixed
    // numbers.
    const int charWidth = QFontMetrics(client->font()).horizontalAdvance(QLatin1Char('A'));
    // The bar's position is its left edge, so its own width comes off on the right side as well as
    // the ten characters.
    const int rightLimit = client->width() - panel->x() - 10 * charWidth - bar->width();
    const int leftLimit = panel->x() + 10 * charWidth;
    const struct {
        const char* what;
        int step;
        int limit;
    } drags[] = {{"to the right", 300, rightLimit}, {"to the left", -300, leftLimit}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.what);
        // Pressed on the bar above its picture (a click on that hides the panel), then moved in large steps
        // past the limit; the moves beyond it belong to a drag that has ended.
        QPoint at = bar->pos() + QPoint(bar->width() / 2, 5);
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 5));
        ASSERT_TRUE(frame->splitter()->dragging());
        // The bar holds the mouse while the button is down; each point is where the mouse is on it.
        for (int move = 0; move < 4; ++move) {
            // Kept in the client's coordinates, which do not shift when the bar moves. Four steps
            // of 300 make 1200 pixels, and the bar has to stay within both limits after each of
            // them.
            at += QPoint(drag.step, 0);
            QTest::mouseMove(bar, bar->mapFrom(client, at));
            EXPECT_GE(bar->x(), leftLimit);
            EXPECT_LE(bar->x(), rightLimit);
        }
        // Already over while the button is still down: reaching the limit ended the drag, not the
        // release that follows.
        EXPECT_FALSE(frame->splitter()->dragging());
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFrom(client, at));
        EXPECT_EQ(bar->x(), drag.limit);
        // The neighbours follow the bar without a gap: the panel ends where the bar begins, and
        // the pages start behind the bar and fill the rest of the width.
        EXPECT_EQ(panel->width(), drag.limit - panel->x());
        EXPECT_EQ(pages->x(), drag.limit + bar->width());
        EXPECT_EQ(pages->width(), client->width() - pages->x());
    }
}

TEST_F(frmFrameTest, LeftPanelHidesAndShows)
{
    open();
    // One item serves both directions; its text and its Tag property change with the state of the
    // panel.
    auto* item = frame->findChild<QAction*>(QStringLiteral("mnuHidePanel"));
    frame->ShowLeftPanel(false);
    EXPECT_FALSE(frame->IsLeftPanelVisible());
    EXPECT_EQ(item->text(), QStringLiteral("Show Panel"));
    EXPECT_EQ(item->property("Tag").toString(), QStringLiteral("0"));
    EXPECT_FALSE(child("picSplit")->isVisible());
    EXPECT_FALSE(child("picLeftPanel")->isVisible());
    EXPECT_TRUE(child("picOpenHorizontalPanel")->isVisible());
    // With the panel and the bar gone, the pages move left until they touch the narrow strip that
    // can open the panel again.
    EXPECT_EQ(child("scrPanel")->x(), child("picOpenHorizontalPanel")->width());
    // Asking for the state it is already in must change nothing; a plain toggle would bring the
    // panel back here.
    frame->ShowLeftPanel(false);
    EXPECT_FALSE(frame->IsLeftPanelVisible());

    // The item looks at the present state, so now that the panel is hidden the same click shows
    // it.
    chooseMenuItem(item);
    EXPECT_TRUE(frame->IsLeftPanelVisible());
    EXPECT_EQ(item->text(), QStringLiteral("Hide Panel"));
    EXPECT_TRUE(child("picSplit")->isVisible());
    EXPECT_FALSE(child("picOpenHorizontalPanel")->isVisible());
    frame->ShowLeftPanel(true);
    EXPECT_TRUE(frame->IsLeftPanelVisible());
}

TEST_F(frmFrameTest, OneTreeAlwaysStaysShown)
{
    open();
    auto* folderButton = frame->findChild<QToolButton*>(QStringLiteral("tlbFolderPanelButton1"));
    auto* moduleButton = frame->findChild<QToolButton*>(QStringLiteral("tlbModulePanelButton1"));
    frame->ToggleFolderPanel();
    EXPECT_FALSE(child("trvFolders")->isVisible());
    EXPECT_EQ(folderButton->toolTip(), QStringLiteral("Show this panel"));
    // ImageKey names the button's picture: Ascending while its tree is hidden and Descending while
    // it is shown.
    EXPECT_EQ(folderButton->property("ImageKey").toString(), QStringLiteral("Ascending"));
    QWidget* header = child("tlbFolderPanel");
    QApplication::processEvents();
    // QRect::bottom() is the last row inside the rectangle, so height() - 1 is the lowest row of
    // the panel: the header has dropped to its bottom edge.
    EXPECT_EQ(header->geometry().bottom(), child("picLeftPanel")->height() - 1);

    // The folder tree is already collapsed, so hiding this one would leave none; the folder tree
    // has to come back by itself.
    frame->ToggleModulePanel();
    EXPECT_FALSE(child("trvApplications")->isVisible());
    EXPECT_TRUE(child("trvFolders")->isVisible());
    EXPECT_EQ(moduleButton->toolTip(), QStringLiteral("Show this panel"));
    EXPECT_EQ(folderButton->toolTip(), QStringLiteral("Hide this panel"));
    QApplication::processEvents();
    // bottom() still belongs to the module header, so one row further down is where the folder
    // header must start if the two touch.
    EXPECT_EQ(header->y(), child("tlbModulePanel")->geometry().bottom() + 1);
}

TEST_F(frmFrameTest, FolderBrowserPropertiesFlipTheExplorersSwitches)
{
    open();
    auto* properties = frame->findChild<QToolButton*>(QStringLiteral("Properties"));
    // Each function is true while its switch is away from the default, which is filter 1, no
    // subfolders and files counted.
    const struct {
        const char* item;
        std::function<bool(FolderExplorer&)> flipped;
    } cases[] = {
        {"mnuShowSystemFolders", [](FolderExplorer& e) { return e.FolderFilter() == 0; }},
        {"mnuSearchSubfolders", [](FolderExplorer& e) { return e.SearchSubfolders(); }},
        {"mnuCountFiles", [](FolderExplorer& e) { return !e.CountFiles(); }},
    };
    for (const auto& c : cases) {
        // Queued before the click, which opens the menu and takes the choice from the script.
        // Choosing the same item again further down must restore the default.
        prompt.menuChoices.push_back(QString::fromLatin1(c.item));
        properties->click();
        EXPECT_TRUE(c.flipped(*frame->explorer())) << c.item;
        prompt.menuChoices.push_back(QString::fromLatin1(c.item));
        properties->click();
        EXPECT_FALSE(c.flipped(*frame->explorer())) << c.item;
    }
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(frmFrameTest, CtrlTabMovesBetweenTheTreesAndThePage)
{
    open();
    // Qt gives keyboard focus only within the active window, so without this focusWidget() would
    // have nothing to report.
    QApplication::setActiveWindow(frame);
    frame->ToggleFocus();
    EXPECT_EQ(QApplication::focusWidget(), child("trvFolders"));
    // Into the page: onto one of its controls, where the page's keys work.
    frame->ToggleFocus();
    QWidget* control = QApplication::focusWidget();
    // isAncestorOf() is false for the page itself, so this holds only when a control inside it has
    // the focus.
    ASSERT_TRUE(control && info->isAncestorOf(control));
    // Ctrl+Shift+Tab arrives as Backtab and changes nothing.
    QKeyEvent backtab(QEvent::KeyRelease, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(control, &backtab);
    EXPECT_EQ(QApplication::focusWidget(), control);
    // The window acts on the release of the key, so no press needs to be sent.
    QKeyEvent tab(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(control, &tab);
    EXPECT_EQ(QApplication::focusWidget(), child("trvFolders"));
    // Back into the page: the control that had the keys there.
    frame->ToggleFocus();
    EXPECT_EQ(QApplication::focusWidget(), control);
}

TEST_F(frmFrameTest, CtrlTabNeverMovesTheKeysIntoAHiddenTree)
{
    open();
    QApplication::setActiveWindow(frame);
    info->setFocusPolicy(Qt::StrongFocus);
    info->setFocus();
    // Which control on the page has the keys does not matter in this test, so the page and its
    // children count alike.
    const auto inPage = [this] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == info || info->isAncestorOf(focus));
    };
    // sendEvent() does not take the event over, so this one on the stack can be sent three times.
    QKeyEvent tab(QEvent::KeyRelease, Qt::Key_Tab, Qt::ControlModifier);

    // Only the folder tree is collapsed: the module tree takes the keys.
    frame->ToggleFolderPanel();
    QApplication::sendEvent(info, &tab);
    EXPECT_EQ(QApplication::focusWidget(), child("trvApplications"));
    frame->ToggleFocus();
    EXPECT_TRUE(inPage());
    // Opens the folder tree again, so that the next part differs from this one only in hiding the
    // whole panel.
    frame->ToggleFolderPanel();

    // The whole panel hidden: the keys stay on the page, and End cannot pick a folder unseen.
    frame->ShowLeftPanel(false);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    EXPECT_TRUE(inPage());
    frame->ShowLeftPanel(true);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    // The module tree again, although the folder tree is open as well: it is the tree that had the
    // keys last.
    EXPECT_EQ(QApplication::focusWidget(), child("trvApplications"));
}

TEST_F(frmFrameTest, PanelHeaderButtonsHavePicturesAndTooltipsFromTheStart)
{
    open();
    // Looked at before anything is toggled, because toggling sets the picture and the tooltip too
    // and would cover up a bare start.
    for (const char* name : {"tlbFolderPanelButton1", "tlbModulePanelButton1"}) {
        auto* button = frame->findChild<QToolButton*>(QLatin1String(name));
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->toolTip(), QStringLiteral("Hide this panel")) << name;
        EXPECT_EQ(button->property("ImageKey").toString(), QStringLiteral("Descending")) << name;
    }
    for (const char* name : {"Refresh", "Properties"})
        EXPECT_FALSE(frame->findChild<QToolButton*>(QLatin1String(name))->icon().isNull()) << name;
}

TEST_F(frmFrameTest, ALongNameInTheNarrowModuleTreeScrollsSidewaysInsteadOfBeingCut)
{
    open();
    auto* modules = frame->findChild<QTreeWidget*>(QStringLiteral("trvApplications"));
    // Searched through all levels and by the exact name, so that the one hit is certainly the tag
    // editor's node.
    const QList<QTreeWidgetItem*> nodes =
        modules->findItems(QStringLiteral("ID3v1x Tag Editor"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    QApplication::processEvents();
    // The name's cell takes its picture and whole text, wider than the panel shows, and the tree scrolls to
    // reach it.
    const QRect cell = modules->visualItemRect(nodes[0]);
    EXPECT_GE(cell.width(), modules->style()->pixelMetric(QStyle::PM_SmallIconSize) +
                                modules->fontMetrics().horizontalAdvance(nodes[0]->text(0)));
    // The cell reaches beyond the visible part at the default width; if it fitted, the scroll bar
    // check below would have nothing to show.
    EXPECT_GT(cell.right(), modules->viewport()->width());
    EXPECT_GT(modules->horizontalScrollBar()->maximum(), 0);
}

TEST_F(frmFrameTest, AtTheSmallestWindowTheInformationPagesControlsDoNotOverlap)
{
    open();
    auto* exit = info->findChild<QPushButton*>(QStringLiteral("cmdExit"));
    auto* versions = info->findChild<QWidget*>(QStringLiteral("Frame1"));
    // The first-start size, then as small as the window goes.
    for (const QSize asked : {frame->size(), QSize(320, 240), QSize(1, 1)}) {
        // A window cannot be resized below its minimum, so asking for 1 by 1 gives the smallest
        // size there is, whatever that is for the font in use.
        frame->resize(asked);
        QApplication::processEvents();
        EXPECT_TRUE(overlappingControls(*info).isEmpty()) << overlappingControls(*info).join(", ").toStdString();
        EXPECT_GT(exit->y(), versions->geometry().bottom());
        // Exit lies inside the page area, not cut off by it.
        const QRect exitInArea(exit->mapTo(child("scrPanel"), QPoint(0, 0)), exit->size());
        EXPECT_TRUE(child("scrPanel")->rect().contains(exitInArea)) << asked.width() << "x" << asked.height();
    }
    // The last size asked for was 1 by 1, so this confirms that the loop did end at the minimum.
    EXPECT_EQ(frame->size(), frame->minimumSize());
}

TEST_F(frmFrameTest, LeftPanelComesBackToItsWidthWhenTheWindowGrowsAfterAClamp)
{
    open();
    frame->resize(1100, 600);
    QApplication::processEvents();
    clsVSplitter* splitter = frame->splitter();
    QWidget* bar = child("picSplit");
    // Pressed at 3 and moved to 803 is a drag of 800 pixels, from the default 150 to 950. The wide
    // window leaves room for that, so nothing is clamped yet.
    splitter->MouseDown(Qt::LeftButton, 3);
    splitter->MouseMove(Qt::LeftButton, 803);
    splitter->MouseUp(Qt::LeftButton);
    ASSERT_EQ(bar->x(), 950);

    frame->resize(1, 1);
    QApplication::processEvents();
    // If the small window still had room for 950 there would be no clamp, and the return to 950
    // below would prove nothing.
    ASSERT_LT(child("client")->width(), 950);
    EXPECT_LT(bar->x(), child("client")->width()); // the clamp of the small window
    EXPECT_EQ(child("picLeftPanel")->width(), bar->x());

    frame->resize(1100, 600);
    QApplication::processEvents();
    // The clamp may not replace the width the user chose: growing the window brings back 950, not
    // the smaller value that fitted in between.
    EXPECT_EQ(bar->x(), 950);
    EXPECT_EQ(child("picLeftPanel")->width(), 950);
    EXPECT_EQ(child("scrPanel")->x(), 950 + bar->width());
}

TEST_F(frmFrameTest, CloseWithNothingBusyWritesTheSettingsAndEndsThePages)
{
    open();
    EXPECT_TRUE(closeWindow());
    // The close event leaves the pages alive, so their own counters can be read here, unlike in
    // the tests that wait for the window to go.
    EXPECT_EQ(tagEditor->cancelCalls, 1);
    EXPECT_EQ(tagEditor->terminateCalls, 1);
    EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
    // The option to save the window's place is off at first, so a normal close writes the page but
    // no size.
    EXPECT_EQ(stored(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("<none>"));
    EXPECT_FALSE(folder.read(QStringLiteral("Settings_ucAppInfo.xml")).isEmpty());
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(frmFrameTest, BusyPageAndNoKeepsTheProgramRunning)
{
    open();
    tagEditor->busy = true;
    // The answer is ready before the close, because the question is asked from within the close
    // handler.
    prompt.answers.push_back(PromptTypes::Answer::No);
    EXPECT_FALSE(closeWindow());
    ASSERT_EQ(prompt.requests.size(), 1u);
    const PromptRequest& question = prompt.requests[0];
    EXPECT_EQ(question.text,
              QStringLiteral("The application is currently busy.\r\nIf you decide to exit now no settings "
                             "will be saved.\r\nIt's not recommended to exit the application now.\r\n\r\n"
                             "Exit now?"));
    EXPECT_EQ(question.title, QStringLiteral("Tunewright"));
    EXPECT_EQ(question.icon, PromptTypes::Icon::Exclamation);
    EXPECT_EQ(question.buttons, PromptTypes::Buttons::YesNo);
    EXPECT_EQ(question.defaultAnswer, PromptTypes::Answer::No);
    // Set when the close began and still there after the user refused.
    EXPECT_EQ(panelOne(), QStringLiteral("Exiting...please wait"));
    // No leaves the program as it was: nothing saved, no page terminated and the immediate end not
    // called.
    EXPECT_TRUE(folder.read(kFrameSettings).isEmpty());
    EXPECT_EQ(tagEditor->terminateCalls, 0);
    EXPECT_EQ(endCalls, 0);
}

TEST_F(frmFrameTest, BusyPageAndYesEndsAtOnceWithoutSaving)
{
    open();
    tagEditor->busy = true;
    prompt.answers.push_back(PromptTypes::Answer::Yes);
    // The hook's exception travels out of the close handler and through sendEvent() to this line.
    EXPECT_THROW(closeWindow(), EndedNow);
    EXPECT_EQ(endCalls, 1);
    // Ending at once skips the steps of a normal close, so neither document is written and no page
    // is terminated.
    EXPECT_TRUE(folder.read(kFrameSettings).isEmpty());
    EXPECT_TRUE(folder.read(QStringLiteral("Settings_ucAppInfo.xml")).isEmpty());
    EXPECT_EQ(tagEditor->terminateCalls, 0);
}

TEST_F(frmFrameTest, WithTheOptionOffThePlaceKeepsItsStoredValues)
{
    // 9000 by 6000 twips is 600 by 400 pixels, a size other than the one set after the start.
    const QString place =
        QStringLiteral("<Section name=\"Size\"><Width>9000</Width><Height>6000</Height></Section>"
                       "<Section name=\"Pos\"><Left>1500</Left><Top>1200</Top></Section>"
                       "<Section name=\"SliderPos\"><X>3000</X></Section>"
                       "<Section name=\"Visibility\"><LeftPanelVisible>1</LeftPanelVisible></Section>");
    folder.write(kFrameSettings, settingsDocument(place));
    open();
    // A close that wrote the current width would store 800 * 15 = 12000 in place of the 9000
    // expected below.
    frame->resize(800, 500);
    frame->ShowLeftPanel(false);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(stored(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("9000"));
    EXPECT_EQ(stored(QStringLiteral("Pos"), QStringLiteral("Left")), QStringLiteral("1500"));
    EXPECT_EQ(stored(QStringLiteral("SliderPos"), QStringLiteral("X")), QStringLiteral("3000"));
    // Visibility does not belong to the place that the option governs, so the hidden panel is
    // stored while the other three values stay.
    EXPECT_EQ(stored(QStringLiteral("Visibility"), QStringLiteral("LeftPanelVisible")), QStringLiteral("0"));
}

TEST_F(frmFrameTest, WithTheOptionOnThePlaceIsWritten)
{
    open();
    // A click and not setChecked(), so that the option changes as it does for the user.
    info->findChild<QCheckBox*>(QStringLiteral("chkSaveWindowPos"))->click();
    frame->resize(800, 500);
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(stored(QStringLiteral("Size"), QStringLiteral("Width")), QStringLiteral("12000"));
}

TEST_F(frmFrameTest, InformationPageSaveWritesTheWholeDocument)
{
    open();
    info->findChild<QPushButton*>(QStringLiteral("cmdSaveSetting"))->click();
    // The button writes the size and position even though the option is off, unlike a close in
    // that state. The width is taken from the window, whose first size is not fixed here.
    EXPECT_EQ(stored(QStringLiteral("Size"), QStringLiteral("Width")), QString::number(frame->width() * 15));
    EXPECT_EQ(stored(QStringLiteral("SliderPos"), QStringLiteral("X")), QStringLiteral("2250"));
}

TEST_F(frmFrameTest, InformationPageExitWithABusyPageAndNoKeepsRunningButStoresTheOption)
{
    open();
    tagEditor->busy = true;
    prompt.answers.push_back(PromptTypes::Answer::No);
    info->findChild<QCheckBox*>(QStringLiteral("chkSaveWindowPos"))->click();
    info->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    QApplication::processEvents();
    // Stops the test here if the window is gone, since the next line uses it.
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(prompt.requests.size(), 1u);
    // The option lives in the page's own document, so stored(), which reads the window's document,
    // cannot be used.
    XMLIniFile document;
    document.Initialize(folder.file(QStringLiteral("Settings_ucAppInfo.xml")));
    EXPECT_EQ(document.getSectionValue(QStringLiteral("Settings"), QStringLiteral("SaveMainWndPos"), QString()),
              QStringLiteral("1"));
}

TEST_F(frmFrameTest, TheInformationPagesExitGivesTheOneMessageFileExitGives)
{
    // Both ways out go through the same steps below, and their messages are compared at the end.
    const struct {
        const char* what;
        std::function<void()> leave;
    } ways[] = {
        {"the Exit button",
         [this] { QTest::mouseClick(info->findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton); }},
        {"File > Exit", [this] { chooseMenuItem("mnuExit"); }},
    };
    QStringList messages;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Documents the user may not write: root writes through any mode, so their owner's write bit tells.
        const QStringList documents{kFrameSettings, QStringLiteral("Settings_ucAppInfo.xml")};
        for (const QString& name : documents) {
            folder.write(name, settingsDocument(QString()));
            // Mode 0444 leaves the files readable, so the start works without a message, while
            // saving either document on the way out must fail.
            ASSERT_EQ(::chmod(QFile::encodeName(folder.file(name)).constData(), 0444), 0);
        }
        open();
        ASSERT_TRUE(prompt.requests.empty());
        way.leave();
        // The click does not have to delete the window before it returns, so the event loop runs
        // for up to 5 seconds until the window is gone.
        EXPECT_TRUE(QTest::qWaitFor([this] { return frame.isNull(); }, 5000));
        // Two documents could not be written, yet the user gets one message that names both.
        ASSERT_EQ(prompt.requests.size(), 1u);
        for (const QString& name : documents)
            EXPECT_TRUE(prompt.requests[0].text.contains(name)) << prompt.requests[0].text.toStdString();
        messages << prompt.requests[0].text;
        prompt.requests.clear();
        for (const QString& name : documents) {
            ::chmod(QFile::encodeName(folder.file(name)).constData(), 0644);
            QFile::remove(folder.file(name));
        }
    }
    // Both rounds use the same folder and file names, so the texts can be compared whole.
    EXPECT_EQ(messages.value(0), messages.value(1));
}

TEST_F(frmFrameTest, ExitMenuClosesThroughTheSamePath)
{
    open();
    chooseMenuItem("mnuExit");
    QApplication::processEvents();
    // Read from the fixture, because the page may have been deleted along with the window by now.
    EXPECT_EQ(editorCancels, 1);
    EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
}

TEST_F(frmFrameTest, ASignalToEndLeavesAsFileExitDoes)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(number));
        // Starts the round without stored settings, so the file found at the end was written by
        // this exit.
        QFile::remove(folder.file(kFrameSettings));
        editorCancels = 0;
        open();
        // As a desktop starts the program: a test run under nohup or in the background ignores some of them.
        std::signal(number, SIG_DFL);
        // Held in a variable because it has to last until the window is gone; it ends with the
        // round, and the next one installs its own.
        const auto catcher = modMain::leaveOnExitSignals(frame);
        // raise() may return with the window still open; the closing is done by the event loop
        // that qWaitFor() keeps running.
        ASSERT_EQ(::raise(number), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return frame.isNull(); }, 10000));
        EXPECT_EQ(editorCancels, 1);
        EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
        EXPECT_TRUE(prompt.requests.empty());
        // Back to attended, so that the next round opens its window in the normal state.
        setUnattended(false);
    }
}

TEST_F(frmFrameTest, APageBusyAtASignalIsWaitedForAndNobodyIsAsked)
{
    open();
    tagEditor->busy = true;
    const auto catcher = modMain::leaveOnExitSignals(frame);
    ASSERT_EQ(::raise(SIGTERM), 0);
    // Each try tells the page to cancel again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return editorCancels >= 2; }, 10000));
    // After two tries the window still stands: it did not ask, end at once or save anything,
    // because the page has not stopped.
    EXPECT_FALSE(frame.isNull());
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(endCalls, 0);
    EXPECT_TRUE(folder.read(kFrameSettings).isEmpty());
    // Nothing else is needed; the next try finds the page idle and closes the window in the normal
    // way, with the settings saved.
    tagEditor->busy = false;
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame.isNull(); }, 10000));
    EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(frmFrameTest, ASignalWhileADialogWaitsClosesTheDialogThenTheWindow)
{
    open();
    const auto catcher = modMain::leaveOnExitSignals(frame);
    // The program's own loop, and in it a dialog's loop that waits for a user.
    QEventLoop programLoop;
    QObject::connect(frame, &QObject::destroyed, &programLoop, &QEventLoop::quit);
    // Differs from Rejected, which is 0, and from the guard's 2, so the final check can tell a
    // dialog closed by the signal from one that never ran or was ended by the guard.
    int result = -1;
    bool openAfterTheDialog = false;
    // Runs once programLoop turns, which puts the dialog's loop inside it, as when a menu item
    // opens a dialog.
    QTimer::singleShot(0, &programLoop, [&] {
        QDialog dialog;
        // Posted before exec() and delivered by the dialog's own loop, so the signal arrives while
        // the dialog is waiting.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        // Only guards: the signal ends both loops long before.
        QTimer::singleShot(60000, &dialog, [&dialog] { dialog.done(2); });
        result = dialog.exec();
        // The caller of the dialog still finds its window: the close waits until the dialog's loop is gone.
        openAfterTheDialog = !frame.isNull();
    });
    QTimer::singleShot(60000, &programLoop, &QEventLoop::quit);
    programLoop.exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(openAfterTheDialog);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
}

namespace {
// The shown top-level window of the kind, or null.
template <typename Kind> Kind* shownWindow(const char* name = nullptr)
{
    // Without a name the first visible window of the kind is taken, in no promised order, so a
    // name is needed where several of that kind may be open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* kind = qobject_cast<Kind*>(window);
        if (kind && window->isVisible() && (!name || window->objectName() == QLatin1String(name)))
            return kind;
    }
    return nullptr;
}
} // namespace

TEST_F(frmFrameTest, ASignalEndsTheProgramWithinTwoSecondsWhateverWindowWaitsForTheUser)
{
    // The first server answers the version check with a page. The second takes the request and
    // stays silent, which holds the check in its waiting state.
    LocalServer answering(httpResponse("200 OK", kGoodPage));
    LocalServer silent;
    silent.answer = false;
    // Wraps a menu choice for the table. The name is copied into the inner function, because that
    // runs long after this call has returned.
    const auto menuItem = [this](const char* name) { return [this, name] { chooseMenuItem(name); }; };
    // open brings up the window and may block in that window's own loop until it closes. waiting
    // is polled meanwhile and tells when the signal may be raised.
    const struct {
        const char* what;
        QString homePage;
        std::function<void()> open;
        std::function<bool()> waiting; // the window is there, waiting for the user
    } cases[] = {
        {"the version check's answer", answering.home(), menuItem("mnuCheckVersion"),
         [] {
             // Modal: the main window waits for Ok like the user does.
             auto* check = shownWindow<frmInternetCheck>();
             // The check has its answer once checking() is false and Ok is shown; before that it
             // would be the case of the next row.
             return check && !check->checking() && QApplication::activeModalWidget() == check &&
                    check->findChild<QPushButton*>(QStringLiteral("cmdOk"))->isVisible();
         }},
        {"the version check's wait", silent.home(), menuItem("mnuCheckVersion"),
         [&silent] { return silent.requests == 1 && shownWindow<frmInternetCheck>(); }},
        {"the About box", answering.home(), menuItem("mnuAbout"), [] { return shownWindow<QDialog>("frmAbout"); }},
        {"the information window", answering.home(), menuItem("mnuInfo"),
         [] { return shownWindow<QDialog>("frmInfo"); }},
        {"a question", answering.home(),
         [] { messageBox(QStringLiteral("Go on?"), PromptTypes::Icon::Question, PromptTypes::Buttons::YesNo); },
         [] { return shownWindow<QMessageBox>(); }},
        {"a file dialog", answering.home(),
         [this] { ::prompt().chooseOpenFile(frame, QStringLiteral("Open"), folder.path(), QStringLiteral("*.m3u")); },
         [] { return shownWindow<QFileDialog>(); }},
        {"a message over the About box", answering.home(),
         [this] {
             // Once the About box is up.
             auto* over = new QTimer(frame);
             // Choosing About blocks until the box closes, so the message has to come from a timer
             // that runs inside the box's loop.
             QObject::connect(over, &QTimer::timeout, [over] {
                 if (!shownWindow<QDialog>("frmAbout"))
                     return;
                 // Stopped before the message opens, because the message's own loop would fire the
                 // timer again and stack up another one every 10 ms.
                 over->stop();
                 messageBox(QStringLiteral("Over it"), PromptTypes::Icon::Information);
             });
             over->start(10);
             chooseMenuItem("mnuAbout");
         },
         [] { return shownWindow<QDialog>("frmAbout") && shownWindow<QMessageBox>(); }},
        {"a pop-up menu", answering.home(),
         [this] {
             QMenu menu(frame);
             menu.addAction(QStringLiteral("Refresh"));
             windowPrompt().popupMenu(menu, frame->mapToGlobal(QPoint(40, 40)));
         },
         [] { return QApplication::activePopupWidget() != nullptr; }},
    };
    // Outlives the rounds, since the prompt setters are given its address; the scripted prompt is
    // put back at the end of each round.
    QtPrompt screens;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The version check takes its address from the settings, which sends it to the local
        // server.
        folder.write(kFrameSettings, settingsDocument(QStringLiteral("<Section name=\"Web\"><HomePageURL><![CDATA[") +
                                                      c.homePage + QStringLiteral("]]></HomePageURL></Section>")));
        open();
        // The windows the user sees, not scripted ones.
        setPrompt(&screens);
        setWindowPrompt(&screens);
        std::signal(SIGTERM, SIG_DFL);
        const auto catcher = modMain::leaveOnExitSignals(frame);
        QEventLoop programLoop;
        QObject::connect(frame, &QObject::destroyed, &programLoop, &QEventLoop::quit);
        // Stays invalid if the expected window never appears, which the isValid() check then
        // reports apart from a slow exit.
        QElapsedTimer sinceSignal;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!c.waiting())
                return;
            // Stopped first, so that the signal is raised once and the clock is not started again.
            watch.stop();
            sinceSignal.start();
            ::raise(SIGTERM);
        });
        watch.start(10);
        // Posted so that it runs inside programLoop. With the window as context, the call is
        // dropped if the window goes first.
        QTimer::singleShot(0, frame, c.open);
        // Only guards: the signal ends the loops long before.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            // Ends the check, the pop-up and the dialogs before the outer loop, as programLoop can
            // return only after the loops nested in it. The timer repeats, so a window that comes
            // up later is caught on a later turn.
            frmInternetCheck::CancelRunning();
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                    dialog->done(QDialog::Rejected);
            }
            programLoop.quit();
        });
        guard.start(20000);
        programLoop.exec();
        EXPECT_TRUE(frame.isNull());
        EXPECT_TRUE(sinceSignal.isValid());
        EXPECT_LT(sinceSignal.elapsed(), 2000);
        EXPECT_EQ(stored(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem")), QStringLiteral("ucAppInfo"));
        // Hidden top-level widgets may remain; what counts is that none is visible any more.
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || shownWindow<QWidget>() == nullptr);
        setUnattended(false);
        // Restores the script before the next open(), and before screens goes out of scope after
        // the last round.
        setPrompt(&prompt);
        setWindowPrompt(&prompt);
        QFile::remove(folder.file(kFrameSettings));
        // A failed round may leave windows or processes of closing behind, and the rows after it
        // would then fail for a reason that is not theirs.
        if (HasFailure())
            return;
    }
    EXPECT_EQ(silent.requests, 1) << "the check's wait was cancelled, not the answer awaited";
}

TEST_F(frmFrameTest, AWindowSavedOnALargerScreenComesBackWholeOnThisOne)
{
    // The area without task bars and the like. The rows are placed relative to it, so they hold on
    // a screen of any size.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const auto twips = [](int pixels) { return QString::number(pixels * 15); };
    const struct {
        const char* what;
        QRect saved;
    } cases[] = {
        {"larger than the screen, beyond its corner", QRect(room.topLeft() + QPoint(1000, 600), QSize(1920, 1080))},
        {"where no screen is", QRect(room.topLeft() - QPoint(5000, 5000), QSize(700, 450))},
        {"beyond the bottom right", QRect(room.bottomRight() + QPoint(200, 200), QSize(700, 450))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(kFrameSettings,
                     settingsDocument(QStringLiteral("<Section name=\"Size\"><Width>") + twips(c.saved.width()) +
                                      QStringLiteral("</Width><Height>") + twips(c.saved.height()) +
                                      QStringLiteral("</Height></Section><Section name=\"Pos\"><Left>") +
                                      twips(c.saved.x()) + QStringLiteral("</Left><Top>") + twips(c.saved.y()) +
                                      QStringLiteral("</Top></Section>")));
        open();
        // frameGeometry() includes the title bar and borders while size() does not, and their
        // difference is taken off the room below. With 800 by 600 free, no borders and a smaller
        // minimum, a saved 1920 by 1080 becomes 800 by 600 and 700 by 450 stays as it is.
        EXPECT_TRUE(room.contains(frame->frameGeometry()))
            << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " " << frame->frameGeometry().width()
            << "x" << frame->frameGeometry().height();
        // As large as the saved place where the screen has room for it.
        EXPECT_EQ(frame->size(), c.saved.size()
                                     .boundedTo(room.size() - (frame->frameGeometry().size() - frame->size()))
                                     .expandedTo(frame->minimumSize()));
        delete frame;
    }
}

TEST_F(frmFrameTest, HelpMenuRunsTheVersionCheckInfoAndAboutFromTheWindow)
{
    LocalServer server(httpResponse("200 OK", kGoodPage));
    folder.write(kFrameSettings, settingsDocument(QStringLiteral("<Section name=\"Web\"><HomePageURL><![CDATA[") +
                                                  server.home() + QStringLiteral("]]></HomePageURL></Section>")));
    open();
    QString url, baseUrl, version, said;
    // The prompt passes the dialog to this function, and its return value serves as the dialog's
    // result. The dialog is at hand only during the call, so its values are copied out for the
    // checks below.
    prompt.dialogs.push_back([&](QDialog& dialog) {
        auto* check = qobject_cast<frmInternetCheck*>(&dialog);
        EXPECT_NE(check, nullptr);
        if (check) {
            url = check->URL();
            baseUrl = check->BaseURL();
            version = check->Version();
            said = dialog.findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
        }
        return int(QDialog::Accepted);
    });
    chooseMenuItem("mnuCheckVersion");
    // Stops here without a request, because the next line reads the first entry of heads.
    ASSERT_EQ(server.requests, 1);
    EXPECT_EQ(LocalServer::pathOf(server.heads[0]), QByteArray("/software/twrversion.htm"));
    EXPECT_EQ(url, server.home() + QStringLiteral("/software/twrversion.htm"));
    EXPECT_EQ(baseUrl, server.home());
    // Version() gives 1.5.1, while the message below names the 1.5.2 that was found.
    EXPECT_EQ(version, QStringLiteral("1.5.1"));
    EXPECT_EQ(said, QStringLiteral("New version Tunewright 1.5.2 found."));

    // One entry for each of the two dialogs that follow; the names recorded at the end confirm
    // which ones came up and in what order.
    for (int i = 0; i < 2; ++i)
        prompt.dialogs.push_back([](QDialog&) { return int(QDialog::Accepted); });
    chooseMenuItem("mnuInfo");
    chooseMenuItem("mnuAbout");
    EXPECT_EQ(prompt.dialogNames, (QStringList{"frmInternetCheck", "frmInfo", "frmAbout"}));
    EXPECT_TRUE(prompt.unexpected.isEmpty());
}

TEST_F(frmFrameTest, APageChosenInTheWindowMenuOrWithTheMouseInTheTreeTakesTheKeys)
{
    open();
    // Gives the page a control that can take the keys. The page is its parent and deletes it.
    auto* field = new QLineEdit(tagEditor);
    field->setObjectName(QStringLiteral("txtField"));
    QApplication::setActiveWindow(frame);
    // hasFocus() is true only in the active window, so the focus checks below need the activation
    // to have happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("trvApplications"));
    // value(0) gives null when nothing matches, which the next line turns into a plain failure.
    QTreeWidgetItem* editorNode = tree->findItems(QStringLiteral("ID3v1x Tag Editor"), Qt::MatchRecursive).value(0);
    ASSERT_NE(editorNode, nullptr);

    // The tag editor's node, clicked.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(editorNode).center());
    EXPECT_TRUE(tagEditor->isVisible());
    // The focus may move a little after the page appears, so it is waited for instead of being
    // checked at once.
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));

    // Keys moving through the tree show the pages and leave the keys in the tree.
    tree->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->hasFocus(); }));
    // Up from the tag editor's node reaches the information page's node. The page changes, but the
    // keys must stay so that the user can go on through the tree.
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(tree->hasFocus());

    // Window > the tag editor's item, with the mouse.
    QAction* item = nullptr;
    // The entry is found by its caption, which is the page's title. If none matches, item stays
    // null and chooseMenuItem() fails on it.
    for (QAction* action : frame->findChild<QMenu*>(QStringLiteral("mnuWindowTop"))->actions())
        if (action->text() == QStringLiteral("ID3v1x Tag Editor"))
            item = action;
    chooseMenuItem(item);
    EXPECT_TRUE(tagEditor->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
}
