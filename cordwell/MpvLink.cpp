#include "cordwell/MpvLink.h"

#include "cordwell/Error.h"
#include "cordwell/Messages.h"
#include "platform/PrivateFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace cordwell {

namespace {

const QString kSource = QStringLiteral("Cordwell.API");
// The id under which the player reports the length of its playlist.
constexpr int kPlaylistWatch = 1;

// Milliseconds of the waits, as the socket calls take them.
int remaining(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// mpv's volume, in percent, of a level 0..255.
double volumePercent(std::int32_t level)
{
    return level * 100.0 / 255.0;
}

std::int32_t toInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double floored = std::floor(value);
    if (floored >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (floored <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(floored);
}

} // namespace

MpvLink::MpvLink() : MpvLink(Options{}) {}

MpvLink::MpvLink(Options options) : m_options(std::move(options))
{
    const QString runtime = m_options.runtimeFolder.isEmpty()
                                ? QFile::decodeName(QByteArray::fromStdString(PrivateFolder::runtimeFolder()))
                                : m_options.runtimeFolder;
    // Without a usable runtime folder, the one the program's lock falls back to (privateFolder settles which).
    m_fallback = runtime.isEmpty();
    m_folder = m_fallback ? QFile::decodeName(QByteArray::fromStdString(PrivateFolder::inTemporaryFolder("tunewright")))
                          : runtime + QStringLiteral("/tunewright");
}

// A player found running is left as it was; one this link started goes with it.
MpvLink::~MpvLink()
{
    if (childRunning())
        endChild();
}

QString MpvLink::socketPath() const
{
    return m_folder + QLatin1Char('/') + (m_options.name.isEmpty() ? QStringLiteral("player") : m_options.name) +
           QStringLiteral(".sock");
}

QString MpvLink::programPath()
{
    if (!m_options.program.isEmpty())
        return m_options.program;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    return found.isEmpty() ? QStringLiteral("0") : found;
}

bool MpvLink::privateFolder(QString* why)
{
    // The socket runs programs for whoever reaches it, so its folder is this user's alone. In the temporary
    // folder another user may have made the name first: then the one below the home.
    std::string reason;
    if (!m_fallback) {
        if (!PrivateFolder::make(QFile::encodeName(m_folder).toStdString(), reason).empty())
            return true;
        *why = QFile::decodeName(QByteArray::fromStdString(reason));
        return false;
    }
    const std::string home =
        m_options.home.isEmpty() ? PrivateFolder::homeOfUser() : QFile::encodeName(m_options.home).toStdString();
    const std::string folder =
        PrivateFolder::fallbackFolder("tunewright", PrivateFolder::temporaryRoot(), home, reason);
    if (folder.empty()) {
        *why = QFile::decodeName(QByteArray::fromStdString(reason));
        return false;
    }
    m_folder = QFile::decodeName(QByteArray::fromStdString(folder));
    return true;
}

bool MpvLink::peerIsThisUser() const
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(m_socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

bool MpvLink::connectSocket()
{
    QString why;
    if (!privateFolder(&why))
        return false;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(socketPath());
    if (!socket->waitForConnected(m_options.queryTimeoutMs))
        return false;
    m_socket = std::move(socket);
    // Lines are taken whole, so the buffer is bounded instead of the line: lineTooLong() drops a full one.
    m_socket->setReadBufferSize(m_options.maxLineBytes);
    if (!peerIsThisUser()) {
        dropConnection();
        return false;
    }
    return true;
}

void MpvLink::dropConnection()
{
    if (m_socket)
        m_socket->abort();
    m_socket.reset();
    m_probe = 0;
    m_playlistWatched = false;
    m_strayEntries = false;
}

bool MpvLink::exists()
{
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState) {
        // A peer that has gone reads as end of file; without an event loop Qt would not have seen it yet.
        char byte = 0;
        const auto got = ::recv(static_cast<int>(m_socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
            return true;
        dropConnection();
    }
    return connectSocket();
}

bool MpvLink::waitForSocket(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (connectSocket())
            return true;
        if (!childRunning() || deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

void MpvLink::awaitStart()
{
    if (waitForSocket(m_options.startTimeoutMs)) {
        m_startFailed.invalidate();
        m_silent = false;
    } else {
        m_startFailed.start();
    }
}

bool MpvLink::childRunning()
{
    // Until it is reaped here its id cannot pass to another process.
    return m_process && m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(0);
}

void MpvLink::endChild()
{
    m_process->kill();
    m_process->waitForFinished(m_options.queryTimeoutMs);
}

void MpvLink::startProcess(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // Nothing of the program's own input and output: a pipe the program writes to would stay open as long
    // as the player runs.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        // A session of its own keeps a terminal's Ctrl+C for the program, which closes the player itself.
        ::setsid();
        // The player has no window: it must not outlive the program unseen, even after a SIGKILL.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have ended before that took hold; then nothing would end the player later.
        if (::getppid() != parent)
            ::_exit(127);
    });
    process->start();
    if (!process->waitForStarted())
        throw Error(Error::FileNotFound, kSource, QStringLiteral("File not found: \"%1\".").arg(program));
    m_pid = process->processId();
    m_process = std::move(process);
}

void MpvLink::launch(const QString& program, bool retry)
{
    // A player that did not come up, or went away soon after it started, is not started (or waited for)
    // at every call: each try may cost the whole start time-out, and one that exits at once would be
    // started again and again.
    const auto recent = [this](const QElapsedTimer& timer) {
        return timer.isValid() && !timer.hasExpired(m_options.startRetryMs);
    };
    if (!retry && (recent(m_startFailed) || (recent(m_started) && !childRunning())))
        return;
    // Never a second player while the first is still starting: it would take the socket over and leave
    // the first one running out of reach.
    if (childRunning()) {
        if (m_startFailed.isValid() && connectSocket()) {
            m_startFailed.invalidate();
            m_silent = false;
            return;
        }
        // One that is slow to open its socket is waited for once; later calls only look for it.
        if (!retry && m_startFailed.isValid())
            return;
        if (m_startFailed.isValid()) {
            // It had its whole start time and a user asks again: it hangs, and a fresh one is started. It never
            // opened its socket, so it holds nothing to lose; a hung one would not act on SIGTERM.
            endChild();
        } else {
            awaitStart();
            if (m_socket || childRunning())
                return;
        }
    }
    const auto fail = [this](Error error) {
        m_startFailed.start();
        throw error;
    };
    if (!QFileInfo(program).isAbsolute())
        fail(Error(Error::FileNotFound, kSource,
                   QStringLiteral("The player program \"%1\" is not an absolute path.").arg(program)));
    QString why;
    if (!privateFolder(&why))
        fail(Error(Error::FileAccess, kSource,
                   QStringLiteral("The player's folder \"%1\" cannot be used: %2.").arg(m_folder, why)));
    // The player could not open a socket at a longer path, and would only be waited for.
    const qsizetype socketBytes = QFile::encodeName(socketPath()).size();
    if (socketBytes >= qsizetype(sizeof(sockaddr_un::sun_path)))
        fail(Error(Error::FileAccess, kSource,
                   QStringLiteral("The player's socket path \"%1\" is %2 bytes long; the system allows at most %3.")
                       .arg(socketPath())
                       .arg(socketBytes)
                       .arg(sizeof(sockaddr_un::sun_path) - 1)));
    QStringList arguments{QStringLiteral("--idle=yes"),         QStringLiteral("--input-ipc-server=") + socketPath(),
                          QStringLiteral("--vid=no"),           QStringLiteral("--force-window=no"),
                          QStringLiteral("--audio-display=no"), QStringLiteral("--no-terminal"),
                          QStringLiteral("--ytdl=no")};
    // The user's configuration stays (audio output and the like), but not what would change what Play,
    // Stop and the position mean: a track that stays open at its end, a saved position, a loop, a start
    // time.
    arguments += {QStringLiteral("--keep-open=no"),
                  QStringLiteral("--resume-playback=no"),
                  QStringLiteral("--save-position-on-quit=no"),
                  QStringLiteral("--loop-file=no"),
                  QStringLiteral("--loop-playlist=no"),
                  QStringLiteral("--start=none")};
    // The user's scripts, from the scripts folder or named in the configuration, may add to the playlist
    // or act on their own; the loaded file must stay the only entry.
    arguments += {QStringLiteral("--load-scripts=no"), QStringLiteral("--scripts=")};
    // A file is played as the MP3 file it was given: a file whose text is a playlist (M3U, PLS, a list of
    // addresses, a cue sheet) or that names other files is no MP3 file and fails, instead of becoming the
    // files and addresses it names. A folder is not listed either. Nothing reaches the network, whatever a
    // file holds.
    arguments +=
        {QStringLiteral("--access-references=no"), QStringLiteral("--demuxer=lavf"),
         QStringLiteral("--demuxer-lavf-format=mp3"), QStringLiteral("--stream-lavf-o=protocol_whitelist=file")};
    // Nor does the player open the files beside it: subtitles, covers and audio tracks of the same name, or
    // those the user's configuration names.
    arguments += {QStringLiteral("--autoload-files=no"),  QStringLiteral("--sub-auto=no"),
                  QStringLiteral("--audio-file-auto=no"), QStringLiteral("--cover-art-auto=no"),
                  QStringLiteral("--sub-files="),         QStringLiteral("--audio-files="),
                  QStringLiteral("--cover-art-files="),   QStringLiteral("--external-files=")};
    // A profile of the user's configuration that applies itself on a condition would set all of this back.
    arguments += QStringLiteral("--load-auto-profiles=no");
    if (m_unawaitedVolume)
        arguments += QStringLiteral("--volume=%1").arg(volumePercent(*m_unawaitedVolume));
    arguments += m_options.extraArguments;
    try {
        startProcess(program, arguments);
    } catch (const Error& error) {
        fail(error);
    }
    m_started.start();
    if (!m_unawaitedVolume) {
        awaitStart();
        return;
    }
    // A fresh start has not failed yet: the next call that needs the player waits for it in launch().
    m_startFailed.invalidate();
    m_silent = false;
}

void MpvLink::launchUnawaited(const QString& program, std::int32_t volume)
{
    // One still starting is waited for here, as anything else that needs it would.
    if (childRunning()) {
        PlayerLink::launchUnawaited(program, volume);
        return;
    }
    m_unawaitedVolume = volume;
    const auto done = qScopeGuard([this] { m_unawaitedVolume.reset(); });
    launch(program, false);
}

void MpvLink::handleLine(const QByteArray& line, qint64 awaited, std::optional<Reply>& reply)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    if (object.contains(QStringLiteral("event"))) {
        const QString event = object.value(QStringLiteral("event")).toString();
        // An entry replaced by what it names, or a playlist grown beside the file: the player would go on to
        // files the caller never gave it.
        if ((event == QStringLiteral("end-file") &&
             object.value(QStringLiteral("reason")).toString() == QStringLiteral("redirect")) ||
            (event == QStringLiteral("property-change") &&
             object.value(QStringLiteral("id")).toInteger() == kPlaylistWatch &&
             object.value(QStringLiteral("data")).toDouble() > 1))
            m_strayEntries = true;
        if (m_watchEvents)
            m_events.append(object);
        return;
    }
    const qint64 id = object.value(QStringLiteral("request_id")).toInteger();
    // Only the answer to the probe in its time shows that the player answers again: the late answer to a
    // request that timed out comes from a player that is still too slow to be waited for.
    if (m_probe != 0 && id == m_probe) {
        m_silent = false;
        m_probe = 0;
    }
    // Replies to requests that timed out arrive late; only the awaited one counts.
    if (awaited > 0 && id == awaited)
        reply = Reply{object.value(QStringLiteral("error")).toString() == QStringLiteral("success"),
                      object.value(QStringLiteral("data"))};
}

void MpvLink::readPending()
{
    std::optional<Reply> none;
    while (m_socket && m_socket->canReadLine())
        handleLine(m_socket->readLine(), 0, none);
    lineTooLong();
}

bool MpvLink::lineTooLong()
{
    // A full buffer without a line end: the line would grow without limit. Such a peer is not answering.
    if (!m_socket || m_socket->canReadLine() || m_socket->bytesAvailable() < m_options.maxLineBytes)
        return false;
    dropConnection();
    markSilent();
    return true;
}

void MpvLink::markSilent()
{
    m_silent = true;
    m_probe = 0;
    m_probeSent.start();
}

bool MpvLink::write(const QJsonArray& command, qint64 id)
{
    const QJsonObject message{{QStringLiteral("command"), command}, {QStringLiteral("request_id"), id}};
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    if (m_socket->write(line) == line.size())
        return true;
    dropConnection();
    return false;
}

bool MpvLink::writeNow(const QJsonArray& command, qint64 id)
{
    // Nothing waits for the answer, so the line is handed to the socket here rather than at the next read.
    if (!m_socket || !write(command, id))
        return false;
    m_socket->flush();
    return true;
}

bool MpvLink::stillSilent()
{
    // Only what has already arrived is read: a player that is not answering is never waited for.
    if (m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    readPending();
    if (m_socket && m_socket->state() != QLocalSocket::ConnectedState)
        dropConnection();
    if (!m_silent)
        return false;
    // One question is kept waiting at a time. Seen unanswered after its time, it is given up, so that its
    // late answer does not count; an answer found at the first look after that time is given the benefit
    // of the doubt, since a caller that looks seldom cannot tell when it came.
    if (m_probe != 0 && m_probeSent.hasExpired(m_options.queryTimeoutMs))
        m_probe = 0;
    if (m_socket && m_probe == 0 && (!m_probeSent.isValid() || m_probeSent.hasExpired(m_options.probeIntervalMs))) {
        m_probe = ++m_nextRequest;
        m_probeSent.start();
        writeNow({QStringLiteral("get_property"), QStringLiteral("idle-active")}, m_probe);
    }
    return true;
}

std::optional<MpvLink::Reply> MpvLink::request(const QJsonArray& command)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return std::nullopt;
    if (m_silent && stillSilent())
        return std::nullopt;
    if (!m_socket)
        return std::nullopt;
    const qint64 id = ++m_nextRequest;
    const QDeadlineTimer deadline(m_options.queryTimeoutMs);
    if (!write(command, id))
        return std::nullopt;
    while (m_socket->bytesToWrite() > 0 && !deadline.hasExpired())
        if (!m_socket->waitForBytesWritten(remaining(deadline)) && m_socket->state() != QLocalSocket::ConnectedState)
            break;
    std::optional<Reply> reply;
    for (;;) {
        while (m_socket->canReadLine()) {
            handleLine(m_socket->readLine(), id, reply);
            if (reply)
                return reply;
        }
        if (m_socket->state() != QLocalSocket::ConnectedState) {
            dropConnection();
            return std::nullopt;
        }
        if (lineTooLong())
            return std::nullopt;
        if (deadline.hasExpired()) {
            // From now on the player is not waited for, until it answers a probe in time.
            markSilent();
            return std::nullopt;
        }
        m_socket->waitForReadyRead(remaining(deadline));
    }
}

bool MpvLink::succeeded(const QJsonArray& command)
{
    const auto reply = request(command);
    return reply && reply->ok;
}

bool MpvLink::order(const QJsonArray& command)
{
    // Commands are posted: a player that is not answering still gets them, without a wait, and acts on them
    // when it goes on (through the API: Stop, Pause and a seek to the start). Like a posted message, a written
    // one counts as taken.
    // Called after exists(), so the socket is there and connected.
    if (m_silent && stillSilent())
        return writeNow(command, ++m_nextRequest);
    return succeeded(command);
}

bool MpvLink::answering() const
{
    return !m_silent;
}

std::optional<QJsonValue> MpvLink::property(const QString& name)
{
    const auto reply = request({QStringLiteral("get_property"), name});
    if (!reply || !reply->ok)
        return std::nullopt;
    return reply->data;
}

void MpvLink::watchPlaylist()
{
    if (!m_playlistWatched)
        m_playlistWatched =
            succeeded({QStringLiteral("observe_property"), kPlaylistWatch, QStringLiteral("playlist-count")});
}

void MpvLink::dropStrayEntries()
{
    // What the player said since the last call is looked at first: it plays on meanwhile.
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    readPending();
    if (!m_strayEntries || !m_socket)
        return;
    // Without "keep-playlist" the whole playlist goes. What the player reported before its answer to this
    // is undone by it.
    order({QStringLiteral("stop")});
    m_strayEntries = false;
}

std::int32_t MpvLink::send(std::int32_t wParam, std::int32_t code)
{
    if (!exists())
        return 0;
    dropStrayEntries();
    if (!m_socket)
        return 0;
    const auto number = [this](const QString& name, double scale) {
        const auto value = property(name);
        return value && value->isDouble() ? toInt32(value->toDouble() * scale) : 0;
    };
    switch (code) {
    case msg::ClearPlaylist:
        // "stop" empties the whole playlist; "playlist-clear" would keep the entry that plays.
        return succeeded({QStringLiteral("stop")}) ? 1 : 0;
    case msg::IsPlaying: {
        const auto idle = property(QStringLiteral("idle-active"));
        if (!idle || idle->toBool())
            return 0;
        const auto paused = property(QStringLiteral("pause"));
        if (!paused)
            return 0;
        return paused->toBool() ? 3 : 1;
    }
    case msg::OutputTime:
        if (wParam == 0)
            return number(QStringLiteral("time-pos"), 1000);
        if (wParam == 1)
            return number(QStringLiteral("duration"), 1);
        return 0;
    case msg::JumpToTime:
        // A negative absolute seek would count from the end of the track.
        return order({QStringLiteral("seek"), std::max(0, wParam) / 1000.0, QStringLiteral("absolute+exact")}) ? 1 : 0;
    case msg::SetVolume:
        return succeeded({QStringLiteral("set_property"), QStringLiteral("volume"), volumePercent(wParam)}) ? 1 : 0;
    case msg::PlaylistLength:
        return number(QStringLiteral("playlist-count"), 1);
    case msg::PlaylistPosition:
        return number(QStringLiteral("playlist-pos"), 1);
    case msg::TrackInfo:
        if (wParam == 0)
            return number(QStringLiteral("audio-params/samplerate"), 1);
        if (wParam == 1)
            return toInt32(number(QStringLiteral("audio-bitrate"), 1) / 1000.0 + 0.5);
        return 0;
    default:
        return 0;
    }
}

bool MpvLink::play()
{
    // "pause" outlasts a file change, so a new file would start paused without this.
    if (!succeeded({QStringLiteral("set_property"), QStringLiteral("pause"), false}))
        return false;
    watchPlaylist();
    const auto idle = property(QStringLiteral("idle-active"));
    if (!idle)
        return false;
    if (!idle->toBool())
        return true;
    readPending();
    m_events.clear();
    m_watchEvents = true;
    std::optional<bool> playing = false;
    {
        const auto stopWatching = qScopeGuard([this] {
            m_watchEvents = false;
            m_events.clear();
        });
        if (succeeded({QStringLiteral("playlist-play-index"), 0}))
            playing = awaitPlayback();
    }
    if (playing)
        return *playing;
    const auto stillIdle = property(QStringLiteral("idle-active"));
    return stillIdle && !stillIdle->toBool();
}

std::optional<bool> MpvLink::awaitPlayback()
{
    // The file plays once it is open and so is the audio output. An output that cannot open ends the file
    // with an error right after its load, and only after playback has (silently) begun.
    const QDeadlineTimer deadline(m_options.loadTimeoutMs);
    while (m_socket) {
        readPending();
        if (m_strayEntries) {
            dropStrayEntries();
            throw Error(Error::PlayerRefused, kSource,
                        QStringLiteral("The player could not play the file: it names other files."));
        }
        bool loaded = false;
        bool begun = false;
        std::optional<QJsonObject> ended;
        // What came before the file started belongs to what played before it.
        bool fromStart = false;
        for (const QJsonObject& event : std::as_const(m_events)) {
            const QString name = event.value(QStringLiteral("event")).toString();
            if (name == QStringLiteral("start-file")) {
                fromStart = true;
                loaded = begun = false;
                ended.reset();
            } else if (!fromStart) {
                continue;
            } else if (name == QStringLiteral("file-loaded")) {
                loaded = true;
            } else if (name == QStringLiteral("playback-restart")) {
                begun = loaded;
            } else if (name == QStringLiteral("end-file")) {
                ended = event;
            }
        }
        if (ended) {
            if (ended->value(QStringLiteral("reason")).toString() == QStringLiteral("error")) {
                QString why = ended->value(QStringLiteral("file_error")).toString();
                if (why.isEmpty())
                    why = QStringLiteral("error");
                throw Error(Error::PlayerRefused, kSource,
                            QStringLiteral("The player could not play the file: %1.").arg(why));
            }
            // Played to its end already, or stopped by another client; before its load it never played.
            return loaded;
        }
        const qsizetype seen = m_events.size();
        if (begun && audioOutputOpen())
            return true;
        if (!m_socket || deadline.hasExpired() || m_socket->state() != QLocalSocket::ConnectedState)
            break;
        // Lines the question above read along with its answer, the file's end among them, are looked at
        // before any wait: nothing more may come.
        if (m_events.size() == seen && !m_socket->canReadLine())
            m_socket->waitForReadyRead(remaining(deadline));
    }
    return std::nullopt;
}

bool MpvLink::audioOutputOpen()
{
    const auto output = property(QStringLiteral("current-ao"));
    return output && output->isString() && !output->toString().isEmpty();
}

bool MpvLink::post(std::int32_t commandId)
{
    if (!exists())
        return false;
    dropStrayEntries();
    if (!m_socket)
        return false;
    switch (commandId) {
    case msg::Play:
        return play();
    case msg::Pause:
        return order({QStringLiteral("set_property"), QStringLiteral("pause"), true});
    case msg::Stop:
        return order({QStringLiteral("stop"), QStringLiteral("keep-playlist")});
    case msg::Forward:
        return order({QStringLiteral("seek"), 5, QStringLiteral("relative")});
    case msg::Rewind:
        return order({QStringLiteral("seek"), -5, QStringLiteral("relative")});
    default:
        // Dialogs, menus and the player's own tag editor: mpv has none of them.
        return false;
    }
}

bool MpvLink::close()
{
    if (!exists())
        return false;
    bool taken = false;
    if (m_silent && stillSilent()) {
        // It quits when it goes on: the line is written, and dropping the connection does not take it back.
        if (writeNow({QStringLiteral("quit")}, ++m_nextRequest))
            taken = m_socket->bytesToWrite() == 0;
    } else {
        const auto reply = request({QStringLiteral("quit")});
        // The player may close the socket before it answers; that too means it took the message.
        taken = reply ? reply->ok : !m_socket;
    }
    dropConnection();
    // One this link started is not left running because it hangs: what does not quit in time is ended.
    if (childRunning() && !m_process->waitForFinished(m_options.quitTimeoutMs)) {
        endChild();
        taken = !childRunning();
    }
    return taken;
}

bool MpvLink::addFile(const QString& absolutePath)
{
    // Only absolute paths: a relative one would resolve in the player's folder, and "proto://" would be a URL.
    if (!absolutePath.startsWith(QLatin1Char('/')) || !exists())
        return false;
    return succeeded({QStringLiteral("loadfile"), absolutePath, QStringLiteral("append")});
}

void MpvLink::hide() {}

void MpvLink::show() {}

} // namespace cordwell
