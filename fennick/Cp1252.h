#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Windows-1252 on disk, UTF-8 in the interface. The five bytes 1252 leaves undefined map to the C1 code
// points of the same value, so every byte read survives a write.
namespace fennick::detail::Cp1252 {

// The UTF-8 text of `count` bytes.
std::string toUtf8(const std::uint8_t* bytes, std::size_t count);
// Stores the first `width` characters of `text`, one byte each, and fills the rest of `width` with zero bytes.
// A letter followed by combining marks is composed first (NFC) where that gives a letter 1252 holds; a
// character 1252 cannot hold, and each byte of malformed UTF-8, becomes '?'.
void fromUtf8(std::string_view text, std::uint8_t* out, std::size_t width);

// What fromUtf8 does to `text` in `width` bytes.
struct Fit {
    bool cut = false;      // more characters than `width`
    bool replaced = false; // a character kept within `width` becomes '?'
};
Fit fit(std::string_view text, std::size_t width);

} // namespace fennick::detail::Cp1252
