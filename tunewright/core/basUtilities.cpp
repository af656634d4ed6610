#include "core/basUtilities.h"

#include "core/AppPaths.h"
#include "core/LogWriter.h"

#include <cstdio>

namespace basUtilities {

void CheckInitialized(bool initialized, const QString& source)
{
    if (!initialized)
        raiseError(ErrorNumbers::NotInitialized, source, QStringLiteral("Instance not initialized"));
}

void LogError(const cError& record)
{
    // Logging a failure must never become a failure of its own.
    try {
        LogWriter writer;
        writer.setFileName(ErrorLogFile());
        if (writer.WriteLog(record.Stream()))
            return;
        // What stands under the log's name is not the user's log, and may be someone's trap: the line is dropped
        // and one line says why.
        if (!writer.Refusal().isEmpty())
            std::fprintf(stderr, "The error log '%s' is not written: %s.\n", qPrintable(writer.FileName()),
                         qPrintable(writer.Refusal()));
        else
            std::fprintf(stderr, "%s\n%s\n", qPrintable(writer.LastError().Description), qPrintable(record.Stream()));
    } catch (...) {
        std::fputs("The error log could not be written.\n", stderr);
    }
}

void LogUnhandled(const QString& source) noexcept
{
    try {
        cError record;
        record.CopyError(std::current_exception());
        record.CopyHistoryEx(source, QStringLiteral(" - "));
        LogError(record);
    } catch (...) {
        std::fputs("An unhandled failure could not be logged.\n", stderr);
    }
}

QString ErrorLogFile()
{
    return AppPaths::programFolder() + QStringLiteral("/err_") + AppPaths::programBaseName() + QStringLiteral(".log");
}

} // namespace basUtilities
