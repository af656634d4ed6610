#pragma once

#include <QByteArray>
#include <QString>

// Replaces a whole file so that it holds either its old bytes or all of the new ones, never less: the
// new bytes go to a temporary file in the same folder, every write, the sync and the close are
// checked, and only then is it renamed over the old file. On failure the old file is untouched and no
// temporary file is left behind.
class SafeSave {
public:
    struct Result {
        bool ok = true;
        int error = 0;   // the failing call's errno
        QString message; // the system's text for it, such as "No space left on device", or why a link was refused
        explicit operator bool() const { return ok; }
    };

    // A link, to the file (its target is replaced) or to a folder on the way, is followed unless it may have
    // been planted (platform/LinkOwnerRule.h); otherwise the save fails with EACCES and writes nothing. An existing
    // file keeps its permissions, and its temporary has them before it holds a byte; a new file's temporary is
    // private to the user until it takes the file's name with the usual mode of a new file. Temporaries that an earlier
    // save of the same document left behind when it was killed are removed first.
    static Result write(const QString& path, const QByteArray& bytes);
};
