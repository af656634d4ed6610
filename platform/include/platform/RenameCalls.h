#pragma once

#include <QByteArray>
#include <sys/stat.h>

// The system calls of a move that never replaces a name; each answers 0 or the call's errno. They are the real
// calls unless a test makes one fail the way a file system without the call would.
class RenameCalls {
public:
    virtual ~RenameCalls() = default;

    // renameat2 with RENAME_NOREPLACE.
    virtual int renameNoReplace(const QByteArray& from, const QByteArray& to);
    virtual int hardLink(const QByteArray& from, const QByteArray& to);
    virtual int removeName(const QByteArray& path);
    // rename, which replaces what holds `to`.
    virtual int renameOver(const QByteArray& from, const QByteArray& to);
    // lstat, which finds a name the way the mount compares names (without case on some).
    virtual int statName(const QByteArray& path, struct stat& status);
};
