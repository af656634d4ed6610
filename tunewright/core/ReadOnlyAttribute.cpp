/*
 * Reads and changes a file's mode by its path, afresh on each call, with nothing remembered
 * between calls. clear() relies on isSet() for its result, so both follow one rule.
 */
#include "core/ReadOnlyAttribute.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReadOnlyAttribute {

bool isSet(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // A file that cannot be looked up counts as not read-only, so false does not prove that it can
    // be written.
    if (::stat(name.constData(), &status) != 0)
        return false;
    if ((status.st_mode & S_IWUSR) == 0)
        return true;
    // By the effective user, as the system checks a write.
    return ::geteuid() != 0 && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0;
}

bool canClear(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    const uid_t user = ::geteuid();
    return user == 0 || user == status.st_uid;
}

bool clear(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    // The mask drops the file type and keeps the permission and special bits: 0444 becomes 0444 |
    // 0200 = 0644. A bit already set needs no chmod.
    if ((status.st_mode & S_IWUSR) == 0 && ::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    return !isSet(path);
}

} // namespace ReadOnlyAttribute
