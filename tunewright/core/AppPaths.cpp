/*
 * Decides in which folder settings live and builds file names inside it. programFolder tries the
 * override first, then the executable's folder if isUsersOwnCopy accepts it, then the
 * configuration folder. The choice is made anew on each call, so a changed override takes effect
 * at once.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

bool isUsersOwnCopy(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Resolves symbolic links, so a link from a home folder into /opt counts as /opt; the result
    // is empty for a folder that does not exist.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty())
        return false;
    for (const QString& system : {QStringLiteral("/usr"), QStringLiteral("/opt")}) {
        // The added slash keeps a sibling such as /usrlocal from matching /usr.
        if (real == system || real.startsWith(system + QLatin1Char('/')))
            return false;
    }
    const QByteArray name = QFile::encodeName(real);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           ::access(name.constData(), W_OK) == 0;
}

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (isUsersOwnCopy(exeDir))
        return exeDir;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Created here because writableLocation only names the folder.
    QDir().mkpath(config);
    return config;
}

void setProgramFolder(const QString& folder)
{
    overrideFolder() = folder;
}

QString programBaseName()
{
    const QString exe = QCoreApplication::applicationFilePath();
    return exe.isEmpty() ? QStringLiteral("tunewright") : QFileInfo(exe).completeBaseName();
}

QString settingsFile(const QString& name)
{
    return programFolder() + QStringLiteral("/Settings_") + name + QStringLiteral(".xml");
}

} // namespace AppPaths
