#include "core/basUtilities.h"

#include "core/AppPaths.h"
#include "core/LogWriter.h"

namespace basUtilities {

void CheckInitialized(bool initialized, const QString& source)
{
    if (!initialized)
        raiseError(ErrorNumbers::NotInitialized, source, QStringLiteral("Instance not initialized"));
}

void LogError(const cError& record)
{
    try {
        LogWriter writer;
        writer.setFileName(ErrorLogFile());
        writer.WriteLog(record.Stream());
    } catch (...) {
        // Logging a failure must never become a failure of its own.
    }
}

QString ErrorLogFile()
{
    return AppPaths::programFolder() + QStringLiteral("/err_") + AppPaths::programBaseName() + QStringLiteral(".log");
}

} // namespace basUtilities
