/*
 * Builds tag formats from field and delimiter items and uses a format to fill a tag from a file
 * name. The Create functions make single items, the local format() strings them together in the
 * order given, and LoadDefaultTagFormats assembles the built-in list that way. ParseFileName goes
 * the other way, asking a finished format for the text of one field after another.
 */
#include "formats/modTagFormat.h"

#include "core/NumberText.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"

#include <fennick/Tag.h>

namespace modTagFormat {

namespace {

std::shared_ptr<TagFormatItem> attributeItem(int32_t field)
{
    auto item = std::make_shared<TagFormatItem>();
    item->setFormatType(TagFormatItem::Attribute);
    item->setValue(field);
    return item;
}

// Fields and delimiters alternating, beginning and ending with a field.
std::shared_ptr<TagFormat> format(std::initializer_list<std::shared_ptr<TagFormatItem>> items)
{
    auto result = std::make_shared<TagFormat>();
    for (const auto& item : items)
        result->Add(item.get());
    return result;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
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

std::shared_ptr<TagFormatItem> CreateYearItem()
{
    return attributeItem(TagFormatItem::Year);
}

std::shared_ptr<TagFormatItem> CreateTrackItem()
{
    return attributeItem(TagFormatItem::Track);
}

std::shared_ptr<TagFormatItem> CreateTitleItem()
{
    return attributeItem(TagFormatItem::Title);
}

// `occurrence` numbers repeats of the same delimiter text within a format: the first built-in one
// has " - " as 1 and again as 2, while its "." starts at 1.
std::shared_ptr<TagFormatItem> CreateDelimiterItem(const QString& delimiter, int32_t occurrence)
{
    auto item = std::make_shared<TagFormatItem>();
    item->setFormatType(TagFormatItem::Delimiter);
    item->setValue(delimiter);
    item->setNumOccurrencies(occurrence);
    return item;
}

void LoadDefaultTagFormats(std::shared_ptr<TagFormats>& formats, QStringList* displayStrings)
{
    formats = std::make_shared<TagFormats>();
    const QString dash = QStringLiteral(" - ");
    const QString dot = QStringLiteral(".");
    // Names they fit, in order: "Artist - Album - 05.Title", "Artist - Title" and "Artist -
    // 05.Title".
    const std::shared_ptr<TagFormat> builtIn[] = {
        format({CreateArtistItem(), CreateDelimiterItem(dash, 1), CreateAlbumItem(), CreateDelimiterItem(dash, 2),
                CreateTrackItem(), CreateDelimiterItem(dot, 1), CreateTitleItem()}),
        format({CreateArtistItem(), CreateDelimiterItem(dash, 1), CreateTitleItem()}),
        format({CreateArtistItem(), CreateDelimiterItem(dash, 1), CreateTrackItem(), CreateDelimiterItem(dot, 1),
                CreateTitleItem()}),
    };
    int key = 0;
    for (const auto& each : builtIn) {
        formats->Add(each, QString::number(key++));
        if (displayStrings)
            displayStrings->append(each->Serialize());
    }
}

bool ParseFileName(const TagFormat& format, const QString& fileName, std::shared_ptr<fennick::Tag>& tag)
{
    // Replaces the caller's tag at once: if the track number overflows, the caller is left with
    // artist, album and title but no year.
    tag = std::make_shared<fennick::Tag>();
    bool missing = false;
    tag->setArtist(utf8(format.TagAttributeString(TagFormatItem::Artist, fileName, missing)));
    tag->setAlbum(utf8(format.TagAttributeString(TagFormatItem::Album, fileName, missing)));
    tag->setTitle(utf8(format.TagAttributeString(TagFormatItem::Title, fileName, missing)));

    bool failed = false;
    const QString track = format.TagAttributeString(TagFormatItem::Track, fileName, missing);
    // `missing` must be tested before the Year call below reuses it. A format without a Track
    // skips this block and cannot fail; with one, "05" gives track 5 and type ID3V11, while "A5"
    // or an empty text fails.
    if (!missing) {
        if (!track.isEmpty() && NumberText::isNumeric(track)) {
            tag->setTrack(NumberText::toInt16(track));
            tag->setTagType(fennick::ID3V11);
        } else {
            failed = true;
        }
    }
    // Filled even after a failed track, so a result of true still comes with the other fields.
    tag->setYear(utf8(format.TagAttributeString(TagFormatItem::Year, fileName, missing)));
    return failed;
}

} // namespace modTagFormat
