/*
 * Checks two text helpers: BatchString, which converts case by a mode number, and PadZeros, which
 * fills up with leading zeros.
 */
#include "core/BatchString.h"
#include "core/modQuillmark2k.h"

#include <gtest/gtest.h>

TEST(BatchString, ConvertsInItsModeWhicheverTextItHolds)
{
    BatchString converter;
    // No mode has been set yet, and the text comes back unchanged as in mode 0.
    converter.Initialize(QStringLiteral("hELLO WORLD"));
    EXPECT_EQ(converter.Convert(), QStringLiteral("hELLO WORLD"));

    const struct {
        // Mode 3 capitalises after a blank, tab or line break but not after a bracket, so "(four)"
        // stays.
        int32_t mode;
        const char* text;
        const char* converted;
    } cases[] = {
        {3, "hELLO WORLD", "Hello World"},
        {3, "one\ttwo\r\nthree  (four)", "One\tTwo\r\nThree  (four)"},
        {1, "mixed Case 7", "MIXED CASE 7"},
        {2, "MIXED Case", "mixed case"},
        {0, "kEEp", "kEEp"},
        {3, "", ""},
    };
    for (const auto& c : cases) {
        // Set before Initialize, so the last check shows that a new text does not reset it.
        converter.setConversion(c.mode);
        converter.Initialize(QString::fromLatin1(c.text));
        EXPECT_EQ(converter.Convert(), QString::fromLatin1(c.converted)) << c.text;
        EXPECT_EQ(converter.Conversion(), c.mode) << "Initialize keeps the mode";
    }
}

TEST(modQuillmark2k, PadZerosPadsButNeverShortens)
{
    EXPECT_EQ(modQuillmark2k::PadZeros(QStringLiteral("7"), 2), QStringLiteral("07"));
    EXPECT_EQ(modQuillmark2k::PadZeros(QStringLiteral("123"), 2), QStringLiteral("123"));
    // A null string counts as no digits and is filled to the full width.
    EXPECT_EQ(modQuillmark2k::PadZeros(QString(), 2), QStringLiteral("00"));
    EXPECT_EQ(modQuillmark2k::PadZeros(QStringLiteral("5"), 0), QStringLiteral("5"));
}
