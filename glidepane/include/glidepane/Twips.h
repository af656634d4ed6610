#pragma once

#include "glidepane/GlidepaneExport.h"

#include <QPoint>
#include <QRect>

namespace GlidepaneLib {

struct TwipsRect;

// The one place where twips meet Qt's logical pixels, at a fixed 15 twips per pixel.
namespace Twips {
inline constexpr int PerPixel = 15;

// Nearest pixel; a half goes to the even neighbour.
GLIDEPANE_EXPORT int toPixels(long long twips);
GLIDEPANE_EXPORT int fromPixels(int pixels);
// Edges are converted one by one, so parts that touch in twips still touch in pixels.
GLIDEPANE_EXPORT QRect toPixels(const TwipsRect& rect);
} // namespace Twips

} // namespace GlidepaneLib
