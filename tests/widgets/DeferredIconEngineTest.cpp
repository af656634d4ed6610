#include "widgets/DeferredIconEngine.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// A picture of its own at two sizes, so a wrong size or mode shows in the pixels.
QIcon twoSizes()
{
    QIcon icon;
    for (const int side : {16, 32}) {
        QPixmap picture(side, side);
        picture.fill(side == 16 ? Qt::darkCyan : Qt::darkMagenta);
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace

// Asking whether there is an icon, or the size of a picture no larger than the promised one, makes nothing;
// drawing makes the pictures once, and they are the made icon's own.
TEST(DeferredIconEngine, MakesItsPicturesWhenFirstDrawnAndShowsTheMadeOnes)
{
    const QIcon made = twoSizes();
    int makes = 0;
    const QIcon deferred = DeferredIconEngine::icon(
        [&] {
            ++makes;
            return made;
        },
        16);
    EXPECT_FALSE(deferred.isNull());
    EXPECT_EQ(deferred.actualSize(QSize(16, 16)), QSize(16, 16));
    EXPECT_EQ(deferred.actualSize(QSize(12, 20)), QSize(12, 12));
    EXPECT_EQ(makes, 0);
    for (const int side : {16, 32}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected})
            EXPECT_EQ(deferred.pixmap(side, mode).toImage(), made.pixmap(side, mode).toImage()) << side << mode;
    }
    EXPECT_EQ(deferred.actualSize(QSize(64, 64)), made.actualSize(QSize(64, 64)));
    EXPECT_EQ(deferred.availableSizes(), made.availableSizes());
    EXPECT_EQ(makes, 1);
}

// A picture at one size stands for the icon's picture at that size, in every mode a view draws it in.
TEST(DeferredIconEngine, AtSizeHoldsThePictureALabelWouldHold)
{
    const QIcon source = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (const int side : {16, 32}) {
        const QIcon held(source.pixmap(side, side));
        const QIcon deferred = DeferredIconEngine::atSize(source, side);
        for (const int drawn : {16, 32}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                EXPECT_EQ(deferred.pixmap(drawn, mode).toImage(), held.pixmap(drawn, mode).toImage())
                    << side << " " << drawn << " " << mode;
        }
    }
}

// A view measuring rows before anything is drawn gets the size of the picture it will draw, also where that
// picture is smaller than asked for or not square.
TEST(DeferredIconEngine, AtSizeMeasuresAsThePictureItHolds)
{
    QPixmap wide(16, 14);
    wide.fill(Qt::darkCyan);
    EXPECT_EQ(DeferredIconEngine::atSize(QIcon(wide), 16).actualSize(QSize(16, 16)), QSize(16, 14));
    QPixmap small(12, 12);
    small.fill(Qt::darkCyan);
    EXPECT_EQ(DeferredIconEngine::atSize(QIcon(small), 16).actualSize(QSize(16, 16)), QSize(12, 12));
}
