/*
 * Assembles MP3 test data in memory and writes it to disk. build() joins the parts in file order:
 * ID3v2 tag, junk bytes, equal frames, ID3v1 block. The frame size comes from frameLength(), which
 * decodes the header bits, so a changed header in the recipe also changes the size of the file.
 */
#include "Mp3Fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Mp3Fixture {

namespace {

// Longer text is cut at width, and shorter text leaves the zeros already in the block. Text that
// fills the field gets no closing NUL. The vector must already reach to at + width, as nothing
// here enlarges it.
void putField(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width && i < text.size(); ++i)
        out[at + i] = static_cast<uint8_t>(text[i]);
}

} // namespace

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> be32(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

std::vector<uint8_t> id3v1Block(const Id3v1& tag)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 'T';
    out[1] = 'A';
    out[2] = 'G';
    putField(out, 3, tag.title, 30);
    putField(out, 33, tag.artist, 30);
    putField(out, 63, tag.album, 30);
    putField(out, 93, tag.year, 4);
    // A track takes the last two comment bytes: the NUL at 125 tells a reader that 126 holds a
    // track number, so the comment is cut at 28 bytes instead of 30.
    if (tag.track >= 0) {
        putField(out, 97, tag.comment, 28);
        out[125] = 0;
        out[126] = static_cast<uint8_t>(tag.track);
    } else {
        putField(out, 97, tag.comment, 30);
    }
    out[127] = tag.genre;
    return out;
}

std::vector<uint8_t> id3v2Tag(uint32_t size)
{
    // The size is stored with seven bits in each byte, leaving the top bit clear. A size of 300
    // gives 0, 0, 2, 44, because 2 * 128 + 44 = 300. It counts the body without these ten header
    // bytes.
    std::vector<uint8_t> out = {'I',
                                'D',
                                '3',
                                3,
                                0,
                                0,
                                static_cast<uint8_t>((size >> 21) & 0x7F),
                                static_cast<uint8_t>((size >> 14) & 0x7F),
                                static_cast<uint8_t>((size >> 7) & 0x7F),
                                static_cast<uint8_t>(size & 0x7F)};
    out.resize(out.size() + size, 0);
    return out;
}

// For 0xFFFB9064 the fields are version 3, layer bits 1, bitrate index 9, rate index 0 and no
// padding. That is MPEG-1 Layer III with 128 kbit/s at 44100 Hz, and 144 * 128 * 1000 / 44100 is
// cut to 417 bytes.
int frameLength(uint32_t header)
{
    static const int kBitrates[2][3][16] = {// MPEG-1: layer I, II, III
                                            {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                            // MPEG-2 and 2.5: layer I, II, III
                                            {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    // The top eleven bits are the frame sync and must all be set.
    if ((header & 0xFFE00000u) != 0xFFE00000u)
        return 0;
    const int version = (header >> 19) & 3; // 0 = 2.5, 2 = 2, 3 = 1
    const int layerBits = (header >> 17) & 3;
    const int bitrateIndex = (header >> 12) & 15;
    const int rateIndex = (header >> 10) & 3;
    const int padding = (header >> 9) & 1;
    if (version == 1 || layerBits == 0 || rateIndex == 3)
        return 0;
    const int layer = 4 - layerBits; // 1..3
    const int kbps = kBitrates[version == 3 ? 0 : 1][layer - 1][bitrateIndex];
    const int rate = kRates[version][rateIndex];
    // Bitrate index 0 means a free bitrate and 15 is not allowed; the table has 0 for both, so
    // neither yields a length.
    if (kbps == 0 || rate == 0)
        return 0;
    if (layer == 1)
        return (12 * kbps * 1000 / rate + padding) * 4;
    // Layer III frames of MPEG-2 and 2.5 hold half as many samples, hence half the factor.
    const int coefficient = (layer == 3 && version != 3) ? 72 : 144;
    return coefficient * kbps * 1000 / rate + padding;
}

std::vector<uint8_t> frame(uint32_t header)
{
    // The minimum of 4 leaves room for the header bytes when an invalid header has length 0.
    std::vector<uint8_t> out(static_cast<size_t>(std::max(frameLength(header), 4)), 0);
    out[0] = static_cast<uint8_t>(header >> 24);
    out[1] = static_cast<uint8_t>(header >> 16);
    out[2] = static_cast<uint8_t>(header >> 8);
    out[3] = static_cast<uint8_t>(header);
    return out;
}

std::vector<uint8_t> build(const Recipe& recipe)
{
    std::vector<uint8_t> out;
    if (recipe.id3v2Size > 0) {
        const auto v2 = id3v2Tag(recipe.id3v2Size);
        out.insert(out.end(), v2.begin(), v2.end());
    }
    out.insert(out.end(), recipe.junk.begin(), recipe.junk.end());
    const auto one = frame(recipe.frameHeader);
    // Ten default frames give 10 * 417 = 4170 bytes; a count of zero or less adds none.
    for (int i = 0; i < recipe.frames; ++i)
        out.insert(out.end(), one.begin(), one.end());
    if (recipe.withId3v1) {
        const auto block = id3v1Block(recipe.tag);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

void write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write(const std::string& path, const Recipe& recipe)
{
    write(path, build(recipe));
}

std::vector<uint8_t> read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace Mp3Fixture
