#pragma once

#include <QString>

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

} // namespace ReadOnlyAttribute
