#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running program per user, and one per copy the user keeps with its settings beside it: the first
// start holds a lock file and listens on a local socket beside it; a later start asks it to come to the
// front and ends. Both live in a folder found by the user id alone, so every start finds them whatever its
// environment says.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Primary,          // this process runs the program
        ActivatedOther,   // the running one was asked to come to the front; end now
        OtherNotReachable // the lock cannot be had and no holder answers; run side by side, unguarded
    };

    // How long a start that finds the lock taken waits for its holder to listen.
    static constexpr int kClaimWaitMs = 5000;

    // folder: where lock and socket live; empty for the user's own folder (defaultFolder). Without a
    // folder of our own the program runs unguarded: claim() answers Primary.
    // When something other than a lock of the user's own stands under the lock's name (a pipe, a link, a folder,
    // another user's file), or under the socket's one something that cannot be removed, the lock goes to the
    // fallback folder: for the user's own folder the one below the home (userFolder); for a folder given, the one
    // set here, else none and the program runs unguarded.
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;
    void setFallbackFolder(const QString& folder);

    Claim claim();
    // How long claim() waits for a holder to listen; kClaimWaitMs unless set.
    void setClaimWait(int ms) { m_claimWaitMs = ms; }

    QString lockPath() const;
    QString socketPath() const;

    // The user's own folder below /run/user, else a private one below /tmp, else one below the user's home
    // (from the user database); empty when none can be had.
    static QString defaultFolder();
    // The same below the given roots: runtimeRoot/<uid> when it is the user's, not a link and mode 0700;
    // else tmp/tunewright-<uid> as privateFolder makes it; else home/.local/state/tunewright, with a line in
    // the error log saying why the temporary one was not taken.
    static QString userFolder(const QString& runtimeRoot, const QString& tmp, const QString& home);
    // path when it is, or could be made, a folder of ours: owned by us, not a link, mode 0700 (a folder of
    // ours with another mode is set to it), and nothing of another user's in it (what is there is removed);
    // else "" with `reason` saying why.
    static QString privateFolder(const QString& path, QString* reason = nullptr);
    // The name of lock and socket for the program in programFolder: one name for every installed copy, its
    // own for a copy that keeps its settings beside itself.
    static QString lockName(const QString& programFolder);

signals:
    // Another start asked this one to come to the front. A request that came before anything was
    // connected (the window still loading) is raised once the first receiver connects.
    void activateRequested();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void listen();
    void serveConnection();
    bool askOtherToActivate() const;
    void requestActivation();

    QString m_folder;
    QString m_name; // lockName of this program's folder
    QString m_fallback;
    bool m_homeFallback = false; // the fallback is the one below the user's home
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_pendingActivation = false;
    int m_claimWaitMs = kClaimWaitMs;
};
