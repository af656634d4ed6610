/*
 * Fills, formats and shows one error record. Both CopyError overloads end with Mode 2. CopyHistory
 * and CopyHistoryEx then put the place that caught the failure on top and move the earlier source
 * into the description, so they belong after the copy.
 */
#include "core/cError.h"

#include "core/Prompt.h"

#include <QCoreApplication>

void cError::Clear()
{
    Source.clear();
    Description.clear();
    Number = 0;
    Mode = 0;
}

bool cError::CopyError(std::exception_ptr error)
{
    if (!error)
        return false;
    return CopyError(errorFrom(error));
}

bool cError::CopyError(const AppError& error)
{
    Clear();
    Description = error.Description;
    Number = error.Number;
    Source = error.Source;
    Mode = 2;
    return true;
}

void cError::Show(const QString& Title) const
{
    using PromptTypes::Icon;
    // Show reads Mode for the icon, so a caller sets it beforehand.
    const Icon icon = Mode == 1 ? Icon::Exclamation : Mode == 2 ? Icon::Critical : Icon::Information;
    QString text = Source + QStringLiteral("\r\n") + Description;
    if (Number != 0)
        text = QString::number(Number) + QStringLiteral("\r\n") + text;
    const QString caption =
        Title.isEmpty() ? QString() : QCoreApplication::applicationName() + QStringLiteral(" : ") + Title;
    messageBox(text, icon, PromptTypes::Buttons::Ok, caption);
}

QString cError::Stream() const
{
    return QString::number(Number) + QStringLiteral(", ") + Source + QStringLiteral(", ") + Description;
}

bool cError::CopyHistory(const cError* other, const QString& CurrentSource, const QString& CurrentDescription)
{
    if (!other)
        return false;
    const cError copied = *other; // other may be this record
    Clear();
    Source = CurrentSource;
    // A record 5, "A", "x" under the description "d" becomes "d", CR LF, "5, A, x".
    Description = CurrentDescription + QStringLiteral("\r\n") + copied.Stream();
    Mode = copied.Mode;
    Number = copied.Number;
    return true;
}

void cError::CopyHistoryEx(const QString& PROC, const QString& Delimiter)
{
    // The old source must be moved before PROC replaces it: "A" and "x" with " - " become "A - x".
    Description = Source + Delimiter + Description;
    Source = PROC;
}
