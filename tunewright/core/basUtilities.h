#pragma once

#include "core/cError.h"

#include <QString>

// The error log and the initialisation guard.
namespace basUtilities {

// Raises "Instance not initialized" with the given source when the object is not initialised.
void CheckInitialized(bool initialized, const QString& source);

// Appends the record's one-line form to the error log; never raises, shows or retries anything. When
// the log cannot be written, the line goes to standard error instead; when something other than the user's own
// file stands under the log's name, the line is dropped and one line on standard error says why.
void LogError(const cError& record);

// Slots, event filters and page notifications end in `catch (...)` with this call: an exception must
// not cross the Qt event loop, and one failing page or panel must not stop the others. The failure is
// written to the error log as "number, source, its source - its text", source being the place that
// caught it. Call it only inside a catch block; never raises.
void LogUnhandled(const QString& source) noexcept;

// The error log: program folder, "err_", the program's base name, ".log".
QString ErrorLogFile();

} // namespace basUtilities
