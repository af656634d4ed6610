/*
 * Checks that a picture given to a label not yet on screen is held back until the label shows,
 * while the label already claims the picture's room. Pictures are compared by their pixels, with a
 * label given its pixmap directly or with a solid colour.
 */
#include "widgets/LabelPicture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QIcon filled(Qt::GlobalColor color)
{
    QPixmap picture(32, 32);
    picture.fill(color);
    return QIcon(picture);
}

// `window` must stay the first member: the labels are created with it as their parent, and it
// deletes them.
struct Row {
    QWidget window;
    QLabel* picture = new QLabel(&window);
    QLabel* text = new QLabel(QStringLiteral("A line beside the picture"), &window);

    Row()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(picture);
        layout->addWidget(text, 1);
    }
};

} // namespace

// Until the label shows, it takes the room its picture takes, so the layout around it is the one it will be.
TEST(LabelPicture, WaitsForTheLabelToShowAndKeepsItsRoomMeanwhile)
{
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    Row direct;
    direct.picture->setPixmap(icon.pixmap(16, 16));
    Row waiting;
    LabelPicture::setOn(waiting.picture, icon, QSize(16, 16));
    EXPECT_EQ(waiting.picture->sizeHint(), direct.picture->sizeHint());
    EXPECT_EQ(waiting.window.minimumSizeHint(), direct.window.minimumSizeHint());
    // The sizes already match, but the picture itself is not there before the window shows.
    EXPECT_NE(waiting.picture->pixmap().toImage(), direct.picture->pixmap().toImage());

    waiting.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&waiting.window));
    EXPECT_EQ(waiting.picture->pixmap().toImage(), direct.picture->pixmap().toImage());
}

// The last picture asked for is the one shown; no picture takes the old one away at once, shown or not.
TEST(LabelPicture, TheLastPictureAskedForIsShown)
{
    Row row;
    LabelPicture::setOn(row.picture, filled(Qt::red), QSize(16, 16));
    // Replaces the red picture that is still waiting, so blue has to appear on showing.
    LabelPicture::setOn(row.picture, filled(Qt::blue), QSize(16, 16));
    row.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.window));
    EXPECT_EQ(row.picture->pixmap().toImage().pixelColor(8, 8), QColor(Qt::blue));

    // The label is on screen now, so the new picture is expected at once, with no wait in between.
    LabelPicture::setOn(row.picture, filled(Qt::green), QSize(16, 16));
    EXPECT_EQ(row.picture->pixmap().toImage().pixelColor(8, 8), QColor(Qt::green));
    LabelPicture::setOn(row.picture, QIcon(), QSize(16, 16));
    EXPECT_TRUE(row.picture->pixmap().isNull());

    row.window.hide();
    LabelPicture::setOn(row.picture, filled(Qt::red), QSize(16, 16));
    // An empty icon must also cancel the red picture still waiting, or red would turn up at the
    // next show.
    LabelPicture::setOn(row.picture, QIcon(), QSize(16, 16));
    EXPECT_TRUE(row.picture->pixmap().isNull());
    row.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.window));
    EXPECT_TRUE(row.picture->pixmap().isNull());
}
