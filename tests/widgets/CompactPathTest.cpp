/*
 * Checks that a path is shortened to a pixel width by cutting text out of it while the file name
 * stays whole.
 */
#include "widgets/CompactPath.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

using modFileFunction::CompactPath;

TEST(modFileFunction, CompactPathKeepsTheFileNameAndFits)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/user/Music/Some Artist/Some Album/01 - First Song.mp3");
    const int full = metrics.horizontalAdvance(path);
    // A path exactly as wide as the limit comes back unchanged.
    EXPECT_EQ(CompactPath(path, full, metrics), path);
    // Measured from a sample that keeps the last folder and the file name, with 2 pixels to spare.
    const int width = metrics.horizontalAdvance(QStringLiteral("/.../Some Album/01 - First Song.mp3")) + 2;
    const QString compact = CompactPath(path, width, metrics);
    EXPECT_LT(compact.size(), path.size());
    EXPECT_TRUE(compact.endsWith(QStringLiteral("/01 - First Song.mp3"))) << compact.toStdString();
    EXPECT_TRUE(compact.contains(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(compact), width);
    // No fit is asked for at 20 pixels, only a result no longer than the input.
    const QString tiny = CompactPath(path, 20, metrics);
    EXPECT_LE(tiny.size(), path.size());
}
