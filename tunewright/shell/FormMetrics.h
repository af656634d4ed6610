#pragma once

// Forms are laid out in twips, at a fixed 15 twips per logical pixel.
constexpr int twipsToPx(int twips)
{
    return twips / 15;
}
