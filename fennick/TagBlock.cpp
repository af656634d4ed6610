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
    while (end <= last && block[end] != kTerminator)
        ++end;
    return Cp1252::toUtf8(block.data() + first, end - first);
}

void PutField(const std::string& text, Bytes& block, std::size_t first, std::size_t last)
{
    Cp1252::fromUtf8(text, block.data() + first, last - first + 1);
}

std::string trimSpaces(const std::string& text)
{
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

Bytes build(const Tag& tag)
{
    Bytes block{};
    std::memcpy(block.data(), "TAG", 3);
    PutField(tag.Title(), block, 3, 32);
    PutField(tag.Artist(), block, 33, 62);
    PutField(tag.Album(), block, 63, 92);
    PutField(tag.Year(), block, 93, 96);
    if (tag.TagType() == ID3V1) {
        PutField(tag.Comment(), block, 97, 126);
    } else {
        if (tag.Track() < 0 || tag.Track() > 255)
            throw Error(kOverflow, "Write Tag", "Overflow");
        PutField(tag.Comment(), block, 97, 124);
        block[125] = 0;
        block[126] = static_cast<std::uint8_t>(tag.Track());
    }
    block[127] = tag.Genre();
    return block;
}

EID3TagConstants fill(const Bytes& block, Tag& tag)
{
    const bool v11 = block[125] == 0 && block[126] != 0;
    tag.setTitle(trimSpaces(GetField(block, 3, 32)));
    tag.setArtist(trimSpaces(GetField(block, 33, 62)));
    tag.setAlbum(trimSpaces(GetField(block, 63, 92)));
    tag.setYear(trimSpaces(GetField(block, 93, 96)));
    if (v11) {
        tag.setComment(trimSpaces(GetField(block, 97, 124)));
        tag.setTrack(block[126]);
    } else {
        tag.setComment(trimSpaces(GetField(block, 97, 126)));
        tag.setTrack(0);
    }
    const EID3TagConstants kind = v11 ? ID3V11 : ID3V1;
    tag.setTagType(kind);
    tag.setGenre(block[127]);
    return kind;
}

} // namespace fennick::detail::TagBlock
