/*
 * Checks the two sixteen-bit conversions against each other over a table of edge values, and the
 * error raised for input outside 0 to 65535.
 */
#include "core/modMath.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

TEST(modMath, SixteenBitConversionsAreInverse)
{
    const struct {
        int32_t unsignedValue;
        int16_t signedValue;
    } cases[] = {{0, 0}, {32767, 32767}, {32768, -32768}, {65535, -1}, {1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(modMath::nSigned(c.unsignedValue), c.signedValue);
        EXPECT_EQ(modMath::lUnsigned(c.signedValue), c.unsignedValue);
    }
}

TEST(modMath, nSignedRefusesValuesOutsideSixteenBits)
{
    // The nearest values past either end. ADD_FAILURE follows the call because a missing throw
    // would otherwise let the test pass.
    for (int32_t value : {65536, -1}) {
        try {
            modMath::nSigned(value);
            ADD_FAILURE() << value << " accepted";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, -2147221504);
            EXPECT_EQ(e.Source, QStringLiteral("modMath::nSigned()"));
            EXPECT_EQ(e.Description, QStringLiteral("Error in conversion from Unsigned to nSigned Integer"));
        }
    }
}
