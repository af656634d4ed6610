#pragma once

namespace GlidepaneLib {

// A rectangle in twips, in its parent's coordinates.
struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

} // namespace GlidepaneLib
