#include "MpvTestPlayer.h"
#include "MpvWatcher.h"
#include "ScriptedPeer.h"

#include <Mp3Fixture.h>
#include <ScopedEnvironment.h>
#include <TempDir.h>
#include <cordwell/API.h>
#include <cordwell/MpvLink.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <pwd.h>
#include <set>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using cordwell::API;
using cordwell::MpvLink;

// Bounded polling: the player answers in its own time.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The live processes started on this socket: the players of one test, whichever link started them.
std::vector<pid_t> playersOn(const QString& socketPath)
{
    const QByteArray argument = "--input-ipc-server=" + QFile::encodeName(socketPath);
    std::vector<pid_t> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(argument) &&
            processRunning(pid))
            pids.push_back(pid);
    }
    return pids;
}

// Play fails with the player's reason.
void expectPlayRefused(API& player, const char* reason)
{
    try {
        player.StartCordwellPlay();
        ADD_FAILURE() << "no error";
    } catch (const cordwell::Error& error) {
        EXPECT_EQ(error.Number, cordwell::Error::PlayerRefused);
        EXPECT_EQ(error.Description,
                  QStringLiteral("The player could not play the file: %1.").arg(QLatin1String(reason)));
    }
}

QString text(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

class MpvPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        options = silentMpv(text(dir.path()));
        ASSERT_FALSE(options.program.isEmpty()) << "mpv is missing; scripts/install-deps installs it";
        link = std::make_shared<MpvLink>(options);
        api = std::make_unique<API>(link);
        // About ten seconds of silence: long enough to see the position move and to seek within.
        Mp3Fixture::Recipe recipe;
        recipe.frames = 400;
        recipe.withId3v1 = true;
        recipe.tag.title = "Silence";
        Mp3Fixture::write(dir.file("silence.mp3"), recipe);
        song = QString::fromStdString(dir.file("silence.mp3"));
    }

    void TearDown() override
    {
        // Every player this test started is ended by its process id.
        const QString socket = link ? link->socketPath() : QString();
        for (const pid_t pid : playersOn(socket))
            ::kill(pid, SIGTERM);
        if (!waitUntil([&] { return playersOn(socket).empty(); }))
            for (const pid_t pid : playersOn(socket))
                ::kill(pid, SIGKILL);
        EXPECT_TRUE(waitUntil([&] { return playersOn(socket).empty(); }));
    }

    // The user's configuration folder with `conf` as its mpv.conf; the arguments of a player, its audio output off,
    // that reads it.
    QStringList userConfiguration(const QByteArray& conf)
    {
        const QString config = text(dir.path() / "config");
        EXPECT_TRUE(QDir().mkpath(config));
        QFile file(config + QStringLiteral("/mpv.conf"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(conf);
        return {QStringLiteral("--ao=null"), QStringLiteral("--config-dir=") + config};
    }

    // A stand-in player program in the test's folder.
    QString script(const char* name, const QByteArray& body)
    {
        QFile file(text(dir.path() / name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file.fileName();
    }

    TempDir dir;
    MpvLink::Options options;
    std::shared_ptr<MpvLink> link;
    std::unique_ptr<API> api;
    QString song;
};

TEST_F(MpvPlayer, StartsOnceLoadsPlaysPausesSeeksStopsAndCloses)
{
    EXPECT_EQ(api->CordwellPfad(), options.program);
    EXPECT_TRUE(api->StartCordwell());
    EXPECT_TRUE(api->StartCordwell());
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
    const auto players = playersOn(link->socketPath());
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players.front(), link->processId());

    struct stat folder {};
    ASSERT_EQ(::lstat((dir.path() / "tunewright").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    api->LoadFile(song);
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
    EXPECT_EQ(api->GetPlayListLength(), 1);

    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
    const std::int32_t start = api->CurPos();
    EXPECT_TRUE(waitUntil([&] { return api->CurPos() > start + 300; }));
    EXPECT_EQ(api->GetTrackLength(), 10);
    EXPECT_EQ(api->GetTrackSamples(), 44100);
    EXPECT_TRUE(waitUntil([&] { return api->GetTrackBits() == 128; }));
    EXPECT_EQ(api->GetCurPlayListTrack(), 0);

    EXPECT_TRUE(api->GoToTime(6000));
    EXPECT_TRUE(waitUntil([&] { return api->CurPos() >= 5500; }));
    EXPECT_FALSE(api->GoToTime(10 * 1000 + 1));
    EXPECT_TRUE(api->SetVolume(255));
    EXPECT_TRUE(api->SetVolume(0));

    EXPECT_TRUE(api->PauseCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 3);
    EXPECT_TRUE(api->PauseCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 3);
    EXPECT_FALSE(api->FWDCordwell());
    EXPECT_TRUE(api->StartCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 1);

    EXPECT_FALSE(api->AboutCordwellDLG());
    EXPECT_FALSE(api->HideCordwell());

    EXPECT_TRUE(api->StopCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
    EXPECT_EQ(api->GetPlayListLength(), 1);

    EXPECT_EQ(playersOn(link->socketPath()).size(), 1u);
    EXPECT_EQ(api->KillCordwell(), 1);
    EXPECT_TRUE(waitUntil([&] { return !processRunning(link->processId()); }));
    EXPECT_EQ(api->KillCordwell(), 0);
    EXPECT_TRUE(playersOn(link->socketPath()).empty());
}

TEST_F(MpvPlayer, ALoadedFileReplacesWhatPlayedAndPlaysWhateverItsName)
{
    // Quotes, a backslash and a line break reach the player as one JSON text, never as a command line.
    const std::string oddName = "a \"quoted\" \\ name\n.mp3";
    std::filesystem::copy_file(song.toStdString(), dir.file(oddName));
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_TRUE(waitUntil([&] { return api->CurPos() > 200; }));

    // Relative to this process's folder, not the player's.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(text(dir.path())));
    api->LoadFile(QString::fromStdString(oddName));
    QDir::setCurrent(previous);
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
    EXPECT_EQ(api->GetPlayListLength(), 1);
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
    EXPECT_TRUE(waitUntil([&] { return api->CurPos() > 200; }));
    EXPECT_EQ(playersOn(link->socketPath()).size(), 1u);
}

TEST_F(MpvPlayer, MembersCalledWhileThePlayerIsStillStartingStartNoSecondOne)
{
    // With no wait for the socket, every member finds no player yet, as a caller does in the first moments.
    options.startTimeoutMs = 0;
    auto hasty = std::make_shared<MpvLink>(options);
    API impatient(hasty);
    for (int i = 0; i < 5; ++i)
        impatient.CordwellIsPlaying();
    EXPECT_TRUE(waitUntil([&] { return hasty->exists(); }));
    EXPECT_EQ(playersOn(hasty->socketPath()), std::vector<pid_t>{static_cast<pid_t>(hasty->processId())});
}

TEST_F(MpvPlayer, APlayerThatWentAwayIsStartedAgain)
{
    EXPECT_TRUE(api->StartCordwell());
    const qint64 first = link->processId();
    ASSERT_GT(first, 0);
    ::kill(static_cast<pid_t>(first), SIGKILL);
    // Its threads close the socket a moment after the process shows as ended: wait until the link sees it.
    ASSERT_TRUE(waitUntil([&] { return !link->exists(); }));
    // Gone soon after its start, it is not started again by every member, but by loading a file.
    EXPECT_EQ(api->GetPlayListLength(), 0);
    EXPECT_EQ(link->processId(), first);
    api->LoadFile(song);
    EXPECT_NE(link->processId(), first);
    EXPECT_EQ(playersOn(link->socketPath()), std::vector<pid_t>{static_cast<pid_t>(link->processId())});
    EXPECT_EQ(api->GetPlayListLength(), 1);
}

TEST_F(MpvPlayer, APlayerThatWentAwayIsStartedAgainByAnyMemberOnceTheIntervalIsOver)
{
    options.startRetryMs = 200;
    link = std::make_shared<MpvLink>(options);
    api = std::make_unique<API>(link);
    EXPECT_TRUE(api->StartCordwell());
    const qint64 first = link->processId();
    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !link->exists(); }));
    EXPECT_TRUE(waitUntil([&] { return api->GetPlayListLength() == 0 && link->processId() != first; }));
    EXPECT_EQ(playersOn(link->socketPath()), std::vector<pid_t>{static_cast<pid_t>(link->processId())});
}

TEST_F(MpvPlayer, APlayerThatNeverOpensItsSocketIsEndedAndTheNextPlayStartsAfresh)
{
    options.program = script("hanger", "#!/usr/bin/perl\nsleep 600;\n");
    options.startTimeoutMs = 200;
    auto hanging = std::make_shared<MpvLink>(options);
    API player(hanging);
    EXPECT_FALSE(player.StartCordwellPlay());
    const qint64 first = hanging->processId();
    ASSERT_TRUE(processRunning(first));
    // Calls that are no user's request leave it be.
    EXPECT_EQ(player.CurPos(), 0);
    EXPECT_EQ(hanging->processId(), first);
    EXPECT_FALSE(player.StartCordwellPlay());
    EXPECT_NE(hanging->processId(), first);
    EXPECT_TRUE(waitUntil([&] { return !processRunning(first); }));
    EXPECT_EQ(playersOn(hanging->socketPath()), std::vector<pid_t>{static_cast<pid_t>(hanging->processId())});
}

TEST_F(MpvPlayer, APlayThePlayerGivesUpIsAnErrorThatSaysWhy)
{
    Mp3Fixture::write(dir.file("noise.mp3"), std::vector<uint8_t>(64, 0x55));
    const struct {
        const char* what;
        QString file;
        QStringList audioOutput;
        const char* reason;
    } cases[] = {
        {"a file that will not open",
         text(dir.path() / "noise.mp3"),
         {QStringLiteral("--ao=null")},
         "unrecognized file format"},
        // It opens, and playback even begins, before the player ends it.
        {"an audio output that cannot open", song, unopenableAudioOutput(text(dir.path())),
         "audio output initialization failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.extraArguments = c.audioOutput + QStringList{QStringLiteral("--no-config")};
        auto player = std::make_shared<MpvLink>(options);
        API failing(player);
        failing.LoadFile(c.file);
        expectPlayRefused(failing, c.reason);
        EXPECT_EQ(failing.CordwellIsPlaying(), 0);
        EXPECT_EQ(failing.KillCordwell(), 1);
    }
}

TEST_F(MpvPlayer, TheUsersScriptsLeaveTheFileTheOnlyEntry)
{
    // Two scripts that add the playing file twice more when it starts, as a folder's autoload does: one in
    // the scripts folder, one named in the configuration.
    const QString config = text(dir.path() / "config");
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/scripts")));
    const QByteArray grow = "mp.register_event('start-file', function()\n"
                            "  if mp.get_property_number('playlist-count') < 3 then\n"
                            "    mp.commandv('loadfile', mp.get_property('path'), 'append')\n"
                            "    mp.commandv('loadfile', mp.get_property('path'), 'append')\n"
                            "  end\n"
                            "end)\n";
    for (const QString& path : {config + QStringLiteral("/scripts/grow.lua"), config + QStringLiteral("/named.lua")}) {
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(grow);
    }
    options.extraArguments = userConfiguration("scripts=" + QFile::encodeName(config) + "/named.lua\n");
    link = std::make_shared<MpvLink>(options);
    api = std::make_unique<API>(link);

    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    // At its end a longer playlist would go on to the next entry.
    EXPECT_TRUE(api->GoToTime(api->GetTrackLength() * 1000));
    ASSERT_TRUE(waitUntil([&] { return api->CordwellIsPlaying() == 0; }, 20000));
    EXPECT_EQ(api->GetPlayListLength(), 1);
}

TEST_F(MpvPlayer, AFileWhoseTextIsAPlaylistFailsAndThePlayerOpensNothingItNames)
{
    // An address the player would fetch: a listener of the test's own.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/leak.mp3").arg(listener.serverPort());
    const struct {
        const char* what;
        QString text;
        QStringList arguments;
        const char* reason;
        int largestPlaylist;
        const char* configuration = nullptr; // the user's mpv.conf; none read without it
    } cases[] = {
        // The address first: a player that followed the entries would reach it at once.
        {"M3U", QStringLiteral("#EXTM3U\n%1\n%2\n").arg(address, song), {}, "unrecognized file format", 1},
        {"PLS",
         QStringLiteral("[playlist]\nFile1=%1\nFile2=%2\nNumberOfEntries=2\nVersion=2\n").arg(address, song),
         {},
         "unrecognized file format",
         1},
        // Told to follow what a file names all the same, the player replaces the file by the entries it names:
        // the link empties the playlist before the player goes on to them.
        {"M3U, the player following references",
         QStringLiteral("#EXTM3U\n%1\n%2\n").arg(address, song),
         {QStringLiteral("--access-references=yes"), QStringLiteral("--demuxer="),
          QStringLiteral("--demuxer-lavf-format=")},
         "it names other files",
         2},
        // A profile of the user's that applies itself, and would put back all that the command line took away.
        {"M3U, the user's own profile following references",
         QStringLiteral("#EXTM3U\n%1\n%2\n").arg(address, song),
         {},
         "unrecognized file format",
         1,
         "[follow-what-files-name]\nprofile-cond=true\ndemuxer=\ndemuxer-lavf-format=\naccess-references=yes\n"
         "stream-lavf-o=\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile evil(text(dir.path() / "evil.mp3"));
        ASSERT_TRUE(evil.open(QIODevice::WriteOnly | QIODevice::Truncate));
        evil.write(c.text.toUtf8());
        evil.close();
        MpvLink::Options told = options;
        if (c.configuration)
            told.extraArguments = userConfiguration(c.configuration);
        told.extraArguments += c.arguments;
        auto player = std::make_shared<MpvLink>(told);
        API evilPlayer(player);
        evilPlayer.LoadFile(evil.fileName());
        MpvWatcher watcher(player->socketPath(), {QStringLiteral("playlist-count")});
        ASSERT_TRUE(watcher.connected());
        expectPlayRefused(evilPlayer, c.reason);
        // Whatever the player would do with the entries it does before it rests with nothing left to play;
        // nothing may come of them at all.
        const auto connected = [&listener] {
            return listener.hasPendingConnections() || listener.waitForNewConnection(0);
        };
        EXPECT_TRUE(watcher.restsAfterAFile(connected)) << "the player did not come to rest";
        if (connected()) {
            ADD_FAILURE() << "the player connected to " << address.toStdString();
            delete listener.nextPendingConnection();
        }
        EXPECT_NE(evilPlayer.CordwellIsPlaying(), 1);
        EXPECT_LE(watcher.largest(QStringLiteral("playlist-count")), c.largestPlaylist);
        EXPECT_LE(evilPlayer.GetPlayListLength(), 1);
        EXPECT_EQ(evilPlayer.KillCordwell(), 1);
    }
}

// The names opened in the folder since the watch began, as inotify reports them.
class OpenedNames {
public:
    explicit OpenedNames(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watching = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    ~OpenedNames()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedNames(const OpenedNames&) = delete;
    OpenedNames& operator=(const OpenedNames&) = delete;

    bool watching() const { return m_watching; }

    // Every open the kernel has reported so far; the folder's own opens have no name.
    std::set<std::string> names()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    m_names.insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_names;
    }

private:
    int m_fd;
    bool m_watching = false;
    std::set<std::string> m_names;
};

TEST_F(MpvPlayer, ThePlayerOpensTheSongAloneAndNoFileBesideIt)
{
    const std::filesystem::path album = dir.path() / "album";
    std::filesystem::create_directory(album);
    Mp3Fixture::Recipe recipe;
    recipe.frames = 400;
    Mp3Fixture::write((album / "song.mp3").string(), recipe);
    const QString songInAlbum = text(album / "song.mp3");
    // Subtitles, covers and audio tracks of the song's name, each a file the player picks up by its name.
    const std::set<std::string> beside{"song.srt",   "song.en.srt", "song.ass",   "cover.jpg",
                                       "folder.png", "song.mka",    "song.en.ogg"};
    for (const std::string& name : beside) {
        QFile file(text(album / name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.ends_with(".srt") ? "1\n00:00:00,000 --> 00:00:09,000\nhello\n" : "x");
    }
    const QByteArray everything = "sub-auto=all\naudio-file-auto=all\ncover-art-auto=all\nautoload-files=yes\n"
                                  "sub-file=" +
                                  QFile::encodeName(text(album / "song.ass")) +
                                  "\ncover-art-file=" + QFile::encodeName(text(album / "cover.jpg")) + "\n";
    const struct {
        const char* what;
        QByteArray configuration; // the user's mpv.conf; none read when empty
        QStringList arguments;    // the player's, after the link's own
        bool besideOpened;
    } cases[] = {
        {"the player as the link starts it", {}, {}, false},
        {"a user's configuration that loads every file beside a song", everything, {}, false},
        // Shows that the watch sees what it looks for.
        {"a player told on its command line to load them",
         {},
         {QStringLiteral("--autoload-files=yes"), QStringLiteral("--sub-auto=exact"),
          QStringLiteral("--cover-art-auto=exact")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MpvLink::Options told = options;
        if (!c.configuration.isEmpty())
            told.extraArguments = userConfiguration(c.configuration);
        told.extraArguments += c.arguments;
        auto player = std::make_shared<MpvLink>(told);
        API songPlayer(player);
        OpenedNames opened(text(album));
        ASSERT_TRUE(opened.watching());
        songPlayer.LoadFile(songInAlbum);
        // Play returns once the player reports the song playing: whatever it loads beside it is open by then.
        ASSERT_TRUE(songPlayer.StartCordwellPlay());
        ASSERT_EQ(songPlayer.CordwellIsPlaying(), 1);
        const std::set<std::string> names = opened.names();
        EXPECT_TRUE(names.contains("song.mp3"));
        std::set<std::string> besideOpened;
        std::ranges::set_intersection(names, beside, std::inserter(besideOpened, besideOpened.end()));
        if (c.besideOpened) {
            EXPECT_TRUE(besideOpened.contains("song.srt"));
            EXPECT_TRUE(besideOpened.contains("cover.jpg"));
        } else {
            EXPECT_EQ(besideOpened, std::set<std::string>{});
        }
        EXPECT_EQ(songPlayer.KillCordwell(), 1);
        EXPECT_TRUE(waitUntil([&] { return !processRunning(player->processId()); }));
    }
}

TEST_F(MpvPlayer, AnEntryAddedBesideThePlayingFileIsNotPlayedOn)
{
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    // Another client of the socket puts a second entry after it.
    QLocalSocket other;
    other.connectToServer(link->socketPath());
    ASSERT_TRUE(other.waitForConnected(5000));
    other.write(QJsonDocument(QJsonObject{{QStringLiteral("command"),
                                           QJsonArray{QStringLiteral("loadfile"), song, QStringLiteral("append")}}})
                    .toJson(QJsonDocument::Compact) +
                '\n');
    ASSERT_TRUE(other.waitForBytesWritten(5000));
    // The next call of the link sees the longer playlist: the player stops and holds nothing.
    EXPECT_TRUE(waitUntil([&] { return api->CordwellIsPlaying() == 0; }));
    EXPECT_EQ(api->GetPlayListLength(), 0);
    // Loaded again, the file plays on its own.
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_EQ(api->GetPlayListLength(), 1);
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
}

TEST_F(MpvPlayer, LinksOfTwoNamesDriveTwoPlayersAndOneThatClosesLeavesTheOtherPlaying)
{
    // Two copies of a program, each naming its player as it names its single-instance lock.
    MpvLink::Options firstOptions = options;
    firstOptions.name = QStringLiteral("Tunewright-1111");
    MpvLink::Options secondOptions = options;
    secondOptions.name = QStringLiteral("Tunewright-2222");
    auto firstLink = std::make_shared<MpvLink>(firstOptions);
    auto secondLink = std::make_shared<MpvLink>(secondOptions);
    EXPECT_EQ(firstLink->socketPath(), text(dir.path() / "tunewright" / "Tunewright-1111.sock"));
    API first(firstLink);
    API second(secondLink);
    first.LoadFile(song);
    ASSERT_TRUE(first.StartCordwellPlay());
    second.LoadFile(song);
    ASSERT_TRUE(second.StartCordwellPlay());
    ASSERT_NE(firstLink->processId(), secondLink->processId());
    EXPECT_EQ(playersOn(firstLink->socketPath()), std::vector<pid_t>{static_cast<pid_t>(firstLink->processId())});
    EXPECT_EQ(playersOn(secondLink->socketPath()), std::vector<pid_t>{static_cast<pid_t>(secondLink->processId())});

    EXPECT_TRUE(first.PauseCordwellPlay());
    EXPECT_EQ(first.CordwellIsPlaying(), 3);
    EXPECT_EQ(second.CordwellIsPlaying(), 1);

    // The first one's exit closes its own player alone.
    EXPECT_EQ(first.KillCordwell(), 1);
    EXPECT_TRUE(waitUntil([&] { return !processRunning(firstLink->processId()); }));
    EXPECT_TRUE(processRunning(secondLink->processId()));
    EXPECT_EQ(second.CordwellIsPlaying(), 1);
    const std::int32_t at = second.CurPos();
    EXPECT_TRUE(waitUntil([&] { return second.CurPos() > at + 300; }));
}

// The helper plays the song as the program does and prints the id of the player it started (0: none).
class PlayingProcess {
public:
    PlayingProcess(const QString& runtimeFolder, const QString& song)
    {
        // A process killed by SIGSEGV leaves no core file behind.
        m_process.setChildProcessModifier([] {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        m_process.start(QStringLiteral(CORDWELL_PLAY_AND_WAIT),
                        {runtimeFolder, song, QStringLiteral("--ao=null"), QStringLiteral("--no-config")});
    }

    // The player's id once the file plays; -1 when the helper did not get so far.
    qint64 playerId()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(20000))
                return -1;
        return m_process.readLine().trimmed().toLongLong();
    }

    // Ends it by the signal; true once it has ended.
    bool end(int signal)
    {
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        return m_process.waitForFinished(20000);
    }

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

TEST_F(MpvPlayer, APlayerItStartedEndsWithTheProcessHoweverThatEnds)
{
    for (const int signal : {SIGKILL, SIGTERM, SIGSEGV}) {
        SCOPED_TRACE(::strsignal(signal));
        PlayingProcess holder(text(dir.path()), song);
        const qint64 player = holder.playerId();
        ASSERT_GT(player, 0) << holder.process().readAllStandardError().toStdString();
        ASSERT_TRUE(processRunning(player));
        // Its output is none of the program's: a pipe that reads the program's would never end.
        for (const int fd : {0, 1, 2})
            EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(player).arg(fd)),
                      QStringLiteral("/dev/null"));
        ASSERT_TRUE(holder.end(signal));
        EXPECT_TRUE(waitUntil([&] { return !processRunning(player); }, 10000));
    }
}

TEST_F(MpvPlayer, APlayerFoundRunningOutlivesTheProcessThatTookItOver)
{
    ASSERT_TRUE(api->StartCordwell());
    const qint64 ours = link->processId();
    PlayingProcess holder(text(dir.path()), song);
    ASSERT_EQ(holder.playerId(), 0) << "it started none";
    EXPECT_EQ(api->GetPlayListLength(), 1) << "it holds the other process's file";
    ASSERT_TRUE(holder.end(SIGKILL));
    EXPECT_TRUE(processRunning(ours));
    EXPECT_EQ(api->GetPlayListLength(), 1) << "it still runs and answers";
}

TEST_F(MpvPlayer, AHungPlayerIsEndedAtCloseOnlyByTheLinkThatStartedIt)
{
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    const auto pid = static_cast<pid_t>(link->processId());
    ASSERT_TRUE(stopProcess(pid));

    // Found running by another link: it is sent Quit and left as it is.
    options.queryTimeoutMs = 200;
    API taker(std::make_shared<MpvLink>(options));
    taker.KillCordwell();
    EXPECT_TRUE(processRunning(pid));

    // The link that started it does not leave it hanging.
    EXPECT_EQ(api->KillCordwell(), 1);
    EXPECT_FALSE(processRunning(pid));
}

TEST_F(MpvPlayer, TwoLinksOnOneSocketShareOnePlayer)
{
    // A second link finds the first one's player instead of starting one that would take the socket over.
    API other(std::make_shared<MpvLink>(options));
    EXPECT_TRUE(api->StartCordwell());
    EXPECT_TRUE(other.StartCordwell());
    other.LoadFile(song);
    EXPECT_EQ(api->GetPlayListLength(), 1);
    EXPECT_EQ(playersOn(link->socketPath()).size(), 1u);
}

TEST_F(MpvPlayer, AProgramThatCannotStartIsAnErrorAndNothingRuns)
{
    for (const QString& program : {text(dir.path() / "no-such-player"), QStringLiteral("mpv")}) {
        SCOPED_TRACE(program.toStdString());
        options.program = program;
        API broken(std::make_shared<MpvLink>(options));
        try {
            broken.CurPos();
            ADD_FAILURE() << "no error";
        } catch (const cordwell::Error& error) {
            EXPECT_EQ(error.Number, cordwell::Error::FileNotFound);
        }
        EXPECT_TRUE(playersOn(link->socketPath()).empty());
    }
}

TEST_F(MpvPlayer, APlayerThatDoesNotAnswerCostsATimeOutNotAHang)
{
    // Something listens on the socket but never replies: every query gives 0 once its time is up.
    options.queryTimeoutMs = 200;
    options.loadTimeoutMs = 200;
    API patient(std::make_shared<MpvLink>(options));
    ASSERT_EQ(::mkdir((dir.path() / "tunewright").c_str(), 0700), 0);
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(link->socketPath()));
    EXPECT_EQ(patient.CurPos(), 0);
    EXPECT_EQ(patient.CordwellIsPlaying(), 0);
    EXPECT_FALSE(patient.StartCordwellPlay());
    EXPECT_FALSE(patient.SetVolume(100));
    EXPECT_TRUE(playersOn(link->socketPath()).empty());
}

TEST_F(MpvPlayer, AStoppedPlayerIsWaitedForOnceAndAnswersAgainWhenItGoesOn)
{
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    const auto pid = static_cast<pid_t>(link->processId());
    ASSERT_TRUE(stopProcess(pid));
    EXPECT_EQ(api->CurPos(), 0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(api->GetTrackLength(), 0);
        EXPECT_EQ(api->CordwellIsPlaying(), 0);
    }
    EXPECT_EQ(playersOn(link->socketPath()), std::vector<pid_t>{pid}) << "a stopped player is not replaced";
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(waitUntil([&] { return api->GetTrackLength() == 10; }));
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
}

TEST_F(MpvPlayer, AStoppedPlayerStopsWhenItGoesOn)
{
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    const auto pid = static_cast<pid_t>(link->processId());
    ASSERT_TRUE(stopProcess(pid));
    EXPECT_EQ(api->CurPos(), 0);
    EXPECT_TRUE(api->StopCordwellPlay());
    ::kill(pid, SIGCONT);
    // Stop keeps the playlist: its length shows the player answering again.
    ASSERT_TRUE(waitUntil([&] { return api->GetPlayListLength() == 1; }));
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
}

TEST_F(MpvPlayer, TheSocketFolderMustBelongToThisUser)
{
    const auto folder = dir.path() / "tunewright";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // Too open: tightened to this user alone.
    EXPECT_TRUE(api->StartCordwell());
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(api->KillCordwell(), 1);
    ASSERT_TRUE(waitUntil([&] { return playersOn(link->socketPath()).empty(); }));

    // Another user's folder is never used.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs to hand the folder to another user";
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_THROW(api->StartCordwell(), cordwell::Error);
    EXPECT_TRUE(playersOn(link->socketPath()).empty());
}

TEST_F(MpvPlayer, APeerOfAnotherUserIsNotThePlayer)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs to listen as another user";
    const auto folder = dir.path() / "tunewright";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const QByteArray socketPath = QFile::encodeName(link->socketPath());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The listener's credentials are taken when it starts listening, after it gave up root.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::setgid(65534) != 0 ||
            ::setuid(65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    MpvLink wary(options);
    const bool found = listening && wary.exists();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(listening);
    EXPECT_FALSE(found);
}

// Without a runtime folder the socket lies where the program's lock goes, whatever another user made first (a
// folder or a link of theirs): not in $TMPDIR's runtime-<user>, but in the temporary folder's
// tunewright-<uid>; and when that name is theirs, below the home. Play plays, and what they made is left alone.
TEST_F(MpvPlayer, WithoutARuntimeFolderNamesAnotherUserMadeFirstDoNotSwitchPlayOff)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs to make the name as another user";
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    for (const bool runtimeName : {true, false}) {
        for (const bool asLink : {false, true}) {
            SCOPED_TRACE(std::string(runtimeName ? "runtime-<user> in TMPDIR" : "tunewright-<uid>") +
                         (asLink ? ", a link" : ", a folder"));
            const TempDir tmpdir;
            const TempDir temporary;
            const TempDir home;
            const std::string uid = std::to_string(::geteuid());
            const std::string name = runtimeName ? tmpdir.file(std::string("runtime-") + user->pw_name)
                                                 : temporary.file("tunewright-" + uid);
            if (asLink)
                ASSERT_EQ(::symlink(dir.path().c_str(), name.c_str()), 0);
            else
                ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            ASSERT_EQ(::lchown(name.c_str(), 65534, 65534), 0);
            const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", nullptr);
            const ScopedEnvironment tmp("TMPDIR", tmpdir.path().c_str());
            const ScopedEnvironment root("TUNEWRIGHT_TEST_TEMPORARY_ROOT", temporary.path().c_str());

            MpvLink::Options fallback = options;
            fallback.runtimeFolder.clear();
            fallback.home = text(home.path());
            link = std::make_shared<MpvLink>(fallback);
            api = std::make_unique<API>(link);

            api->LoadFile(song);
            ASSERT_TRUE(api->StartCordwellPlay());
            EXPECT_EQ(api->CordwellIsPlaying(), 1);
            const std::int32_t start = api->CurPos();
            EXPECT_TRUE(waitUntil([&] { return api->CurPos() > start + 300; })) << "the song plays";
            const std::string socketFolder = QFile::encodeName(QFileInfo(link->socketPath()).path()).toStdString();
            EXPECT_EQ(socketFolder,
                      runtimeName ? temporary.file("tunewright-" + uid) : home.file(".local/state/tunewright"));
            struct stat folder {};
            ASSERT_EQ(::lstat(socketFolder.c_str(), &folder), 0);
            EXPECT_TRUE(S_ISDIR(folder.st_mode));
            EXPECT_EQ(folder.st_uid, ::geteuid());
            EXPECT_EQ(folder.st_mode & 07777, 0700u);
            struct stat squatted {};
            ASSERT_EQ(::lstat(name.c_str(), &squatted), 0);
            EXPECT_EQ(squatted.st_uid, 65534u) << "left alone";
            EXPECT_EQ(api->KillCordwell(), 1);
            EXPECT_TRUE(waitUntil([&] { return playersOn(link->socketPath()).empty(); }));
        }
    }
}

// A socket path longer than the system takes fails Play at once, saying so, and starts no player.
TEST_F(MpvPlayer, ASocketPathTooLongForTheSystemFailsPlaySayingSo)
{
    MpvLink::Options longPath = options;
    const QString folderPart = options.runtimeFolder + QStringLiteral("/tunewright/");
    const int nameLength = 110 - static_cast<int>(QFile::encodeName(folderPart).size()) - 5; // ".sock"
    ASSERT_GT(nameLength, 0);
    longPath.name = QString(nameLength, QLatin1Char('n'));
    link = std::make_shared<MpvLink>(longPath);
    api = std::make_unique<API>(link);
    ASSERT_EQ(QFile::encodeName(link->socketPath()).size(), 110);

    try {
        // Loading the file starts the player: that is where Play fails.
        api->LoadFile(song);
        api->StartCordwellPlay();
        ADD_FAILURE() << "no error";
    } catch (const cordwell::Error& error) {
        EXPECT_EQ(error.Description,
                  QStringLiteral("The player's socket path \"%1\" is 110 bytes long; the system allows at most 107.")
                      .arg(link->socketPath()));
    }
    EXPECT_EQ(link->processId(), 0);
    EXPECT_EQ(api->CordwellIsPlaying(), 0);
}

} // namespace

namespace {

// A stand-in player on the link's socket.
class UnrulyPlayer : public MpvPlayer {
protected:
    void SetUp() override
    {
        MpvPlayer::SetUp();
        ASSERT_EQ(::mkdir((dir.path() / "tunewright").c_str(), 0700), 0);
        peer = std::make_unique<ScriptedPeer>(link->socketPath().toStdString());
        ASSERT_TRUE(peer->listening());
        peer->setProperty("time-pos", "12.5");
        peer->setProperty("duration", "100");
    }

    void TearDown() override
    {
        peer.reset();
        MpvPlayer::TearDown();
    }

    std::unique_ptr<ScriptedPeer> peer;
};

TEST_F(UnrulyPlayer, APlayerThatStopsAnsweringIsWaitedForOnceAndAskedAgainWhenItAnswers)
{
    API player(std::make_shared<MpvLink>(options));
    EXPECT_EQ(player.CurPos(), 12500);
    peer->setMode(ScriptedPeer::Mode::Silent);
    EXPECT_EQ(player.CurPos(), 0) << "the one time-out";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(player.CurPos(), 0);
        EXPECT_EQ(player.GetTrackLength(), 0);
        EXPECT_EQ(player.CordwellIsPlaying(), 0);
    }
    // Sixty calls while it was silent put no question to it, so none of them waited.
    EXPECT_EQ(peer->asked("time-pos"), 2);
    EXPECT_EQ(peer->asked("duration"), 0);
    // Once the player answers the probe, a call sees that answer and asks in earnest.
    peer->setMode(ScriptedPeer::Mode::Answer);
    EXPECT_TRUE(waitUntil([&] { return player.CurPos() == 12500; }));
    EXPECT_EQ(player.GetTrackLength(), 100);
    EXPECT_EQ(peer->asked("time-pos"), 3);
    EXPECT_EQ(peer->asked("duration"), 1);
    EXPECT_GE(peer->asked("idle-active"), 1);
    EXPECT_TRUE(playersOn(link->socketPath()).empty()) << "a silent player is not replaced";
}

TEST_F(UnrulyPlayer, APlayerThatAlwaysAnswersLateIsWaitedForOnceNotAtEveryCall)
{
    API player(std::make_shared<MpvLink>(options));
    // Each answer comes only once the call that asked has given up on it.
    peer->setMode(ScriptedPeer::Mode::Held);
    EXPECT_EQ(player.CurPos(), 0) << "the one time-out";
    peer->release(1);
    ASSERT_TRUE(waitUntil([&] { return peer->answers() == 1; }));
    // Its late answer is read by a later call and does not count as answering.
    EXPECT_EQ(player.CurPos(), 0);
    // Its probe is given up unanswered once its time is over: the next probe shows it.
    ASSERT_TRUE(waitUntil(
        [&] {
            player.CurPos();
            return peer->asked("idle-active") == 2;
        },
        10 * options.queryTimeoutMs));
    // That first probe's answer now comes late, and does not count either.
    peer->release(2);
    ASSERT_TRUE(waitUntil([&] { return peer->answers() == 2; }));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(player.CurPos(), 0);
        EXPECT_EQ(player.GetTrackLength(), 0);
    }
    EXPECT_EQ(peer->asked("time-pos"), 1);
    EXPECT_EQ(peer->asked("duration"), 0);
    // A probe answered in its time brings it back.
    peer->setMode(ScriptedPeer::Mode::Answer);
    EXPECT_TRUE(waitUntil([&] { return player.CurPos() == 12500; }, 10 * options.queryTimeoutMs));
    EXPECT_EQ(player.GetTrackLength(), 100);
}

TEST_F(UnrulyPlayer, APlayerThatIsNotAnsweringStillGetsStopPauseQuitAndASeekToTheStartWithoutAWait)
{
    peer->setProperty("idle-active", "false");
    peer->setProperty("pause", "false");
    API player(std::make_shared<MpvLink>(options));
    EXPECT_EQ(player.CordwellIsPlaying(), 1);
    peer->setMode(ScriptedPeer::Mode::Silent);
    EXPECT_EQ(player.CurPos(), 0) << "the one time-out";
    EXPECT_TRUE(player.StopCordwellPlay());
    EXPECT_TRUE(player.PauseCordwellPlay());
    EXPECT_TRUE(player.GoToTime(0));
    EXPECT_EQ(player.KillCordwell(), 1);
    // Each came once, and no question besides the one that timed out: nothing waited.
    EXPECT_TRUE(waitUntil([&] { return peer->commanded("quit") == 1; }));
    EXPECT_EQ(peer->commanded("stop"), 1);
    EXPECT_EQ(peer->commanded("set_property"), 1);
    EXPECT_EQ(peer->commanded("seek"), 1);
    EXPECT_EQ(peer->asked("time-pos"), 1);
    EXPECT_EQ(peer->requests(), 7);
}

TEST_F(UnrulyPlayer, ALineThatNeverEndsDropsTheConnectionAndCountsAsNotAnswering)
{
    options.probeIntervalMs = 60 * 60 * 1000;
    API player(std::make_shared<MpvLink>(options));
    peer->setMode(ScriptedPeer::Mode::EndlessLine);
    EXPECT_EQ(player.CurPos(), 0);
    EXPECT_TRUE(waitUntil([&] { return peer->closedByLink() == 1; }));
    // What was read stays within the bound, give or take the socket's own buffers.
    EXPECT_LT(peer->bytesSent(), 2 * options.maxLineBytes);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(player.CurPos(), 0);
    EXPECT_EQ(peer->requests(), 1) << "no more questions to a player that is not answering";
    EXPECT_LT(peer->bytesSent(), 2 * options.maxLineBytes);
}

// A player program that ends at once, and the processes the link started: one id each.
class QuittingPlayer : public MpvPlayer {
protected:
    void SetUp() override
    {
        MpvPlayer::SetUp();
        options.program = script("quitter", "#!/bin/sh\nexit 0\n");
    }

    std::set<qint64> starts;
};

TEST_F(QuittingPlayer, IsStartedOncePerIntervalAndOnceMoreByPlay)
{
    auto quitting = std::make_shared<MpvLink>(options);
    API player(quitting);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(player.CurPos(), 0);
        EXPECT_EQ(player.CordwellIsPlaying(), 0);
        starts.insert(quitting->processId());
    }
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_NE(*starts.begin(), 0);
    // A user's Play tries once more; what follows it waits for the interval again.
    EXPECT_FALSE(player.StartCordwellPlay());
    starts.insert(quitting->processId());
    EXPECT_EQ(starts.size(), 2u);
    for (int i = 0; i < 20; ++i) {
        player.CurPos();
        starts.insert(quitting->processId());
    }
    EXPECT_EQ(starts.size(), 2u);
}

TEST_F(QuittingPlayer, OneThatOpensItsSocketAndEndsIsStartedOncePerIntervalToo)
{
    // It takes one connection and ends.
    options.program =
        script("short-lived", "#!/usr/bin/perl\nuse IO::Socket::UNIX;\n"
                              "my ($path) = map { /^--input-ipc-server=(.+)$/ ? $1 : () } @ARGV;\n"
                              "unlink $path;\n"
                              "my $server = IO::Socket::UNIX->new(Local => $path, Listen => 1) or exit 1;\n"
                              "$server->accept;\n");
    auto shortLived = std::make_shared<MpvLink>(options);
    API player(shortLived);
    EXPECT_EQ(player.CurPos(), 0);
    const qint64 first = shortLived->processId();
    ASSERT_NE(first, 0);
    ASSERT_TRUE(waitUntil([&] { return !processRunning(first); }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(player.CurPos(), 0);
        starts.insert(shortLived->processId());
    }
    EXPECT_EQ(starts, std::set<qint64>{first});
}

TEST_F(QuittingPlayer, IsStartedAgainOnceTheIntervalIsOver)
{
    options.startRetryMs = 200;
    auto quitting = std::make_shared<MpvLink>(options);
    API player(quitting);
    player.CurPos();
    const qint64 first = quitting->processId();
    ASSERT_NE(first, 0);
    EXPECT_TRUE(waitUntil([&] {
        player.CurPos();
        return quitting->processId() != first;
    }));
}

// A real mpv that reads a configuration set against everything Play and the position rely on.
class HostileConfiguration : public MpvPlayer {
protected:
    void SetUp() override
    {
        MpvPlayer::SetUp();
        later = text(dir.path() / "later");
        options.extraArguments =
            userConfiguration("keep-open=yes\nresume-playback=yes\nsave-position-on-quit=yes\n"
                              "watch-later-directory=" +
                              QFile::encodeName(later) + "\nloop-file=inf\nloop-playlist=inf\nstart=3\n");
        useLink(options);
    }

    void useLink(const MpvLink::Options& linkOptions)
    {
        link = std::make_shared<MpvLink>(linkOptions);
        api = std::make_unique<API>(link);
    }

    void closePlayer()
    {
        const qint64 pid = link->processId();
        EXPECT_EQ(api->KillCordwell(), 1);
        ASSERT_TRUE(waitUntil([&] { return !processRunning(pid); }));
    }

    QString later;
};

TEST_F(HostileConfiguration, PlayAfterTheEndPlaysAgainFromTheStart)
{
    api->LoadFile(song);
    MpvWatcher watcher(link->socketPath());
    ASSERT_TRUE(watcher.connected());
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_LT(watcher.nextStartPosition().value_or(99), 1.0) << "no start time of the user's";
    EXPECT_TRUE(api->GoToTime(9000));
    ASSERT_TRUE(waitUntil([&] { return api->CordwellIsPlaying() == 0; })) << "the track ends and is not kept open";
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 1);
    EXPECT_LT(watcher.nextStartPosition().value_or(99), 1.0);
}

TEST_F(HostileConfiguration, AFileWithASavedPositionPlaysFromTheStart)
{
    // A player told on its command line to save the position leaves one behind for the file.
    MpvLink::Options saving = options;
    saving.extraArguments << QStringLiteral("--save-position-on-quit=yes");
    useLink(saving);
    api->LoadFile(song);
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_TRUE(api->GoToTime(6000));
    ASSERT_TRUE(waitUntil([&] { return api->CurPos() >= 5500; }));
    closePlayer();
    ASSERT_FALSE(QDir(later).entryList(QDir::Files).isEmpty());

    useLink(options);
    api->LoadFile(song);
    MpvWatcher watcher(link->socketPath());
    ASSERT_TRUE(watcher.connected());
    ASSERT_TRUE(api->StartCordwellPlay());
    EXPECT_LT(watcher.nextStartPosition().value_or(99), 1.0);
}

} // namespace

namespace {

TEST_F(MpvPlayer, AskingWhetherItPlaysWithoutAWaitStartsOnePlayerThatTheNextMembersUse)
{
    // No player runs: the ask starts one and answers "stopped", as a player just started does.
    bool started = false;
    EXPECT_EQ(api->CordwellIsPlayingOrStart(102, &started), 0);
    EXPECT_TRUE(started);
    const qint64 pid = link->processId();
    ASSERT_GT(pid, 0);

    api->LoadFile(song);
    EXPECT_TRUE(api->StartCordwellPlay());
    EXPECT_EQ(api->CordwellIsPlaying(), 1);

    // A player that answers is asked, and nothing is started.
    EXPECT_EQ(api->CordwellIsPlayingOrStart(102, &started), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(playersOn(link->socketPath()), std::vector<pid_t>{static_cast<pid_t>(pid)});
}

} // namespace
