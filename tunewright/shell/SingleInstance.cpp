#include "shell/SingleInstance.h"

#include "core/AppPaths.h"
#include "core/basUtilities.h"
#include "core/cError.h"
#include "platform/OwnFile.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kMaxRequest = 64;
constexpr int kWaitMs = 1000;
// Between two looks for a holder that has the lock but does not listen yet.
constexpr int kRetryMs = 50;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

QString fromLocal(const std::string& text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

// home/.local/state/tunewright, where the lock goes when the shared temporary folder cannot have it.
QString homeFolder(const QString& home, QString& reason)
{
    std::string why;
    const std::string folder = PrivateFolder::inHome(QFile::encodeName(home).toStdString(), "tunewright", why);
    reason = fromLocal(why);
    return fromLocal(folder);
}

QString homeOfUser()
{
    return fromLocal(PrivateFolder::homeOfUser());
}

// Why the lock cannot be had but by a holder; empty when a program of this user may hold it. error: errno as
// the failed try left it.
QString lockFailure(const QLockFile& lock, const QString& path, int error)
{
    if (lock.error() == QLockFile::LockFailedError) {
        // Something stands under the lock's name: only a file of the user's own can be a holder's lock.
        const OwnFile::Result found = OwnFile::check(path);
        return found.outcome == OwnFile::Outcome::Refused ? found.reason : QString();
    }
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return lock.error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                      : QStringLiteral("unknown error");
}

// Why what stands under the lock's or the socket's name in folder keeps a program of this user from holding
// it; empty when nothing does. Looked at before the lock is tried: QLockFile reads a lock file it finds before it
// asks what it is, and a pipe there would hold the start for good.
QString refusedName(const QString& lock, const QString& socket)
{
    const OwnFile::Result found = OwnFile::check(lock);
    if (found.outcome == OwnFile::Outcome::Refused)
        return lock + QStringLiteral(" cannot be taken: ") + found.reason;
    // A socket file left behind is removed when the lock is held; a folder is not, nor is another user's entry.
    struct stat st {};
    if (::lstat(QFile::encodeName(socket).constData(), &st) != 0)
        return QString();
    if (st.st_uid != ::geteuid())
        return socket + QStringLiteral(" cannot be used: it belongs to another user");
    if (S_ISDIR(st.st_mode))
        return socket + QStringLiteral(" cannot be used: something other than a socket stands there");
    return QString();
}

void logLine(const QString& source, const QString& description)
{
    cError record;
    record.Clear();
    record.Source = source;
    record.Description = description;
    basUtilities::LogError(record);
}
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? defaultFolder() : folder),
      m_name(lockName(QCoreApplication::applicationDirPath())), m_homeFallback(folder.isEmpty())
{
}

void SingleInstance::setFallbackFolder(const QString& folder)
{
    m_fallback = folder;
    m_homeFallback = false;
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    // Fixed roots and the home the user database names: a start without XDG_RUNTIME_DIR, with another
    // TMPDIR or HOME must find the same lock.
    return userFolder(QStringLiteral("/run/user"), fromLocal(PrivateFolder::temporaryRoot()), homeOfUser());
}

QString SingleInstance::userFolder(const QString& runtimeRoot, const QString& tmp, const QString& home)
{
    const QString runtime = runtimeRoot + QLatin1Char('/') + QString::number(::geteuid());
    if (PrivateFolder::isPrivate(QFile::encodeName(runtime).toStdString()))
        return runtime;
    // What another user made first is left alone; the lock goes where only the user writes.
    std::string why;
    const QString own = fromLocal(PrivateFolder::fallbackFolder("tunewright", QFile::encodeName(tmp).toStdString(),
                                                                QFile::encodeName(home).toStdString(), why));
    if (!why.empty())
        logLine(QStringLiteral("SingleInstance::userFolder"),
                own.isEmpty()
                    ? fromLocal(why) + QStringLiteral(": nothing keeps a second start of the program from running")
                    : fromLocal(why) + QStringLiteral(": the lock against a second start is kept in ") + own);
    return own;
}

QString SingleInstance::privateFolder(const QString& path, QString* reason)
{
    // Someone else may have made it first in the shared temporary folder: their lock and socket would decide
    // whether this program runs.
    std::string why;
    if (PrivateFolder::make(QFile::encodeName(path).toStdString(), why).empty()) {
        if (reason)
            *reason = fromLocal(why);
        return QString();
    }
    return path;
}

QString SingleInstance::lockName(const QString& programFolder)
{
    // What the lock guards is the settings folder: an installed copy writes the user's, so every installed
    // copy shares one lock; a copy of the user's own writes beside itself and runs on its own.
    if (!AppPaths::isUsersOwnCopy(programFolder))
        return QStringLiteral("Tunewright");
    const QByteArray program = QFile::encodeName(programFolder);
    return QStringLiteral("Tunewright-") +
           QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex().left(16));
}

QString SingleInstance::lockPath() const
{
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".lock");
}

QString SingleInstance::socketPath() const
{
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".sock");
}

SingleInstance::Claim SingleInstance::claim()
{
    // Without a private folder the program runs unguarded rather than trust someone else's lock; the
    // folder's search has said so in the error log.
    if (m_folder.isEmpty())
        return Claim::Primary;
    if (const QString refused = refusedName(lockPath(), socketPath()); !refused.isEmpty()) {
        // Every start meets the same names and turns the same way, so two starts still find each other.
        QString why = QStringLiteral("no other folder is at hand");
        const QString fallback = m_homeFallback ? homeFolder(homeOfUser(), why) : m_fallback;
        const QString refusedFolder = std::exchange(m_folder, fallback);
        if (!fallback.isEmpty() && fallback != refusedFolder)
            why = refusedName(lockPath(), socketPath());
        if (fallback.isEmpty() || fallback == refusedFolder || !why.isEmpty()) {
            m_folder = refusedFolder;
            logLine(QStringLiteral("SingleInstance::claim"),
                    refused + QStringLiteral("; ") + why +
                        QStringLiteral(": this one runs without the guard against a second start"));
            return Claim::OtherNotReachable;
        }
        logLine(QStringLiteral("SingleInstance::claim"),
                refused + QStringLiteral(": the lock against a second start is kept in ") + fallback);
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a dead owner's process id makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(m_claimWaitMs);
    for (;;) {
        errno = 0;
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::Primary;
        }
        // Waiting helps only against a holder.
        const QString why = lockFailure(*m_lock, lockPath(), errno);
        if (!why.isEmpty()) {
            m_lock.reset();
            logLine(QStringLiteral("SingleInstance::claim"),
                    lockPath() + QStringLiteral(" cannot be taken: ") + why +
                        QStringLiteral(": this one runs without the guard against a second start"));
            return Claim::OtherNotReachable;
        }
        // The holder listens right after it took the lock; a start at the same instant may look before that.
        if (askOtherToActivate()) {
            m_lock.reset();
            return Claim::ActivatedOther;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(kRetryMs);
    }
    m_lock.reset();
    logLine(QStringLiteral("SingleInstance::claim"),
            lockPath() + QStringLiteral(" is held by a program that does not listen at ") + socketPath() +
                QStringLiteral(": this one runs beside it"));
    return Claim::OtherNotReachable;
}

void SingleInstance::listen()
{
    // Holding the lock proves any socket file left behind belongs to a dead owner.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    if (!m_server->listen(socketPath()))
        logLine(QStringLiteral("SingleInstance::listen"),
                socketPath() + QStringLiteral(": ") + m_server->errorString() +
                    QStringLiteral(": a second start of the program cannot hand over to this one"));
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine()) {
                // A peer that sends more than a request's length without a line end is not ours.
                if (socket->bytesAvailable() >= kMaxRequest)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxRequest + 1);
            // Only the one request is understood; nothing a peer sends is passed on.
            if (line == kActivate) {
                socket->write(kAnswer);
                socket->flush();
                requestActivation();
            }
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::requestActivation()
{
    // A start while this one still loads has no window to bring forward yet: the request waits for it.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SingleInstance::activateRequested))) {
        m_pendingActivation = true;
        return;
    }
    emit activateRequested();
}

void SingleInstance::connectNotify(const QMetaMethod& signal)
{
    QObject::connectNotify(signal);
    if (signal != QMetaMethod::fromSignal(&SingleInstance::activateRequested) || !m_pendingActivation)
        return;
    m_pendingActivation = false;
    // Delivered once the connection is made, from the event loop.
    QMetaObject::invokeMethod(this, &SingleInstance::activateRequested, Qt::QueuedConnection);
}

bool SingleInstance::askOtherToActivate() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // The answer shows the request was read. A holder still loading reads it once its loop runs, so one that
    // keeps the connection without answering has it too; one that goes away without answering does not.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kWaitMs))
            return socket.state() == QLocalSocket::ConnectedState;
    }
    return true;
}
