/*
 * Compares display texts with fixed inputs: play time, the title line joined from tag fields,
 * genre names and rates.
 */
#include "core/PlayerTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerTexts, TimeIsMinutesAndSeconds)
{
    // Part seconds are dropped, so 59999 ms stays 00:59; minutes are not wrapped into hours, so
    // 6005000 ms, which is 6005 s, gives 100:05. A negative time shows as zero.
    const struct {
        int32_t ms;
        const char* text;
    } cases[] = {{-5, "00:00"},    {0, "00:00"},     {59999, "00:59"},
                 {60000, "01:00"}, {83000, "01:23"}, {6005000, "100:05"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerTexts::FormatTime(c.ms), QLatin1String(c.text)) << c.ms;
}

TEST(PlayerTexts, TheTitleLineJoinsTheFilledFieldsAndNamesThem)
{
    // An empty field drops out of both the text and the format, along with its separator; with all
    // four empty only the brackets of the format remain.
    const struct {
        const char *artist, *album, *title, *comment, *text, *format;
    } cases[] = {
        {"Band", "", "Song", "", "Band - Song", "[Artist - Title]"},
        {"", "", "", "c", "c", "[Comment]"},
        {"A", "L", "T", "C", "A - L - T - C", "[Artist - Album - Title - Comment]"},
        {"", "", "", "", "", "[]"},
    };
    for (const auto& c : cases) {
        const PlayerTexts::TitleLine line = PlayerTexts::FromTag(QLatin1String(c.artist), QLatin1String(c.album),
                                                                 QLatin1String(c.title), QLatin1String(c.comment));
        EXPECT_EQ(line.text, QLatin1String(c.text));
        EXPECT_EQ(line.format, QLatin1String(c.format));
    }
}

TEST(PlayerTexts, GenresAndRates)
{
    EXPECT_EQ(PlayerTexts::GenreText(17), QStringLiteral("Rock"));
    EXPECT_EQ(PlayerTexts::GenreText(255), QStringLiteral("<Undefined>"));
    EXPECT_EQ(PlayerTexts::GenreText(200), QStringLiteral("<Not defined (200)>"));
    EXPECT_EQ(PlayerTexts::FieldText(QString()), QStringLiteral("-"));
    EXPECT_EQ(PlayerTexts::BitRateText(true, 128), QStringLiteral("128 kBit/s"));
    EXPECT_EQ(PlayerTexts::BitRateText(false, 128), QStringLiteral("--- kBit/s"));
    EXPECT_EQ(PlayerTexts::SamplingRateText(44100, QLatin1Char('.')), QStringLiteral("44.1 kHz"));
    // Whole kilohertz are padded to two digits and the caller chooses the decimal separator, so
    // 8000 gives 08,0. Below, 22050 is 22.05 and its half rounds up to 22,1.
    EXPECT_EQ(PlayerTexts::SamplingRateText(8000, QLatin1Char(',')), QStringLiteral("08,0 kHz"));
    EXPECT_EQ(PlayerTexts::SamplingRateText(22050, QLatin1Char(',')), QStringLiteral("22,1 kHz"));
}

} // namespace
