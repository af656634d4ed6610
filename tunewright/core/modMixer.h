#pragma once

#include <cstdint>

// The value rules of one mixer control: a control whose maximum is above 100 is set and read in percent.
namespace modMixer {

struct MixerControl {
    int32_t Minimum = 0;
    int32_t Maximum = 0;
};

// The value written for `value`: above a maximum of 100 a percentage, times the whole hundredths of the
// maximum; then limited to the control's minimum and maximum.
int32_t SetControlValue(const MixerControl& control, int32_t value);
// The value read from the control's `deviceValue`: unchanged up to a maximum of 100, else
// deviceValue * 100 / maximum less the minimum, rounded to the nearest with halves to even.
int32_t GetControlValue(const MixerControl& control, int32_t deviceValue);

} // namespace modMixer
