#pragma once

#include <QByteArray>

class RenameCalls;

// Moves a file's entry to a new name and never replaces what holds that name: renameat2's no-replace flag, or a
// hard link and the removal of the old name where a file system refuses the flag (NFS, some FUSE file systems),
// or a rename checked against the mount's own lookup where it has no hard links either.
class NoReplaceMove {
public:
    enum class Outcome {
        Done,  // the entry has its new name
        Taken, // something holds the new name: nothing moved
        Failed // a call failed (error): the entry keeps its old name
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        int error = 0; // the failing call's errno
    };

    static Result move(RenameCalls& calls, const QByteArray& from, const QByteArray& to);
};
