/*
 * Sorts, copies, moves and selects the rows of a ListView and sizes its columns. A typed sort
 * takes the rows out, orders them with CompareListItems, which converts both texts through
 * typedValue, and puts them back; the other sorts only set the list's own sort key and order.
 * SortListView leaves its column in s_sortColumn, which GetSortColumnText reads later. A move is a
 * copy followed by the removal of the original row.
 */
#include "browse/modListView.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace modListView {

namespace {

// One value for all lists: sorting a second list also changes which column GetSortColumnText reads
// from the first. 0 means nothing was sorted yet.
int s_sortColumn = 0; // from 1; the column of the last SortListView

// Gives no value when the text does not convert; CompareListItems places such texts before the
// others.
std::optional<QVariant> typedValue(const QString& text, int type)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    switch (type) {
    case SortNumber: {
        const double value = QLocale::c().toDouble(trimmed, &ok);
        if (!ok || !std::isfinite(value) || value < std::numeric_limits<int32_t>::min() - 0.5 ||
            value >= std::numeric_limits<int32_t>::max() + 0.5)
            return std::nullopt;
        // The bounds above are those of the rounded result: "2147483647.4" becomes 2147483647,
        // while "2147483647.5" would round out of 32 bits and is refused. Fractions vanish, so "2"
        // and "2.4" compare as equal.
        return QVariant(static_cast<qlonglong>(std::nearbyint(value)));
    }
    case SortDouble: {
        const double value = QLocale::c().toDouble(trimmed, &ok);
        if (!ok)
            return std::nullopt;
        return QVariant(value);
    }
    // ISO text is tried first, then the locale's short date with time, then its short date alone,
    // which counts as the start of that day.
    case SortDate: {
        QDateTime value = QDateTime::fromString(trimmed, Qt::ISODate);
        if (!value.isValid())
            value = QLocale().toDateTime(trimmed, QLocale::ShortFormat);
        if (!value.isValid()) {
            const QDate date = QLocale().toDate(trimmed, QLocale::ShortFormat);
            if (date.isValid())
                value = date.startOfDay();
        }
        if (!value.isValid())
            return std::nullopt;
        return QVariant(value);
    }
    default:
        return QVariant(text);
    }
}

// Typed rows in a stable order; the rows keep their keys, icons and selection.
void sortTyped(ListView& list, int column, int type, bool descending)
{
    QList<QTreeWidgetItem*> rows = list.invisibleRootItem()->takeChildren();
    // Testing for strictly greater, instead of negating the ascending test, keeps equal rows in
    // their old order in both directions. Descending, the texts that do not convert come last.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int order = CompareListItems(a->text(column - 1), b->text(column - 1), type);
        return descending ? order > 0 : order < 0;
    });
    list.insertTopLevelItems(0, rows);
}

} // namespace

// A typed sort is ascending for every mode but SortDescending, so SortToggle does not alternate
// there.
void SortListView(ListView& list, int column, int mode, int type)
{
    s_sortColumn = column;
    if (type >= SortNumber && type <= SortDate) {
        sortTyped(list, column, type, mode == SortDescending);
    } else if (mode == SortAscending || mode == SortDescending) {
        list.sortBy(column - 1, mode == SortAscending ? 0 : 1);
    } else if (mode == SortToggle) {
        if (list.sorted() && list.sortKey() + 1 == column) {
            list.setSortOrder(list.sortOrder() == 0 ? 1 : 0);
        } else {
            // The old key column loses its header image before the key moves on. The range check
            // covers a key that no longer names an existing header.
            if (list.sorted() && list.sortKey() >= 0 && list.sortKey() < list.columnHeaderCount())
                list.setColumnImage(list.sortKey(), 0, false, false);
            list.sortBy(column - 1, 0);
        }
    } else {
        list.setSorted(false);
    }
    if (QTreeWidgetItem* selected = list.selectedItem())
        list.scrollToItem(selected);
}

bool CopyListItem(ListView& list, int from, int to)
{
    if (from == to || from < 1 || to < 1)
        return false;
    QTreeWidgetItem* source = list.row(from);
    int position = to;
    // A downward copy goes behind the target row, because MoveListItem then removes the original
    // above it. Moving 2 to 4 among five rows inserts at 5, and the removal shifts the copy up to
    // 4.
    if (from < to)
        position = to >= list.count() ? list.count() + 1 : to + 1;
    ListViewItem* copy = list.addItem(QString(), source->text(0), QString(), position);
    ListView::setTag(copy, ListView::tag(source));
    for (int sub = 1; sub < list.columnHeaderCount(); ++sub)
        ListView::setSubItem(copy, sub, ListView::subItem(source, sub));
    return true;
}

void MoveListItem(ListView& list, int from, int to)
{
    if (from == to || from < 1 || to < 1 || !CopyListItem(list, from, to))
        return;
    // An upward move has put the copy above the original and pushed that down by one: moving 4 to
    // 2 leaves the original at 5.
    list.removeItem(from > to ? from + 1 : from);
    // The count is back to its old value here, so a smaller count means the target lay past the
    // end and the row is now the last.
    if (list.count() < to) {
        if (from < to)
            list.setSelectedItem(list.item(list.count()));
    } else {
        list.setSelectedItem(list.item(to));
    }
}

void SelectAllItems(ListView& list)
{
    list.selectAll();
}

void DeselectAllItems(ListView& list)
{
    list.clearSelection();
}

int GetSelectedCount(const ListView& list)
{
    return list.selectedCount();
}

void SetColumnSortImage(ListView& list, int column, int image, int show, bool onRight)
{
    list.setColumnImage(column, image, show != 0, onRight);
}

// The caller's rectangle is written only on success and otherwise keeps its value.
bool GetSubItemRect(const ListView& list, int row, int subItem, int kind, QRect& rect)
{
    const QRect cell = list.cellRect(row, subItem, kind);
    if (!cell.isValid())
        return false;
    rect = cell;
    return true;
}

int CompareListItems(const QString& first, const QString& second, int type)
{
    const std::optional<QVariant> a = typedValue(first, type);
    const std::optional<QVariant> b = typedValue(second, type);
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    // Text sorts compare the untrimmed strings, case-sensitively and without regard to the locale;
    // the result is reduced to its sign.
    if (type < SortNumber || type > SortDate) {
        const int order = QString::compare(first, second);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(*a, *b);
    if (order == QPartialOrdering::Less)
        return -1;
    return order == QPartialOrdering::Equivalent ? 0 : 1;
}

int FindItemByParam(const ListView& list, const QTreeWidgetItem* data)
{
    // The search starts at the first row; a row of another list, or none, is not found.
    if (!data || data->treeWidget() != &list || data->parent())
        return -1;
    return list.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(data));
}

QString GetSortColumnText(const ListView& list, int row)
{
    const QTreeWidgetItem* item = list.item(row + 1);
    if (!item || s_sortColumn < 1)
        return QString();
    return item->text(s_sortColumn - 1);
}

void SetColumnWidth(ListView& list, int column, int width)
{
    if (column < 1 || column > list.columnHeaderCount())
        return;
    if (width == -1 || width == -2) {
        list.fitColumn(column - 1, width == -2);
    } else {
        list.setColumnWidth(column - 1, width);
    }
}

// Passes the width on unchanged, so -1 and -2 fit each column to its own contents.
void AutoSizeColumns(ListView& list, int width)
{
    for (int column = 1; column <= list.columnHeaderCount(); ++column)
        SetColumnWidth(list, column, width);
}

} // namespace modListView
