#include "MpvTestPlayer.h"
#include "MpvWatcher.h"
#include "PlayerPageFixture.h"

#include "core/XMLIniFile.h"
#include "player/ucLED.h"
#include "player/ucMasterVolume.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cordwell/MpvLink.h>

#include <csignal>
#include <sys/types.h>

namespace {

// The page over a real mpv with its audio output off, in a private socket folder.
class MpvPlayerPage : public PlayerPage {
protected:
    void SetUp() override
    {
        PlayerPage::SetUp();
        const cordwell::MpvLink::Options options = silentMpv(folder());
        ASSERT_FALSE(options.program.isEmpty()) << "mpv is missing; scripts/install-deps installs it";
        mpvLink = std::make_shared<cordwell::MpvLink>(options);
        api = std::make_unique<cordwell::API>(mpvLink);
        makePage();
    }

    void TearDown() override
    {
        page.reset();
        // The player this test started is ended by its process id.
        const qint64 pid = mpvLink ? mpvLink->processId() : 0;
        if (processRunning(pid)) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            if (!waitFor([pid] { return !processRunning(pid); }, 5000))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        EXPECT_TRUE(waitFor([pid] { return !processRunning(pid); }, 5000));
        PlayerPage::TearDown();
    }

    QString shownTime() const
    {
        QString time;
        for (int i = 1; i <= 5; ++i)
            time += page->findChild<ucLED*>(QStringLiteral("ucLED%1").arg(i))->Character();
        return time;
    }

    // Shows the page and sets it up; then a new song of `frames` frames is chosen, as the program's pages choose
    // it, and plays.
    QString playSong(const std::string& name, int frames)
    {
        page->show();
        setUpPage();
        const QString file = song(name, nullptr, frames);
        choose(file);
        return file;
    }

    // Presses Play, which fails: one message names the button and the player's reason, and nothing plays.
    void pressPlayThatFails(const QString& reason)
    {
        const std::size_t before = prompt.requests.size();
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
        ASSERT_EQ(prompt.requests.size(), before + 1);
        EXPECT_TRUE(prompt.requests.back().text.contains(
            QStringLiteral("ucPlayer::cmdPlay_Click\r\nCordwell.API - The player could not play the file: %1.")
                .arg(reason)))
            << prompt.requests.back().text.toStdString();
        EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    }

    std::shared_ptr<cordwell::MpvLink> mpvLink;
};

TEST_F(MpvPlayerPage, PlaysAFileSeesTheTimeAdvancePausesAndStops)
{
    page->show();
    setUpPage();
    EXPECT_TRUE(page->StopPlayerOnExit()) << "the page started the player and will close it";
    ASSERT_GT(mpvLink->processId(), 0);

    Mp3Fixture::Id3v1 tag;
    tag.title = "Silence";
    tag.artist = "Nobody";
    const QString file = song("silence.mp3", &tag, 400); // about ten seconds
    drop({file});
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_EQ(text("txtSongInfo"), QStringLiteral("Nobody - Silence"));
    ASSERT_TRUE(waitFor([this] { return shownTime() >= QStringLiteral("00:01"); })) << shownTime().toStdString();
    EXPECT_TRUE(waitFor([this] { return text("lblTotalTime") == QStringLiteral("00:10"); }));

    page->findChild<QToolButton*>(QStringLiteral("cmdPause"))->click();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    EXPECT_EQ(api->CordwellIsPlaying(), 3);

    page->findChild<QToolButton*>(QStringLiteral("cmdStop"))->click();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Stopped"));
    EXPECT_EQ(api->CordwellIsPlaying(), 0);

    const qint64 pid = mpvLink->processId();
    page->Terminate();
    EXPECT_TRUE(waitFor([pid] { return !processRunning(pid); }, 5000)) << "the page closes the player it started";
}

} // namespace

namespace {

TEST_F(MpvPlayerPage, PlaysTheFileRestoredFromTheSettingsWhenPlayIsPressed)
{
    const QString file = song("restored song.mp3", nullptr, 400);
    {
        XMLIniFile settings;
        settings.Initialize(path("Settings_ucPlayer.xml"));
        settings.writeSectionValue(QStringLiteral("General"), QStringLiteral("FileName"), file);
    }
    setUpPage();
    page->show();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    page->findChild<QToolButton*>(QStringLiteral("cmdPlay"))->click();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitFor([this] { return shownTime() >= QStringLiteral("00:01"); })) << shownTime().toStdString();
}

} // namespace

namespace {

TEST_F(MpvPlayerPage, APlayWhoseAudioOutputCannotOpenIsShownAsFailed)
{
    cordwell::MpvLink::Options options = silentMpv(folder());
    options.extraArguments = unopenableAudioOutput(folder()) + QStringList{QStringLiteral("--no-config")};
    mpvLink = std::make_shared<cordwell::MpvLink>(options);
    api = std::make_unique<cordwell::API>(mpvLink);
    makePage();
    page->show();
    setUpPage();
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    const QString file = song("silence.mp3", nullptr, 400);

    // Made current by a drop, the file plays through Play: the drop ends in the failure's message.
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    drop({file});
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("audio output initialization failed")))
        << prompt.requests[0].text.toStdString();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    EXPECT_FALSE(timer->isActive());

    pressPlayThatFails(QStringLiteral("audio output initialization failed"));
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(publisher.calls.contains(QStringLiteral("2 ") + file)) << publisher.calls.join(u'|').toStdString();
}

} // namespace

namespace {

TEST_F(MpvPlayerPage, AFileWhoseTextIsAPlaylistFailsAsAPlayWithThePlayersMessage)
{
    page->show();
    setUpPage();
    const QString named = song("named.mp3", nullptr, 400);
    QFile evil(path("evil.mp3"));
    ASSERT_TRUE(evil.open(QIODevice::WriteOnly));
    evil.write("#EXTM3U\n" + QFile::encodeName(named) + "\nhttp://127.0.0.1:9/leak.mp3\n");
    evil.close();

    // Chosen in the playlist editor, the file plays at once: the choice ends in the failure's message.
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    choose(evil.fileName());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(
        QStringLiteral("The player could not play the file: unrecognized file format.")))
        << prompt.requests[0].text.toStdString();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
    EXPECT_LE(api->GetPlayListLength(), 1);

    // Play tries the file again, and fails the same way.
    pressPlayThatFails(QStringLiteral("unrecognized file format"));
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
}

TEST_F(MpvPlayerPage, APlayerThatEndedIsStartedAgainAtTheNextPlayAndPlaysTheFile)
{
    // Killed and not started since, or already replaced by a fresh player that holds nothing.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "gone");
        page.reset();
        cordwell::MpvLink::Options options = silentMpv(folder());
        if (replaced)
            options.startRetryMs = 0;
        mpvLink = std::make_shared<cordwell::MpvLink>(options);
        api = std::make_unique<cordwell::API>(mpvLink);
        makePage();
        page->show();
        setUpPage();
        const QString file = song("silence.mp3", nullptr, 400);
        choose(file);
        ASSERT_EQ(text("lblStatus"), QStringLiteral("Playing"));

        const qint64 first = mpvLink->processId();
        ASSERT_EQ(::kill(static_cast<pid_t>(first), SIGKILL), 0);
        // The page's ticks see that nothing plays any more.
        ASSERT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Not playing"); }));
        if (replaced) {
            ASSERT_TRUE(waitFor([&] { return mpvLink->processId() != first && processRunning(mpvLink->processId()); }));
        }

        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
        EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
        EXPECT_NE(mpvLink->processId(), first);
        EXPECT_EQ(api->CordwellIsPlaying(), 1);
        EXPECT_EQ(api->GetPlayListLength(), 1);
        EXPECT_TRUE(waitFor([this] { return shownTime() >= QStringLiteral("00:01"); })) << shownTime().toStdString();
        EXPECT_TRUE(prompt.requests.empty());
    }
}

TEST_F(MpvPlayerPage, AFileThatPlaysToItsEndReadsAsNotPlaying)
{
    const QString file = playSong("short.mp3", 40); // about a second
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Not playing"); }));
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("3 ") + file);

    // Play plays it again.
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("2 ") + file);
    EXPECT_TRUE(prompt.requests.empty());
}

} // namespace

namespace {

// A player that does not answer for a while (a stopped process stands for a slow or hung one) has not stopped: the
// page goes on showing the file as it was, tells the tag editor nothing and loads nothing again, and the file goes
// on where it was, also when Play resumes it after a pause.
TEST_F(MpvPlayerPage, APlayerThatDoesNotAnswerForAWhileIsNotTakenForAStoppedOne)
{
    const QString file = playSong("long.mp3", 2400); // about a minute
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitFor([this] { return shownTime() >= QStringLiteral("00:01"); })) << shownTime().toStdString();
    const auto pid = static_cast<pid_t>(mpvLink->processId());
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    const auto stopFile = QStringLiteral("3 ") + file;
    publisher.calls.clear();

    // Ticks while it does not answer, and the same file chosen again meanwhile.
    std::int32_t before = api->CurPos();
    ASSERT_TRUE(stopProcess(pid));
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return ticks.count() >= 8; }, 30000));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    choose(file);
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    ::kill(pid, SIGCONT);
    std::int32_t after = 0;
    ASSERT_TRUE(waitFor([&] {
        after = api->CurPos();
        return api->CordwellAnswers();
    }));
    EXPECT_GE(after, before) << "the file went on where it was";
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
    EXPECT_FALSE(publisher.calls.contains(stopFile)) << publisher.calls.join(u'|').toStdString();

    // Play pressed after a pause while it does not answer.
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPause")), Qt::LeftButton);
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    ASSERT_EQ(api->CordwellIsPlaying(), 3);
    before = api->CurPos();
    ASSERT_TRUE(stopProcess(pid));
    auto* play = page->findChild<QToolButton*>(QStringLiteral("cmdPlay"));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(waitFor([&] { return api->CordwellIsPlaying() == 3; }));
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_GE(api->CurPos(), before) << "resumed where it was paused, not loaded again";
    EXPECT_EQ(mpvLink->processId(), pid);
    EXPECT_FALSE(publisher.calls.contains(stopFile)) << publisher.calls.join(u'|').toStdString();
    EXPECT_TRUE(prompt.requests.empty());
}

} // namespace

namespace {

TEST_F(MpvPlayerPage, ASetUpThatStartsThePlayerShowsNotPlayingAndADroppedFilePlays)
{
    // No player runs: the set-up starts one, at the volume control's level (not the player's own default).
    mixer.packed = 0x66666666u;
    page.reset();
    makePage();
    setUpPage();
    const qint64 pid = mpvLink->processId();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(page->StopPlayerOnExit()) << "the page started the player and will close it";
    page->show();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    EXPECT_TRUE(page->findChild<QToolButton*>(QStringLiteral("cmdPlay"))->isEnabled());
    MpvWatcher watcher(mpvLink->socketPath(), {QStringLiteral("volume")});
    ASSERT_TRUE(watcher.connected());
    const int level = page->findChild<ucMasterVolume*>()->VolumeValue();
    ASSERT_EQ(level, 102);
    EXPECT_TRUE(waitFor([&watcher] { return watcher.largest(QStringLiteral("volume")) > 0; }));
    EXPECT_NEAR(watcher.largest(QStringLiteral("volume")), 40.0, 0.01);

    const QString file = song("first.mp3", nullptr, 400);
    drop({file});
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    ASSERT_TRUE(waitFor([this] { return shownTime() >= QStringLiteral("00:01"); })) << shownTime().toStdString();
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
    EXPECT_EQ(mpvLink->processId(), pid) << "the player the set-up started plays the file";
}

} // namespace
