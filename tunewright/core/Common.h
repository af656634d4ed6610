#pragma once

#include <QString>
#include <cstdint>

// Number, time and version helpers. None of them raises: each answers a fixed value on failure.
namespace Common {

// A control's state code such as "2+512+16384": -2 for the empty text, the number or sum it holds,
// -1 when it holds neither. Numbers are read in the C locale and rounded half to even.
int32_t EvaluateSum(const QString& text);

// The "FileVersion" text of a file's version block, or "" when it has none or cannot be read.
QString GetFileVersion(const QString& path);

// "h:m:s" to seconds; 0 when the text is not of that form.
int32_t TimeToSeconds(const QString& text);

// Seconds to "h:mm:ss"; "" for a negative (unknown) time.
QString SecondsToTime(int32_t seconds);

} // namespace Common
