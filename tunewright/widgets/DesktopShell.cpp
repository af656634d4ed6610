/*
 * Hands links, file manager requests and program starts to the desktop without waiting for any of
 * them to finish.
 */
#include "widgets/DesktopShell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QProcess>

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
}

void DesktopShell::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

bool DesktopShell::callFileManager(const QString& method, const QStringList& uris)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const bool running = bus.interface()->isServiceRegistered(kService);
    // A file manager that is not running still counts if the bus can start it on demand; otherwise
    // false tells the caller that no request was sent.
    if (!running && !bus.interface()->activatableServiceNames().value().contains(kService))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"), kService, method);
    // The interface's methods take the list of URIs and then a startup id, left empty here.
    call << uris << QString();
    // The file manager opens its own window; nothing waits for its answer.
    return bus.send(call);
}

void DesktopShell::startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess::startDetached(program, arguments, workingFolder);
}
