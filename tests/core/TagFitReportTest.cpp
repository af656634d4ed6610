/*
 * Adds the fits of small tags to a TagFitReport and checks how it merges them into one line of
 * fields.
 */
#include "core/TagFitReport.h"

#include <fennick/Tag.h>
#include <fennick/TagFit.h>
#include <gtest/gtest.h>

namespace {

fennick::TagFit fitOf(const std::string& title, const std::string& comment, fennick::EID3TagConstants type)
{
    fennick::Tag tag;
    tag.setTitle(title);
    tag.setComment(comment);
    tag.setTagType(type);
    // An ID3v1.1 tag keeps its track number in the last two bytes of the comment, which leaves 28
    // characters instead of 30.
    tag.setTrack(type == fennick::ID3V11 ? 1 : 0);
    return fennick::TagFit::of(tag);
}

} // namespace

TEST(TagFitReport, NamesEachFieldStoredOtherwiseOverEveryFileWritten)
{
    TagFitReport report;
    report.add(fitOf("Fits", "Fits", fennick::ID3V11));
    EXPECT_FALSE(report.changed());
    EXPECT_EQ(report.fields(), QString());

    // One file cuts its comment at 28 characters, another at 30 and replaces a letter of its title.
    report.add(fitOf("Title", std::string(29, 'c'), fennick::ID3V11));
    // The literal is split because a hex escape takes in all hex digits that follow, the "a"
    // included.
    report.add(fitOf("\xD0\x96"
                     "ar",
                     std::string(31, 'c'), fennick::ID3V1));
    // The first file fitted and is not counted.
    EXPECT_EQ(report.files(), 2);
    EXPECT_EQ(report.fields(), QStringLiteral("Title (characters replaced by \"?\"), Comment (cut to 28 characters)"));

    TagFitReport both;
    both.add(fitOf(std::string(31, 't') + "\xD0\x96", "", fennick::ID3V1));
    both.add(fitOf("\xD0\x96", "", fennick::ID3V1));
    EXPECT_EQ(both.fields(), QStringLiteral("Title (cut to 30 characters, characters replaced by \"?\")"));
}
