#pragma once

#include "cordwell/Export.h"
#include "cordwell/PlayerLink.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalSocket;
class QProcess;

namespace cordwell {

// The player protocol carried to mpv's JSON IPC. The socket lives in a private folder (mode 0700) of the
// per-user runtime folder, or without one in a private folder of the temporary folder (below the home when
// another user holds that name, as for the program's lock), and is spoken to only when its peer is this user. At most
// one player is started; every wait is bounded, so a hung player costs one time-out, never a frozen caller: after it
// the player counts as not answering and every query fails at once until it answers a probe in time, while commands are
// still written, unanswered: through the API, Stop, Pause, Quit and a seek to the start (the others depend on a query,
// which then reads 0). Every read is bounded too. The player reads the user's configuration, but the options that
// playback relies on are passed, the user's scripts are not run, and profiles that would apply themselves on a
// condition are not applied. A file is played as the one MP3 file it was given, or fails: the player follows nothing a
// file names and opens no network address, and an entry that appears beside it anyhow is not played on. A player this
// link started ends with the process that started it, however that ends; one it found running is left to run.
class CORDWELL_EXPORT MpvLink : public PlayerLink {
public:
    struct Options {
        QString program;            // empty: mpv found on the PATH
        QStringList extraArguments; // appended to the player's command line
        QString runtimeFolder;      // empty: the per-user runtime folder, or a private temporary one
        QString home;               // empty: the user's home, for the folder there when others hold the temporary one
        QString name;               // of the socket there, one player for each name; empty: "player"
        int startTimeoutMs = 3000;  // for the socket of a just-started player
        int queryTimeoutMs = 1000;  // for each answer
        int loadTimeoutMs = 2000;   // for a file to open after play
        int quitTimeoutMs = 2000;   // for a player this link started to end after Quit
        int startRetryMs = 10000;   // no new start for this long after one that failed, unless retried
        int probeIntervalMs = 1000; // at most one question this often to a player that is not answering
        qint64 maxLineBytes = 4 * 1024 * 1024; // a longer line from the player drops the connection
    };

    MpvLink();
    explicit MpvLink(Options options);
    ~MpvLink() override;
    MpvLink(const MpvLink&) = delete;
    MpvLink& operator=(const MpvLink&) = delete;

    QString programPath() override;
    bool exists() override;
    void launch(const QString& program, bool retry) override;
    void launchUnawaited(const QString& program, std::int32_t volume) override;
    std::int32_t send(std::int32_t wParam, std::int32_t code) override;
    bool post(std::int32_t commandId) override;
    bool close() override;
    bool addFile(const QString& absolutePath) override;
    void hide() override;
    void show() override;
    bool answering() const override;

    // The socket's path.
    QString socketPath() const;
    // The process id of the player this link started last, 0 when it started none.
    qint64 processId() const { return m_pid; }

private:
    struct Reply {
        bool ok = false;
        QJsonValue data;
    };

    // Makes and checks the socket's folder; false with `why` set when it cannot be had.
    bool privateFolder(QString* why);
    bool connectSocket();
    void dropConnection();
    bool peerIsThisUser() const;
    bool waitForSocket(int timeoutMs);
    void awaitStart();
    void startProcess(const QString& program, const QStringList& arguments);
    // The player this link started has not ended; its id is still this process's child.
    bool childRunning();
    // Ends that player by its id and waits a bounded time for it.
    void endChild();
    bool stillSilent();
    bool lineTooLong();
    // From now on queries fail at once and a probe is put now and then.
    void markSilent();
    bool write(const QJsonArray& command, qint64 id);
    bool writeNow(const QJsonArray& command, qint64 id);
    std::optional<Reply> request(const QJsonArray& command);
    bool succeeded(const QJsonArray& command);
    bool order(const QJsonArray& command);
    std::optional<QJsonValue> property(const QString& name);
    void readPending();
    void handleLine(const QByteArray& line, qint64 awaited, std::optional<Reply>& reply);
    bool play();
    // Follows the length of the playlist from now on, on this connection.
    void watchPlaylist();
    // Stops the player and empties its playlist when it has held more than the one file since the last look.
    void dropStrayEntries();
    // Watches the file that play() started until it plays, ends or the load time is over. Throws when the
    // player ends it with an error.
    std::optional<bool> awaitPlayback();
    bool audioOutputOpen();

    Options m_options;
    QString m_folder;
    bool m_fallback = false; // no runtime folder: the temporary folder's, else the home's
    std::unique_ptr<QLocalSocket> m_socket;
    std::unique_ptr<QProcess> m_process; // the player this link started
    qint64 m_nextRequest = 0;
    qint64 m_pid = 0;
    bool m_watchEvents = false;
    // This connection reports the playlist's length.
    bool m_playlistWatched = false;
    // The playlist has held more than the one file since the last look.
    bool m_strayEntries = false;
    bool m_silent = false; // a query timed out and no answer has come since
    qint64 m_probe = 0;    // the probe whose answer, read in its time, would end the silence
    QElapsedTimer m_probeSent;
    QElapsedTimer m_startFailed; // invalid while the last start succeeded
    QElapsedTimer m_started;     // since the last start of a player
    // The start under way is not waited for, and the player starts at this volume (0..255).
    std::optional<std::int32_t> m_unawaitedVolume;
    QList<QJsonObject> m_events; // events seen while watching
};

} // namespace cordwell
