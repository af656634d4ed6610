#pragma once

#include <QRect>

// Positions and sizes are kept in twips and converted at the widget edge, 15 twips per logical pixel.
namespace Twips {

constexpr int PerPixel = 15;

// Rounded to the nearest pixel, halves away from zero.
constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + PerPixel / 2) / PerPixel : -((-twips + PerPixel / 2) / PerPixel);
}

constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

// A control's place and size given in twips.
constexpr QRect toRect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace Twips
