/*
 * One table drives both the numeric test and the 16-bit conversion: a text either converts to its
 * value, is numeric but out of range (error 6), or is not numeric at all (error 13).
 */
#include "RaisedError.h"

#include "core/NumberText.h"

#include <gtest/gtest.h>
#include <optional>

TEST(NumberText, TrackTextsConvertAsThePlatformDid)
{
    const struct {
        const char* text;
        std::optional<int> value; // nothing: not numeric
        int error;                // number toInt16 raises, 0 when it converts
    } cases[] = {
        {"7", 7, 0},
        {" 7 ", 7, 0},
        {"-5", -5, 0},
        {"+3", 3, 0},
        {"7.5", 8, 0},
        {"6.5", 6, 0}, // half to even
        {"-2.5", -2, 0},
        {".5", 0, 0},
        {"05", 5, 0},
        {"1e2", 100, 0},
        {"32767", 32767, 0},
        {"-32768", -32768, 0},
        {"32767.5", std::nullopt, 6},
        {"99999", std::nullopt, 6},
        {"1e400", std::nullopt, 6},
        {"x1", std::nullopt, 13},
        {"", std::nullopt, 13},
        {"  ", std::nullopt, 13},
        {"1,5", std::nullopt, 13}, // C locale: no decimal comma
        {"&H10", std::nullopt, 13},
        {"1.2.3", std::nullopt, 13},
        {"-", std::nullopt, 13},
        {"1e", std::nullopt, 13},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Error 6 still counts as numeric: 99999 is a number that merely does not fit, so only the
        // rows with 13 must answer false.
        EXPECT_EQ(NumberText::isNumeric(text), c.error != 13) << c.text;
        // The value is read only for rows that convert, since dereferencing the empty optional of
        // a failing row would be undefined.
        if (c.error == 0) {
            EXPECT_EQ(NumberText::toInt16(text), *c.value) << c.text;
        } else {
            const AppError e = raisedBy([&] { NumberText::toInt16(text); });
            EXPECT_EQ(e.Number, c.error) << c.text;
            EXPECT_EQ(e.Description, c.error == 6 ? QStringLiteral("Overflow") : QStringLiteral("Type mismatch"));
        }
    }
}
