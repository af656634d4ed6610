#pragma once

#include <QString>
#include <cstdint>

// Settings values as text, converted in the C locale whatever the user's locale; a text that does
// not convert raises "Type mismatch" (13), a number out of range "Overflow" (6).
namespace SettingText {

// A number, fractions allowed ("9660", "150.5").
double toNumber(const QString& text, const QString& source);
// A 16-bit whole number; a fraction rounds to the nearest.
int16_t toInteger(const QString& text, const QString& source);
// A 32-bit whole number; a fraction rounds to the nearest.
int32_t toLong(const QString& text, const QString& source);
// "True"/"False" in any case, or a number (anything but 0 is true).
bool toBoolean(const QString& text, const QString& source);

} // namespace SettingText
