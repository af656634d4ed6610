// The library's version block; the program's file-version reader finds it in libfennick.so as in every
// other binary it lists.
#include "platform/VersionBlock.h"

namespace {

constexpr VersionBlock::Entry kEntries[] = {
    {"FileVersion", FENNICK_FILE_VERSION},
    {"ProductVersion", FENNICK_FILE_VERSION},
    {"FileDescription", "Fennick Reader Writer"},
    {"ProductName", "Fennick"},
    {"LegalCopyright", "Copyright (C) 2000-2026 The Tunewright developers"},
};

} // namespace

// Nothing refers to it by name; it is kept for readers of the file.
extern "C" {
extern const std::array<char16_t, 256> fennickVersionBlock;
[[gnu::used]] constinit const std::array<char16_t, 256> fennickVersionBlock = VersionBlock::make<256>(kEntries);
}
