#pragma once

#include <QString>

// The read-only attribute of a file is its owner's write bit. Processes here may run as root, which
// writes through any mode, so the program checks the bit itself.
namespace ReadOnlyAttribute {

// The file exists and its owner's write bit is clear.
bool isSet(const QString& path);
// Adds the owner's write bit and keeps every other bit; false when the mode cannot be changed.
bool clear(const QString& path);

} // namespace ReadOnlyAttribute
