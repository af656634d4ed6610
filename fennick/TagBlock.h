#pragma once

#include "fennick/EID3TagConstants.h"

#include <array>
#include <cstdint>
#include <string>

namespace fennick {
class Tag;
}

// The 128-byte ID3v1 block: field layout, version detection, text fields.
namespace fennick::detail::TagBlock {

constexpr std::size_t Length = 128;
using Bytes = std::array<std::uint8_t, Length>;

// The bytes first..last of a text field.
struct Field {
    std::size_t first, last;
    constexpr std::size_t width() const { return last - first + 1; }
};
constexpr Field Title{3, 32};
constexpr Field Artist{33, 62};
constexpr Field Album{63, 92};
constexpr Field Year{93, 96};
constexpr Field Comment10{97, 126}; // v1.0 layout
constexpr Field Comment11{97, 124}; // v1.1 layout: byte 125 is 0, 126 the track
// The comment's field in the layout a write uses for the tag.
Field commentField(const Tag& tag);

// True when the bytes begin "TAG" (upper case).
bool hasIdentifier(const std::uint8_t* bytes);
// The text of bytes first..last, ending early at the terminator byte; not trimmed.
std::string GetField(const Bytes& block, std::size_t first, std::size_t last);
// Stores text into first..last, cut to the width or filled with zero bytes.
void PutField(const std::string& text, Bytes& block, std::size_t first, std::size_t last);
void PutField(const std::string& text, Bytes& block, Field field);
// The text less its leading and trailing blanks (spaces only).
std::string trimSpaces(const std::string& text);
// The block for a tag: v1.0 layout for ID3V1, v1.1 for every other kind. Throws Error (Overflow) for a
// v1.1 track outside 0..255.
Bytes build(const Tag& tag);
// Fills the tag from a block that begins "TAG" and returns its kind (ID3V1 or ID3V11).
EID3TagConstants fill(const Bytes& block, Tag& tag);

} // namespace fennick::detail::TagBlock
