/*
 * Checks that writing a tree item record changes just the fields named in its mask and refuses an
 * item that is null or belongs to another tree, and that sibling positions count from 1 without a
 * 16-bit limit.
 */
#include "browse/modTreeView.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(modTreeView, SetTreeItemSetsTheFieldsItsMaskNames)
{
    QTreeWidget tree;
    auto* item = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("old")});
    modTreeView::TreeItem record;
    record.item = item;
    record.mask = modTreeView::TVIF_TEXT;
    record.text = QStringLiteral("new");
    record.state = modTreeView::StateImageMask(15);
    record.stateMask = modTreeView::TVIS_STATEIMAGEMASK;
    ASSERT_TRUE(modTreeView::SetTreeItem(&tree, record));
    EXPECT_EQ(item->text(0), QStringLiteral("new"));
    EXPECT_EQ(modTreeView::StateImage(item), 0); // the state was not in the mask

    // The same record is reused with the mask turned round: its state 15, ignored before, now
    // applies, and the changed text must not.
    record.mask = modTreeView::TVIF_STATE;
    record.text = QStringLiteral("ignored");
    ASSERT_TRUE(modTreeView::SetTreeItem(&tree, record));
    EXPECT_EQ(item->text(0), QStringLiteral("new"));
    EXPECT_EQ(modTreeView::StateImage(item), 15);

    QTreeWidget other;
    EXPECT_FALSE(modTreeView::SetTreeItem(&other, record));
    record.item = nullptr;
    EXPECT_FALSE(modTreeView::SetTreeItem(&tree, record));
}

// A folder may hold more sub-folders than 16 bits count.
TEST(modTreeView, SiblingPositionsCountPast32767)
{
    QTreeWidget tree;
    auto* parent = new QTreeWidgetItem(&tree);
    QList<QTreeWidgetItem*> children;
    for (int index = 0; index < 40000; ++index)
        children << new QTreeWidgetItem;
    parent->addChildren(children);
    EXPECT_EQ(modTreeView::GetSiblingPosition(children.back()), 40000);
    // Index 32767 is position 32768, the first value a signed 16-bit count can't hold.
    EXPECT_EQ(modTreeView::GetSiblingPosition(children[32767]), 32768);
}
