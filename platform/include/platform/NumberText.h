#pragma once

#include <QString>
#include <cmath>
#include <optional>

// Numbers in typed texts, read in the C locale whatever the user's locale is. Header-only, so that the
// scrolling container's property page and the program share it without a library between them.
namespace NumberText {

// Blanks, an optional sign, digits with an optional "." fraction and an optional exponent, blanks;
// else nothing.
inline std::optional<double> parse(const QString& text)
{
    const QString s = text.trimmed();
    const auto at = [&s](qsizetype i) { return s.at(i).unicode(); };
    const auto digits = [&](qsizetype& i) {
        const qsizetype start = i;
        while (i < s.size() && at(i) >= '0' && at(i) <= '9')
            ++i;
        return i - start;
    };
    qsizetype i = 0;
    const bool negative = i < s.size() && at(i) == '-';
    if (i < s.size() && (at(i) == '+' || at(i) == '-'))
        ++i;
    const qsizetype first = i;
    qsizetype mantissa = digits(i);
    const qsizetype wholeDigits = mantissa;
    bool whole = true;
    if (i < s.size() && at(i) == '.') {
        whole = false;
        ++i;
        mantissa += digits(i);
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < s.size() && (at(i) == 'e' || at(i) == 'E')) {
        whole = false;
        ++i;
        if (i < s.size() && (at(i) == '+' || at(i) == '-'))
            ++i;
        if (digits(i) == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // A whole number of up to 15 digits is a double exactly: a track cut from each of thousands of names
    // needs no general conversion.
    if (whole && wholeDigits <= 15) {
        long long value = 0;
        for (qsizetype digit = first; digit < i; ++digit)
            value = value * 10 + (at(digit) - '0');
        return negative ? -static_cast<double>(value) : static_cast<double>(value);
    }
    // Past the double range this gives an infinity (or 0 below it), which toWhole then refuses or takes.
    return s.toDouble();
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
