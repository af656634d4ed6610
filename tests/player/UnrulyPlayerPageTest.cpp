#include "MpvTestPlayer.h"
#include "PlayerPageFixture.h"
#include "ScriptedPeer.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cordwell/MpvLink.h>

#include <sys/stat.h>

namespace {

// The page over the real player link, with a stand-in player on its socket that plays a 100-second track.
class UnrulyPlayerPage : public PlayerPage {
protected:
    void SetUp() override
    {
        PlayerPage::SetUp();
        cordwell::MpvLink::Options options;
        options.program = path("player");
        options.runtimeFolder = folder();
        auto mpvLink = std::make_shared<cordwell::MpvLink>(options);
        ASSERT_EQ(::mkdir((dir.path() / "tunewright").c_str(), 0700), 0);
        peer = std::make_unique<ScriptedPeer>(mpvLink->socketPath().toStdString());
        ASSERT_TRUE(peer->listening());
        for (const auto& [name, value] : {std::pair{"idle-active", "false"}, std::pair{"pause", "false"},
                                          std::pair{"time-pos", "12.0"}, std::pair{"duration", "100"}})
            peer->setProperty(name, value);
        api = std::make_unique<cordwell::API>(mpvLink);
        makePage();
    }

    void TearDown() override
    {
        page.reset();
        peer.reset();
        PlayerPage::TearDown();
    }

    std::unique_ptr<ScriptedPeer> peer;
};

TEST_F(UnrulyPlayerPage, APlayerThatStopsAnsweringCostsTheWindowOneWaitForTenTicks)
{
    setUpPage();
    page->show();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_EQ(text("lblTotalTime"), QStringLiteral("01:40"));
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    ASSERT_TRUE(timer->isActive());
    const int positions = peer->asked("time-pos");
    const int lengths = peer->asked("duration");

    peer->setMode(ScriptedPeer::Mode::Silent);
    // Ten ticks of the running timer.
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 10; }, 30000));
    // Meanwhile the page shows a zero length, and no prompt.
    EXPECT_EQ(text("lblTotalTime"), QStringLiteral("00:00"));
    EXPECT_TRUE(prompt.requests.empty());

    page->hide();
    peer->setMode(ScriptedPeer::Mode::Answer);
    ASSERT_TRUE(QTest::qWaitFor([this] { return api->CurPos() == 12000; }, 5000));
    // The ten ticks put one question to the silent player, the first, which waited its time-out; the
    // answer to it brought the player back.
    EXPECT_EQ(peer->asked("time-pos"), positions + 2);
    EXPECT_EQ(peer->asked("duration"), lengths);
    page->show();
    EXPECT_EQ(text("lblTotalTime"), QStringLiteral("01:40"));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
}

} // namespace
