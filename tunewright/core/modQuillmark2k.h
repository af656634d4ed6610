#pragma once

#include <QString>
#include <cstdint>

namespace modQuillmark2k {

// The text with "0" in front up to `width` characters; a longer text stays whole.
QString PadZeros(const QString& text, int16_t width);

} // namespace modQuillmark2k
