/*
 * Wraps the system calls needed for a move so that each returns 0 or its errno, which
 * NoReplaceMove compares directly to choose its next step.
 */
#include "platform/RenameCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int result(int returned)
{
    // The call has already run as the argument, so errno is read before anything else can change
    // it.
    return returned == 0 ? 0 : errno;
}

} // namespace

int RenameCalls::renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    return result(::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE));
}

int RenameCalls::hardLink(const QByteArray& from, const QByteArray& to)
{
    return result(::link(from.constData(), to.constData()));
}

int RenameCalls::removeName(const QByteArray& path)
{
    return result(::unlink(path.constData()));
}

int RenameCalls::renameOver(const QByteArray& from, const QByteArray& to)
{
    return result(::rename(from.constData(), to.constData()));
}

int RenameCalls::statName(const QByteArray& path, struct stat& status)
{
    // Looks at a link itself, so a link whose target is gone still counts as a taken name.
    return result(::lstat(path.constData(), &status));
}
