// The library's version block; the program's file-version reader finds it in libcordwell.so as in every
// other binary it lists.
#include "platform/VersionBlock.h"

namespace {

constexpr VersionBlock::Entry kEntries[] = {
    {"FileVersion", CORDWELL_FILE_VERSION},
    {"ProductVersion", CORDWELL_FILE_VERSION},
    {"FileDescription", "Cordwell Player Remote"},
    {"ProductName", "Cordwell"},
    {"LegalCopyright", "Copyright (C) 2000-2026 The Tunewright developers"},
};

} // namespace

// Nothing refers to it by name; it is kept for readers of the file.
extern "C" {
extern const std::array<char16_t, 256> cordwellVersionBlock;
[[gnu::used]] constinit const std::array<char16_t, 256> cordwellVersionBlock = VersionBlock::make<256>(kEntries);
}
