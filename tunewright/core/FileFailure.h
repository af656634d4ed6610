#pragma once

#include "core/cError.h"

#include <QString>

namespace fennick {
class FileHandler;
}

// A failed action on one file as the user is shown it and the error log keeps it: the failure with the
// file named in front of its description ("'/music/a.mp3': Permission denied").
namespace FileFailure {

cError named(const QString& path, const cError& failure);
// The tag library's last failure on the file.
cError ofLibrary(const QString& path, const fennick::FileHandler& handler);

} // namespace FileFailure
