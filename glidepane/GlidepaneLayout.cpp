#include "glidepane/GlidepaneLayout.h"

#include "glidepane/ESliderOrientationConstants.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace GlidepaneLib {

namespace {

// Borders are not validated, so sums are taken wide and results kept within int.
int clampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A tenth or a fifth of the maximum, rounded half to even, never below 1.
int stepOf(int max, double divisor)
{
    const double step = max / divisor;
    if (step < 1.0)
        return 1;
    return static_cast<int>(std::nearbyint(step));
}

} // namespace

int GlidepaneLayout::positiveDifference(long long a, long long b)
{
    return clampToInt(std::max(a - b, 0LL));
}

int GlidepaneLayout::smallChange(int max)
{
    return stepOf(max, 10.0);
}

int GlidepaneLayout::largeChange(int max)
{
    return stepOf(max, 5.0);
}

bool GlidepaneLayout::showsHorizontal(int sliderAppereance)
{
    return sliderAppereance == socHorizontalOnly || sliderAppereance == socBoth;
}

bool GlidepaneLayout::showsVertical(int sliderAppereance)
{
    return sliderAppereance == socVerticalOnly || sliderAppereance == socBoth;
}

SliderRange GlidepaneLayout::range(int contentExtent, int viewportExtent, bool barEnabled)
{
    SliderRange result;
    if (contentExtent > viewportExtent) {
        // The full overhang is kept: Qt's bars are not limited to 16 bits.
        result.Change = SliderRange::Action::Enable;
        result.Max = clampToInt(static_cast<long long>(contentExtent) - viewportExtent);
        result.SmallChange = smallChange(result.Max);
        result.LargeChange = largeChange(result.Max);
    } else if (barEnabled) {
        result.Change = SliderRange::Action::ResetAndDisable;
    }
    return result;
}

TwipsRect GlidepaneLayout::frame(const Input& input)
{
    const int vW = input.VerticalVisible ? SliderThickness : 0;
    const int hH = input.HorizontalVisible ? SliderThickness : 0;
    return {0, 0, positiveDifference(input.Width, vW), positiveDifference(input.Height, hH)};
}

GlidepaneLayout::Result GlidepaneLayout::compute(const Input& input)
{
    Result r;
    const int vW = input.VerticalVisible ? SliderThickness : 0;
    const int hH = input.HorizontalVisible ? SliderThickness : 0;

    // The vertical bar keeps its top (0) and stops above the horizontal one.
    r.VerticalBar = {clampToInt(static_cast<long long>(input.Width) - vW), 0, vW, positiveDifference(input.Height, hH)};
    r.HorizontalBar = {0, clampToInt(static_cast<long long>(input.Height) - hH), positiveDifference(input.Width, vW),
                       SliderThickness};
    r.Frame = frame(input);

    const GlidepaneBorderDimension& b = input.Border;
    r.Viewport = {b.Left, b.Top,
                  positiveDifference(static_cast<long long>(r.Frame.Width) - b.Left - b.Right, ViewportShrink),
                  positiveDifference(static_cast<long long>(r.Frame.Height) - b.Bottom - b.Top, ViewportShrink)};

    // 13 twips outside on the left and top, 15 on the right and bottom.
    r.InnerBorder = {clampToInt(static_cast<long long>(r.Viewport.Left) - InnerBorderOutside),
                     clampToInt(static_cast<long long>(r.Viewport.Top) - InnerBorderOutside),
                     clampToInt(static_cast<long long>(r.Viewport.Width) + InnerBorderGrowth),
                     clampToInt(static_cast<long long>(r.Viewport.Height) + InnerBorderGrowth)};

    r.Vertical = range(input.ContentHeight, r.Viewport.Height, input.VerticalEnabled);
    r.Horizontal = range(input.ContentWidth, r.Viewport.Width, input.HorizontalEnabled);
    return r;
}

} // namespace GlidepaneLib
