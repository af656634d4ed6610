#pragma once

#include <QString>
#include <array>
#include <memory>
#include <string>

namespace fennick {
class FileHandler;
class Tag;
} // namespace fennick
class QCheckBox;
class TagFormat;
class ucID3v1xTag;

// The tag editor's helpers. The ID3v2 probe is media/modID3v2.h; the column helpers are in
// browse/modListView.h.
namespace modTag {

// Reads a file's ID3v1 tag into the panel (cleared first) and says what it found: "ID3 Tag V1.0 found.",
// "ID3 Tag V1.1 found." or, for a file without a readable tag, "There's no Tag available.".
QString LoadTag(const QString& fileName, ucID3v1xTag& panel);
// The same with a tag already read from the file (of unknown type when it has none).
QString ShowTag(const std::shared_ptr<fennick::Tag>& tag, ucID3v1xTag& panel);

// The path as the tag library takes it: the file name's bytes.
std::string EncodedPath(const QString& path);

// Fills the panel's held Artist, Album, Title and Track from `name` by the format, each only when its
// overwrite box (Title 0, Artist 1, Album 2, Track 5) is ticked and, with emptyOnly, the field is empty
// (Track: 0). A Track is taken only when numeric, and makes the tag v1.1. Shows the panel last.
void ParseIntoPanel(const TagFormat& format, const QString& name, const std::array<QCheckBox*, 7>& overwrite,
                    bool emptyOnly, ucID3v1xTag& panel);

} // namespace modTag
