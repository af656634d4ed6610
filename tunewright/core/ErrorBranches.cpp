/*
 * Turns a caught exception into a filled record, a logged and shown report, or a new error that
 * carries the old one's text to the caller.
 */
#include "core/ErrorBranches.h"

namespace ErrorBranches {

void recordFailure(const QString& name, std::exception_ptr error, cError& record)
{
    record.CopyError(error);
    record.CopyHistoryEx(name, QStringLiteral(" - "));
}

void logAndReport(const QString& name, std::exception_ptr error, cError& record)
{
    recordFailure(name, error, record);
    basUtilities::LogError(record);
    record.Show(QString());
}

void raisePassedOn(const QString& proc, std::optional<int32_t> number, PassOnForm form, std::exception_ptr caught)
{
    const AppError error = errorFrom(caught);
    QString description = error.Source + QStringLiteral(" - ") + error.Description;
    // An error 9 from "Load" with the text "Bad" becomes "9 - Load - Bad" in this form and "Load -
    // Bad" in the other.
    if (form == PassOnForm::NumberSourceDescription)
        description = QString::number(error.Number) + QStringLiteral(" - ") + description;
    raiseError(number.value_or(error.Number), proc, description);
}

} // namespace ErrorBranches
