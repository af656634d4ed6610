/*
 * Exercises ListView, a list built on QTreeWidget whose rows are ListViewItems with unique keys.
 * Rows and header texts are numbered from 1, while cell, sort and image columns count from 0 as in
 * Qt. Several tests cover paired calls that nest, beginFill with endFill and beginQuietChanges
 * with endQuietChanges, where the outermost end does the sorting or reporting. Others compare a
 * shortcut, such as kept cell sizes or selection ranges, with the plain computation over the rows.
 * Widening of columns is deferred, so the tests for it run the event loop before they look at a
 * width.
 */
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "core/AppError.h"

#include "ListTexts.h"
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPixmap>

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ListView, StartsWithoutColumnHeadersAndCountsRowsFromOne)
{
    ListView list;
    EXPECT_EQ(list.columnHeaderCount(), 0);
    list.addColumnHeader("Name");
    list.addColumnHeader("Size");
    EXPECT_EQ(list.columnHeaderCount(), 2);
    EXPECT_EQ(list.columnHeaderText(2), "Size");
    EXPECT_THROW(list.columnHeaderText(3), AppError);

    ListViewItem* a = list.addItem("/a", "a", "MP3File");
    ListViewItem* c = list.addItem("", "c");
    // The last argument is the row to take, counted from 1: b goes in at 2 and pushes c, added
    // before it, to row 3.
    ListViewItem* b = list.addItem("/b", "b", QString(), 2);
    ListView::setSubItem(b, 1, "12");
    ListView::setTag(b, 42);
    EXPECT_EQ(listTexts(list), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.indexOf(b), 2);
    EXPECT_EQ(list.item(1), a);
    // Outside 1 to 3, item answers null while row throws, so a caller must pick the one that suits
    // a number it has not checked.
    EXPECT_EQ(list.item(0), nullptr);
    EXPECT_EQ(list.item(4), nullptr);
    EXPECT_THROW(list.row(4), AppError);
    EXPECT_EQ(ListView::subItem(b, 1), "12");
    EXPECT_EQ(ListView::tag(b).toInt(), 42);
    EXPECT_EQ(ListView::smallIcon(a), "MP3File");
    EXPECT_EQ(ListView::key(c), "");
    // c has an empty key, yet looking up the empty key finds nothing: it marks a row without a
    // key, so many rows may share it.
    EXPECT_EQ(list.findKey(""), nullptr);
}

TEST(ListView, KeysAreUniqueAndFollowTheRowsHoweverTheyGo)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addItem("/a", "a");
    list.addItem("/b", "b");
    try {
        list.addItem("/a", "again");
        FAIL() << "a duplicate key was accepted";
    } catch (const AppError& error) {
        EXPECT_EQ(error.Number, ListView::DuplicateKeyError);
    }
    EXPECT_EQ(list.count(), 2);
    EXPECT_THROW(list.setKey(list.item(2), "/a"), AppError);

    list.removeItem(1);
    EXPECT_FALSE(list.containsKey("/a"));
    // Removing the row freed its key, so the same key can be added again without the duplicate
    // error.
    EXPECT_NO_THROW(list.addItem("/a", "a"));

    // Rows deleted through Qt's own calls drop their keys too.
    delete list.takeTopLevelItem(0);
    EXPECT_EQ(list.findKey("/b"), nullptr);
    list.clear();
    EXPECT_FALSE(list.containsKey("/a"));
    EXPECT_THROW(list.removeItem(1), AppError);

    ListViewItem* row = list.addItem("/x", "x");
    // Changing a key moves the lookup entry: the old key must stop finding the row, or a later add
    // of "/x" would be refused.
    list.setKey(row, "/y");
    EXPECT_EQ(list.findKey("/y"), row);
    EXPECT_EQ(list.findKey("/x"), nullptr);
}

TEST(ListView, SortedListSortsWithoutCaseAndPlacesNewRows)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Other");
    for (const char* name : {"beta", "Alpha", "delta", "Charlie"})
        list.addItem(QString(), name);
    EXPECT_FALSE(list.isSortingEnabled());

    // The arguments are the column, from 0, and the order, 0 for ascending and 1 for descending. A
    // sort that minds case would give Alpha, Charlie, beta, delta.
    list.sortBy(0, 0);
    EXPECT_EQ(listTexts(list), QStringList({"Alpha", "beta", "Charlie", "delta"}));
    list.addItem(QString(), "bravo");
    EXPECT_EQ(listTexts(list), QStringList({"Alpha", "beta", "bravo", "Charlie", "delta"}));

    list.setSortOrder(1);
    EXPECT_EQ(listTexts(list), QStringList({"delta", "Charlie", "bravo", "beta", "Alpha"}));
    // Compared without case, "cat" comes before "charlie" as a is less than h, so in descending
    // order Cat goes right after Charlie.
    list.addItem(QString(), "Cat");
    EXPECT_EQ(listTexts(list), QStringList({"delta", "Charlie", "Cat", "bravo", "beta", "Alpha"}));

    // Unsorted again: rows stay where they are and new ones go to the end.
    list.setSorted(false);
    list.addItem(QString(), "aaa");
    EXPECT_EQ(list.item(list.count())->text(0), "aaa");
    EXPECT_FALSE(list.isSortingEnabled());
}

// Rows already in order are left as they are; the header still marks the sort, and the order is
// checked on the column and in the direction asked for.
TEST(ListView, ARowOrderIsCheckedOnTheSortColumnAndDirection)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Other");
    // B and b are equal without case in Name, and both have 2 in Other, so they show whether a
    // sort keeps the order of equal rows in either column.
    for (const auto& [name, other] : {std::pair{"a", "3"}, {"B", "2"}, {"b", "2"}, {"c", "1"}})
        list.addItem(QString(), QStringList{name, other}, QString());
    list.sortBy(0, 0);
    EXPECT_EQ(listTexts(list), QStringList({"a", "B", "b", "c"}));
    EXPECT_EQ(list.header()->sortIndicatorSection(), 0);
    list.setSortKey(1);
    EXPECT_EQ(listTexts(list), QStringList({"c", "B", "b", "a"})); // equal keys keep their order
    EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
    list.setSortOrder(1);
    // Descending is more than the ascending list turned round, which would give a, b, B, c: the
    // equal rows B and b keep their order here too.
    EXPECT_EQ(listTexts(list), QStringList({"a", "B", "b", "c"}));
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST(ListView, FillHidesTheViewAndSortsOnceAtTheEnd)
{
    QWidget window;
    auto* list = new ListView(&window);
    list->addColumnHeader("Name");
    window.show();
    list->sortBy(0, 0);

    list->beginFill();
    list->beginFill(); // nests
    EXPECT_TRUE(list->isHidden());
    for (const char* name : {"c", "a", "b"})
        list->addItem(QString(), name);
    // While the fill lasts, rows stand in the order they were added, though the list is a sorted
    // one; the outer endFill sorts them.
    EXPECT_EQ(listTexts(*list), QStringList({"c", "a", "b"}));
    list->endFill();
    EXPECT_TRUE(list->isHidden());
    list->endFill();
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(listTexts(*list), QStringList({"a", "b", "c"}));

    // A list its owner hid stays hidden.
    list->hide();
    // The fill has to remember whether the list was hidden when it began, since endFill would
    // otherwise show it.
    list->beginFill();
    list->endFill();
    EXPECT_TRUE(list->isHidden());
}

TEST(ListView, ColumnImagesStandLeftOrRightAndKeepTheText)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Size");
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    list.setHeaderImage(6, QIcon(pixmap));

    // The arguments are the column from 0, the image number given to setHeaderImage, whether it
    // shows and whether it stands on the right. Column 1 is the header that columnHeaderText calls
    // 2.
    list.setColumnImage(1, 6, true, true);
    EXPECT_TRUE(list.columnImage(1).Shown);
    EXPECT_EQ(list.columnImage(1).Image, 6);
    EXPECT_TRUE(list.columnImage(1).OnRight);
    EXPECT_TRUE(list.headerItem()->icon(1).isNull()); // painted by the header, right of the text

    list.setColumnImage(1, 6, true, false);
    EXPECT_FALSE(list.columnImage(1).OnRight);
    // On the left the image is the header item's own icon. Changing sides must set or clear that
    // icon, or an image on the right would appear on the left as well.
    EXPECT_FALSE(list.headerItem()->icon(1).isNull());

    list.setColumnImage(1, 6, false, false);
    EXPECT_FALSE(list.columnImage(1).Shown);
    EXPECT_TRUE(list.headerItem()->icon(1).isNull());
    EXPECT_EQ(list.columnHeaderText(2), "Size");
    EXPECT_FALSE(list.columnImage(0).Shown);
}

TEST(ListView, HeaderClickIsReportedAndDoesNotSort)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Size");
    list.addItem(QString(), "b");
    list.addItem(QString(), "a");
    QList<int> clicks;
    QObject::connect(&list, &ListView::ColumnClick, [&](int index) { clicks << index; });
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QHeaderView* header = list.header();
    // Five pixels past the left edge of column 1 and half way down lands inside its section. The
    // position is read after the window is exposed, when the sections have been laid out.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // The signal gives the header number from 1, so a click on Qt's section 1 arrives as 2.
    EXPECT_EQ(clicks, QList<int>({2}));
    EXPECT_EQ(listTexts(list), QStringList({"b", "a"}));
}

TEST(ListView, DragCarriesWhatTheHookMakesOfTheSelectionInListOrderAndOffersCopyOnly)
{
    ListView list;
    list.addColumnHeader("Name");
    for (const char* name : {"a", "b", "c"})
        list.addItem(QString("/") + name, name);
    EXPECT_EQ(list.dragData(), nullptr);
    list.setDragHook([](const QList<QTreeWidgetItem*>& rows, QMimeData& data) {
        QString text;
        for (const QTreeWidgetItem* row : rows)
            text += ListView::key(row) + ";";
        data.setText(text);
    });
    // Row 3 is selected before row 1, so the expected "/a;/c;" shows that the hook gets the rows
    // in list order, not in the order of selection.
    list.item(3)->setSelected(true);
    list.item(1)->setSelected(true);
    std::unique_ptr<QMimeData> data(list.dragData());
    EXPECT_EQ(data->text(), "/a;/c;");
    EXPECT_EQ(data->formats(), QStringList({"text/plain"}));
    EXPECT_EQ(list.model()->supportedDragActions(), Qt::CopyAction);
    EXPECT_EQ(list.dragDropMode(), QAbstractItemView::DragOnly);
}

TEST(ListView, SelectedItemIsTheCurrentSelectedRowOrTheFirstSelected)
{
    ListView list;
    list.addColumnHeader("Name");
    for (const char* name : {"a", "b", "c"})
        list.addItem(QString(), name);
    EXPECT_EQ(list.selectedItem(), nullptr);
    list.setSelectedItem(list.item(2));
    EXPECT_EQ(list.selectedItem(), list.item(2));
    EXPECT_EQ(list.selectedRows().size(), 1);
    // Row 2 stays the current row but is no longer selected, so selectedItem falls back to the
    // topmost selected row: 1, although 3 was selected earlier.
    list.item(2)->setSelected(false);
    list.item(3)->setSelected(true);
    list.item(1)->setSelected(true);
    EXPECT_EQ(list.selectedItem(), list.item(1));
    list.setSelectedItem(nullptr);
    EXPECT_TRUE(list.selectedRows().isEmpty());
}

// The selection answers come from the selection's ranges; they must be what testing every row gives, however
// the selection was made: a row at a time in any order, ranges that overlap or touch, rows taken out of a range.
TEST(ListView, SelectionAnswersMatchATestOfEveryRow)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Size");
    for (int i = 0; i < 20; ++i)
        list.addItem(QString("/%1").arg(i), QStringList{QString("n%1").arg(i), "1"}, QString());
    QItemSelectionModel& model = *list.selectionModel();
    // Takes model rows from 0 with both ends included and spans both columns, so a step selects or
    // clears whole rows.
    const auto rows = [&](int first, int last) {
        return QItemSelection(list.model()->index(first, 0), list.model()->index(last, 1));
    };
    // The steps build on one another. In model rows from 0 the selection is 3, 4, 5, 7, 12; then 3
    // to 9 and 12; then 3 to 12; then 3 to 5 and 8 to 12; after the toggle of 11 to 14 it is 3 to
    // 5, 8 to 10, 13 and 14. Another order of steps would no longer cover the same cases.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"rows one at a time, out of order",
         [&] {
             for (int i : {7, 3, 4, 12, 5})
                 list.item(i + 1)->setSelected(true);
         }},
        {"an overlapping range", [&] { model.select(rows(4, 9), QItemSelectionModel::Select); }},
        {"a touching range", [&] { model.select(rows(10, 11), QItemSelectionModel::Select); }},
        {"rows taken out of the middle", [&] { model.select(rows(6, 7), QItemSelectionModel::Deselect); }},
        {"a toggle over the edge", [&] { model.select(rows(11, 14), QItemSelectionModel::Toggle); }},
        {"the current row moved", [&] { list.setCurrentItem(list.item(20), 0, QItemSelectionModel::NoUpdate); }},
        {"everything", [&] { list.selectAll(); }},
        {"nothing", [&] { list.clearSelection(); }},
    };
    for (const auto& [step, act] : steps) {
        SCOPED_TRACE(step);
        act();
        QList<QTreeWidgetItem*> expected;
        for (int i = 1; i <= list.count(); ++i)
            if (list.item(i)->isSelected())
                expected << list.item(i);
        EXPECT_EQ(list.selectedRows(), expected);
        EXPECT_EQ(list.selectedCount(), expected.size());
        QTreeWidgetItem* current = list.currentItem();
        // The current row wins if it is selected. When it moves to row 20, which is not selected,
        // the first selected row is the answer; value(0) gives null for an empty list.
        QTreeWidgetItem* first = current && current->isSelected() ? current : expected.value(0);
        EXPECT_EQ(list.selectedItem(), first);
    }
}

} // namespace

// Rows added during a fill go into the view together, yet every question about the rows sees them at
// once and in order; keys stay unique across the rows kept aside.
TEST(ListView, RowsAddedDuringAFillAreSeenAtOnceInOrder)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Size");
    int inserts = 0;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    auto add = [&](const char* key, const char* name) { return list.addItem(key, QStringList{name, key}, QString()); };

    list.beginFill();
    for (const char* key : {"k1", "k2", "k3"})
        add(key, key);
    EXPECT_EQ(inserts, 0);
    ASSERT_NE(list.findKey("k2"), nullptr);
    // By the time a position is known the waiting rows must be in the view, all three with one
    // insert signal; k2 is then row 2.
    EXPECT_EQ(list.indexOf(list.findKey("k2")), 2);
    EXPECT_EQ(inserts, 1) << "one insert for the three rows";
    add("k4", "k4");
    EXPECT_ANY_THROW(add("k4", "again"));
    EXPECT_ANY_THROW(add("k1", "again"));
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(listTexts(list), QStringList({"k1", "k2", "k3", "k4"}));

    add("k5", "k5");
    // k5 was added just before the rows are cleared. Clearing must drop it and its key too, or
    // endFill would bring it back and the next add would be refused.
    list.clearItems();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.findKey("k5"), nullptr);
    add("k5", "k5");
    list.endFill();
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(1)->text(1), "k5");
}

// A row's texts read back column by column, its column count follows its last text, and a change of a
// row in a view is reported once.
TEST(ListView, RowTextsReadBackAndChangesAreReported)
{
    ListView list;
    for (const char* header : {"A", "B", "C", "D", "E"})
        list.addColumnHeader(header);
    ListViewItem* row = list.addItem("k", QStringList{"a", "", "ccc"}, QString());
    EXPECT_EQ(row->columnCount(), 3);
    EXPECT_EQ(row->text(1), "");
    EXPECT_EQ(row->text(2), "ccc");
    EXPECT_EQ(row->text(4), "");

    int changes = 0;
    QObject::connect(&list, &QTreeWidget::itemChanged, [&] { ++changes; });
    row->setText(1, "bb");
    EXPECT_EQ(changes, 1);
    row->setText(1, "bb");
    EXPECT_EQ(changes, 1) << "the same text again is no change";
    // Column 4 lies beyond the three texts given, so the count grows to 5 and the skipped column 3
    // reads as empty. Emptying column 0 afterwards does not shrink it.
    row->setText(4, "e");
    row->setText(0, "");
    EXPECT_EQ(row->columnCount(), 5);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(row->text(column), QStringList({"", "bb", "ccc", "", "e"}).at(column)) << column;
    EXPECT_EQ(list.model()->data(list.model()->index(0, 2)).toString(), "ccc");

    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    list.setSmallImage("Red", QIcon(pixmap));
    list.setSmallIcon(row, "Red");
    EXPECT_FALSE(row->icon(0).isNull());
    row->setData(0, Qt::UserRole, 7);
    EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), 7);
    EXPECT_EQ(row->text(0), "");
}

TEST(ListView, UpdatedCellsReportOnlyARealChangeAndKeepTheColumnsNotGiven)
{
    ListView list;
    for (const char* header : {"A", "B", "C"})
        list.addColumnHeader(header);
    ListViewItem* row = list.addItem("k", QStringList{"a", "b", "c"}, QString());
    int changes = 0;
    QObject::connect(&list, &QTreeWidget::itemChanged, [&] { ++changes; });
    row->updateCells({"a", "b", "c"});
    EXPECT_EQ(changes, 0) << "the same texts again are no change";
    // One text for three columns changes column 0 and leaves b and c alone: a text not given means
    // keep, not clear.
    row->updateCells({"x"});
    EXPECT_EQ(changes, 1);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(row->text(column), QStringList({"x", "b", "c"}).at(column)) << column;
}

// Changes made quietly reach the view once, at the outer end, as a change of every row; without a change there
// is no notice, and rows removed meanwhile are no trouble.
TEST(ListView, QuietChangesAreReportedOnceAtTheEnd)
{
    ListView list;
    for (const char* header : {"A", "B"})
        list.addColumnHeader(header);
    for (const char* key : {"a", "b", "c", "d"})
        list.addItem(key, QStringList{key, "x"}, QString());
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    list.setSmallImage("Red", QIcon(pixmap));
    QList<std::pair<QModelIndex, QModelIndex>> notices;
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         notices.append({from, to});
                     });

    list.beginQuietChanges();
    list.endQuietChanges();
    EXPECT_TRUE(notices.isEmpty()) << "nothing changed";

    list.beginQuietChanges();
    list.item(2)->updateCells({"b2", "y"});
    list.beginQuietChanges();
    list.setSmallIcon(list.item(3), "Red");
    list.item(4)->setText(1, "z");
    list.endQuietChanges();
    // Row 1 goes while changes are pending, so the notice has to fit the rows left at the end:
    // three rows and two columns, from index (0, 0) to (2, 1).
    list.removeItem(1);
    EXPECT_TRUE(notices.isEmpty()) << "no notice before the outer end";
    list.endQuietChanges();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].first, list.model()->index(0, 0));
    EXPECT_EQ(notices[0].second, list.model()->index(2, 1));
    EXPECT_EQ(listTexts(list), QStringList({"b2", "c", "d"}));
    // The icon was set on row 3, which became row 2 when row 1 was removed; likewise the text set
    // in row 4 is now in row 3.
    EXPECT_FALSE(list.item(2)->icon(0).isNull());
    EXPECT_EQ(list.item(3)->text(1), "z");

    list.item(1)->setText(1, "w");
    EXPECT_EQ(notices.size(), 2) << "outside quiet changes each change is reported";
}

// Sizes kept from one fit to the next belong to the texts measured, not to the cells that held them.
TEST(ListView, AFitWithKeptSizesMeasuresACellsNewText)
{
    ListView list;
    list.addColumnHeader("Name");
    ListViewItem* row = list.addItem("/a", "a");
    list.addItem("/b", "b");
    list.show();
    // From here sizes measured by one fit are reused by the next. Reusing the size of row a's old
    // text would leave the column too narrow.
    list.keepMeasuredSizes(true);
    list.fitColumn(0, false);
    const int before = list.columnWidth(0);
    row->setText(0, "a name much longer than any the column held before");
    list.fitColumn(0, false);
    EXPECT_GT(list.columnWidth(0), before);
}

// A list whose columns grow: a cell's new text widens its column at the next turn of the event loop, as far as
// a fit measures that text; a shorter text narrows nothing, and a row gone before then counts for nothing.
TEST(ListView, ChangedCellsWidenTheirColumnsAndNothingNarrows)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Title");
    ListViewItem* grown = list.addItem("/a", QStringList{"a", "a title that sets the width"}, QString());
    ListViewItem* refilled = list.addItem("/b", QStringList{"b", "b"}, QString());
    ListViewItem* gone = list.addItem("/c", QStringList{"c", "c"}, QString());
    list.show();
    list.fitColumn(0, true);
    list.fitColumn(1, true);
    const int titleWidth = list.columnWidth(1);
    const auto measured = [&](QTreeWidgetItem* row, int column) {
        return list.sizeHintForIndex(list.indexFromItem(row, column)).width();
    };

    list.setColumnsGrow(true);
    grown->setText(0, "a name long enough to need a wider column");
    grown->setText(1, "short");
    refilled->updateCells({"b, refilled with a name that is longer still"});
    const QString longest = "c, a name that would be the longest of them all, but its row goes";
    gone->setText(0, longest);
    list.removeItem(3);
    const int wanted = qMax(measured(grown, 0), measured(refilled, 0));
    // One widening for all the changes: once it came, no other follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.columnWidth(0) >= wanted; }, 5000));
    EXPECT_EQ(list.columnWidth(0), wanted);
    EXPECT_LT(list.columnWidth(0), list.fontMetrics().horizontalAdvance(longest));
    // The title in the first row went from the widest text to "short", and the width fitted to the
    // old one stays.
    EXPECT_EQ(list.columnWidth(1), titleWidth);

    // Switched off, a new text leaves the columns as they are.
    list.setColumnsGrow(false);
    const int nameWidth = list.columnWidth(0);
    grown->setText(0, "a name far longer than any other the list has held, far longer indeed");
    QCoreApplication::processEvents();
    EXPECT_EQ(list.columnWidth(0), nameWidth);
}

// Many rows changed at once (a run over the list) widen the columns as a few do: by the widest new text of a row
// still in the list.
TEST(ListView, ManyChangedRowsWidenTheirColumnsAsAFewDo)
{
    ListView list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Title");
    for (int i = 0; i < 300; ++i)
        list.addItem(QString("/%1").arg(i), QStringList{"n", "t"}, QString());
    list.show();
    list.fitColumn(0, true);
    list.setColumnsGrow(true);
    list.beginQuietChanges();
    for (int i = 1; i <= 300; ++i)
        list.item(i)->updateCells({i == 200 ? "the widest new name, in one row of many" : QString("name %1").arg(i)});
    const QString longest = "a name longer than any other, in a row that goes before the columns grow";
    list.item(50)->setText(0, longest);
    list.endQuietChanges();
    list.removeItem(50);
    // Row 200 has the widest remaining name. Counted from 1 it became 199 when row 50 went, which
    // is 198 in the model's count from 0.
    const int wanted = list.sizeHintForIndex(list.model()->index(198, 0)).width();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.columnWidth(0) >= wanted; }, 5000));
    EXPECT_EQ(list.columnWidth(0), wanted);
    EXPECT_LT(list.columnWidth(0), list.fontMetrics().horizontalAdvance(longest));
}

// Fitting measures each distinct cell once; the widths must be what measuring every cell gives.
class MeasuredList : public ListView {
public:
    // Names QTreeWidget's version so that Qt's own measuring answers, and not one that ListView
    // may put in its place.
    int everyCellWidth(int column) const { return QTreeWidget::sizeHintForColumn(column); }
};

TEST(ListView, FittedWidthsMatchMeasuringEveryCell)
{
    MeasuredList list;
    list.addColumnHeader("Name");
    list.addColumnHeader("Artist");
    list.addColumnHeader("Bit Rate");
    QPixmap square(12, 12);
    square.fill(Qt::red);
    list.setSmallImage("MP3File", QIcon(square));
    for (int i = 0; i < 300; ++i) {
        const QString name = i % 7 == 0 ? QString("a much longer file name number %1").arg(i) : QString("n%1").arg(i);
        list.addItem(QString("/%1").arg(i), QStringList{name, i % 2 ? "Tin Sailors" : "W", "128"},
                     i % 3 ? "MP3File" : QString());
    }
    // One row in a larger bold font: a cell with the same text measures wider.
    QFont bold = list.font();
    bold.setBold(true);
    // QFontInfo gives the size in use, since pointSizeF of a font set in pixels is -1.
    bold.setPointSizeF(QFontInfo(list.font()).pointSizeF() * 2);
    // Row 6 comes from i = 5, which is odd and so holds "Tin Sailors". A width kept for the text
    // alone, without the font, would come out too small here.
    list.item(6)->setFont(1, bold); // "Tin Sailors", as in most rows
    list.resize(400, 300);
    list.show();
    for (int column = 0; column < 3; ++column) {
        // With true the header's own width counts as well; with false only the cells do, though
        // never below the header's smallest section size.
        list.fitColumn(column, true);
        const int everyCell = qMax(list.everyCellWidth(column), list.header()->sectionSizeHint(column));
        EXPECT_EQ(list.columnWidth(column), everyCell) << "column " << column;
        list.fitColumn(column, false);
        EXPECT_EQ(list.columnWidth(column), qMax(list.header()->minimumSectionSize(), list.everyCellWidth(column)))
            << "column " << column;
    }
}
