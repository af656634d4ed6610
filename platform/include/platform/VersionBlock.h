#pragma once

#include <array>
#include <cstddef>

namespace VersionBlock {

// One key of a version block and its text (ASCII).
struct Entry {
    const char* key;
    const char* value;
};

// A binary's version block as the program's file-version reader finds it in the file: UTF-16
// "VS_VERSION_INFO", then per entry: key, zero, one padding unit, value, zero. Header only and free of
// Qt, so the program and the libraries, the tag library included, build their blocks alike without a
// library between them; declare the result constinit, so a block too small for its entries fails to
// compile.
template <std::size_t Units, std::size_t Count>
constexpr std::array<char16_t, Units> make(const Entry (&entries)[Count])
{
    std::array<char16_t, Units> block{};
    std::size_t n = 0;
    auto put = [&](const char* text) {
        while (*text)
            block[n++] = char16_t(*text++);
        block[n++] = 0;
    };
    put("VS_VERSION_INFO");
    for (const Entry& entry : entries) {
        put(entry.key);
        block[n++] = 0; // padding unit between key and value
        put(entry.value);
    }
    return block;
}

} // namespace VersionBlock
