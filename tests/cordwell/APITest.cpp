/*
 * Pins down the messages the player interface sends and what it makes of the replies, with no real
 * player involved. Fixture joins an API object to a ScriptedLink, which is told its replies and
 * failures in advance and logs the traffic in wire as short strings. Comparing the whole log makes
 * an extra, absent or misplaced message fail as much as a wrong result. Flags such as present,
 * launchStartsPlayer and answers decide whether the player is missing, fails to come up or stays
 * silent.
 */
#include "ScriptedLink.h"

#include <cordwell/API.h>
#include <cordwell/Messages.h>

#include <QDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

using Wire = std::vector<std::string>;
using cordwell::API;

// link comes before api because members are initialised in declaration order and api takes link in
// its constructor. The test keeps its own pointer to script and read the same link.
struct Fixture {
    std::shared_ptr<ScriptedLink> link = std::make_shared<ScriptedLink>();
    API api{link};
};

// One table line. call widens whatever the member returns, bool included, to 64 bits, so one
// comparison serves the whole table.
struct Row {
    const char* member;
    std::function<std::int64_t(API&)> call;
    Wire wire;
    std::int64_t result;
};

// Every player member against a running player: the messages it carries and what it makes of the reply.
TEST(APIProtocol, EachMemberSendsItsMessageAndReturnsTheReply)
{
    // Log entries read send, value, message number, while reply takes the message number first:
    // reply(105, 0, 83000) answers "send 0 105". The value thus picks between two queries on one
    // number, as with 105 and 126. FileOpenDLG clears the playlist before it posts its command,
    // and StartCordwell with a player present does no more than hide it.
    const std::vector<Row> rows = {
        {"CurPos", [](API& a) { return a.CurPos(); }, {"send 0 105"}, 83000},
        {"GetTrackLength", [](API& a) { return a.GetTrackLength(); }, {"send 1 105"}, 200},
        {"CLSPlayList", [](API& a) { return a.CLSPlayList(); }, {"send 0 101"}, 1},
        {"CordwellIsPlaying", [](API& a) { return a.CordwellIsPlaying(); }, {"send 0 104"}, 3},
        {"GetTrackSamples", [](API& a) { return a.GetTrackSamples(); }, {"send 0 126"}, 44100},
        {"GetTrackBits", [](API& a) { return a.GetTrackBits(); }, {"send 1 126"}, 128},
        {"GetPlayListLength", [](API& a) { return a.GetPlayListLength(); }, {"send 0 124"}, 7},
        {"GetCurPlayListTrack", [](API& a) { return a.GetCurPlayListTrack(); }, {"send 0 125"}, 2},
        {"SetVolume", [](API& a) { return a.SetVolume(200); }, {"send 200 122"}, 1},
        {"AboutCordwellDLG", [](API& a) { return a.AboutCordwellDLG(); }, {"post 40041"}, 1},
        {"PopUpKntMenu", [](API& a) { return a.PopUpKntMenu(); }, {"post 40043"}, 1},
        {"OpenTagEditorDLG", [](API& a) { return a.OpenTagEditorDLG(); }, {"post 40188"}, 1},
        {"JumpToTimeDLG", [](API& a) { return a.JumpToTimeDLG(); }, {"post 40193"}, 1},
        {"PrefCordwellDLG", [](API& a) { return a.PrefCordwellDLG(); }, {"post 40012"}, 1},
        {"JupToFileDLG", [](API& a) { return a.JupToFileDLG(); }, {"post 40194"}, 1},
        {"StartCordwellPlay", [](API& a) { return a.StartCordwellPlay(); }, {"post 40045"}, 1},
        {"StopCordwellPlay", [](API& a) { return a.StopCordwellPlay(); }, {"post 40047"}, 1},
        {"FileOpenDLG", [](API& a) { return a.FileOpenDLG(); }, {"send 0 101", "post 40029"}, 1},
        {"HideCordwell", [](API& a) { return a.HideCordwell(); }, {"hide"}, 0},
        {"ShowCordwell", [](API& a) { return a.ShowCordwell(); }, {"show"}, 0},
        {"StartCordwell", [](API& a) { return a.StartCordwell(); }, {"hide"}, 1},
        {"KillCordwell", [](API& a) { return a.KillCordwell(); }, {"close"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        // A fresh fixture keeps the log free of the previous member's traffic. The full set of
        // replies is scripted each time, so a member that asks the wrong query still gets an
        // answer and is caught by the log.
        Fixture f;
        f.link->reply(105, 0, 83000);
        f.link->reply(105, 1, 200);
        f.link->reply(101, 0, 1);
        f.link->reply(104, 0, 3);
        f.link->reply(126, 0, 44100);
        f.link->reply(126, 1, 128);
        f.link->reply(124, 0, 7);
        f.link->reply(125, 0, 2);
        f.link->reply(122, 200, 1);
        EXPECT_EQ(row.call(f.api), row.result);
        EXPECT_EQ(f.link->wire, row.wire);
    }
}

TEST(APIProtocol, CommandsAndVolumeReportWhatThePlayerTook)
{
    Fixture f;
    f.link->postResult = false;
    EXPECT_FALSE(f.api.StartCordwellPlay());
    EXPECT_FALSE(f.api.StopCordwellPlay());
    EXPECT_FALSE(f.api.AboutCordwellDLG());
    f.link->reply(122, 0, 0);
    EXPECT_FALSE(f.api.SetVolume(0));
    f.link->closeResult = false;
    EXPECT_EQ(f.api.KillCordwell(), 0);
}

TEST(APIProtocol, PauseOnlyWhilePlayingAndNeverResumes)
{
    struct Case {
        std::int32_t state;
        bool postResult;
        Wire wire;
        bool result;
        bool answers = true;
    };
    // State 1 needs the command, and the result is then whether the post was taken. States 0 and 3
    // succeed with nothing posted, and 2 fails, also without a post. With answers false the
    // reading of 0 proves nothing, so the command goes out anyway.
    const std::vector<Case> cases = {
        {1, true, {"send 0 104", "post 40046"}, true},
        {1, false, {"send 0 104", "post 40046"}, false},
        {0, true, {"send 0 104"}, true},
        {3, true, {"send 0 104"}, true},
        {2, true, {"send 0 104"}, false},
        // Not answering, it reads as stopped but may be playing.
        {0, true, {"send 0 104", "post 40046"}, true, false},
        {0, false, {"send 0 104", "post 40046"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Fixture f;
        f.link->reply(104, 0, c.state);
        f.link->postResult = c.postResult;
        f.link->answers = c.answers;
        EXPECT_EQ(f.api.PauseCordwellPlay(), c.result);
        EXPECT_EQ(f.link->wire, c.wire);
    }
}

TEST(APIProtocol, ForwardAndRewindOnlyWhilePlaying)
{
    // Both members ask for the state themselves, so two calls leave two "send 0 104" entries; in
    // states 0 and 3 nothing else is logged.
    for (const std::int32_t state : {1, 0, 3}) {
        SCOPED_TRACE(state);
        Fixture f;
        f.link->reply(104, 0, state);
        const bool playing = state == 1;
        EXPECT_EQ(f.api.FWDCordwell(), playing);
        EXPECT_EQ(f.api.RWDCordwell(), playing);
        const Wire expected =
            playing ? Wire{"send 0 104", "post 40060", "send 0 104", "post 40061"} : Wire{"send 0 104", "send 0 104"};
        EXPECT_EQ(f.link->wire, expected);
    }
}

TEST(APIProtocol, GoToTimeStopsAtTheEndOfTheTrack)
{
    struct Case {
        std::int32_t length;
        std::int32_t zeit;
        bool result;
    };
    // The limit is the length times 1000, end included: for 200 a position of 200000 passes and
    // 200001 doesn't. In the last row the product is 3000000000; kept in signed 32 bits it would
    // wrap to a negative limit and refuse the jump.
    const std::vector<Case> cases = {
        {200, 200000, true},
        {200, 200001, false},
        {200, 0, true},
        {0, 1, false}, // length unknown before the file opens
        // Length times 1000 exceeds 32 bits: the end still lies beyond any position.
        {3000000, std::numeric_limits<std::int32_t>::max(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zeit);
        Fixture f;
        f.link->reply(105, 1, c.length);
        EXPECT_EQ(f.api.GoToTime(c.zeit), c.result);
        Wire expected{"send 1 105"};
        if (c.result)
            expected.push_back("send " + std::to_string(c.zeit) + " 106");
        EXPECT_EQ(f.link->wire, expected);
    }
}

TEST(APIProtocol, AMissingPlayerIsStartedOnceAndThenAsked)
{
    Fixture f;
    // The first call finds no player, launches it, hides it and then sends the query. The second
    // finds it running and adds just one send.
    f.link->present = false;
    f.link->reply(105, 0, 1500);
    EXPECT_EQ(f.api.CurPos(), 1500);
    EXPECT_EQ(f.api.CurPos(), 1500);
    EXPECT_EQ(f.link->wire, (Wire{"launch /usr/bin/mpv", "hide", "send 0 105", "send 0 105"}));
}

// The link may hold back a start soon after a failed one; loading, playing and StartCordwell ask it not to.
TEST(APIProtocol, OnlyLoadingPlayingAndStartCordwellStartAfterAFailedStart)
{
    const struct {
        const char* member;
        std::function<void(API&)> call;
        const char* start;
    } rows[] = {
        {"CurPos", [](API& a) { a.CurPos(); }, "launch /usr/bin/mpv"},
        {"CordwellIsPlaying", [](API& a) { a.CordwellIsPlaying(); }, "launch /usr/bin/mpv"},
        {"StopCordwellPlay", [](API& a) { a.StopCordwellPlay(); }, "launch /usr/bin/mpv"},
        {"LoadFile", [](API& a) { EXPECT_THROW(a.LoadFile(QStringLiteral("/a.mp3")), cordwell::Error); },
         "retry /usr/bin/mpv"},
        {"StartCordwellPlay", [](API& a) { a.StartCordwellPlay(); }, "retry /usr/bin/mpv"},
        {"StartCordwell", [](API& a) { a.StartCordwell(); }, "retry /usr/bin/mpv"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        Fixture f;
        f.link->present = false;
        // The launch brings up no player, so the start fails. The first log entry then shows how
        // it was asked for: launch, or retry for a start that must not be held back.
        f.link->launchStartsPlayer = false;
        row.call(f.api);
        ASSERT_FALSE(f.link->wire.empty());
        EXPECT_EQ(f.link->wire.front(), row.start);
    }
}

// The page asks twice a tick; with no player each extra look would be one more connect attempt.
TEST(APIProtocol, AMissingPlayerIsLookedForOncePerCall)
{
    const struct {
        const char* member;
        std::function<void(API&)> call;
    } rows[] = {
        {"CurPos", [](API& a) { a.CurPos(); }},
        {"CordwellIsPlaying", [](API& a) { a.CordwellIsPlaying(); }},
        {"StopCordwellPlay", [](API& a) { a.StopCordwellPlay(); }},
        {"StartCordwellPlay", [](API& a) { a.StartCordwellPlay(); }},
        {"StartCordwell", [](API& a) { a.StartCordwell(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.member);
        Fixture f;
        f.link->present = false;
        f.link->launchStartsPlayer = false;
        row.call(f.api);
        EXPECT_EQ(f.link->looks, 1);
    }
}

TEST(APIProtocol, WithoutAPlayerProgramNothingStartsAndQueriesAnswerZero)
{
    // "0" and an empty path both stand for no program, and CordwellPfad hands either back as it
    // is. The state query answers 0 although a reply of 1 is scripted, and StartCordwell still
    // reports true with no launch made.
    for (const QString& program : {QStringLiteral("0"), QString()}) {
        SCOPED_TRACE(program.toStdString());
        Fixture f;
        f.link->present = false;
        f.link->program = program;
        f.link->reply(104, 0, 1);
        EXPECT_EQ(f.api.CordwellPfad(), program);
        EXPECT_EQ(f.api.CordwellIsPlaying(), 0);
        EXPECT_TRUE(f.api.StartCordwell());
        EXPECT_FALSE(f.api.StopCordwellPlay());
        EXPECT_EQ(f.link->launches, 0);
    }
}

TEST(APIProtocol, KillNeverStartsThePlayer)
{
    Fixture f;
    f.link->present = false;
    // An empty log shows that neither a launch nor a close went out.
    EXPECT_EQ(f.api.KillCordwell(), 0);
    EXPECT_TRUE(f.link->wire.empty());
}

TEST(APIProtocol, APlayerThatCannotStartIsTheMembersError)
{
    Fixture f;
    f.link->present = false;
    f.link->launchFails = true;
    try {
        f.api.CurPos();
        FAIL() << "no error";
    } catch (const cordwell::Error& error) {
        EXPECT_EQ(error.Number, cordwell::Error::FileNotFound);
    }
}

TEST(APIProtocol, LoadFileClearsHandsOverAnAbsolutePathAndStops)
{
    Fixture f;
    // A relative name with quotes in it: the link gets the absolute path, built from the current
    // directory, with the quotes passed through unescaped. The closing 40047 is the same command
    // StopCordwellPlay posts.
    f.api.LoadFile(QStringLiteral("music/a \"b\".mp3"));
    const std::string absolute = QDir::current().absoluteFilePath(QStringLiteral("music/a \"b\".mp3")).toStdString();
    EXPECT_EQ(f.link->wire, (Wire{"send 0 101", "add " + absolute, "post 40047"}));
}

TEST(APIProtocol, LoadFileThatThePlayerRefusesIsAnErrorAndNothingFollows)
{
    Fixture f;
    f.link->addResult = false;
    EXPECT_THROW(f.api.LoadFile(QStringLiteral("/music/a.mp3")), cordwell::Error);
    EXPECT_EQ(f.link->wire, (Wire{"send 0 101", "add /music/a.mp3"}));
}

TEST(APIProtocol, LoadFileIntoAPlaylistThatWasNotEmptiedIsAnErrorAndAddsNothing)
{
    Fixture f;
    // A reply of 0 to the clear message means old entries may remain. Adding the file would then
    // mix it with them, so the error has to come before any add.
    f.link->reply(101, 0, 0);
    EXPECT_THROW(f.api.LoadFile(QStringLiteral("/music/a.mp3")), cordwell::Error);
    EXPECT_EQ(f.link->wire, (Wire{"send 0 101"}));
}

TEST(APIProtocol, TheSharedInstanceIsOne)
{
    EXPECT_EQ(&cordwell::api(), &cordwell::api());
}

} // namespace
