#include "Cp1252.h"

#include <gtest/gtest.h>

using namespace fennick::detail;

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    for (int b = 1; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        std::uint8_t out[2] = {0xFF, 0xFF};
        Cp1252::fromUtf8(Cp1252::toUtf8(&byte, 1), out, 2);
        EXPECT_EQ(out[0], byte) << "byte " << b;
        EXPECT_EQ(out[1], 0);
    }
}

TEST(Cp1252, UnrepresentableAndMalformedTextBecomesQuestionMarks)
{
    std::uint8_t out[6];
    // CJK, an emoji (4 bytes), a C1 control 1252 maps elsewhere, a stray continuation byte, a cut sequence
    Cp1252::fromUtf8("\xE4\xB8\xAD\xF0\x9F\x8E\xB5\xC2\x80\x80\xE2\x82", out, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), std::string(6, '?'));
}
