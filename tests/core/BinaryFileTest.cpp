#include "TempDir.h"

#include "core/BinaryFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Bytes that differ at every offset within a few hundred, so a read from the wrong place shows.
std::string patterned(size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QString written(const TempDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return QString::fromStdString(path);
}

} // namespace

// Reads served from the head buffer and reads past it give exactly the file's bytes, in any order,
// shorter only at the end of the file.
TEST(BinaryFile, ReadsGiveTheFilesBytesInsideAndBeyondTheHead)
{
    const int64_t head = BinaryFile::HeadSize;
    struct Read {
        int64_t offset, count;
    };
    const Read reads[] = {
        {0, 10}, {head - 4, 4}, {head - 4, 8}, {5, 15004},   {head, 128}, {30000, 40000},
        {3, 1},  {0, head},     {0, head + 1}, {99990, 128}, {100000, 1}, {200000, 5},
    };
    TempDir dir;
    for (const size_t length : {size_t(0), size_t(100), size_t(head), size_t(100000)}) {
        const std::string bytes = patterned(length);
        BinaryFile file;
        ASSERT_TRUE(file.open(written(dir, "f" + std::to_string(length), bytes)));
        EXPECT_EQ(file.size(), int64_t(length));
        for (const Read& r : reads) {
            QByteArray got;
            ASSERT_TRUE(file.read(r.offset, r.count, got)) << length << " " << r.offset;
            const std::string expected = size_t(r.offset) < length ? bytes.substr(r.offset, r.count) : std::string();
            EXPECT_EQ(got.toStdString(), expected) << "length " << length << ", offset " << r.offset;
        }
    }
}

// A file opened anew is read anew: the head of the previous file is not served again.
TEST(BinaryFile, ReopeningForgetsTheHead)
{
    TempDir dir;
    const QString first = written(dir, "a", "first file"), second = written(dir, "b", "second");
    BinaryFile file;
    QByteArray got;
    ASSERT_TRUE(file.open(first));
    ASSERT_TRUE(file.read(0, 5, got));
    EXPECT_EQ(got, "first");
    ASSERT_TRUE(file.open(second));
    ASSERT_TRUE(file.read(0, 5, got));
    EXPECT_EQ(got, "secon");
    file.close();
    EXPECT_FALSE(file.read(0, 5, got));
    EXPECT_TRUE(got.isEmpty());
}

// A borrowed descriptor is read like an own one and is left open; the head buffer passed on to the next
// file never shows the bytes of the one before.
TEST(BinaryFile, BorrowedDescriptorIsReadAndLeftOpen)
{
    TempDir dir;
    const std::string bytes = patterned(30000);
    const QString path = written(dir, "a", bytes);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        BinaryFile file;
        file.borrow(fd, 30000);
        QByteArray got;
        ASSERT_TRUE(file.read(100, 10, got));
        EXPECT_EQ(got.toStdString(), bytes.substr(100, 10));
        ASSERT_TRUE(file.read(29900, 128, got));
        EXPECT_EQ(got.toStdString(), bytes.substr(29900));
    }
    EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "still open";
    ::close(fd);

    BinaryFile next;
    ASSERT_TRUE(next.open(written(dir, "b", "short")));
    QByteArray got;
    ASSERT_TRUE(next.read(0, 100, got));
    EXPECT_EQ(got, "short");
}

// A head read through the borrowed descriptor before serves the head reads only when it is the whole head;
// a shorter one is read anew.
TEST(BinaryFile, ABorrowedHeadServesOnlyWhenWhole)
{
    TempDir dir;
    const int64_t head = BinaryFile::HeadSize;
    for (const size_t length : {size_t(100), size_t(head + 500)}) {
        SCOPED_TRACE(length);
        const std::string bytes = patterned(length);
        const QString path = written(dir, "f" + std::to_string(length), bytes);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const int64_t whole = std::min<int64_t>(head, int64_t(length));
        // Marked bytes in place of the file's, so a read shows which it was served from.
        const QByteArray marked(whole, 'x');
        const QByteArray shorter(whole - 1, 'x');
        BinaryFile file;
        QByteArray got;
        file.borrow(fd, int64_t(length), marked);
        ASSERT_TRUE(file.read(10, 20, got));
        EXPECT_EQ(got, QByteArray(20, 'x'));
        ASSERT_TRUE(file.read(int64_t(length) - 50, 50, got));
        EXPECT_EQ(got.toStdString(), length > size_t(head) ? bytes.substr(length - 50) : std::string(50, 'x'));
        file.borrow(fd, int64_t(length), shorter);
        ASSERT_TRUE(file.read(10, 20, got));
        EXPECT_EQ(got.toStdString(), bytes.substr(10, 20));
        ::close(fd);
    }
}
