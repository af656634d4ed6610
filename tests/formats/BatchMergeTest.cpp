/*
 * Checks how a tag parsed from a file name is completed from a default tag, and how the base name
 * is cut out of a path. The merge cases sit in a table of two callbacks each: one fills a fresh
 * pair of tags, the other inspects the merged result. What a case does not set keeps the value of
 * a new Tag, which is how the "empty" and "undefined" cases come about.
 */
#include "formats/modBatch.h"
#include "media/modFileFunction.h"

#include <fennick/EID3TagConstants.h>
#include <fennick/Tag.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fennick::Tag;

TEST(BatchMerge, DefaultFillsOnlyWhatTheNameLeftEmptyAndNeverTheTitle)
{
    struct Case {
        const char* what;
        std::function<void(Tag& parsed, Tag& defaults)> given;
        std::function<void(const Tag& merged)> expect;
    };
    const Case cases[] = {
        {"track 0 takes the default's track and type",
         [](Tag& p, Tag& d) {
             // The track of the parsed tag is left at 0, so track and type are both taken over,
             // replacing ID3Unknown.
             p.setTagType(fennick::ID3Unknown);
             d.setTrack(7);
             d.setTagType(fennick::ID3V11);
         },
         [](const Tag& m) {
             EXPECT_EQ(m.Track(), 7);
             EXPECT_EQ(m.TagType(), fennick::ID3V11);
         }},
        {"a parsed track keeps its own type",
         [](Tag& p, Tag& d) {
             // Track and type go together: the default's ID3V1 must not be put on a tag whose
             // track 3 came from the name.
             p.setTrack(3);
             p.setTagType(fennick::ID3V11);
             d.setTrack(7);
             d.setTagType(fennick::ID3V1);
         },
         [](const Tag& m) {
             EXPECT_EQ(m.Track(), 3);
             EXPECT_EQ(m.TagType(), fennick::ID3V11);
         }},
        {"empty artist", [](Tag&, Tag& d) { d.setArtist("X"); }, [](const Tag& m) { EXPECT_EQ(m.Artist(), "X"); }},
        {"artist kept",
         [](Tag& p, Tag& d) {
             p.setArtist("A");
             d.setArtist("X");
         },
         [](const Tag& m) { EXPECT_EQ(m.Artist(), "A"); }},
        {"album, year, comment",
         [](Tag&, Tag& d) {
             d.setAlbum("L");
             d.setYear("1999");
             d.setComment("c");
         },
         [](const Tag& m) {
             EXPECT_EQ(m.Album(), "L");
             EXPECT_EQ(m.Year(), "1999");
             EXPECT_EQ(m.Comment(), "c");
         }},
        {"title never from the default", [](Tag&, Tag& d) { d.setTitle("T"); },
         [](const Tag& m) { EXPECT_EQ(m.Title(), ""); }},
        {"undefined genre takes the default's", [](Tag&, Tag& d) { d.setGenre(17); },
         [](const Tag& m) { EXPECT_EQ(m.Genre(), 17); }},
        {"both undefined", [](Tag&, Tag&) {}, [](const Tag& m) { EXPECT_EQ(m.Genre(), 255); }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the expectations sit in lambdas shared by one
        // loop.
        SCOPED_TRACE(c.what);
        Tag parsed;
        Tag defaults;
        c.given(parsed, defaults);
        const auto merged = modBatch::MergeWithDefaultTag(parsed, defaults);
        // The result is dereferenced next, so a null one has to end the test here.
        ASSERT_NE(merged, nullptr);
        c.expect(*merged);
    }
}

TEST(BatchMerge, BaseNameCutsAtTheLastDot)
{
    // The folder and ".mp3" go, but the dot after 07 stays; cutting at the first dot would lose
    // the title and leave "Band - 07".
    EXPECT_EQ(modFileFunction::GetBaseNamePart(QStringLiteral("/m/Band - 07.Song.mp3")),
              QStringLiteral("Band - 07.Song"));
}

} // namespace
