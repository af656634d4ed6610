#pragma once

#include "fennick/Export.h"
#include "fennick/Genre.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fennick {

// The ID3v1 genre list: 149 entries, numbers 0 to 147 and then 255 "<Undefined>", each kept under its
// number in decimal. Every list has entries of its own: changing Num in one list never shows in another.
//
// Look a tag's genre up by its decimal text: Item(std::to_string(tag.Genre())). A number is a position
// counted from 1, so Item(17) is "Reggae" (Num 16), while Item("17") is "Rock".
class FENNICK_EXPORT Genres {
public:
    using const_iterator = std::vector<std::shared_ptr<Genre>>::const_iterator;

    Genres();

    // The entry at a position counted from 1. Outside 1..Count: a new entry "<Not defined (n)>" that is not
    // added to the list when n lies in 0..255, else nullptr. Throws Error (Overflow) outside the 16-bit range.
    std::shared_ptr<Genre> Item(std::int64_t position) const;
    // The entry under a key ("0".."147", "255"). A missing key that reads as a number behaves as above,
    // with the key's text in the substitute's name; any other key gives nullptr.
    std::shared_ptr<Genre> Item(std::string_view key) const;
    // Always 149.
    std::int32_t Count() const;

    // The entries in list order.
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    std::shared_ptr<Genre> AddGenre(std::int16_t num, std::string description);
    std::shared_ptr<Genre> substitute(std::int64_t value, std::string_view text) const;

    std::vector<std::shared_ptr<Genre>> m_entries;
};

} // namespace fennick
