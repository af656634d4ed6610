/*
 * Carries out the steps of a rename as single system calls, each giving 0 or the errno of its
 * failure.
 */
#include "media/FsLayer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int result(int returned)
{
    return returned == 0 ? 0 : errno;
}

} // namespace

int FsLayer::renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // An existing target makes the call fail with EEXIST instead of being replaced.
    return result(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
}

int FsLayer::hardLink(const QByteArray& from, const QByteArray& to)
{
    return result(::link(from.constData(), to.constData()));
}

int FsLayer::removeName(const QByteArray& path)
{
    return result(::unlink(path.constData()));
}

int FsLayer::renameOver(const QByteArray& from, const QByteArray& to)
{
    return result(::rename(from.constData(), to.constData()));
}

int FsLayer::statName(const QByteArray& path, struct stat& status)
{
    // lstat describes a symbolic link itself, not what it points to.
    return result(::lstat(path.constData(), &status));
}
