#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The demo's picture: 900 x 700 pixels, a diagonal gradient whose blue runs from 234 at the top left to 92 at
// the bottom right, with faint grid lines and a word in the middle.
struct Picture {
    double width = 900;
    double height = 700;
    double blueStart = 234;
    double blueEnd = 92;
};

bool inPicture(QRgb colour)
{
    return qBlue(colour) - qRed(colour) > 40;
}

bool dark(QRgb colour)
{
    return qGray(colour) < 100;
}

// The picture's row under a pixel of the pane at (x, y) from the pane's first shown picture pixel, read back from
// the gradient's blue.
double pictureRow(QRgb colour, int x, int y)
{
    const Picture p;
    const double along = (p.blueStart - qBlue(colour)) / (p.blueStart - p.blueEnd);
    return (along * (p.width * p.width + p.height * p.height) - p.width * (x + 0.5)) / p.height - 0.5 - y;
}

} // namespace

// The demo shows its picture inside the pane, not over the window: the window shows around it, the frame and the
// dotted border enclose it, the scroll bars leave room at the right and at the bottom, and the slider value the
// screenshot sets has moved the picture up.
TEST(GlidepaneDemo, ShowsItsPictureFramedAndScrolledInsideThePane)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shot = folder.filePath(QStringLiteral("demo.png"));
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(environment);
    demo.start(QCoreApplication::applicationDirPath() + QStringLiteral("/glidepane-demo"),
               {QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(demo.waitForFinished(60000)) << demo.errorString().toStdString();
    ASSERT_EQ(demo.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const QImage image = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());

    QRect seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inPicture(image.pixel(x, y)))
                seen |= QRect(x, y, 1, 1);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_GT(seen.left(), 2);
    EXPECT_GT(seen.top(), 2);
    // The scroll bars and the buttons below the pane.
    EXPECT_LT(seen.right(), image.width() - 12);
    EXPECT_LT(seen.bottom(), image.height() - 30);

    // Left of the picture and above it: one solid dark line (the frame) and one dotted (the border).
    const auto darkShare = [&](bool column, int at) {
        int count = 0;
        const int length = column ? seen.height() : seen.width();
        for (int i = 0; i < length; ++i)
            count += dark(column ? image.pixel(at, seen.top() + i) : image.pixel(seen.left() + i, at)) ? 1 : 0;
        return double(count) / length;
    };
    for (const bool column : {true, false}) {
        bool solid = false;
        bool dotted = false;
        for (int at = 0; at < (column ? seen.left() : seen.top()); ++at) {
            const double share = darkShare(column, at);
            solid = solid || share > 0.9;
            dotted = dotted || (share > 0.3 && share < 0.7);
        }
        EXPECT_TRUE(solid) << (column ? "left" : "above") << ": no frame";
        EXPECT_TRUE(dotted) << (column ? "left" : "above") << ": no dotted border";
    }

    // The rows shown: the median over the pane outvotes the grid lines and the word.
    std::vector<double> offsets;
    for (int y = 0; y < seen.height(); y += 3)
        for (int x = 0; x < seen.width(); x += 3)
            offsets.push_back(pictureRow(image.pixel(seen.left() + x, seen.top() + y), x, y));
    std::nth_element(offsets.begin(), offsets.begin() + offsets.size() / 2, offsets.end());
    // The screenshot scrolls the pane by 1500 twips: 100 pixels.
    EXPECT_NEAR(offsets[offsets.size() / 2], 100, 8);
}
