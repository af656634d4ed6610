#pragma once

#include <cstdint>

// The two directions between 16-bit patterns 0 to 65535 and signed values -32768 to 32767.
namespace modMath {

// 0 to 65535 as a signed 16-bit value; anything else raises the conversion error.
int16_t nSigned(int32_t Value);
// A signed 16-bit value as 0 to 65535.
int32_t lUnsigned(int16_t Value);
// To the nearest whole number, halves to the even one (as the volume and mixer rules round).
int32_t RoundHalfEven(double Value);

} // namespace modMath
