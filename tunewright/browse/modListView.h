#pragma once

#include <QRect>
#include <QString>

class ListView;
class QTreeWidgetItem;

// Sorting, moving, copying and selecting rows of a ListView, and its header sort images.
// Rows and columns count from 1 where the list's collections are meant, from 0 elsewhere.
namespace modListView {

// Sort modes and sort types of SortListView.
enum SortMode { SortAscending = 1, SortDescending = 2, SortToggle = 3 };
enum SortType { SortText = 0, SortNumber = 1, SortDouble = 2, SortDate = 3 };

// Sorts by a column (from 1). Types 1-3 sort the rows once by the typed value (descending for mode 2)
// and leave the list's sort state alone; any other type sets the list's sort state by the mode, and
// a mode other than 1-3 switches sorting off. The selected row is then scrolled into view.
void SortListView(ListView& list, int column, int mode, int type);
// Moves the row at `from` to `to` (from 1) and selects it there; a `to` past the end moves it to the
// end. Sub-items and Tag travel with the row; key and icon do not.
void MoveListItem(ListView& list, int from, int to);
// Inserts a copy of the row at `from` at `to` (text, Tag, sub-items; no key, icon or check mark);
// false when from = to or either is below 1.
bool CopyListItem(ListView& list, int from, int to);
void SelectAllItems(ListView& list);
void DeselectAllItems(ListView& list);
int GetSelectedCount(const ListView& list);
// The header image of a column (from 0): shown or not, left or right of the text.
void SetColumnSortImage(ListView& list, int column, int image, int show, bool onRight);
// One cell's rectangle in the list's viewport coordinates (row from 0; kind 0 cell, 1 icon, 2 label);
// false when there is no such cell.
bool GetSubItemRect(const ListView& list, int row, int subItem, int kind, QRect& rect);
// The comparison of a typed sort: -1, 0 or 1. A text that does not convert counts as empty, which
// comes before every value.
int CompareListItems(const QString& first, const QString& second, int type);
// The index (from 0) of the row whose item data is `data` (the row itself); -1 when no row of the
// list has it.
int FindItemByParam(const ListView& list, const QTreeWidgetItem* data);
// The row's text (row from 0) in the column of the last SortListView; empty when there is none.
QString GetSortColumnText(const ListView& list, int row);

// Sets a column's width (column from 1): pixels, -1 to fit the contents, -2 to fit contents and header.
// A column outside the list's headers is left alone.
void SetColumnWidth(ListView& list, int column, int width);
// SetColumnWidth for every column.
void AutoSizeColumns(ListView& list, int width);

} // namespace modListView
