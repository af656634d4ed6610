#pragma once

#include <QString>
#include <cstdint>
#include <platform/NumberText.h>

// The numeric test and 16-bit conversion of Track texts typed by the user or cut from file names.
namespace NumberText {

// The text passes the numeric test (parse).
bool isNumeric(const QString& text);
// The number rounded to the nearest whole number, a half to the even one. Raises 13 "Type mismatch"
// when the text is not numeric and 6 "Overflow" outside -32768..32767.
int16_t toInt16(const QString& text);

} // namespace NumberText
