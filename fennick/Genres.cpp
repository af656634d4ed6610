/*
 * Builds the table of 148 named genres plus number 255 and looks entries up by position or by text
 * key. The constructor appends in number order, so genres 0 to 147 sit at the index equal to their
 * number and 255 comes last; the key lookup depends on that order. A numeric lookup that finds no
 * entry ends in substitute, which makes a placeholder, returns null or throws, while text that is
 * not a number gives null at once.
 */
#include "fennick/Genres.h"

#include "fennick/Error.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <optional>

namespace fennick {

namespace {

constexpr std::int32_t kOverflow = 6;

// Names kept letter for letter as tag files and older tools know them, misspellings included.
// clang-format off
constexpr const char* kNames[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro -Techno", "Ambient", "Trip -Hop", "Vocal",
    "Jazz Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel",
    "Noise", "Alternative Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno -Industrial", "Electronic", "Pop -Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native US", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo -Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk -Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Accoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "BootyBass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhytmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo",
    "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal",
    "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Trash Metal", "Anime", "Jpop",
    "Synthpop"};
// clang-format on
static_assert(std::size(kNames) == 148, "genres 0 to 147");

constexpr std::int16_t kUndefined = 255;

// The value of a plain decimal number with optional sign and surrounding blanks; nothing for other text.
// A number too long for 64 bits reads as the largest value, which the caller reports as an overflow.
std::optional<std::int64_t> numericValue(std::string_view text)
{
    // Only spaces count as blanks. For " 12 " the first kept character is at 1 and the last at 2,
    // so two characters remain.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" ends early and is no
    // number. On overflow it still runs to the end of the digits, which lets a long number reach
    // the next test.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        value = std::numeric_limits<std::int64_t>::max();
    // The largest value can be negated without overflow, and the result is still far below the
    // 16-bit range, so a long negative number overflows in substitute too.
    return negative ? -value : value;
}

} // namespace

Genres::Genres()
{
    m_entries.reserve(std::size(kNames) + 1);
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        AddGenre(static_cast<std::int16_t>(i), kNames[i]);
    // Must stay the last entry: the lookup of key "255" returns the back of the table.
    AddGenre(kUndefined, "<Undefined>");
}

std::shared_ptr<Genre> Genres::AddGenre(std::int16_t num, std::string description)
{
    m_entries.push_back(std::shared_ptr<Genre>(new Genre(num, std::move(description))));
    return m_entries.back();
}

std::shared_ptr<Genre> Genres::Item(std::int64_t position) const
{
    // Positions count from 1: 1 is genre 0, 148 is genre 147 and 149 is the entry numbered 255.
    // Position 0 or 150 gets a placeholder from substitute.
    if (position >= 1 && position <= static_cast<std::int64_t>(m_entries.size()))
        return m_entries[static_cast<std::size_t>(position - 1)];
    return substitute(position, std::to_string(position));
}

std::shared_ptr<Genre> Genres::Item(std::string_view key) const
{
    // Keys are the entries' numbers in decimal as built: "0".."147" and "255".
    const bool canonical = !key.empty() && key.size() <= 3 && key.find_first_not_of("0123456789") == key.npos &&
                           (key.size() == 1 || key.front() != '0');
    const auto value = numericValue(key);
    if (canonical) {
        // A canonical key is one to three digits, so it has a value and the dereference holds.
        // "17" is entry 17; "017" is not canonical and becomes "<Not defined (017)>", although 17
        // has a name.
        if (*value < static_cast<std::int64_t>(std::size(kNames)))
            return m_entries[static_cast<std::size_t>(*value)];
        if (*value == kUndefined)
            return m_entries.back();
    }
    if (!value)
        return nullptr;
    return substitute(*value, key);
}

std::int32_t Genres::Count() const
{
    return static_cast<std::int32_t>(m_entries.size());
}

// The placeholder is a new object on each call and does not enter the table, so Count stays the
// same. 200 gives "<Not defined (200)>".
std::shared_ptr<Genre> Genres::substitute(std::int64_t value, std::string_view text) const
{
    // The 16-bit test comes first, so 40000 throws while 256 and -1, which fit, give null below.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw Error(kOverflow, "Genres", "Overflow");
    if (value < 0 || value > 255)
        return nullptr;
    return std::shared_ptr<Genre>(
        new Genre(static_cast<std::int16_t>(value), "<Not defined (" + std::string(text) + ")>"));
}

} // namespace fennick
