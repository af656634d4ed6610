#pragma once

#include "fennick/EID3TagConstants.h"
#include "fennick/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fennick {

class Genres;

// The fields of one ID3v1 tag. Texts are UTF-8 of any length; they are fitted only when a block is written.
class FENNICK_EXPORT Tag {
public:
    Tag();
    ~Tag();
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;

    const std::string& Title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& Artist() const { return m_artist; }
    void setArtist(std::string artist) { m_artist = std::move(artist); }
    const std::string& Album() const { return m_album; }
    void setAlbum(std::string album) { m_album = std::move(album); }
    const std::string& Year() const { return m_year; }
    void setYear(std::string year) { m_year = std::move(year); }
    const std::string& Comment() const { return m_comment; }
    void setComment(std::string comment) { m_comment = std::move(comment); }
    // Written only in the v1.1 layout, as one byte: outside 0..255 the write fails.
    std::int16_t Track() const { return m_track; }
    void setTrack(std::int16_t track) { m_track = track; }
    // 255 means no genre.
    std::uint8_t Genre() const { return m_genre; }
    void setGenre(std::uint8_t genre) { m_genre = genre; }
    // Always 128.
    std::int16_t TagLength() const { return 128; }
    // Always "TAG".
    std::string TagIdentifier() const { return "TAG"; }
    // Always "0", the digit: its value (0) is the byte that ends a text field.
    std::string TagTerminator() const { return "0"; }
    EID3TagConstants TagType() const { return m_tagType; }
    void setTagType(EID3TagConstants tagType) { m_tagType = tagType; }
    // This tag's own genre list (made on first use).
    std::shared_ptr<Genres> GenreList() const;

private:
    std::string m_title, m_artist, m_album, m_year, m_comment;
    std::int16_t m_track = 0;
    std::uint8_t m_genre = 255;
    EID3TagConstants m_tagType = ID3Unknown;
    mutable std::shared_ptr<Genres> m_genreList;
};

} // namespace fennick
