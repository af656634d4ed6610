/*
 * Checks the layout arithmetic in twips without creating a widget. Each case fills an Input, hands
 * it to GlidepaneLayout::compute and compares five rectangles and two slider ranges with fixed
 * numbers. Whether a bar is enabled at the moment is part of the Input too, so the cases depend
 * neither on each other nor on their order. The remaining tests cover the step sizes, the setting
 * that picks the bars and the conversion from twips to pixels.
 */
#include "glidepane/GlidepaneLayout.h"
#include "glidepane/ESliderOrientationConstants.h"
#include "glidepane/Twips.h"

#include <climits>
#include <gtest/gtest.h>

using namespace GlidepaneLib;

// Readable failures: gtest finds these beside the types.
namespace GlidepaneLib {
std::ostream& operator<<(std::ostream& os, const TwipsRect& r)
{
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << ")";
}

std::ostream& operator<<(std::ostream& os, const SliderRange& r)
{
    // The action is cast to int, so a failure prints it as a number.
    return os << "{" << int(r.Change) << " max " << r.Max << " small " << r.SmallChange << " large " << r.LargeChange
              << "}";
}
} // namespace GlidepaneLib

using Action = SliderRange::Action;

namespace {

// Uses one distance for all four sides and leaves the enabled flags at their defaults. The cases
// count on those defaults meaning enabled: content that fits is then expected to give a reset, not
// a leave.
GlidepaneLayout::Input control(int width, int height, bool vertical, bool horizontal, int border, int contentWidth,
                               int contentHeight)
{
    GlidepaneLayout::Input in;
    in.Width = width;
    in.Height = height;
    in.VerticalVisible = vertical;
    in.HorizontalVisible = horizontal;
    in.Border = {border, border, border, border};
    in.InnerVisible = true;
    in.ContentWidth = contentWidth;
    in.ContentHeight = contentHeight;
    return in;
}

} // namespace

TEST(GlidepaneLayout, PlacesEveryPartAndSetsTheRanges)
{
    const SliderRange reset{Action::ResetAndDisable, 0, 0, 0};
    // When the content fits, an enabled bar has to be reset and disabled, while a bar that is
    // already disabled is left alone. Keeping the two apart is what stops repeated layouts from
    // resetting a bar again.
    const SliderRange leave{Action::Leave, 0, 0, 0};
    struct Case {
        const char* name;
        GlidepaneLayout::Input in;
        TwipsRect vertical, horizontal, frame, viewport, inner;
        SliderRange vRange, hRange;
    };
    auto disabled = [](GlidepaneLayout::Input in) {
        in.VerticalEnabled = in.HorizontalEnabled = false;
        return in;
    };
    // In the four distances the second is the left and the third the right one: {10, 4000, 4000,
    // 10} puts the viewport at x 4000, y 10.
    auto borders = [](GlidepaneLayout::Input in, GlidepaneBorderDimension b) {
        in.Border = b;
        return in;
    };
    // In the first case the bars take 255 twips, so the frame is 6000 - 255 = 5745 wide. The
    // viewport loses both distances and 50 more: 5745 - 160 - 50 = 5535. The inner border starts
    // 13 before the viewport and is 28 larger: 67 and 5563. Content 8000 wide leaves 8000 - 5535 =
    // 2465 to scroll. Sizes stop at 0, but a bar's position may go negative, as 100 - 255 = -155
    // shows. With INT_MIN distances the results stay at the limits of int instead of wrapping.
    const Case cases[] = {
        {"both bars, wide content",
         control(6000, 4000, true, true, 80, 8000, 3000),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {80, 80, 5535, 3535},
         {67, 67, 5563, 3563},
         reset,
         {Action::Enable, 2465, 246, 493}},
        {"no bars",
         control(6000, 4000, false, false, 80, 8000, 3000),
         {6000, 0, 0, 4000},
         {0, 4000, 6000, 255},
         {0, 0, 6000, 4000},
         {80, 80, 5790, 3790},
         {67, 67, 5818, 3818},
         reset,
         {Action::Enable, 2210, 221, 442}},
        {"narrow with vertical bar",
         control(300, 4000, true, false, 80, 0, 0),
         {45, 0, 255, 4000},
         {0, 4000, 45, 255},
         {0, 0, 45, 4000},
         {80, 80, 0, 3790},
         {67, 67, 28, 3818},
         reset,
         reset},
        {"content exactly the viewport",
         control(6000, 4000, true, true, 80, 5535, 3535),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {80, 80, 5535, 3535},
         {67, 67, 5563, 3563},
         reset,
         reset},
        {"fits, bars already disabled",
         disabled(control(6000, 4000, true, true, 80, 5535, 3535)),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {80, 80, 5535, 3535},
         {67, 67, 5563, 3563},
         leave,
         leave},
        {"one twip taller",
         control(6000, 4000, true, true, 80, 5535, 3536),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {80, 80, 5535, 3535},
         {67, 67, 5563, 3563},
         {Action::Enable, 1, 1, 1},
         reset},
        {"40000 twips taller keeps the full range",
         control(6000, 4000, true, true, 80, 5535, 43535),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {80, 80, 5535, 3535},
         {67, 67, 5563, 3563},
         {Action::Enable, 40000, 4000, 8000},
         reset},
        {"no distances",
         control(6000, 4000, true, true, 0, 0, 0),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {0, 0, 5695, 3695},
         {-13, -13, 5723, 3723},
         reset,
         reset},
        {"negative distances reach past the frame",
         control(6000, 4000, true, true, -100, 0, 0),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {-100, -100, 5895, 3895},
         {-113, -113, 5923, 3923},
         reset,
         reset},
        {"distances wider than the frame",
         borders(control(6000, 4000, true, true, 0, 0, 0), {10, 4000, 4000, 10}),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {4000, 10, 0, 3675},
         {3987, -3, 28, 3703},
         reset,
         reset},
        {"control smaller than its bars",
         control(100, 100, true, true, 80, 0, 0),
         {-155, 0, 255, 0},
         {0, -155, 0, 255},
         {0, 0, 0, 0},
         {80, 80, 0, 0},
         {67, 67, 28, 28},
         reset,
         reset},
        {"absurd distances do not overflow",
         borders(control(6000, 4000, true, true, 0, 0, 0), {INT_MIN, INT_MIN, INT_MIN, INT_MIN}),
         {5745, 0, 255, 3745},
         {0, 3745, 5745, 255},
         {0, 0, 5745, 3745},
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         reset,
         reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GlidepaneLayout::Result r = GlidepaneLayout::compute(c.in);
        EXPECT_EQ(r.VerticalBar, c.vertical);
        EXPECT_EQ(r.HorizontalBar, c.horizontal);
        EXPECT_EQ(r.Frame, c.frame);
        EXPECT_EQ(r.Viewport, c.viewport);
        EXPECT_EQ(r.InnerBorder, c.inner);
        EXPECT_EQ(r.Vertical, c.vRange);
        EXPECT_EQ(r.Horizontal, c.hRange);
    }
}

TEST(GlidepaneLayout, StepsAreATenthAndAFifthRoundedHalfToEvenButAtLeastOne)
{
    // A tenth of 25 is 2.5 and goes to 2, a tenth of 35 is 3.5 and goes to 4. A fifth of a whole
    // number never ends in a half, so the rule for halves matters only for the small step. For 1
    // both steps round to 0 and are lifted to 1.
    const struct {
        int max, small, large;
    } cases[] = {{15, 2, 3}, {25, 2, 5}, {35, 4, 7}, {5, 1, 1}, {1, 1, 1}, {2465, 246, 493}, {9, 1, 2}, {45, 4, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(GlidepaneLayout::smallChange(c.max), c.small);
        EXPECT_EQ(GlidepaneLayout::largeChange(c.max), c.large);
    }
}

TEST(GlidepaneLayout, SliderSettingChoosesTheBars)
{
    // Unknown settings show no bar. With -1 every bit is set, so a plain bit test would wrongly
    // show both.
    const struct {
        int setting;
        bool vertical, horizontal;
    } cases[] = {{socNone, false, false},
                 {socVerticalOnly, true, false},
                 {socHorizontalOnly, false, true},
                 {socBoth, true, true},
                 {4, false, false},
                 {-1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(GlidepaneLayout::showsVertical(c.setting), c.vertical);
        EXPECT_EQ(GlidepaneLayout::showsHorizontal(c.setting), c.horizontal);
    }
}

TEST(Twips, PartsThatTouchInTwipsTouchInPixels)
{
    // 3745 twips is 249.67 pixels: the frame's bottom and the bar's top must land on the same pixel.
    const QRect frame = Twips::toPixels(TwipsRect{0, 0, 5745, 3745});
    const QRect bar = Twips::toPixels(TwipsRect{0, 3745, 5745, 255});
    EXPECT_EQ(frame, QRect(0, 0, 383, 250));
    // QRect::bottom() is top + height - 1, here 249, so the bar has to start at 250. One pixel
    // less would overlap the frame, one more would leave a gap.
    EXPECT_EQ(bar.top(), frame.bottom() + 1);
    EXPECT_EQ(Twips::toPixels(-4965), -331);
    EXPECT_EQ(Twips::fromPixels(17), GlidepaneLayout::SliderThickness);
}
