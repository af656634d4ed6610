#include "widgets/DropFilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

// Dropped files are only read: where the source offers a copy, the answer is one, even when it proposes a
// move, so a file manager never deletes what was dragged from it.
TEST(DropFilter, TakesEveryDragAsACopyAndHandsOnOnlyTheDrop)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/a.mp3"))});
    int drops = 0;
    const auto onDrop = [&](QDropEvent* drop) {
        ++drops;
        EXPECT_EQ(drop->mimeData(), &data);
    };
    for (const Qt::DropActions offered :
         {Qt::CopyAction | Qt::MoveAction, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction}) {
        const int before = drops;
        QDragEnterEvent enter(QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_TRUE(DropFilter::handle(&enter, onDrop));
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(QPoint(2, 2), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_TRUE(DropFilter::handle(&move, onDrop));
        EXPECT_EQ(move.dropAction(), Qt::CopyAction);
        EXPECT_EQ(drops, before);
        QDropEvent drop(QPointF(2, 2), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_TRUE(DropFilter::handle(&drop, onDrop));
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
    EXPECT_EQ(drops, 2);

    QEvent other(QEvent::MouseButtonPress);
    EXPECT_FALSE(DropFilter::handle(&other, onDrop));
    EXPECT_EQ(drops, 2);
}
