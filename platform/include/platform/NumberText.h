#pragma once

#include <QString>
#include <cmath>
#include <optional>
#include <string>

// Numbers in typed texts, read in the C locale whatever the user's locale is. Header-only, so that the
// scrolling container's property page and the program share it without a library between them.
namespace NumberText {

// Blanks, an optional sign, digits with an optional "." fraction and an optional exponent, blanks;
// else nothing.
inline std::optional<double> parse(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    const auto digits = [&s](size_t& i) {
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    };
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissa = digits(i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits(i);
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits(i) == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // Past the double range this gives an infinity (or 0 below it), which toWhole then refuses or takes.
    return QString::fromStdString(s).toDouble();
}

// The value rounded to the nearest whole number, a half to the even one; nothing outside lowest..highest.
inline std::optional<int> toWhole(double value, int lowest, int highest)
{
    // The default rounding mode takes a half to the even neighbour.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= lowest && rounded <= highest))
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace NumberText
