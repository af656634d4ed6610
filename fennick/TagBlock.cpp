/*
 * Converts between a Tag and its 128-byte block. build() lays the tag's texts into a zeroed block,
 * and fill() reads them back, trimmed, in the layout that bytes 125 and 126 reveal. The two
 * layouts differ only in the comment's width and the track. A v1.1 tag with track 0 therefore
 * comes back as ID3V1, since its two bytes match an unused comment end.
 */
#include "TagBlock.h"

#include "Cp1252.h"
#include "fennick/Error.h"
#include "fennick/Tag.h"

#include <cstring>

namespace fennick::detail::TagBlock {

namespace {

constexpr std::uint8_t kTerminator = 0; // Tag::TagTerminator() as a number
constexpr std::int32_t kOverflow = 6;

} // namespace

bool hasIdentifier(const std::uint8_t* bytes)
{
    return std::memcmp(bytes, "TAG", 3) == 0;
}

std::string GetField(const Bytes& block, std::size_t first, std::size_t last)
{
    std::size_t end = first;
    // Since last is inclusive, a full Title (3 to 32) stops with end at 33 and gives 30 bytes.
    while (end <= last && block[end] != kTerminator)
        ++end;
    return Cp1252::toUtf8(block.data() + first, end - first);
}

void PutField(const std::string& text, Bytes& block, std::size_t first, std::size_t last)
{
    Cp1252::fromUtf8(text, block.data() + first, last - first + 1);
}

void PutField(const std::string& text, Bytes& block, Field field)
{
    PutField(text, block, field.first, field.last);
}

Field commentField(const Tag& tag)
{
    return tag.TagType() == ID3V1 ? Comment10 : Comment11;
}

std::string trimSpaces(const std::string& text)
{
    const auto begin = text.find_first_not_of(' ');
    // Text of blanks alone must leave here, as substr() throws for a start of npos.
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

Bytes build(const Tag& tag)
{
    Bytes block{};
    std::memcpy(block.data(), "TAG", 3);
    PutField(tag.Title(), block, Title);
    PutField(tag.Artist(), block, Artist);
    PutField(tag.Album(), block, Album);
    PutField(tag.Year(), block, Year);
    PutField(tag.Comment(), block, commentField(tag));
    if (tag.TagType() != ID3V1) {
        // Checked before the cast to one byte, which would turn track 256 into 0.
        if (tag.Track() < 0 || tag.Track() > 255)
            throw Error(kOverflow, "Write Tag", "Overflow");
        block[125] = 0;
        block[126] = static_cast<std::uint8_t>(tag.Track());
    }
    block[127] = tag.Genre();
    return block;
}

EID3TagConstants fill(const Bytes& block, Tag& tag)
{
    // Bytes 0 and 77 mean v1.1 with track 77; a nonzero byte 125 is comment text of v1.0.
    const bool v11 = block[125] == 0 && block[126] != 0;
    tag.setTitle(trimSpaces(GetField(block, Title.first, Title.last)));
    tag.setArtist(trimSpaces(GetField(block, Artist.first, Artist.last)));
    tag.setAlbum(trimSpaces(GetField(block, Album.first, Album.last)));
    tag.setYear(trimSpaces(GetField(block, Year.first, Year.last)));
    const Field comment = v11 ? Comment11 : Comment10;
    tag.setComment(trimSpaces(GetField(block, comment.first, comment.last)));
    tag.setTrack(v11 ? block[126] : 0);
    const EID3TagConstants kind = v11 ? ID3V11 : ID3V1;
    tag.setTagType(kind);
    tag.setGenre(block[127]);
    return kind;
}

} // namespace fennick::detail::TagBlock
