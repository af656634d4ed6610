#pragma once

#include <array>

namespace fennick {
class Tag;
}

// Which fields a tag parsed from a file name may overwrite: boxes 0 Title, 1 Artist, 2 Album, 3 Year,
// 4 Genre, 5 Track, 6 Comment; emptyOnly limits them to fields the existing tag leaves empty.
struct TagMergeOptions {
    std::array<bool, 7> overwrite{};
    bool emptyOnly = true;
};

namespace TagMerge {
// Parsed takes every existing field the options keep, its tag type from its track, then the case
// conversion (0 none, 1 upper, 2 lower, 3 proper) of Album, Artist, Title and Comment.
void MergeTag(const fennick::Tag& existing, fennick::Tag& parsed, int conversion, const TagMergeOptions& options);
} // namespace TagMerge
