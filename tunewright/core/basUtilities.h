#pragma once

#include "core/cError.h"

#include <QString>

// The error log and the initialisation guard.
namespace basUtilities {

// Raises "Instance not initialized" with the given source when the object is not initialised.
void CheckInitialized(bool initialized, const QString& source);

// Appends the record's one-line form to the error log; never raises, shows or retries anything.
void LogError(const cError& record);

// The error log: program folder, "err_", the program's base name, ".log".
QString ErrorLogFile();

} // namespace basUtilities
