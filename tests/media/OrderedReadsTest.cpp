#include "media/OrderedReads.h"

#include "TempDir.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Files holding their own place in the list; every seventh is missing, and its read throws.
QStringList numberedFiles(const TempDir& dir, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const std::string name = dir.file("f" + std::to_string(i));
        if (i % 7 != 3)
            std::ofstream(name) << i;
        paths << QString::fromStdString(name);
    }
    return paths;
}

int readNumber(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing: " + path.toStdString());
    return file.readAll().toInt();
}

} // namespace

// However many workers and files (more than the window the workers may run ahead), the caller takes every file's
// result in the list's order, and a read that threw throws at its own file, the files after it going on.
TEST(OrderedReads, ResultsComeInTheListsOrderAndAFailureAtItsOwnFile)
{
    TempDir dir;
    const QStringList paths = numberedFiles(dir, 300);
    for (const int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        OrderedReads<int> reads(paths, readNumber, workers);
        ASSERT_EQ(reads.count(), paths.size());
        for (int i = 0; i < reads.count(); ++i) {
            EXPECT_EQ(reads.path(i), paths.at(i));
            if (i % 7 == 3)
                EXPECT_THROW(reads.take(), std::runtime_error) << i;
            else
                EXPECT_EQ(reads.take(), i);
        }
    }
}

// A caller that stops part-way (its run failed at a file) leaves no worker behind, nor an empty list.
TEST(OrderedReads, ACallerMayStopPartWayOrHaveNothingToTake)
{
    TempDir dir;
    const QStringList paths = numberedFiles(dir, 200);
    {
        OrderedReads<int> reads(paths, readNumber, 3);
        EXPECT_EQ(reads.take(), 0);
        EXPECT_EQ(reads.take(), 1);
    }
    OrderedReads<int> none(QStringList(), readNumber, 3);
    EXPECT_EQ(none.count(), 0);
}
