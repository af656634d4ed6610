/*
 * Converts between the layout's twips and Qt's pixels, rounding to the nearest pixel.
 */
#include "glidepane/Twips.h"

#include "glidepane/TwipsRect.h"

#include <algorithm>
#include <cmath>

namespace GlidepaneLib::Twips {

int toPixels(long long twips)
{
    // Qt keeps widget coordinates far inside this range; clamping only guards absurd borders.
    constexpr long long limit = 1 << 24;
    const double pixels = std::nearbyint(static_cast<double>(twips) / PerPixel);
    return static_cast<int>(std::clamp<double>(pixels, -limit, limit));
}

int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

QRect toPixels(const TwipsRect& rect)
{
    const int left = toPixels(rect.Left);
    const int top = toPixels(rect.Top);
    // Edges are rounded rather than sizes, so rectangles that share an edge still meet. From 0.4
    // pixels with width 1.2, the edges round to 0 and 2, giving width 2.
    const int right = toPixels(static_cast<long long>(rect.Left) + rect.Width);
    const int bottom = toPixels(static_cast<long long>(rect.Top) + rect.Height);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace GlidepaneLib::Twips
