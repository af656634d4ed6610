#include "core/ReadOnlyAttribute.h"

#include <QFile>
#include <sys/stat.h>

namespace ReadOnlyAttribute {

bool isSet(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & S_IWUSR) == 0;
}

bool clear(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    if (status.st_mode & S_IWUSR)
        return true;
    return ::chmod(name.constData(), (status.st_mode & 07777) | S_IWUSR) == 0;
}

} // namespace ReadOnlyAttribute
