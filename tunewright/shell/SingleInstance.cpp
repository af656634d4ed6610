#include "shell/SingleInstance.h"

#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kMaxRequest = 64;
constexpr int kWaitMs = 1000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// A folder itself (not a link to one), the user's own, that only the user may enter.
bool isOwnPrivateFolder(const QByteArray& name)
{
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? defaultFolder() : folder),
      m_name(lockName(QCoreApplication::applicationDirPath()))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultFolder()
{
    // Fixed roots: a start without XDG_RUNTIME_DIR or with another TMPDIR must find the same lock.
    return userFolder(QStringLiteral("/run/user"), QStringLiteral("/tmp"));
}

QString SingleInstance::userFolder(const QString& runtimeRoot, const QString& tmp)
{
    const uid_t uid = ::geteuid();
    const QString runtime = runtimeRoot + QLatin1Char('/') + QString::number(uid);
    if (isOwnPrivateFolder(QFile::encodeName(runtime)))
        return runtime;
    return privateFolder(tmp + QStringLiteral("/tunewright-") + QString::number(uid));
}

QString SingleInstance::privateFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Made only by us, and only the user may reach the lock and the socket.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // Someone else may have made it first in the shared temporary folder: their lock and socket would
    // decide whether this program runs.
    return isOwnPrivateFolder(name) ? path : QString();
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
    // Without a private folder the program runs unguarded rather than trust someone else's lock.
    if (m_folder.isEmpty())
        return Claim::Primary;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a dead owner's process id makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::Primary;
    }
    m_lock.reset();
    return askOtherToActivate() ? Claim::ActivatedOther : Claim::OtherNotReachable;
}

void SingleInstance::listen()
{
    // Holding the lock proves any socket file left behind belongs to a dead owner.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    m_server->listen(socketPath());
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
    // The other one answers; its answer is only awaited, so it has read the request before this ends.
    socket.write(kActivate);
    if (socket.waitForBytesWritten(kWaitMs)) {
        while (!socket.canReadLine() && socket.waitForReadyRead(kWaitMs)) {
        }
    }
    return true;
}
