/*
 * Checks TagMerge::MergeTag, which combines the tag a file already has with the one parsed from
 * its name and leaves the result in the parsed tag. For each field a box in TagMergeOptions and
 * the emptyOnly switch decide which value stays, and the texts that result can then be converted.
 */
#include "formats/TagMerge.h"

#include <fennick/Tag.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The merge takes an empty text, track 0 and genre 255 as empty fields. The casts narrow the
// numbers, so a track has to fit 16 bits and a genre 8.
std::unique_ptr<fennick::Tag> makeTag(const char* title, const char* artist, int track, int genre,
                                      const char* year = "")
{
    auto tag = std::make_unique<fennick::Tag>();
    tag->setTitle(title);
    tag->setArtist(artist);
    tag->setTrack(static_cast<std::int16_t>(track));
    tag->setGenre(static_cast<std::uint8_t>(genre));
    tag->setYear(year);
    return tag;
}

// Sets the boxes of all fields alike; a test that needs a single box sets it by its index.
TagMergeOptions options(bool ticked, bool emptyOnly)
{
    TagMergeOptions result;
    result.overwrite.fill(ticked);
    result.emptyOnly = emptyOnly;
    return result;
}

} // namespace

TEST(TagMerge, EachFieldKeepsOrTakesByItsBoxAndEmptyOnly)
{
    const struct {
        bool ticked, emptyOnly;
        const char *existingTitle, *parsedTitle, *keptTitle;
        int existingTrack, parsedTrack, keptTrack;
        int existingGenre, parsedGenre, keptGenre;
    } cases[] = {
        // Box clear: the existing field stays whatever the parse gave.
        {false, false, "Old", "New", "Old", 4, 9, 4, 17, 255, 17},
        {false, true, "", "New", "", 0, 9, 0, 255, 20, 255},
        // Box and Empty only: only empty fields take the parse.
        {true, true, "Old", "New", "Old", 4, 9, 4, 17, 20, 17},
        {true, true, "", "New", "New", 0, 9, 9, 255, 20, 20},
        // Box alone: the parse wins, even an empty value; the genre never gives way here.
        {true, false, "Old", "New", "New", 4, 9, 9, 17, 20, 17},
        {true, false, "Old", "", "", 4, 0, 0, 255, 20, 255},
    };
    for (const auto& c : cases) {
        const auto existing = makeTag(c.existingTitle, "Artist", c.existingTrack, c.existingGenre, "1999");
        const auto merged = makeTag(c.parsedTitle, "Parsed", c.parsedTrack, c.parsedGenre);
        fennick::Tag& parsed = *merged;
        // Conversion 0 leaves the texts as they are, so "New" keeps its case.
        TagMerge::MergeTag(*existing, parsed, 0, options(c.ticked, c.emptyOnly));
        EXPECT_EQ(parsed.Title(), c.keptTitle) << c.ticked << c.emptyOnly << c.existingTitle;
        EXPECT_EQ(parsed.Track(), c.keptTrack) << c.ticked << c.emptyOnly;
        EXPECT_EQ(parsed.Genre(), c.keptGenre) << c.ticked << c.emptyOnly;
        // The type follows the merged track, not the parsed one: in the second row the parse
        // brings 9, but the kept track is 0 and gives ID3V1.
        EXPECT_EQ(parsed.TagType(), c.keptTrack >= 1 ? fennick::ID3V11 : fennick::ID3V1);
    }
}

TEST(TagMerge, TickingAFieldTheParseNeverFillsBlanksIt)
{
    // The year never comes from a file name: ticking it without Empty only empties it.
    const auto existing = makeTag("T", "A", 1, 255, "1999");
    const auto merged = makeTag("T", "A", 1, 255);
    fennick::Tag& parsed = *merged;
    TagMergeOptions blanking;
    // Index 3 is the box of the year. The parsed tag has an empty year by makeTag's default, and
    // with emptyOnly off that replaces "1999".
    blanking.overwrite[3] = true;
    blanking.emptyOnly = false;
    TagMerge::MergeTag(*existing, parsed, 0, blanking);
    EXPECT_EQ(parsed.Year(), "");
}

TEST(TagMerge, ConversionTouchesTextsOnly)
{
    const auto existing = makeTag("", "", 0, 255, "abcd");
    existing->setComment("note");
    const auto merged = makeTag("song", "band", 3, 255);
    fennick::Tag& parsed = *merged;
    parsed.setAlbum("record");
    // Title, artist and album are empty in the existing tag and come from the parse, while the
    // comment comes from the existing one. Conversion 1 works on the merged result, so all four
    // end up in upper case; the year keeps its small letters.
    TagMerge::MergeTag(*existing, parsed, 1, options(true, true));
    EXPECT_EQ(parsed.Title(), "SONG");
    EXPECT_EQ(parsed.Artist(), "BAND");
    EXPECT_EQ(parsed.Album(), "RECORD");
    EXPECT_EQ(parsed.Comment(), "NOTE");
    EXPECT_EQ(parsed.Year(), "abcd");
    EXPECT_EQ(parsed.Track(), 3);
    EXPECT_EQ(parsed.TagType(), fennick::ID3V11);
}
