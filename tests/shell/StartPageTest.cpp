#include "Mp3Fixture.h"
#include "MpvTestPlayer.h"
#include "ScriptedLink.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "batch/ucBatch.h"
#include "batch/ucFormatEditor.h"
#include "core/ChangeManager.h"
#include "core/ExitSignals.h"
#include "core/Prompt.h"
#include "core/ServiceManager.h"
#include "core/XMLIniFile.h"
#include "editor/ucTagEditor.h"
#include "player/ucPlayer.h"
#include "player/ucPlaylistEditor.h"
#include "shell/CMain.h"
#include "shell/FrameFunctions.h"
#include "shell/IFrame.h"
#include "shell/ModuleHost.h"
#include "shell/frmFrame.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cordwell/API.h>
#include <gtest/gtest.h>
#include <memory>
#include <platform/MemoryMixer.h>

#include <csignal>

namespace {

// Watches the start: every page that is shown while the main window shows its children posts an event;
// that event must wait for the window's own show to end. A nested event run inside the show delivers it
// early, and with it any deleteLater of an object the show is still walking.
class ShowWatch : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == kProbe) {
            if (!m_windowShown)
                ++deliveredInsideShow;
            return true;
        }
        return QObject::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (qobject_cast<frmFrame*>(watched)) {
                m_windowShown = true;
            } else if (!m_windowShown && qobject_cast<IFrame*>(watched)) {
                shownPages << watched->objectName();
                QCoreApplication::postEvent(this, new QEvent(kProbe));
            }
        }
        return false;
    }

    void reset()
    {
        m_windowShown = false;
        shownPages.clear();
        deliveredInsideShow = 0;
    }

    static constexpr QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 35);
    QStringList shownPages;
    int deliveredInsideShow = 0;

private:
    bool m_windowShown = false;
};

// The program's own pages, with the player over a scripted link: no outside player starts.
class StartPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mixer::setInstance(&mixer);
        g_pChangeManager.reset();
        g_pServiceManager.reset();
        Mp3Fixture::write(music.file("player"), std::vector<uint8_t>{0x7F, 'E', 'L', 'F'});
        link->program = QString::fromStdString(music.file("player"));
        api = std::make_unique<cordwell::API>(link);
        Mp3Fixture::Recipe tagged;
        tagged.withId3v1 = true;
        tagged.tag = {"Song", "Band", "Record", "1999", "Note", 1, 12};
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            Mp3Fixture::write(music.file(name), tagged);
    }
    void TearDown() override
    {
        setUnattended(false);
        delete window;
        g_pServiceManager.reset();
        g_pChangeManager.reset();
        Mixer::setInstance(nullptr);
    }

    // Starts the program as main() does, with `key` saved as the page of the last close: the pages that start
    // when the window connects them are made the way main() makes them.
    void start(const QString& key)
    {
        folder.write(QStringLiteral("Settings_frmFrame.xml"),
                     settingsDocument(QStringLiteral("<Section name=\"ModulePanel\"><SelectecItem><![CDATA[") + key +
                                      QStringLiteral("]]></SelectecItem></Section>"
                                                     "<Section name=\"FolderBrowser\"><Path><![CDATA[") +
                                      QString::fromStdString(music.path().string()) +
                                      QStringLiteral("]]></Path></Section>")));
        CMain::Options options;
        options.random = [] { return 0.5; };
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
        qApp->installEventFilter(&watch);
        {
            CMain startup(options);
            ASSERT_TRUE(startup.succeeded());
            window = startup.mainWindow();
        }
        qApp->removeEventFilter(&watch);
        ASSERT_FALSE(window.isNull());
    }

    QWidget* page(const QString& key) const { return window->host()->frames().Item(key).Frame(); }

    ProgramFolder folder;
    TempDir music;
    ScriptedPrompt prompt;
    MemoryMixer mixer;
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    std::unique_ptr<cordwell::API> api;
    ShowWatch watch;
    QPointer<frmFrame> window;
};

} // namespace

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
        for (const FrameItem& item : window->host()->frames())
            EXPECT_EQ(item.Frame()->isVisible(), item.Frame()->objectName() == shown)
                << c.saved << ": " << item.Frame()->objectName().toStdString();
        EXPECT_TRUE(watch.shownPages.contains(shown)) << c.saved;
        EXPECT_EQ(watch.deliveredInsideShow, 0) << c.saved << ": events ran while the window was being shown";
        QApplication::processEvents();
        EXPECT_TRUE(prompt.requests.empty()) << c.saved;
        window->unload();
        delete window;
        g_pServiceManager.reset();
    }
}

TEST_F(StartPage, PlayOnTheTagEditorSaysPlayingOnlyWhenThePlayerPlays)
{
    const struct {
        const char* player;
        const char* status;
    } cases[] = {
        {"player", "Playing file..."},
        // The player page's own message is not covered by the tag editor's.
        {"no-such-player", "Unable to play song: Cordwell not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        link->program = QString::fromStdString(music.file(c.player));
        start(QStringLiteral("ucTagEditor"));
        ASSERT_FALSE(HasFatalFailure());
        auto* list = page(QStringLiteral("ucTagEditor"))->findChild<QTreeWidget*>(QStringLiteral("lvwData"));
        QTest::keyClick(list, Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->topLevelItemCount() == 3; }, 10000));
        QTreeWidgetItem* row = list->topLevelItem(0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        QTest::keyClick(list, Qt::Key_L, Qt::AltModifier);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("MSGText"))->text(), QLatin1String(c.status));
        EXPECT_TRUE(prompt.requests.empty());
        window->unload();
        delete window;
        g_pServiceManager.reset();
    }
}

TEST_F(StartPage, ASignalToEndClosesThePlayerAndKeepsTheLastChange)
{
    // The player page over a real mpv with its audio output off, the first file restored from its settings.
    auto mpv = std::make_shared<cordwell::MpvLink>(silentMpv(folder.path()));
    api = std::make_unique<cordwell::API>(mpv);
    const QString song = QString::fromStdString(music.file("a.mp3"));
    folder.write(QStringLiteral("Settings_ucPlayer.xml"),
                 settingsDocument(QStringLiteral("<Section name=\"General\"><FileName><![CDATA[") + song +
                                  QStringLiteral("]]></FileName></Section>")));
    start(QStringLiteral("ucPlayer"));
    ASSERT_FALSE(HasFatalFailure());
    QWidget* player = page(QStringLiteral("ucPlayer"));
    QTest::mouseClick(player->findChild<QToolButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
    ASSERT_EQ(player->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Playing"));
    const qint64 pid = mpv->processId();
    ASSERT_TRUE(processRunning(pid));
    // The last change before the signal: the red display.
    QTest::mouseClick(player->findChild<QWidget*>(QStringLiteral("picLedColor2")), Qt::LeftButton);

    const auto catcher = modMain::leaveOnExitSignals(window);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isNull(); }, 20000));
    EXPECT_FALSE(processRunning(pid)) << "the page closes the player it started";
    XMLIniFile settings;
    settings.Initialize(folder.file(QStringLiteral("Settings_ucPlayer.xml")));
    EXPECT_EQ(settings.getSectionValue(QStringLiteral("General"), QStringLiteral("DisplayColor"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(settings.getSectionValue(QStringLiteral("General"), QStringLiteral("FileName"), QString()), song);
    EXPECT_TRUE(prompt.requests.empty());
}
