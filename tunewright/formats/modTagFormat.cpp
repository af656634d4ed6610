#include "formats/modTagFormat.h"

namespace modTagFormat {

namespace {

std::shared_ptr<TagFormatItem> attributeItem(int32_t field)
{
    auto item = std::make_shared<TagFormatItem>();
    item->FormatType = TagFormatItem::Attribute;
    item->Value = field;
    return item;
}

} // namespace

std::shared_ptr<TagFormatItem> CreateAlbumItem()
{
    return attributeItem(TagFormatItem::Album);
}

std::shared_ptr<TagFormatItem> CreateArtistItem()
{
    return attributeItem(TagFormatItem::Artist);
}

std::shared_ptr<TagFormatItem> CreateTitleItem()
{
    return attributeItem(TagFormatItem::Title);
}

std::shared_ptr<TagFormatItem> CreateTrackItem()
{
    return attributeItem(TagFormatItem::Track);
}

std::shared_ptr<TagFormatItem> CreateDelimiterItem(const QString& delimiter, int32_t occurrence)
{
    auto item = std::make_shared<TagFormatItem>();
    item->FormatType = TagFormatItem::Delimiter;
    item->Value = delimiter;
    item->NumOccurrencies = occurrence;
    return item;
}

} // namespace modTagFormat
