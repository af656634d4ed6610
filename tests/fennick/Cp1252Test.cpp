/*
 * Checks the conversion between UTF-8 text and fixed-width byte fields in Windows-1252. The cases
 * cover byte round trips, question marks for what has no byte, and accents joined to their letter
 * before encoding. The size passed to fromUtf8 is the field width: shorter text is filled up with
 * zeros, longer text is cut.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

using namespace fennick::detail;

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    // Zero is left out because fromUtf8 also fills the unused end of a field with it.
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // Filled with 0xFF so that the zero expected in out[1] must have been written by the
        // conversion.
        std::uint8_t out[2] = {0xFF, 0xFF};
        Cp1252::fromUtf8(Cp1252::toUtf8(&byte, 1), out, 2);
        EXPECT_EQ(out[0], byte) << "byte " << b;
        EXPECT_EQ(out[1], 0);
    }
}

TEST(Cp1252, UnrepresentableAndMalformedTextBecomesQuestionMarks)
{
    // Five pieces of input must fill six bytes, so at least one piece gives more than one question
    // mark.
    std::uint8_t out[6];
    // CJK, an emoji (4 bytes), a C1 control 1252 maps elsewhere, a stray continuation byte, a cut sequence
    Cp1252::fromUtf8("\xE4\xB8\xAD\xF0\x9F\x8E\xB5\xC2\x80\x80\xE2\x82", out, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), std::string(6, '?'));
}

namespace {

struct ComposeCase {
    const char* name;
    std::string text;
    std::string bytes; // as stored, 1252
};

// Test names show the case, not its bytes.
void PrintTo(const ComposeCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const ComposeCase kComposeCases[] = {
    {"AcuteAfterE", "Cafe\xCC\x81", "Caf\xE9"},
    {"PrecomposedStays", "Caf\xC3\xA9", "Caf\xE9"},
    {"EveryMarkOfTheTable", "A\xCC\x80" "E\xCC\x81" "i\xCC\x82" "n\xCC\x83" "u\xCC\x88" "a\xCC\x8A" "c\xCC\xA7",
     "\xC0\xC9\xEE\xF1\xFC\xE5\xE7"},
    {"LettersAbove0x7FOutsideLatin1", "S\xCC\x8Cz\xCC\x8CY\xCC\x88", "\x8A\x9E\x9F"},
    {"AcuteComposesPastALowerClassMark", "a\xCC\x81\xCC\xA7" "a\xCC\xA7\xCC\x81", "\xE1?\xE1?"},
    {"SecondMarkOfTheSameClassStaysSeparate", "e\xCC\x81\xCC\x81", "\xE9?"},
    {"NoLetterForTheBase", "x\xCC\x81", "x?"},
    {"NoLetterForTheMark", "q\xCC\xA3", "q?"},
    {"MarkWithoutBase", "\xCC\x81" "e", "?e"},
    {"MarkAfterNonLetter", "1\xCC\x81", "1?"},
};
// clang-format on

class Compose : public ::testing::TestWithParam<ComposeCase> {};

} // namespace

TEST_P(Compose, SeparateAccentsAreComposedBeforeEncoding)
{
    const ComposeCase& c = GetParam();
    std::uint8_t out[12];
    Cp1252::fromUtf8(c.text, out, sizeof out);
    std::string expected = c.bytes;
    // "Caf\xE9" is four bytes, so eight zeros follow; out starts uninitialised, so fromUtf8 must
    // write them itself.
    expected.resize(sizeof out, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof out), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Compose, ::testing::ValuesIn(kComposeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252, FieldWidthCountsComposedCharacters)
{
    // Four letter and accent pairs take twelve UTF-8 bytes but compose to four characters, of
    // which three fit.
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "e\xCC\x81";
    std::uint8_t out[3];
    Cp1252::fromUtf8(text, out, sizeof out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "\xE9\xE9\xE9");
}
