#include "fennick/TagFit.h"
#include "fennick/Tag.h"

#include <gtest/gtest.h>

using fennick::Tag;
using fennick::TagFit;

TEST(TagFit, SaysWhichFieldsAWriteCutsOrFillsWithQuestionMarks)
{
    Tag tag;
    tag.setTitle(std::string(30, 't'));                       // fits exactly
    tag.setArtist(std::string(31, 'a'));                      // one too many
    tag.setAlbum("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F"); // Cyrillic
    tag.setYear("2024?");                                     // cut; its own "?" is no replacement
    tag.setComment("Cafe\xCC\x81 \xE2\x82\xAC");              // e + accent composes, the euro sign is in 1252
    tag.setTagType(fennick::ID3V1);
    TagFit fit = TagFit::of(tag);
    EXPECT_FALSE(fit.title.changed());
    EXPECT_EQ(fit.title.width, 30u);
    EXPECT_TRUE(fit.artist.cut);
    EXPECT_FALSE(fit.artist.replaced);
    EXPECT_TRUE(fit.album.replaced);
    EXPECT_FALSE(fit.album.cut);
    EXPECT_TRUE(fit.year.cut);
    EXPECT_FALSE(fit.year.replaced);
    EXPECT_EQ(fit.year.width, 4u);
    EXPECT_FALSE(fit.comment.changed());
    EXPECT_TRUE(fit.changed());

    // A character past the cut is not kept, so it is not replaced either.
    tag.setTitle(std::string(30, 't') + "\xD0\x96");
    EXPECT_TRUE(TagFit::of(tag).title.cut);
    EXPECT_FALSE(TagFit::of(tag).title.replaced);
}

TEST(TagFit, TheCommentHoldsTwentyEightCharactersBesideATrackNumber)
{
    Tag tag;
    tag.setComment(std::string(30, 'c'));
    tag.setTagType(fennick::ID3V1);
    EXPECT_FALSE(TagFit::of(tag).changed());
    EXPECT_EQ(TagFit::of(tag).comment.width, 30u);
    for (const auto type : {fennick::ID3V11, fennick::ID3Unknown}) {
        tag.setTagType(type);
        tag.setTrack(7);
        const TagFit fit = TagFit::of(tag);
        EXPECT_TRUE(fit.comment.cut);
        EXPECT_EQ(fit.comment.width, 28u);
    }
    tag.setComment(std::string(28, 'c'));
    EXPECT_FALSE(TagFit::of(tag).changed());
}
