#include "media/modFileFunction.h"

#include "core/AppError.h"
#include "media/LinuxFsLayer.h"
#include "platform/NoReplaceMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// Start of the last part: after the last "/".
qsizetype lastPartStart(const QString& fullName)
{
    return fullName.lastIndexOf(QLatin1Char('/')) + 1;
}

[[noreturn]] void raiseRenameFailure(int error)
{
    const QString source = platformErrorSource();
    switch (error) {
    case ENOENT:
        raiseError(53, source, QStringLiteral("File not found"));
    case EACCES:
    case EPERM:
    case EROFS:
        raiseError(70, source, QStringLiteral("Permission denied"));
    case EEXIST:
        raiseError(58, source, QStringLiteral("File already exists"));
    default:
        raiseError(75, source, QStringLiteral("Path/File access error"));
    }
}

// Moves without replacing; true when the new name is taken. A failed call raises.
bool moveTaken(FsLayer& fs, const QByteArray& from, const QByteArray& to)
{
    const NoReplaceMove::Result moved = NoReplaceMove::move(fs, from, to);
    if (moved.outcome == NoReplaceMove::Outcome::Failed)
        raiseRenameFailure(moved.error);
    return moved.outcome == NoReplaceMove::Outcome::Taken;
}

// Whether the folder lists an entry spelled exactly `name`. A name found by a lookup but not listed is
// another spelling of a listed entry (a case-insensitive mount).
bool folderLists(const QByteArray& folder, const QByteArray& name)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return true; // unknown: taken as a name of its own, so nothing is renamed onto it
    bool listed = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (name == entry->d_name) {
            listed = true;
            break;
        }
    }
    ::closedir(dir);
    return listed;
}

} // namespace

namespace modFileFunction {

QString GetFileNamePart(const QString& fullName)
{
    return fullName.mid(lastPartStart(fullName));
}

QString GetPathPart(const QString& fullName)
{
    const QString name = GetFileNamePart(fullName);
    if (name.size() >= fullName.size())
        return QString();
    return fullName.left(fullName.size() - name.size());
}

QString GetExtensionPart(const QString& fullName)
{
    const QString name = GetFileNamePart(fullName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot);
}

QString GetBaseNamePart(const QString& fullName)
{
    const QString name = GetFileNamePart(fullName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool FolderExists(const QString& path)
{
    std::error_code ec;
    return !path.isEmpty() && fs::is_directory(toPath(path), ec);
}

QString FindFileName(const QString& fullName)
{
    // As the platform's path library: a trailing separator stays with the last part.
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < fullName.size(); ++i) {
        if (fullName[i] == QLatin1Char('/'))
            start = i + 1;
    }
    return fullName.mid(start);
}

QString FindExtension(const QString& fullName)
{
    // The last dot of the file name, unless a blank follows it.
    qsizetype dot = -1;
    for (qsizetype i = 0; i < fullName.size(); ++i) {
        const QChar c = fullName[i];
        if (c == QLatin1Char('.'))
            dot = i;
        else if (c == QLatin1Char('/') || c == QLatin1Char(' '))
            dot = -1;
    }
    return dot < 0 ? QString() : fullName.mid(dot);
}

QString StringFromPointer(const char* text)
{
    return text ? QString::fromLocal8Bit(text) : QString();
}

bool IsValidFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A character takes at most 3 bytes in the file name's encoding: a short name needs no encoding to count.
    if (name.size() > 255 / 3 && QFile::encodeName(name).size() > 255)
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        switch (c.unicode()) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
        case 0x7F:
            return true;
        default:
            return c.unicode() < 0x20;
        }
    });
}

bool IsValidNameFromTag(const QString& name)
{
    if (!IsValidFileName(name) || name.startsWith(QLatin1Char('.')))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9F; });
}

bool renameFromTo(const QString& oldName, const QString& newName, QString& errorText, FsLayer* fs)
{
    errorText.clear();
    if (oldName == newName)
        return false;
    const QString newFile = GetFileNamePart(newName);
    if (!IsValidFileName(newFile)) {
        errorText = QStringLiteral("The file name '") + newFile + QStringLiteral("' is not valid.");
        return true;
    }
    // The same text before the names is the same folder; other texts may name it too.
    if (GetPathPart(oldName) != GetPathPart(newName) &&
        QDir::cleanPath(QFileInfo(oldName).absolutePath()) != QDir::cleanPath(QFileInfo(newName).absolutePath())) {
        errorText = QStringLiteral("The file '") + newName + QStringLiteral("' is not in the folder of '") + oldName +
                    QStringLiteral("'.");
        return true;
    }
    LinuxFsLayer ownLayer;
    FsLayer& layer = fs ? *fs : ownLayer;
    const QString clash = QStringLiteral("The file '") + newName + QStringLiteral("' already exists.");
    const QByteArray from = QFile::encodeName(oldName);
    const QByteArray to = QFile::encodeName(newName);

    struct stat oldStat, newStat;
    if (layer.statName(to, newStat) == 0) {
        // Only the same entry under another spelling (a case-insensitive mount) may be renamed onto; another
        // hard link of the file is a name of its own, which a rename would leave in place and report done,
        // also when the mount finds it under the new name's spelling.
        const bool sameFile =
            layer.statName(from, oldStat) == 0 && oldStat.st_dev == newStat.st_dev && oldStat.st_ino == newStat.st_ino;
        const bool otherCase = GetFileNamePart(oldName).compare(newFile, Qt::CaseInsensitive) == 0;
        if (!sameFile || !otherCase ||
            folderLists(QFile::encodeName(GetPathPart(newName)), QFile::encodeName(newFile))) {
            errorText = clash;
            return true;
        }
        if (const int error = layer.renameOver(from, to))
            raiseRenameFailure(error);
        return false;
    }
    if (moveTaken(layer, from, to)) {
        errorText = clash;
        return true;
    }
    return false;
}

} // namespace modFileFunction
