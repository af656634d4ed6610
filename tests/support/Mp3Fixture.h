#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Builds MP3 files byte by byte: an optional ID3v2 header, MPEG frames, an optional ID3v1 block.
namespace Mp3Fixture {

struct Id3v1 {
    std::string title, artist, album, year, comment; // raw bytes, cut or padded with NUL
    int track = -1;                                  // 0..255 writes a v1.1 block (NUL at 125, track at 126)
    uint8_t genre = 255;
};

struct Recipe {
    uint32_t id3v2Size = 0;            // tag body size; 0 writes no ID3v2 header
    uint32_t frameHeader = 0xFFFB9064; // MPEG-1 Layer III 128 kbit/s 44.1 kHz
    int frames = 10;
    std::vector<uint8_t> junk; // bytes placed before the first frame (after ID3v2)
    bool withId3v1 = false;
    Id3v1 tag;
};

// The parts one after another.
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts);
// Four bytes, most significant first, as MPEG and ID3 headers store numbers.
std::vector<uint8_t> be32(uint32_t value);
// The 128-byte block "TAG" + fields, exactly as it sits at the end of a file.
std::vector<uint8_t> id3v1Block(const Id3v1& tag);
// The 10-byte ID3v2 header with a syncsafe size, followed by `size` zero bytes.
std::vector<uint8_t> id3v2Tag(uint32_t size);
// Frame length in bytes for a header (MPEG-1/2/2.5, layers I-III); 0 when the header is not valid.
int frameLength(uint32_t header);
// One frame: the header and zero padding to the frame length (at least 4 bytes).
std::vector<uint8_t> frame(uint32_t header);
std::vector<uint8_t> build(const Recipe& recipe);
void write(const std::string& path, const std::vector<uint8_t>& bytes);
void write(const std::string& path, const Recipe& recipe);
std::vector<uint8_t> read(const std::string& path);

} // namespace Mp3Fixture
