/*
 * Tests the helpers that add up number texts, convert between times and seconds, and find a
 * version text inside a file. The first two run through tables of input and expected result,
 * including input that can't be read. For the version search, blockBytes builds files with a known
 * block, and the last test reads the running test binary itself.
 */
#include "core/Common.h"
#include "TempDir.h"
#include "core/AppVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(Common, EvaluateSumTable)
{
    // Empty text gives -2 and unreadable text -1, so callers can tell them apart. Halves round to
    // the even number: 2.5 gives 2, 3.5 gives 4. "2++8" is 10 because the second plus is read as a
    // sign. A sum above 2147483647 gives -1 instead of wrapping round.
    const struct {
        const char* text;
        int32_t result;
    } cases[] = {
        {"", -2},           {"16", 16},           {"=16", 16},   {"2+512+16384", 16898},
        {"=2+8", 10},       {"2++8", 10},         {"Frame", -1}, {"2+", -1},
        {" ", -1},          {"2.5", 2},           {"3.5", 4},    {" 7 ", 7},
        {"-3", -3},         {"2+x", -1},          {"1e3", 1000}, {"2147483647", 2147483647},
        {"2147483648", -1}, {"2147483647+1", -1}, {"1,5", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Common::EvaluateSum(QString::fromLatin1(c.text)), c.result) << c.text;
}

TEST(Common, TimeConversions)
{
    const struct {
        const char* text;
        // Exactly three parts are needed, so "3:25" gives 0. Parts may be fractions: 1.5 minutes
        // are 90 seconds. 999999 hours exceed the 32-bit range and give 0 as well.
        int32_t seconds;
    } toSeconds[] = {{"1:02:03", 3723}, {"0:00:00", 0}, {"3:25", 0},     {"", 0},
                     {"1:02:03:04", 0}, {"a:02:03", 0}, {"0:1.5:0", 90}, {"999999:00:00", 0}};
    for (const auto& c : toSeconds)
        EXPECT_EQ(Common::TimeToSeconds(QString::fromLatin1(c.text)), c.seconds) << c.text;

    const struct {
        int32_t seconds;
        // Hours run on past a day, so 86400 gives "24:00:00"; a negative number gives an empty
        // text.
        const char* text;
    } toText[] = {{3723, "1:02:03"}, {59, "0:00:59"}, {0, "0:00:00"}, {86400, "24:00:00"}, {-1, ""}};
    for (const auto& c : toText)
        EXPECT_EQ(Common::SecondsToTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

namespace {
// A version block as the program embeds it, at an odd offset inside other bytes.
QByteArray blockBytes(const QString& key, const QString& value, bool oddOffset)
{
    // These are seven bytes, so the key starts at offset 7, or at 8 with the extra byte; the two
    // files thus cover both alignments.
    QByteArray bytes("MZ junk");
    if (oddOffset)
        bytes.append('!');
    // Writes two bytes per character, low byte first, and ends the text with a two-byte zero.
    auto put = [&](const QString& text) {
        for (QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        bytes.append(2, '\0');
    };
    put(key);
    // Two more zero bytes part key and value, so a reader must skip padding beyond the key's own
    // end.
    bytes.append(2, '\0');
    put(value);
    return bytes;
}
} // namespace

TEST(Common, GetFileVersionReadsTheBlockAtEitherAlignment)
{
    TempDir dir;
    for (bool odd : {false, true}) {
        const QString path = QString::fromStdString(dir.file(odd ? "odd.bin" : "even.bin"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The key is built at run time: a literal would put a block key into this very binary.
        f.write(blockBytes(QString::fromLatin1("FileVersion"), QStringLiteral("2.10.0033"), odd));
        f.close();
        EXPECT_EQ(Common::GetFileVersion(path), QStringLiteral("2.10.0033"));
    }
    const QString plain = QString::fromStdString(dir.file("plain.txt"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The key in single-byte text is no block and must not be found.
    f.write("FileVersion 1.0\n");
    f.close();
    EXPECT_EQ(Common::GetFileVersion(plain), QString());
    EXPECT_EQ(Common::GetFileVersion(QString::fromStdString(dir.file("missing"))), QString());
    EXPECT_EQ(Common::GetFileVersion(QString::fromStdString(dir.path().string())), QString());
    // A FIFO would block a reader forever.
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(Common::GetFileVersion(QString::fromStdString(fifo)), QString());
}

TEST(Common, GetFileVersionReadsTheProgramsOwnBlock)
{
    EXPECT_EQ(AppVersion::FileVersion(), QStringLiteral("1.05.0001"));
    // The display text drops the leading zeros of the parts: "1.05.0001" becomes "1.5.1".
    EXPECT_EQ(AppVersion::VersionText(), QStringLiteral("1.5.1"));
    EXPECT_EQ(Common::GetFileVersion(QCoreApplication::applicationFilePath()), QStringLiteral("1.05.0001"));
}
