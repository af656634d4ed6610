/*
 * Fixes the buffer arithmetic and the errors of StringBuilder. Capacity is counted in bytes, two
 * per character, and grows in whole multiples of the bump, while Length() and positions count
 * characters. expectRaises wraps the calls that must fail and checks number, source and
 * description as well as the unchanged text.
 */
#include "core/StringBuilder.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

namespace {

// Runs an operation that must raise the builder's failure and leave the text unchanged.
void expectRaises(StringBuilder& sb, const std::function<void()>& op, const char* source, const char* description)
{
    // Copied before the operation runs; the comparison at the end is made whether or not an error
    // was raised.
    const QString before = sb.ToString();
    try {
        op();
        ADD_FAILURE() << "no error raised";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, -2147220992);
        EXPECT_EQ(e.Source, QString::fromLatin1(source));
        EXPECT_EQ(e.Description, QString::fromLatin1(description));
    }
    EXPECT_EQ(sb.ToString(), before);
}

} // namespace

TEST(StringBuilder, GrowsInStepsOfTheBump)
{
    StringBuilder sb;
    EXPECT_EQ(sb.Length(), 0);
    EXPECT_EQ(sb.Capacity(), 2048);
    EXPECT_EQ(sb.ToString(), QString());

    // 1024 characters take 2048 bytes and just fill the first buffer; the next character needs
    // 2050 and adds a second step.
    sb.Append(QString(1024, QLatin1Char('x')));
    EXPECT_EQ(sb.Capacity(), 2048);
    sb.Append(QStringLiteral("y"));
    EXPECT_EQ(sb.Capacity(), 4096);
    EXPECT_EQ(sb.Length(), 1025);
    EXPECT_TRUE(sb.ToString().endsWith(QStringLiteral("xy")));

    StringBuilder big;
    // 3000 characters need 6000 bytes, which round up to three steps of 2048.
    big.Append(QString(3000, QLatin1Char('z')));
    EXPECT_EQ(big.Capacity(), 6144);
    // A request below the present capacity changes nothing, while one byte above 6144 adds a whole
    // step.
    EXPECT_EQ(big.EnsureCapacity(100), 6144);
    EXPECT_EQ(big.EnsureCapacity(6145), 8192);
}

TEST(StringBuilder, BufferBumpTakesOnlyPositiveEvenSteps)
{
    StringBuilder sb;
    // An odd bump goes up to the next even number; zero and negative ones are ignored and keep the
    // last setting.
    sb.setBufferBump(101);
    EXPECT_EQ(sb.BufferBump(), 102);
    sb.setBufferBump(0);
    sb.setBufferBump(-4);
    EXPECT_EQ(sb.BufferBump(), 102);
    // 300 bytes round up to three steps of 102.
    sb.setCapacity(300);
    EXPECT_EQ(sb.Capacity(), 306);
}

TEST(StringBuilder, InsertRemoveAndChars)
{
    StringBuilder sb;
    sb.Append(QStringLiteral("bc"));
    sb.Insert(0, QStringLiteral("a"));
    EXPECT_EQ(sb.ToString(), QStringLiteral("abc"));
    // A position equal to the length appends, and a null string inserts nothing.
    sb.Insert(3, QStringLiteral("d")).Insert(1, QString());
    EXPECT_EQ(sb.ToString(), QStringLiteral("abcd"));

    StringBuilder tail;
    tail.Append(QStringLiteral("bc")).Insert(2, QStringLiteral("a"));
    EXPECT_EQ(tail.ToString(), QStringLiteral("bca"));
    expectRaises(
        tail, [&] { tail.Insert(4, QStringLiteral("x")); }, "CStringBuilder.Insert", "Argument(s) out of range.");
    expectRaises(
        tail, [&] { tail.Insert(-1, QStringLiteral("x")); }, "CStringBuilder.Insert", "Argument(s) out of range.");

    StringBuilder abc;
    abc.Append(QStringLiteral("abc"));
    EXPECT_EQ(abc.Chars(0), QStringLiteral("a"));
    expectRaises(
        abc, [&] { abc.Chars(3); }, "CStringBuilder.Chars", "Tried reading character past end of buffer.");
    expectRaises(
        abc, [&] { abc.setChars(3, QStringLiteral("x")); }, "CStringBuilder.Chars",
        "Tried assigning character past end of buffer.");
    // Of a longer text only the first character is used, so the length stays 3.
    abc.setChars(2, QStringLiteral("xyz"));
    EXPECT_EQ(abc.ToString(), QStringLiteral("abx"));
    // Two characters from index 2 would run one past the end of "abx".
    expectRaises(
        abc, [&] { abc.Remove(2, 2); }, "CStringBuilder.Remove", "Argument(s) out of range.");
    expectRaises(
        abc, [&] { abc.Remove(-1, 1); }, "CStringBuilder.Remove", "Argument(s) out of range.");
    abc.Remove(1, 1);
    EXPECT_EQ(abc.ToString(), QStringLiteral("ax"));
}

TEST(StringBuilder, ShrinkingCapacityCutsTheTextAndLengthShowsTheOldBuffer)
{
    StringBuilder sb;
    QString text;
    for (int i = 0; i < 3000; ++i)
        text.append(QChar(u'a' + i % 26));
    sb.Append(text);
    // 10 bytes round up to one step of 2048, which holds 1024 characters; the rest of the text is
    // lost.
    sb.setCapacity(10);
    EXPECT_EQ(sb.Capacity(), 2048);
    EXPECT_EQ(sb.ToString(), text.left(1024));

    StringBuilder removed;
    removed.Append(QStringLiteral("abcdef")).Remove(3, 3);
    // Remove shortened the text to "abc" but left the old characters in the buffer, so a greater
    // length brings "de" back.
    removed.setLength(5);
    EXPECT_EQ(removed.ToString(), QStringLiteral("abcde"));
    removed.setLength(-1);
    EXPECT_EQ(removed.Length(), 5);
    // 2000 characters need 4000 bytes, hence two steps. The check starts at index 6, behind the
    // six characters once written, where the buffer holds NULs.
    removed.setLength(2000);
    EXPECT_EQ(removed.Capacity(), 4096);
    EXPECT_EQ(removed.ToString().mid(6, 3), QString(3, QChar(0)));
}
