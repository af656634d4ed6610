#pragma once

namespace GlidepaneLib {

// What a layout does to one scroll bar's range.
struct SliderRange {
    enum class Action {
        Enable,          // the content overhangs: enable with Max and the two steps
        ResetAndDisable, // the content fits and the bar was enabled: position 0, then disable
        Leave,           // the content fits and the bar is already disabled
    };
    Action Change = Action::Leave;
    int Max = 0;
    int SmallChange = 0;
    int LargeChange = 0;

    friend bool operator==(const SliderRange&, const SliderRange&) = default;
};

} // namespace GlidepaneLib
