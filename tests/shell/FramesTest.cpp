/*
 * Exercises Frames as an ordered list whose items are reached by a position from 1 or by an
 * optional key. Three items go in, bad calls are shown to raise numbered errors without changing
 * the list, and a removal then shows that positions and keys stay in step.
 */
#include "shell/Frames.h"
#include "RaisedError.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

TEST(Frames, KeyedOrderedListWithOneBasedPositions)
{
    QWidget a, b, c;
    Frames frames;
    FrameItem carrier(&a);
    // The list stores a copy, so the carrier can be reused. The returned reference is read after
    // two more additions and must still be valid then.
    FrameItem& added = frames.Add(carrier, QStringLiteral("ucPlayer"));
    carrier.setFrame(&b);
    frames.Add(carrier, QStringLiteral("ucTagEditor"));
    frames.Add(FrameItem(&c), QString());

    EXPECT_EQ(added.Frame(), &a) << "the carrier's later change does not reach a stored item";
    EXPECT_EQ(frames.Count(), 3);
    EXPECT_EQ(frames.Item(1).Frame(), &a);
    EXPECT_EQ(frames.Item(3).Frame(), &c);
    EXPECT_EQ(frames.Item(QStringLiteral("ucTagEditor")).Frame(), &b);
    EXPECT_TRUE(frames.HasFrame(QStringLiteral("ucPlayer")));
    EXPECT_FALSE(frames.HasFrame(QStringLiteral("UCPLAYER")));
    // The third item was added with an empty key, which counts as having no key.
    EXPECT_FALSE(frames.HasFrame(QString()));

    EXPECT_EQ(raisedBy([&] { frames.Add(FrameItem(&c), QStringLiteral("ucPlayer")); }).Number, 457);
    EXPECT_EQ(raisedBy([&] { frames.Item(0); }).Number, 9);
    EXPECT_EQ(raisedBy([&] { frames.Item(4); }).Number, 9);
    EXPECT_EQ(raisedBy([&] { frames.Item(QStringLiteral("ucPlaylistEditor")); }).Number, 5);
    EXPECT_EQ(frames.Count(), 3);

    // ucTagEditor moves from position 2 to 1, and its key must follow it.
    frames.Remove(QStringLiteral("ucPlayer"));
    EXPECT_EQ(frames.Item(QStringLiteral("ucTagEditor")).Frame(), &b) << "keys follow the shifted positions";
    EXPECT_EQ(frames.Item(1).Frame(), &b);
    QStringList order;
    for (const FrameItem& item : frames)
        order.append(item.Frame() == &b ? QStringLiteral("b") : QStringLiteral("c"));
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}
