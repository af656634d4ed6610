#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Numbers in texts typed by the user or cut from file names, always read in the C locale.
namespace NumberText {

// Blanks, an optional sign, digits with an optional "." fraction and an optional exponent, blanks;
// else nothing.
std::optional<double> parse(const QString& text);
// The text passes the numeric test.
bool isNumeric(const QString& text);
// The number rounded to the nearest whole number, a half to the even one. Raises 13 "Type mismatch"
// when the text is not numeric and 6 "Overflow" outside -32768..32767.
int16_t toInt16(const QString& text);

} // namespace NumberText
