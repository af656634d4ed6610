#include "NumberText.h"

#include <cmath>
#include <string>

namespace GlidepaneLib::NumberText {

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
    // QString reads numbers in the C locale; past the double range it gives an infinity (or 0 below it),
    // which the 32-bit conversion then refuses or accepts.
    return QString::fromStdString(s).toDouble();
}

std::optional<int> toInt32(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace GlidepaneLib::NumberText
