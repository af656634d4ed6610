#pragma once

#include "glidepane/GlidepaneBorderDimension.h"
#include "glidepane/GlidepaneExport.h"
#include "glidepane/SliderRange.h"
#include "glidepane/TwipsRect.h"

namespace GlidepaneLib {

// The control's layout rules, in twips and free of widgets: given the control's size, its settings and the
// content's size, where each inner part goes and what happens to each scroll bar's range.
class GLIDEPANE_EXPORT GlidepaneLayout {
public:
    static constexpr int SliderThickness = 255; // width of the vertical bar, height of the horizontal one
    static constexpr int ViewportShrink = 50;   // the viewport is this much smaller than the space inside the borders
    static constexpr int InnerBorderOutside = 13;
    static constexpr int InnerBorderGrowth = 28;

    struct Input {
        int Width = 0; // the control
        int Height = 0;
        bool VerticalVisible = false; // the bars' own visibility flags
        bool HorizontalVisible = false;
        GlidepaneBorderDimension Border;
        bool InnerVisible = false;
        int ContentWidth = 0; // the moving surface
        int ContentHeight = 0;
        bool VerticalEnabled = true;
        bool HorizontalEnabled = true;
    };

    struct Result {
        TwipsRect VerticalBar; // placed only when that bar is visible
        TwipsRect HorizontalBar;
        TwipsRect Frame;
        TwipsRect Viewport;
        TwipsRect InnerBorder; // placed only when the inner border is visible
        SliderRange Vertical;
        SliderRange Horizontal;
    };

    // The whole layout of a shown control.
    static Result compute(const Input& input);
    // The frame box alone: the control less the visible bars.
    static TwipsRect frame(const Input& input);
    // The range step of one bar for a content extent against the viewport extent.
    static SliderRange range(int contentExtent, int viewportExtent, bool barEnabled);
    // Small step: Max / 10 rounded, at least 1. Large step: Max / 5 rounded, at least 1.
    static int smallChange(int max);
    static int largeChange(int max);
    // a - b, or 0 when that is negative.
    static int positiveDifference(long long a, long long b);
    // Which bars a slider setting shows.
    static bool showsHorizontal(int sliderAppereance);
    static bool showsVertical(int sliderAppereance);
};

} // namespace GlidepaneLib
