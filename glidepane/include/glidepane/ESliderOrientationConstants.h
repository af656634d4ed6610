#pragma once

namespace GlidepaneLib {

// Which scroll bars a Glidepane shows. Any other stored value shows none.
enum ESliderOrientationConstants : int {
    socNone = 0,
    socVerticalOnly = 1,
    socHorizontalOnly = 2,
    socBoth = 3,
};

} // namespace GlidepaneLib
