#pragma once

#include "fennick/Export.h"

#include <cstddef>

namespace fennick {

class Tag;

// What a write does to the text fields of a tag: each field holds a fixed number of characters, one
// Windows-1252 byte each, so a longer text is cut and a character the code page cannot hold becomes "?".
struct FENNICK_EXPORT TagFit {
    struct Field {
        bool cut = false;      // the text has more characters than the field holds
        bool replaced = false; // a character the field keeps is written as "?"
        std::size_t width = 0; // the characters the field holds
        bool changed() const { return cut || replaced; }
    };
    Field title, artist, album, year, comment;

    // The tag's fields as a write stores them; the comment holds 30 characters in the v1.0 layout (ID3V1)
    // and 28 in the v1.1 layout, which every other kind is written in.
    static TagFit of(const Tag& tag);
    bool changed() const;
};

} // namespace fennick
