#pragma once

#include <QString>
#include <optional>

// Numbers typed by the user, always read in the C locale.
namespace GlidepaneLib::NumberText {

// Blanks, an optional sign, digits with an optional "." and an optional exponent, blanks; else nothing.
std::optional<double> parse(const QString& text);
// Rounded to the nearest whole number, a half to the even one; nothing when outside 32 bits.
std::optional<int> toInt32(double value);

} // namespace GlidepaneLib::NumberText
