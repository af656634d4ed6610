#pragma once

#include <QString>

class ucID3v1xTag;

// The tag editor's helpers. The ID3v2 probe is media/modID3v2.h; the column helpers are in
// browse/modListView.h.
namespace modTag {

// Reads a file's ID3v1 tag into the panel (cleared first) and says what it found: "ID3 Tag V1.0 found.",
// "ID3 Tag V1.1 found." or, for a file without a readable tag, "There's no Tag available.".
QString LoadTag(const QString& fileName, ucID3v1xTag& panel);

} // namespace modTag
