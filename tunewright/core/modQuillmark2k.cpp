/*
 * Pads text with leading zeros: "7" at width 3 gives "007".
 */
#include "core/modQuillmark2k.h"

namespace modQuillmark2k {

QString PadZeros(const QString& text, int16_t width)
{
    return text.size() < width ? QString(width - text.size(), QLatin1Char('0')) + text : text;
}

} // namespace modQuillmark2k
