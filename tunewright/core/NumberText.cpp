#include "core/NumberText.h"

#include "core/AppError.h"

#include <QCoreApplication>
#include <cmath>
#include <string>

namespace NumberText {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips a run of digits; answers how many there were.
int digits(const std::string& s, size_t& i)
{
    const size_t start = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return static_cast<int>(i - start);
}

} // namespace

std::optional<double> parse(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    int mantissa = digits(s, i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits(s, i);
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits(s, i) == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // QString reads numbers in the C locale whatever the user's locale is.
    return QString::fromStdString(s).toDouble();
}

bool isNumeric(const QString& text)
{
    return parse(text).has_value();
}

int16_t toInt16(const QString& text)
{
    const std::optional<double> number = parse(text);
    if (!number)
        raiseError(ErrorNumbers::TypeMismatch, QCoreApplication::applicationName(), QStringLiteral("Type mismatch"));
    // The default rounding mode takes a half to the even neighbour.
    const double rounded = std::nearbyint(*number);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        raiseError(ErrorNumbers::Overflow, QCoreApplication::applicationName(), QStringLiteral("Overflow"));
    return static_cast<int16_t>(rounded);
}

} // namespace NumberText
