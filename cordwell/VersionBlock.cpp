// The library's version block: "VS_VERSION_INFO", then per key: key, zero, one padding unit, value, zero, all
// UTF-16. The program's file-version reader finds it in libcordwell.so as in every other binary it lists.
#include <array>
#include <cstddef>

namespace {

constexpr std::array<char16_t, 256> makeBlock()
{
    std::array<char16_t, 256> block{};
    std::size_t n = 0;
    auto put = [&](const char* text) {
        while (*text)
            block[n++] = char16_t(*text++);
        block[n++] = 0;
    };
    put("VS_VERSION_INFO");
    const char* entries[][2] = {{"FileVersion", CORDWELL_FILE_VERSION},
                                {"ProductVersion", CORDWELL_FILE_VERSION},
                                {"FileDescription", "Cordwell Player Remote"},
                                {"ProductName", "Cordwell"},
                                {"LegalCopyright", "Copyright (C) 2000-2026 The Tunewright developers"}};
    for (const auto& entry : entries) {
        put(entry[0]);
        block[n++] = 0;
        put(entry[1]);
    }
    return block;
}

} // namespace

// Nothing refers to it by name; it is kept for readers of the file.
extern "C" {
extern const std::array<char16_t, 256> cordwellVersionBlock;
[[gnu::used]] const std::array<char16_t, 256> cordwellVersionBlock = makeBlock();
}
