/*
 * Combines a tag parsed from elsewhere with the existing one, writing the result into `parsed`.
 * Each field's overwrite box and the emptyOnly option decide which value stays, then the tag type
 * is set and the texts are optionally converted.
 */
#include "formats/TagMerge.h"

#include "core/BatchString.h"

#include <QString>
#include <fennick/Tag.h>

namespace TagMerge {

void MergeTag(const fennick::Tag& existing, fennick::Tag& parsed, int conversion, const TagMergeOptions& options)
{
    // True puts the existing value back over the parsed one. With the box ticked and emptyOnly on,
    // an existing "Foo" stays, while an empty field takes the parsed text.
    const auto keep = [&](int box, bool existingEmpty) {
        return !options.overwrite[box] || (options.emptyOnly && !existingEmpty);
    };
    if (keep(1, existing.Artist().empty()))
        parsed.setArtist(existing.Artist());
    if (keep(2, existing.Album().empty()))
        parsed.setAlbum(existing.Album());
    if (keep(0, existing.Title().empty()))
        parsed.setTitle(existing.Title());
    if (keep(3, existing.Year().empty()))
        parsed.setYear(existing.Year());
    if (keep(5, existing.Track() <= 0))
        parsed.setTrack(existing.Track());
    // Needs the merged track number, so it must follow the track step.
    parsed.setTagType(parsed.Track() >= 1 ? fennick::ID3V11 : fennick::ID3V1);
    // A parse never yields a genre: only an existing "none" (255) may give way.
    if (!(options.overwrite[4] && options.emptyOnly && existing.Genre() == 255))
        parsed.setGenre(existing.Genre());
    if (keep(6, existing.Comment().empty()))
        parsed.setComment(existing.Comment());
    if (conversion == 0)
        return;
    BatchString converter;
    converter.setConversion(conversion);
    const auto convert = [&](const std::string& text) {
        converter.Initialize(QString::fromStdString(text));
        return converter.Convert().toStdString();
    };
    // Converting after the merge also changes texts kept from the existing tag.
    parsed.setAlbum(convert(parsed.Album()));
    parsed.setArtist(convert(parsed.Artist()));
    parsed.setTitle(convert(parsed.Title()));
    parsed.setComment(convert(parsed.Comment()));
}

} // namespace TagMerge
