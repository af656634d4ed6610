#pragma once

#include "formats/TagFormatItem.h"

#include <QString>
#include <memory>

// Ready-made tag-format items.
namespace modTagFormat {

std::shared_ptr<TagFormatItem> CreateAlbumItem();
std::shared_ptr<TagFormatItem> CreateArtistItem();
std::shared_ptr<TagFormatItem> CreateTitleItem();
std::shared_ptr<TagFormatItem> CreateTrackItem();
std::shared_ptr<TagFormatItem> CreateDelimiterItem(const QString& delimiter, int32_t occurrence);

} // namespace modTagFormat
