#pragma once

#include "formats/TagFormatItem.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace fennick {
class Tag;
}
class TagFormat;
class TagFormats;

// Ready-made tag-format items, the built-in formats, and a file name cut into a tag.
namespace modTagFormat {

std::shared_ptr<TagFormatItem> CreateAlbumItem();
std::shared_ptr<TagFormatItem> CreateArtistItem();
std::shared_ptr<TagFormatItem> CreateYearItem();
std::shared_ptr<TagFormatItem> CreateTrackItem();
std::shared_ptr<TagFormatItem> CreateTitleItem();
std::shared_ptr<TagFormatItem> CreateDelimiterItem(const QString& delimiter, int32_t occurrence);

// A new list of the three built-in formats keyed "0", "1", "2"; their display strings, in that
// order, go to `displayStrings` when one is given.
void LoadDefaultTagFormats(std::shared_ptr<TagFormats>& formats, QStringList* displayStrings = nullptr);

// A new tag filled from a file name (without folder and extension) by the format. True when the
// parse failed: the format has a Track and the name gives no number for it. A track number outside
// 16 bits raises 6 "Overflow".
bool ParseFileName(const TagFormat& format, const QString& fileName, std::shared_ptr<fennick::Tag>& tag);

} // namespace modTagFormat
