#include "core/modMixer.h"

#include "core/modMath.h"

#include <algorithm>

namespace modMixer {

int32_t SetControlValue(const MixerControl& control, int32_t value)
{
    int64_t written = value;
    if (control.Maximum > 100)
        written *= control.Maximum / 100;
    // Limited as the device takes it; a control whose minimum lies above its maximum gives its minimum.
    written = std::min<int64_t>(written, control.Maximum);
    written = std::max<int64_t>(written, control.Minimum);
    return static_cast<int32_t>(written);
}

int32_t GetControlValue(const MixerControl& control, int32_t deviceValue)
{
    if (control.Maximum <= 100)
        return deviceValue;
    return modMath::RoundHalfEven(static_cast<double>(deviceValue) * 100.0 / control.Maximum - control.Minimum);
}

} // namespace modMixer
