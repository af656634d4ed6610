/*
 * Tests and converts number texts through the same parse(), so a text isNumeric() accepts never
 * raises the type mismatch in toInt16().
 */
#include "core/NumberText.h"

#include "core/AppError.h"

#include <QCoreApplication>

namespace NumberText {

bool isNumeric(const QString& text)
{
    return parse(text).has_value();
}

int16_t toInt16(const QString& text)
{
    const std::optional<double> number = parse(text);
    if (!number)
        raiseError(ErrorNumbers::TypeMismatch, QCoreApplication::applicationName(), QStringLiteral("Type mismatch"));
    const std::optional<int> whole = toWhole(*number, -32768, 32767);
    if (!whole)
        raiseError(ErrorNumbers::Overflow, QCoreApplication::applicationName(), QStringLiteral("Overflow"));
    // The bounds given to toWhole() are those of int16_t, so this cast loses nothing.
    return static_cast<int16_t>(*whole);
}

} // namespace NumberText
