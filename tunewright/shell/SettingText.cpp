/*
 * Converts settings text with toNumber as the one parser: the whole-number functions round its
 * result and check the range, and toBoolean turns to it when the text is neither word.
 */
#include "shell/SettingText.h"

#include "core/AppError.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace SettingText {

namespace {
[[noreturn]] void mismatch(const QString& source)
{
    raiseError(ErrorNumbers::TypeMismatch, source, QStringLiteral("Type mismatch"));
}

template <typename T> T wholeNumber(const QString& text, const QString& source)
{
    // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2, "3.5" gives 4.
    // The range is tested after rounding, so "32767.4" fits 16 bits and "32767.5" overflows, and
    // before the cast, which is undefined for a value that does not fit.
    const double value = std::nearbyint(toNumber(text, source));
    if (value < static_cast<double>(std::numeric_limits<T>::min()) ||
        value > static_cast<double>(std::numeric_limits<T>::max()))
        raiseError(ErrorNumbers::Overflow, source, QStringLiteral("Overflow"));
    return static_cast<T>(value);
}
} // namespace

double toNumber(const QString& text, const QString& source)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        mismatch(source);
    return value;
}

int16_t toInteger(const QString& text, const QString& source)
{
    return wholeNumber<int16_t>(text, source);
}

int32_t toLong(const QString& text, const QString& source)
{
    return wholeNumber<int32_t>(text, source);
}

bool toBoolean(const QString& text, const QString& source)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Nothing is rounded here, so "0.4" is true; empty text is a mismatch.
    return toNumber(trimmed, source) != 0.0;
}

} // namespace SettingText
