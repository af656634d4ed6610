/*
 * Checks an array of menu items grown from one existing action, which keeps index 0. Loaded items
 * must sit directly behind it, ahead of whatever the menu already had there, and a click on any
 * item is reported by its index.
 */
#include "shell/MenuItemArray.h"
#include "core/AppError.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(MenuItemArray, ItemsGrowBehindTheFirstAndSeparatorsFollowTheCaption)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Panel"));
    menu.addSeparator();
    QAction* first = menu.addAction(QStringLiteral("No window available"));
    QAction* after = menu.addAction(QStringLiteral("after the run"));
    MenuItemArray items(&menu, first);

    // Returns the index of the new item; the first action holds 0, so loading starts at 1.
    EXPECT_EQ(items.load(), 1);
    EXPECT_EQ(items.load(), 2);
    EXPECT_FALSE(items.isVisible(1)) << "a loaded item starts hidden";
    items.setCaption(1, QStringLiteral("Player"));
    items.setTag(1, QStringLiteral("ucPlayer"));
    items.setCaption(2, QStringLiteral("-"));

    const QList<QAction*> actions = menu.actions();
    // Panel, the menu's own separator, the first item, the two loaded ones and the action after
    // them.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions.at(2), first);
    EXPECT_EQ(actions.at(3), items.item(1));
    EXPECT_EQ(actions.at(4), items.item(2));
    EXPECT_EQ(actions.at(5), after);
    EXPECT_EQ(items.caption(1), QStringLiteral("Player"));
    EXPECT_EQ(items.tag(1), QStringLiteral("ucPlayer"));
    EXPECT_TRUE(items.item(2)->isSeparator());
    // The caption still reads back as a dash while the action is a separator, and another caption
    // turns it into a normal item again.
    EXPECT_EQ(items.caption(2), QStringLiteral("-"));
    items.setCaption(2, QStringLiteral("Format Editor"));
    EXPECT_FALSE(items.item(2)->isSeparator());

    QSignalSpy clicks(&items, &MenuItemArray::clicked);
    items.item(1)->trigger();
    first->trigger();
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 0);

    // Only 0 to 2 exist, and an index past the end raises an error instead of returning null.
    EXPECT_THROW(items.item(3), AppError);
}
