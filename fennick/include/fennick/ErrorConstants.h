#pragma once

#include <cstdint>

namespace fennick {

// Severity of a TagError. Any 32-bit value may be stored; unknown values show as Information.
enum ErrorConstants : std::int32_t {
    Critical = 2,
    Exclamation = 1,
    Information = 0,
};

} // namespace fennick
