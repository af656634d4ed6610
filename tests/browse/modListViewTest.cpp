/*
 * Exercises the list view helpers on small lists: fill builds the rows, a helper changes or
 * queries them, and listTexts reads the order back. Positions come in two bases: list.item and the
 * move and copy calls count from 1, while sortKey, columnImage and the result of FindItemByParam
 * count from 0. A text sort stays on as state of the list; a typed one reorders the rows and
 * leaves sorting off.
 */
#include "browse/modListView.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"

#include "ListTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace modListView;

// Rows r1..rN with a sub-item "sN", Tag N and key "/rN".
void fill(ListView& list, const QStringList& names)
{
    list.addColumnHeader("Name");
    list.addColumnHeader("Sub");
    // Tags count from 1 in insertion order, so for names r1 to r5 the tag equals the number in the
    // name.
    int n = 0;
    for (const QString& name : names) {
        ListViewItem* row = list.addItem("/" + name, name, "Icon");
        ListView::setSubItem(row, 1, "s" + name);
        ListView::setTag(row, ++n);
    }
}

TEST(modListView, SortListViewModes)
{
    ListView list;
    fill(list, {"b", "C", "a"});
    list.setSelectedItem(list.item(1));

    // The column argument counts from 1 but sortKey from 0, so column 1 shows up as key 0.
    // Repeated toggles flip sortOrder 0, 1, 0. The expected a, b, C also fixes that case is
    // ignored: by character code C would come first.
    SortListView(list, 1, SortToggle, SortText);
    EXPECT_TRUE(list.sorted());
    EXPECT_EQ(list.sortKey(), 0);
    EXPECT_EQ(list.sortOrder(), 0);
    EXPECT_EQ(listTexts(list), QStringList({"a", "b", "C"}));
    SortListView(list, 1, SortToggle, SortText);
    EXPECT_EQ(list.sortOrder(), 1);
    EXPECT_EQ(listTexts(list), QStringList({"C", "b", "a"}));
    SortListView(list, 1, SortToggle, SortText);
    EXPECT_EQ(list.sortOrder(), 0);

    // Toggling onto another column clears the old column's image and starts ascending.
    list.setColumnImage(0, 6, true, false);
    SortListView(list, 1, SortDescending, SortText);
    SortListView(list, 2, SortToggle, SortText);
    EXPECT_FALSE(list.columnImage(0).Shown);
    EXPECT_EQ(list.sortKey(), 1);
    EXPECT_EQ(list.sortOrder(), 0);
    EXPECT_EQ(listTexts(list, 1), QStringList({"sa", "sb", "sC"}));

    SortListView(list, 1, SortDescending, SortText);
    EXPECT_EQ(list.sortKey(), 0);
    EXPECT_EQ(list.sortOrder(), 1);
    SortListView(list, 2, SortAscending, SortText);
    EXPECT_EQ(list.sortKey(), 1);
    EXPECT_EQ(list.sortOrder(), 0);

    // Any other mode stops sorting and keeps the order.
    for (int mode : {0, 4}) {
        // A descending sort gives C, b, a, which differs from both insertion and ascending order,
        // so a stray reordering by the stopping call would show.
        SortListView(list, 1, SortDescending, SortText);
        const QStringList before = listTexts(list);
        SortListView(list, 2, mode, SortText);
        EXPECT_FALSE(list.sorted()) << mode;
        EXPECT_EQ(listTexts(list), before) << mode;
    }
}

TEST(modListView, TypedSortOrdersByValueAndLeavesTheSortState)
{
    ListView list;
    fill(list, {"10", "9", "x", "100"});
    // As text the order would be 10, 100, 9, x. Compared as numbers 9 precedes 10, and x, which is
    // no number, sorts below them.
    SortListView(list, 1, SortAscending, SortNumber);
    EXPECT_EQ(listTexts(list), QStringList({"x", "9", "10", "100"}));
    EXPECT_FALSE(list.sorted());
    SortListView(list, 1, SortDescending, SortDouble);
    EXPECT_EQ(listTexts(list), QStringList({"100", "10", "9", "x"}));
    EXPECT_NE(list.findKey("/9"), nullptr); // keys travel with their rows

    EXPECT_EQ(CompareListItems("2", "10", SortNumber), -1);
    EXPECT_EQ(CompareListItems("2", "10", SortText), 1);
    EXPECT_EQ(CompareListItems("2.5", "2.5", SortDouble), 0);
    EXPECT_EQ(CompareListItems("2020-01-02", "2019-12-31", SortDate), 1);
    // Whole texts count, not a first part.
    EXPECT_EQ(CompareListItems(QString(40, 'a') + "b", QString(40, 'a') + "c", SortText), -1);
    EXPECT_EQ(GetSortColumnText(list, 0), "100");
    EXPECT_EQ(GetSortColumnText(list, 9), "");
}

TEST(modListView, MoveListItemTable)
{
    // One move with 1-based positions. selected is where the moved row should end up selected; 0
    // means the call must change nothing and select nothing.
    struct Case {
        int from, to;
        QStringList order;
        int selected; // 0: none
    };
    // The target is the position the row holds afterwards: 2 to 5 takes r2 out and leaves it last.
    // A target past the end, 10 of 5, is held to the last row; equal positions or a 0 on either
    // side change nothing.
    const Case cases[] = {
        {2, 5, {"r1", "r3", "r4", "r5", "r2"}, 5}, {5, 2, {"r1", "r5", "r2", "r3", "r4"}, 2},
        {2, 3, {"r1", "r3", "r2", "r4", "r5"}, 3}, {1, 10, {"r2", "r3", "r4", "r5", "r1"}, 5},
        {2, 2, {"r1", "r2", "r3", "r4", "r5"}, 0}, {0, 3, {"r1", "r2", "r3", "r4", "r5"}, 0},
        {3, 0, {"r1", "r2", "r3", "r4", "r5"}, 0},
    };
    for (const Case& c : cases) {
        ListView list;
        fill(list, {"r1", "r2", "r3", "r4", "r5"});
        MoveListItem(list, c.from, c.to);
        EXPECT_EQ(listTexts(list), c.order) << c.from << "->" << c.to;
        EXPECT_EQ(list.indexOf(list.selectedItem()), c.selected) << c.from << "->" << c.to;
        for (int i = 1; i <= list.count(); ++i) {
            const QTreeWidgetItem* row = list.item(i);
            EXPECT_EQ(row->text(1), "s" + row->text(0));
            EXPECT_EQ(ListView::tag(row).toInt(), row->text(0).mid(1).toInt());
        }
        if (c.selected) {
            // The moved row is a copy: no key, no icon.
            const QTreeWidgetItem* moved = list.item(c.selected);
            EXPECT_EQ(ListView::key(moved), "");
            EXPECT_EQ(ListView::smallIcon(moved), "");
        }
    }
}

TEST(modListView, CopyListItem)
{
    ListView list;
    fill(list, {"r1", "r2", "r3"});
    // The copy goes in at position 1 and pushes the source from 3 to 4, where it still has its
    // key. Equal positions and a source of 0 are refused with false and add no row; a source past
    // the end throws instead.
    EXPECT_TRUE(CopyListItem(list, 3, 1));
    EXPECT_EQ(listTexts(list), QStringList({"r3", "r1", "r2", "r3"}));
    EXPECT_EQ(ListView::key(list.item(4)), "/r3");
    EXPECT_EQ(list.item(1)->text(1), "sr3");
    EXPECT_FALSE(CopyListItem(list, 3, 3));
    EXPECT_FALSE(CopyListItem(list, 0, 1));
    EXPECT_EQ(list.count(), 4);
    EXPECT_THROW(CopyListItem(list, 9, 1), std::exception);
}

TEST(modListView, FindItemByParamFindsTheRowOfItsOwnList)
{
    ListView list;
    ListView other;
    fill(list, {"r1", "r2", "r3"});
    fill(other, {"x"});
    ListViewItem* third = list.item(3);
    EXPECT_EQ(FindItemByParam(list, third), 2);
    list.sortItems(0, Qt::DescendingOrder); // the row keeps its data wherever a sort puts it
    EXPECT_EQ(FindItemByParam(list, third), 0);
    EXPECT_EQ(FindItemByParam(list, other.item(1)), -1);
    EXPECT_EQ(FindItemByParam(list, nullptr), -1);
}

TEST(modListView, SelectionAndColumnImages)
{
    ListView list;
    fill(list, {"a", "b", "c"});
    SelectAllItems(list);
    EXPECT_EQ(GetSelectedCount(list), 3);
    DeselectAllItems(list);
    EXPECT_EQ(GetSelectedCount(list), 0);

    // The fourth argument switches the image: 1 shows it, 0 hides it. The column is 0-based here
    // while columnHeaderText counts from 1, so index 1 and header 2 are the same column.
    SetColumnSortImage(list, 1, 6, 1, true);
    EXPECT_TRUE(list.columnImage(1).Shown);
    EXPECT_EQ(list.columnImage(1).Image, 6);
    EXPECT_TRUE(list.columnImage(1).OnRight);
    SetColumnSortImage(list, 1, 6, 0, true);
    EXPECT_FALSE(list.columnImage(1).Shown);
    EXPECT_EQ(list.columnHeaderText(2), "Sub");
}

TEST(modListView, GetSubItemRectGivesTheLabelRightOfTheIcon)
{
    ListView list;
    fill(list, {"a", "b"});
    // fill gives the rows the icon key "Icon"; registering a real 16 by 16 pixmap under it makes
    // the label start right of the cell's left edge.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    list.setSmallImage("Icon", QIcon(pixmap));
    list.resize(400, 200);
    list.show();
    QRect cell, label, sub;
    ASSERT_TRUE(GetSubItemRect(list, 1, 0, 0, cell));
    ASSERT_TRUE(GetSubItemRect(list, 1, 0, 2, label));
    EXPECT_GT(label.left(), cell.left());
    EXPECT_TRUE(cell.contains(label.center()));
    ASSERT_TRUE(GetSubItemRect(list, 1, 1, 2, sub));
    EXPECT_GE(sub.left(), cell.right());
    QRect untouched(1, 2, 3, 4);
    EXPECT_FALSE(GetSubItemRect(list, 5, 0, 2, untouched));
    EXPECT_EQ(untouched, QRect(1, 2, 3, 4));
}

} // namespace
