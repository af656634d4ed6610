#pragma once

#include <QString>
#include <sys/types.h>

// Opens a file that the program knows by a fixed name (its error log, its lock, its settings documents) in a
// folder another user may be able to write: never through a link, never waiting on a pipe or a device, and only
// when what stands there is a regular file of the user's own. Anything else under the name is refused, so what
// another user planted there neither receives nor decides anything.
class OwnFile {
public:
    enum class Outcome {
        Own,     // a regular file of the user's own stands there (open: it is open)
        Absent,  // nothing stands there, and nothing was made
        Refused, // something else stands there: a link, a pipe, a folder, a device, another user's file
        Failed   // the system refused the call (error)
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        int fd = -1;    // open: the file, in blocking mode again, for the caller to close; -1 otherwise
        int error = 0;  // Failed: the call's errno
        QString reason; // Refused or Failed: why, to be logged or shown
        explicit operator bool() const { return outcome == Outcome::Own; }
    };

    // Opens path with flags (O_RDONLY, O_WRONLY | O_APPEND | O_CREAT, ...); O_NOFOLLOW, O_NONBLOCK, O_NOCTTY and
    // O_CLOEXEC are added. A file O_CREAT makes is the user's own.
    static Result open(const QString& path, int flags, mode_t mode = 0666);
    // Looks at what stands under path without opening it (for a name that another part opens itself).
    static Result check(const QString& path);
};
