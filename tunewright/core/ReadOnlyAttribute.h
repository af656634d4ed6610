#pragma once

#include <QString>

namespace fennick {
class ReadOnlyFile;
}

// Whether the program may change a file: its read-only attribute. The owner's write bit is the attribute
// itself. Root writes through any mode, so for root the bit alone decides, checked by the program; an
// ordinary user is also held to what the system lets them write, so a file they cannot write (another
// user's, on a read-only mount) counts as read-only whatever its owner's bits say.
namespace ReadOnlyAttribute {

// The file exists and its owner's write bit is clear, or the running user cannot write it.
bool isSet(const QString& path);
// The running user may change the file's mode: root, or the file's owner.
bool canClear(const QString& path);
// Adds the owner's write bit and keeps every other bit; false when the file is read-only afterwards (the mode
// cannot be changed, or the user still cannot write it).
bool clear(const QString& path);

// What a run over several files may do with a file it is about to change.
enum class RunAccess {
    // Writable; or read-only by the user's own flag, which a run that keeps flags leaves on (its write fails).
    Go,
    // The user's own flag was taken off for the run.
    FlagCleared,
    // The user cannot write it and cannot lift that (another user's file, a read-only mount).
    Locked,
};
// The one check every run makes before it changes a file: a Locked file is left as it is and named as
// read-only. A run that takes the user's own flag off without asking (`clearOwnFlag`) does so here. `opened` is
// the file as the run holds it open for writing, if it could: its mode then answers without another look, and
// it learns of a cleared flag.
RunAccess forRun(const QString& path, bool clearOwnFlag, fennick::ReadOnlyFile* opened = nullptr);

} // namespace ReadOnlyAttribute
