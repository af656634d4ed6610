/*
 * Starts the whole main window with its pages, drives it by clicks, keys and a signal, and checks
 * what is on show, which prompts were raised and what was left on disk. The fixture's start()
 * writes the window's settings document, builds the pages over a player API and runs CMain while a
 * ShowWatch listens for events delivered too early. The change and service managers, like the
 * mixer, are process-wide, so the fixture clears them around a test. A test that starts the
 * program several times has to end the old window and reset the service manager before it calls
 * start() again.
 */
#include "Mp3Fixture.h"
#include "MpvTestPlayer.h"
#include "OrdinaryUser.h"
#include "ScriptedLink.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "batch/ucBatch.h"
#include "batch/ucFormatEditor.h"
#include "browse/ListView.h"
#include "core/ChangeManager.h"
#include "core/ExitSignals.h"
#include "core/Prompt.h"
#include "core/ServiceManager.h"
#include "core/XMLIniFile.h"
#include "editor/ucTagEditor.h"
#include "formats/FEDSettings.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "player/ucPlayer.h"
#include "player/ucPlaylistEditor.h"
#include "shell/CMain.h"
#include "shell/FrameFunctions.h"
#include "shell/IFrame.h"
#include "shell/ModuleHost.h"
#include "shell/frmFrame.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cordwell/API.h>
#include <gtest/gtest.h>
#include <memory>
#include <platform/MemoryMixer.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

// Watches the start: every page that is shown while the main window shows its children posts an event;
// that event must wait for the window's own show to end. A nested event run inside the show delivers it
// early, and with it any deleteLater of an object the show is still walking.
class ShowWatch : public QObject {
public:
    // A probe counts as early when it arrives before the filter has seen the window's own Show. Qt
    // sends that Show after the children have been shown, so a probe posted by a page and
    // delivered from the normal event loop finds m_windowShown already true and adds nothing.
    bool event(QEvent* event) override
    {
        if (event->type() == kProbe) {
            if (!m_windowShown)
                ++deliveredInsideShow;
            return true;
        }
        return QObject::event(event);
    }
    // Sits on the application object, so it sees the events of all widgets without touching them.
    // Returning false lets the events travel on to their receivers, which the start under test
    // depends on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (qobject_cast<frmFrame*>(watched)) {
                m_windowShown = true;
            } else if (!m_windowShown && qobject_cast<IFrame*>(watched)) {
                // A page shown before the window's own Show is noted by name and posts one probe.
                // Posting, unlike sending, leaves delivery to whatever event loop runs next, and
                // that is exactly what is being measured. Qt's queue owns the new event and
                // deletes it.
                shownPages << watched->objectName();
                QCoreApplication::postEvent(this, new QEvent(kProbe));
            }
        }
        return false;
    }

    // One fixture object serves several starts within a test, so the counters and the flag must go
    // back before the next one; a flag left true would stop the filter from posting probes at all.
    void reset()
    {
        m_windowShown = false;
        shownPages.clear();
        deliveredInsideShow = 0;
    }

    // Lies above QEvent::User, the range Qt leaves to applications, so no built-in event is
    // mistaken for a probe.
    static constexpr QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 35);
    QStringList shownPages;
    int deliveredInsideShow = 0;

private:
    // Set by the first Show of the main window and kept until reset(); pages shown afterwards by
    // clicks are therefore neither recorded nor probed.
    bool m_windowShown = false;
};

// The program's own pages, with the player over a scripted link: no outside player starts.
class StartPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global instance points at a member of this fixture, so TearDown has to clear it
        // before the member is destroyed.
        Mixer::setInstance(&mixer);
        g_pChangeManager.reset();
        g_pServiceManager.reset();
        // The scripted link's program is a file that exists. The play test later points the same
        // link at a name that does not exist to get the "not found" status.
        Mp3Fixture::write(music.file("player"), std::vector<uint8_t>{0x7F, 'E', 'L', 'F'});
        link->program = QString::fromStdString(music.file("player"));
        api = std::make_unique<cordwell::API>(link);
        Mp3Fixture::Recipe tagged;
        tagged.withId3v1 = true;
        tagged.tag = {"Song", "Band", "Record", "1999", "Note", 1, 12};
        // These three files are the source of the count of 3 that tests expect from the tag
        // editor's list after F5.
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            Mp3Fixture::write(music.file(name), tagged);
    }
    void TearDown() override
    {
        setUnattended(false);
        // The pages hold a plain pointer to the API, so the window goes first, while the api
        // member is still alive. If the window has already deleted itself, the QPointer is null
        // and this does nothing.
        delete window;
        g_pServiceManager.reset();
        g_pChangeManager.reset();
        Mixer::setInstance(nullptr);
    }

    // Starts the program as main() does, with `key` saved as the page of the last close: the pages that start
    // when the window connects them are made the way main() makes them.
    void start(const QString& key, const QString& frameDocument = QString())
    {
        // A frameDocument that is not null is written as it stands, and then neither `key` nor the
        // music folder reaches the settings. The test is for null and not for empty, so an empty
        // but non-null text would be written too.
        folder.write(QStringLiteral("Settings_frmFrame.xml"),
                     !frameDocument.isNull()
                         ? frameDocument
                         : settingsDocument(
                               QStringLiteral("<Section name=\"ModulePanel\"><SelectecItem><![CDATA[") + key +
                               QStringLiteral("]]></SelectecItem></Section>"
                                              "<Section name=\"FolderBrowser\"><Path><![CDATA[") +
                               QString::fromStdString(music.path().string()) + QStringLiteral("]]></Path></Section>")));
        CMain::Options options;
        // A fixed number in place of a random one makes the start repeat in the same way.
        options.random = [] { return 0.5; };
        // The order of this list shows up again in the message about documents not written:
        // player, format editor, batch, tag editor, application info. The playlist editor is among
        // the pages but has no document in that message.
        options.pages = [this] {
            auto* playlistEditor = new ucPlaylistEditor;
            playlistEditor->setObjectName(QStringLiteral("ucPlaylistEditor"));
            auto* batch = new ucBatch(nullptr, PageStart::OnStart);
            batch->setObjectName(QStringLiteral("Batch"));
            auto* info = new ucAppInfo;
            info->setObjectName(QStringLiteral("ucAppInfo"));
            return QList<QWidget*>{playlistEditor,
                                   new ucPlayer(nullptr, api.get()),
                                   new ucFormatEditor(nullptr, PageStart::OnStart),
                                   batch,
                                   new ucTagEditor(nullptr, PageStart::OnStart),
                                   info};
        };
        watch.reset();
        // The filter covers the start alone. It comes off once CMain is gone, so clicks and closes
        // made later by the tests are not watched.
        qApp->installEventFilter(&watch);
        {
            // The startup object ends with this block while the window lives on; the tests work
            // with the window after CMain has been destroyed.
            CMain startup(options);
            ASSERT_TRUE(startup.succeeded());
            window = startup.mainWindow();
        }
        qApp->removeEventFilter(&watch);
        // A failed ASSERT here returns from start() and not from the test that called it, which is
        // why callers check HasFatalFailure() before they touch the window.
        ASSERT_FALSE(window.isNull());
    }

    QWidget* page(const QString& key) const { return window->host()->frames().Item(key).Frame(); }
    // The user's click on a node of the module tree.
    void clickNode(const QString& text) const
    {
        // Looks through all levels of the tree and insists on exactly one hit, since a second node
        // with the same text would leave open which page the click brings up.
        auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("trvApplications"));
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Scrolling comes before the rectangle is read, because the rectangle is relative to the
        // viewport and changes as the tree scrolls.
        tree->scrollToItem(found[0]);
        // The narrow tree shows the start of a long row.
        const QRect rect = tree->visualItemRect(found[0]);
        // The click goes to the middle of the row unless that lies outside the viewport. With a
        // row centre at x = 120 and a viewport 100 wide, min(120, 96) puts it at 96, still on the
        // row.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(std::min(rect.center().x(), tree->viewport()->width() - 4), rect.center().y()));
    }

    // Kept apart from the music folder, so a test can take away write access to the settings
    // without touching the songs.
    ProgramFolder folder;
    TempDir music;
    ScriptedPrompt prompt;
    MemoryMixer mixer;
    // Shared with the API made in SetUp, so a test can change the link's program between two
    // starts without building a new API.
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    std::unique_ptr<cordwell::API> api;
    ShowWatch watch;
    // Turns null by itself when the window is destroyed, which lets a test wait for the end of the
    // program and makes a later delete harmless.
    QPointer<frmFrame> window;
};

} // namespace

// Saves a page key, starts the program and expects that page and no other on show. A key that
// matches no page, as in the last row, must lead to ucAppInfo.
TEST_F(StartPage, EveryPageCanBeTheStartPage)
{
    const struct {
        const char* saved;
        const char* shown;
    } cases[] = {
        {"ucTagEditor", "ucTagEditor"}, {"ucFormatEditor", "ucFormatEditor"},
        {"ucPlayer", "ucPlayer"},       {"ucPlaylistEditor", "ucPlaylistEditor"},
        {"ucAppInfo", "ucAppInfo"},     {"ucPageOfAnOlderVersion", "ucAppInfo"},
    };
    for (const auto& c : cases) {
        const QString shown = QString::fromLatin1(c.shown);
        start(QString::fromLatin1(c.saved));
        ASSERT_FALSE(HasFatalFailure()) << c.saved;
        EXPECT_TRUE(window->isVisible()) << c.saved;
        EXPECT_EQ(window->host()->SelectedFrameKey(), shown) << c.saved;
        // Compares two truth values per page, so it fails both when the expected page is hidden
        // and when another page is visible beside it.
        for (const FrameItem& item : window->host()->frames())
            EXPECT_EQ(item.Frame()->isVisible(), item.Frame()->objectName() == shown)
                << c.saved << ": " << item.Frame()->objectName().toStdString();
        // Gives the next check its meaning: had no page been recorded, no probe would have been
        // posted and the count would be 0 whatever happened.
        EXPECT_TRUE(watch.shownPages.contains(shown)) << c.saved;
        EXPECT_EQ(watch.deliveredInsideShow, 0) << c.saved << ": events ran while the window was being shown";
        // Messages held back until the event loop runs would appear here, so the check for prompts
        // has to follow.
        QApplication::processEvents();
        EXPECT_TRUE(prompt.requests.empty()) << c.saved;
        // Takes the window down fully before the next row; start() then overwrites
        // Settings_frmFrame.xml with the next key.
        window->unload();
        delete window;
        g_pServiceManager.reset();
    }
}

TEST_F(StartPage, ASettingsFolderTheUserCannotWriteIsReportedOnceAtExitWithEachDocument)
{
    // Mode bits do not stop root, so as root the test needs to switch to another account. The
    // switch is tried out only when the process is root, because the && stops at the first false
    // operand.
    if (::geteuid() == 0 && !OrdinaryUser().acting())
        GTEST_SKIP() << "root writes into any folder and cannot act as an ordinary user here";
    start(QStringLiteral("ucAppInfo"));
    ASSERT_FALSE(HasFatalFailure());
    const QString before = folder.read(QStringLiteral("Settings_frmFrame.xml"));
    // The documents are the ordinary user's own: another user's are not read.
    if (const passwd* user = OrdinaryUser::account(); user && ::geteuid() == 0) {
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
            ASSERT_EQ(::chown(QFile::encodeName(folder.file(name)).constData(), user->pw_uid, user->pw_gid), 0);
    }
    // 0555 leaves reading and entering the folder but takes writing from everyone, so no file can
    // be created, renamed or removed in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    {
        // Root writes into any folder; an ordinary user is refused, as without root the mode alone refuses.
        const OrdinaryUser user;
        // The close, and with it the saving, runs inside the block in which the process acts as
        // the ordinary user. The folder gets its write permission back only after the block, when
        // the process is itself again.
        window->close();
    }
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
    ASSERT_EQ(prompt.requests.size(), 1u);
    const PromptRequest& message = prompt.requests.front();
    EXPECT_EQ(message.icon, PromptTypes::Icon::Critical);
    EXPECT_EQ(message.text, "The settings could not be saved in the folder '" + folder.path() +
                                "'.\r\nNot written: Settings_frmFrame.xml, Settings_ucPlayer.xml, "
                                "Settings_ucFormatEditor.xml, Settings_ucBatch.xml, Settings_ucTagEditor.xml, "
                                "Settings_ucAppInfo.xml")
        << message.text.toStdString();
    // The failed save must leave the old document whole, neither emptied nor half written.
    EXPECT_EQ(folder.read(QStringLiteral("Settings_frmFrame.xml")), before);
}

TEST_F(StartPage, TheSmallestWindowFitsASmallScreenAndAPageLargerThanItsAreaScrolls)
{
    start(QStringLiteral("ucTagEditor"));
    ASSERT_FALSE(HasFatalFailure());
    // Qt does not let a window shrink below its minimum size, so asking for 1 by 1 yields the
    // smallest window the layout permits.
    window->resize(1, 1);
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_LE(window->minimumSizeHint().height(), 768);
    EXPECT_LE(window->width(), 1024);
    EXPECT_LE(window->height(), 768);

    // The left panel keeps its width and both trees.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("picLeftPanel"))->width(), 150);
    for (const char* tree : {"trvApplications", "trvFolders"})
        EXPECT_GT(window->findChild<QWidget*>(QLatin1String(tree))->height(), 0) << tree;

    // The tag editor keeps its own smallest size; the page area scrolls it to its far edge.
    QWidget* editor = page(QStringLiteral("ucTagEditor"));
    auto* area = window->findChild<QWidget*>(QStringLiteral("scrPanel"));
    EXPECT_GE(editor->width(), editor->minimumWidth());
    EXPECT_GE(editor->height(), editor->minimumHeight());
    // Gives the editor's last pixel column in the coordinates of the page area. It is a function
    // because scrolling moves the editor: 900 pixels wide at x = 0 in an area of 600 it gives 899,
    // out of view, and after scrolling to the end it must be below 600.
    const auto rightEdge = [&] { return editor->mapTo(area, QPoint(editor->width() - 1, 0)).x(); };
    ASSERT_GE(rightEdge(), area->width()) << "the page fits; nothing to scroll";
    QScrollBar* sideways = nullptr;
    for (QScrollBar* bar : area->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal && bar->isVisible())
            sideways = bar;
    ASSERT_NE(sideways, nullptr);
    // On a scroll bar the End key jumps to the maximum, which should bring the editor's right edge
    // into view.
    QTest::keyClick(sideways, Qt::Key_End);
    EXPECT_LT(rightEdge(), area->width());
}

// A settings document that does not load leaves its defaults in force; every page works, the document is kept
// aside byte for byte before anything is written in its place, and the user is told once, when the program is
// up. Leaving writes a good document.
TEST_F(StartPage, ASettingsDocumentThatDoesNotLoadIsKeptAsideAndNeverDisablesAPage)
{
    const char* const documents[] = {"ucTagEditor", "ucFormatEditor", "ucPlayer", "ucBatch", "ucAppInfo", "frmFrame"};
    const QString whole = settingsDocument(QStringLiteral("<Section name=\"Visibility\"><EditPanelVisible>1"
                                                          "</EditPanelVisible></Section>"));
    // Three ways to fail: text that breaks off inside a closing tag, a good document cut to its
    // first half, and text that is well-formed XML but nests a Sections element where a value
    // belongs.
    const struct {
        const char* fault;
        QString text;
    } faults[] = {
        {"not well-formed", QStringLiteral("<Sections><Section name=\"Visibility\"><EditPanelVisible>0</Edit")},
        {"cut short", whole.left(whole.size() / 2)},
        {"no settings document",
         QStringLiteral("<Sections><Section name=\"Visibility\"><Sections/></Section></Sections>")},
    };
    for (const char* document : documents) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(document) + ", " + fault.fault);
            const QString name = QStringLiteral("Settings_") + QString::fromLatin1(document) + QStringLiteral(".xml");
            // The window's document is handed to start() instead of being written here, because
            // start() writes Settings_frmFrame.xml itself and would replace a broken one.
            const bool frame = qstrcmp(document, "frmFrame") == 0;
            if (!frame)
                folder.write(name, fault.text);
            // Emptied for each round, so that the single log line expected at the end belongs to
            // this fault.
            QFile::remove(basUtilities::ErrorLogFile());
            prompt.requests.clear();
            // Queued before the start, because the message comes up while the events are processed
            // further down.
            prompt.answers.push_back(PromptTypes::Answer::Ok);
            start(QStringLiteral("ucTagEditor"), frame ? fault.text : QString());
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(prompt.requests.empty()) << "told once the program is up";
            QApplication::processEvents();
            // The copy's name is the document's name with ".broken-" and a changing end, hence the
            // pattern. Exactly one match also shows that the document was not set aside twice.
            const QStringList kept = QDir(folder.path()).entryList({name + QStringLiteral(".broken-*")});
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(folder.read(kept[0]), fault.text);
            ASSERT_EQ(prompt.requests.size(), 1u);
            EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Exclamation);
            EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("'") + folder.file(name) + QLatin1Char('\'')));
            EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("It is kept as '") + folder.file(kept[0])))
                << prompt.requests[0].text.toStdString();
            prompt.requests.clear();

            // Every page shows at a click on its node, the tag editor last, with its edit panel (the default)
            // and, where the window's document kept the folder, the folder's files at F5.
            auto* editor = qobject_cast<ucTagEditor*>(page(QStringLiteral("ucTagEditor")));
            QList<QWidget*> pages;
            for (const FrameItem& item : window->host()->frames())
                if (item.Frame() != editor)
                    pages << item.Frame();
            // Comes last so that the tag editor is the page on show when the checks below look at
            // its edit panel and send F5 to its list.
            pages << editor;
            for (QWidget* shown : pages) {
                clickNode(qobject_cast<IFrame*>(shown)->AppNodeText());
                EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
            }
            EXPECT_TRUE(editor->initialized());
            // The first fault text carries EditPanelVisible 0. If values were taken from the
            // readable part of a broken document, the panel would be hidden here.
            EXPECT_TRUE(editor->IsEditPanelVisible());
            // A broken window document has no usable folder path, so in that round the list has no
            // known files to count.
            if (!frame) {
                QTest::keyClick(editor->list(), Qt::Key_F5);
                EXPECT_EQ(editor->list()->count(), 3);
            }
            auto* formats = qobject_cast<ucFormatEditor*>(page(QStringLiteral("ucFormatEditor")));
            ASSERT_TRUE(formats->tagFormats());
            EXPECT_EQ(formats->tagFormats()->Count(), 3);
            EXPECT_TRUE(prompt.requests.empty()) << prompt.requests.front().text.toStdString();

            // File > Exit.
            window->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
            // Lets the exit run to its end before the window is deleted and the documents it wrote
            // are read.
            QApplication::processEvents();
            delete window;
            g_pServiceManager.reset();
            g_pChangeManager.reset();
            // Initialize throws on a document it cannot load, so getting through it shows that
            // leaving put a good document in the place of the broken one.
            XMLIniFile written;
            EXPECT_NO_THROW(written.Initialize(folder.file(name))) << folder.read(name).toStdString();
            EXPECT_EQ(folder.read(kept[0]), fault.text);
            // Lines end in CR LF, which leaves an empty part after the last one; skipping empty
            // parts makes the size the number of entries.
            const QStringList lines = errorLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 1) << errorLogText().toStdString();
            EXPECT_TRUE(lines[0].contains(folder.file(kept[0]))) << lines[0].toStdString();
            EXPECT_TRUE(prompt.requests.empty());
            // Without removing both, the next round would find two kept copies, or a document left
            // over from this one.
            QFile::remove(folder.file(name));
            QFile::remove(folder.file(kept[0]));
        }
    }
}

// The user's own formats with one that does not load (or the document cut short): the formats that load stay in
// the list under their stored display names, one message names the format and where the document went, and
// leaving writes the list that loaded, never the built-in list over the file.
TEST_F(StartPage, AFormatThatDoesNotLoadLeavesTheUsersOwnFormatsAndTheDocumentKept)
{
    std::shared_ptr<TagFormats> builtIn;
    modTagFormat::LoadDefaultTagFormats(builtIn);
    // The user's own format is artist, title and album with " - " between them. It is stored after
    // the three built-in ones and appears as "ARTIST - TITLE - Al" once the display names are
    // applied.
    auto own = std::make_shared<TagFormat>();
    own->Add(modTagFormat::CreateArtistItem().get());
    own->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 1).get());
    own->Add(modTagFormat::CreateTitleItem().get());
    own->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 2).get());
    own->Add(modTagFormat::CreateAlbumItem().get());
    FEDSettings list;
    list.setName(QStringLiteral("ucFormatEditor"));
    list.setTitle(QStringLiteral("Format Editor"));
    list.Initialize();
    // Item() counts from 1 here, so the loop stores built-in formats 1 to 3 and the own format
    // becomes the fourth.
    for (int n = 1; n <= 3; ++n)
        list.AddTagFormat(builtIn->Item(n)->Serialize(), *builtIn->Item(n));
    list.AddTagFormat(own->Serialize(), *own);
    QString formats = list.XML();
    // The second format's state no longer loads.
    const QString state = QString::fromLatin1(builtIn->Item(2)->Save().toBase64());
    // If the state did not occur in the XML in this form, the replacement below would change
    // nothing and the test would run on a good list.
    ASSERT_TRUE(formats.contains(state));
    // Damages one format while the XML around it stays well-formed: a state of 80 characters
    // becomes its first 40 and a "!", which is not a base64 character. The other three formats are
    // untouched.
    formats.replace(state, state.left(state.size() / 2) + QStringLiteral("!"));
    const QString name = QStringLiteral("Settings_ucFormatEditor.xml");
    {
        // Stores display names for artist and title but none for album, so rows read ARTIST and
        // TITLE while album stays "Al". The block ends the document object before the file is read
        // back.
        XMLIniFile document;
        document.Initialize(folder.file(name));
        ASSERT_TRUE(document.writeSectionValue(QStringLiteral("Visibility"), QStringLiteral("Artist"),
                                               QStringLiteral("ARTIST")));
        ASSERT_TRUE(
            document.writeSectionValue(QStringLiteral("Visibility"), QStringLiteral("Title"), QStringLiteral("TITLE")));
        ASSERT_TRUE(document.writeSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), formats));
    }
    const QString original = folder.read(name);
    // Four formats were stored and the second is damaged, so the first, the third and the own one
    // remain, in their stored order.
    const QStringList loaded = {QStringLiteral("ARTIST - Al - Tr.TITLE"), QStringLiteral("ARTIST - Tr.TITLE"),
                                QStringLiteral("ARTIST - TITLE - Al")};
    // The second case loses the whole document, display names included, so its rows are the three
    // built-in formats under their short names. A text of 3000 characters would be cut to its
    // first 2000.
    const struct {
        const char* fault;
        QString text;
        QStringList rows;
        QString named;
    } cases[] = {
        {"a format that does not load among good ones", original, loaded,
         QStringLiteral("the format 'Ar - Ti' does not load")},
        {"cut short",
         original.left(original.size() * 2 / 3),
         {QStringLiteral("Ar - Al - Tr.Ti"), QStringLiteral("Ar - Ti"), QStringLiteral("Ar - Tr.Ti")},
         QStringLiteral("loadXML - Failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Written anew for each case, over the list that the exit of the case before has saved.
        folder.write(name, c.text);
        QFile::remove(basUtilities::ErrorLogFile());
        prompt.requests.clear();
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        start(QStringLiteral("ucFormatEditor"));
        ASSERT_FALSE(HasFatalFailure());
        QApplication::processEvents();
        const QStringList kept = QDir(folder.path()).entryList({name + QStringLiteral(".broken-*")});
        ASSERT_EQ(kept.size(), 1);
        ASSERT_EQ(prompt.requests.size(), 1u);
        // The message calls the damaged format 'Ar - Ti', by its short names, although the rows of
        // the list use the stored display names.
        EXPECT_TRUE(prompt.requests[0].text.contains(c.named)) << prompt.requests[0].text.toStdString();
        EXPECT_TRUE(prompt.requests[0].text.contains(folder.file(kept[0])));
        auto* editor = qobject_cast<ucFormatEditor*>(page(QStringLiteral("ucFormatEditor")));
        auto* rows = editor->findChild<QListWidget*>(QStringLiteral("lstTagFormats"));
        QStringList shown;
        // Collected in row order, so the comparison covers the order of the formats as well as
        // their names.
        for (int row = 0; row < rows->count(); ++row)
            shown << rows->item(row)->text();
        EXPECT_EQ(shown, c.rows);

        // File > Exit.
        window->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        QApplication::processEvents();
        delete window;
        g_pServiceManager.reset();
        g_pChangeManager.reset();
        EXPECT_EQ(folder.read(kept[0]), c.text);
        EXPECT_EQ(errorLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 1)
            << errorLogText().toStdString();
        // The requests were not cleared since the start, so a count still at 1 shows that leaving
        // raised no further message.
        EXPECT_EQ(prompt.requests.size(), 1u);
        XMLIniFile written;
        written.Initialize(folder.file(name));
        FEDSettings writtenList;
        ASSERT_TRUE(writtenList.LoadFromXML(
            written.getSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), QString())));
        // Both cases end with three formats: in the first those that survived the damage, in the
        // second the built-in ones.
        EXPECT_EQ(writtenList.tagFormats()->Count(), 3);
        QFile::remove(folder.file(kept[0]));
    }
}

TEST_F(StartPage, PlayOnTheTagEditorSaysPlayingOnlyWhenThePlayerPlays)
{
    const struct {
        const char* player;
        const char* status;
        const char* failure;
    } cases[] = {
        {"player", "Playing file...", ""},
        // The player page's own message is not covered by the tag editor's.
        {"no-such-player", "Unable to play song: Cordwell not found.", ""},
        // A real player whose audio output cannot open: the failure is shown, and nothing says the file plays.
        {"mpv", "", "The player could not play the file: audio output initialization failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        // Both sides are wrapped because comparing two plain char pointers would compare addresses
        // and not text.
        if (QLatin1String(c.player) == QLatin1String("mpv")) {
            cordwell::MpvLink::Options options = silentMpv(folder.path());
            // Adds mpv's --no-config, so that a configuration of the user running the tests cannot
            // supply an audio output that works.
            options.extraArguments = unopenableAudioOutput(folder.path()) + QStringList{QStringLiteral("--no-config")};
            // Replaces the API of the earlier cases. Their windows are already deleted, so no page
            // is left holding a pointer to the old one.
            api = std::make_unique<cordwell::API>(std::make_shared<cordwell::MpvLink>(options));
        } else {
            link->program = QString::fromStdString(music.file(c.player));
        }
        start(QStringLiteral("ucTagEditor"));
        ASSERT_FALSE(HasFatalFailure());
        auto* list = page(QStringLiteral("ucTagEditor"))->findChild<QTreeWidget*>(QStringLiteral("lvwData"));
        QTest::keyClick(list, Qt::Key_F5);
        // The list is filled while events run, so the test waits up to ten seconds for all three
        // files before it uses a row.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->topLevelItemCount() == 3; }, 10000));
        QTreeWidgetItem* row = list->topLevelItem(0);
        // The click selects the first file, and Alt+L then asks for it to be played.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        QTest::keyClick(list, Qt::Key_L, Qt::AltModifier);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("MSGText"))->text(), QLatin1String(c.status));
        if (*c.failure) {
            ASSERT_EQ(prompt.requests.size(), 1u);
            EXPECT_TRUE(prompt.requests.front().text.contains(QLatin1String(c.failure)))
                << prompt.requests.front().text.toStdString();
            prompt.requests.clear();
        } else {
            EXPECT_TRUE(prompt.requests.empty());
        }
        window->unload();
        delete window;
        g_pServiceManager.reset();
    }
}

TEST_F(StartPage, ASignalToEndClosesThePlayerAndKeepsTheLastChange)
{
    // The player page over a real mpv with its audio output off, the first file restored from its settings.
    auto mpv = std::make_shared<cordwell::MpvLink>(silentMpv(folder.path()));
    // The link also stays in a local variable, because the test needs to ask it for the process it
    // started.
    api = std::make_unique<cordwell::API>(mpv);
    const QString song = QString::fromStdString(music.file("a.mp3"));
    // Has to be in the folder before the start, since the player page takes its file from this
    // document.
    folder.write(QStringLiteral("Settings_ucPlayer.xml"),
                 settingsDocument(QStringLiteral("<Section name=\"General\"><FileName><![CDATA[") + song +
                                  QStringLiteral("]]></FileName></Section>")));
    start(QStringLiteral("ucPlayer"));
    ASSERT_FALSE(HasFatalFailure());
    QWidget* player = page(QStringLiteral("ucPlayer"));
    QTest::mouseClick(player->findChild<QToolButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
    ASSERT_EQ(player->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Playing"));
    // Taken while the player runs; after the exit the number is needed to show that this very
    // process is gone.
    const qint64 pid = mpv->processId();
    ASSERT_TRUE(processRunning(pid));
    // The last change before the signal: the red display.
    QTest::mouseClick(player->findChild<QWidget*>(QStringLiteral("picLedColor2")), Qt::LeftButton);

    // Must be in place before the signal is raised, as SIGTERM by default ends the process, here
    // the test program itself. The returned object is held until the end of the test.
    const auto catcher = modMain::leaveOnExitSignals(window);
    ASSERT_EQ(::raise(SIGTERM), 0);
    // The wait runs the event loop, in which the window can close and delete itself; the QPointer
    // turning null marks the end. Twenty seconds leave room for the player to shut down.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 20000));
    EXPECT_FALSE(processRunning(pid)) << "the page closes the player it started";
    XMLIniFile settings;
    // Read after the window is gone, when the page has had its chance to save. DisplayColor 1 is
    // the colour clicked just before the signal, so a change that had not been saved earlier
    // survives.
    settings.Initialize(folder.file(QStringLiteral("Settings_ucPlayer.xml")));
    EXPECT_EQ(settings.getSectionValue(QStringLiteral("General"), QStringLiteral("DisplayColor"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(settings.getSectionValue(QStringLiteral("General"), QStringLiteral("FileName"), QString()), song);
    // Ending by signal has nobody to answer, so the whole way out must pass without a question or
    // message.
    EXPECT_TRUE(prompt.requests.empty());
}
