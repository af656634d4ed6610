/*
 * Tells beforehand which of a tag's texts would be cut or have characters replaced when stored.
 * Each text is measured against the width of the same block field that a write fills.
 */
#include "fennick/TagFit.h"

#include "Cp1252.h"
#include "TagBlock.h"
#include "fennick/Tag.h"

#include <string>

namespace fennick {

namespace {

TagFit::Field fitOf(const std::string& text, detail::TagBlock::Field field)
{
    const detail::Cp1252::Fit fit = detail::Cp1252::fit(text, field.width());
    TagFit::Field result;
    result.cut = fit.cut;
    result.replaced = fit.replaced;
    result.width = field.width();
    return result;
}

} // namespace

TagFit TagFit::of(const Tag& tag)
{
    namespace block = detail::TagBlock;
    TagFit fit;
    fit.title = fitOf(tag.Title(), block::Title);
    fit.artist = fitOf(tag.Artist(), block::Artist);
    fit.album = fitOf(tag.Album(), block::Album);
    fit.year = fitOf(tag.Year(), block::Year);
    // The tag's kind decides the room: 30 bytes for ID3V1, 28 for every other kind.
    fit.comment = fitOf(tag.Comment(), block::commentField(tag));
    return fit;
}

bool TagFit::changed() const
{
    return title.changed() || artist.changed() || album.changed() || year.changed() || comment.changed();
}

} // namespace fennick
