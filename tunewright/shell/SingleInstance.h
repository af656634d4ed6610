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
        OtherNotReachable // another one holds the lock but does not answer; run side by side
    };

    // folder: where lock and socket live; empty for the user's own folder (defaultFolder). Without a
    // folder of our own the program runs unguarded: claim() answers Primary.
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

    QString lockPath() const;
    QString socketPath() const;

    // The user's own folder below /run/user, or a private one below /tmp when that is not the user's;
    // empty when neither can be had.
    static QString defaultFolder();
    // The same below the given roots: runtimeRoot/<uid> when it is the user's, not a link and mode 0700;
    // else tmp/tunewright-<uid> as privateFolder makes it.
    static QString userFolder(const QString& runtimeRoot, const QString& tmp);
    // path when it is, or could be made, a folder of ours: owned by us, not a link, mode 0700; else "".
    static QString privateFolder(const QString& path);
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
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_pendingActivation = false;
};
