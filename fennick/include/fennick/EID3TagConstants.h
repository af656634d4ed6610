#pragma once

#include <cstdint>

namespace fennick {

// Kind of an ID3v1 block. Any 32-bit value may be stored; writing treats every value but 0 and 1 as v1.1.
enum EID3TagConstants : std::int32_t {
    ID3Unknown = 0, // no tag, or kind not set
    ID3V1 = 1,      // version 1.0
    ID3V11 = 2,     // version 1.1 (track in byte 126)
};

} // namespace fennick
