#pragma once

#include <QColor>
#include <cstdint>

// Colour values kept in the blue-green-red order 0x00BBGGRR.
namespace WinColor {

inline QColor toQColor(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

inline uint32_t fromQColor(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

} // namespace WinColor
