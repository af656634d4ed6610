#include "platform/FileRegistry.h"

#include "platform/OwnFile.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

FileRegistry::FileRegistry(QString folder) : m_folder(std::move(folder)) {}

QString FileRegistry::fileOf(uint32_t root) const
{
    const QString folder =
        m_folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) : m_folder;
    QString rootName;
    switch (root) {
    case ClassesRoot:
        rootName = QStringLiteral("HKEY_CLASSES_ROOT");
        break;
    case CurrentUser:
        rootName = QStringLiteral("HKEY_CURRENT_USER");
        break;
    case LocalMachine:
        rootName = QStringLiteral("HKEY_LOCAL_MACHINE");
        break;
    default:
        rootName = QStringLiteral("root-%1").arg(root, 8, 16, QLatin1Char('0'));
    }
    return QDir(folder).filePath(QStringLiteral("registry-%1.json").arg(rootName));
}

RegistryKey* FileRegistry::loadRoot(uint32_t root)
{
    // Read afresh each time: another instance of the program may have written in between.
    RegistryKey& key = m_loaded[root];
    key = RegistryKey();
    // Only the user's own file is read: a link, a pipe or another user's file under the name is not.
    const OwnFile::Result opened = OwnFile::open(fileOf(root), O_RDONLY);
    if (opened.outcome == OwnFile::Outcome::Absent)
        return &key;
    QFile file;
    if (!opened || !file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (opened)
            ::close(opened.fd);
        return nullptr;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A damaged document is neither read nor overwritten: the user may still want to repair it.
    if (!document.isObject() || !RegistryKey::fromJson(document.object(), key))
        return nullptr;
    return &key;
}

bool FileRegistry::saveRoot(uint32_t root)
{
    const QString path = fileOf(root);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return bool(SafeSave::write(path, QJsonDocument(m_loaded[root].toJson()).toJson(QJsonDocument::Indented)));
}
