/*
 * Compares the icons StandardIconStyle hands out with those of its own base style. Without an
 * option, a repeated request must return the same kept icon, and that icon must match a freshly
 * made one in pixels, sizes and modes. With a style option, the pictures must follow the option's
 * layout direction.
 */
#include "widgets/StandardIconStyle.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <gtest/gtest.h>

namespace {

// Paints through QIcon::paint, a different route from pixmap(), so both ways of using an icon get
// compared. The image starts transparent because a new QImage holds uninitialised pixels, which
// would make equal icons differ.
QImage drawn(const QIcon& icon, int size, QIcon::Mode mode)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

} // namespace

// Kept icons show the pictures the style itself gives, at every size and mode they are asked for.
TEST(StandardIconStyle, KeptIconsShowTheStylesOwnPictures)
{
    StandardIconStyle kept;
    const QStyle* own = kept.baseStyle();
    for (const QStyle::StandardPixmap picture :
         {QStyle::SP_MessageBoxWarning, QStyle::SP_DialogSaveButton, QStyle::SP_ArrowUp, QStyle::SP_TrashIcon}) {
        const QIcon first = kept.standardIcon(picture);
        const QIcon again = kept.standardIcon(picture);
        // Copies of one QIcon share a cache key, so equal keys show that the second request did
        // not build a new icon.
        EXPECT_EQ(first.cacheKey(), again.cacheKey()) << picture;
        const QIcon made = own->standardIcon(picture);
        for (const int size : {16, 32}) {
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_EQ(first.pixmap(size, mode).toImage(), made.pixmap(size, mode).toImage())
                    << picture << " " << size << " " << mode;
                EXPECT_EQ(drawn(first, size, mode), drawn(made, size, mode)) << picture << " " << size;
            }
            EXPECT_EQ(first.actualSize(QSize(size, size)), made.actualSize(QSize(size, size))) << picture;
        }
        EXPECT_EQ(first.availableSizes(), made.availableSizes()) << picture;
    }
    // Different pictures must not end up sharing one kept icon.
    EXPECT_NE(kept.standardIcon(QStyle::SP_ArrowUp).cacheKey(), kept.standardIcon(QStyle::SP_ArrowDown).cacheKey());
}

// A plain option, as a tool bar's extension button gives, still gets the style's own picture for its direction.
TEST(StandardIconStyle, PlainOptionsGetTheStylesOwnPictures)
{
    StandardIconStyle kept;
    const QStyle* own = kept.baseStyle();
    // Both directions go through the same style object, so an icon kept for the first direction
    // and wrongly reused for the second would show up as a pixel difference.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOption option;
        option.direction = direction;
        for (const QStyle::StandardPixmap picture :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ArrowBack, QStyle::SP_MessageBoxWarning}) {
            const QIcon first = kept.standardIcon(picture, &option);
            const QIcon made = own->standardIcon(picture, &option);
            for (const int size : {8, 16, 32})
                EXPECT_EQ(first.pixmap(size).toImage(), made.pixmap(size).toImage())
                    << picture << " " << size << " " << direction;
        }
    }
}
