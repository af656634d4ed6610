#pragma once

#include <QBitArray>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QTimer>
#include <QTreeWidget>
#include <QVariant>
#include <functional>
#include <utility>

class ListViewDelegate;
class ListViewHeader;
class ListViewItem;
class QMimeData;

// The report-view list of the program over QTreeWidget, with the common controls' model:
// - rows (`ListItems`) counted from 1, each with a text, sub-items, a `Tag` value, a small-icon key and
//   an optional key unique in the list (a second row with the same key throws the duplicate-key error);
// - column headers counted from 1, each with an optional sort image left or right of its text;
// - `Sorted`, `SortKey` and `SortOrder` as the list's own state. Qt's live sorting is never switched on
//   (it makes every insert cost a sort, and header clicks would sort by themselves); a sorted list
//   sorts when its sort state changes and puts added rows in place;
// - a fill mode for bulk inserts: the view is hidden, rows appended are kept aside and go into the view
//   together when anything asks for the rows (every member here does) or the fill ends, and the list sorts
//   once at the end;
// - a drag hook: a drag offers copy only and carries the hook's text as plain text.
// Positions are the view's; rows are flat (no children).
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    // Number of the list's duplicate-key failure.
    static constexpr int32_t DuplicateKeyError = 35602;
    static constexpr int32_t IndexOutOfBoundsError = 35600;

    // A column header's sort image: `Image` indexes the header image list.
    struct ColumnImage {
        bool Shown = false;
        int Image = 0;
        bool OnRight = false;
    };

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Column headers (from 1).
    int columnHeaderCount() const { return columnCount(); }
    // Adds a header at the end with the default width and left alignment.
    void addColumnHeader(const QString& text);
    void clearColumnHeaders();
    QString columnHeaderText(int index) const;

    // Rows (from 1).
    int count() const
    {
        insertPending();
        return topLevelItemCount();
    }
    // Adds a row at `index` (0 appends; in a sorted list outside a fill, its sorted place). An empty key
    // gives a row without key.
    ListViewItem* addItem(const QString& key, const QString& text, const QString& smallIcon = QString(), int index = 0);
    // The same with every cell at once: the row's text, then its sub-items.
    ListViewItem* addItem(const QString& key, const QStringList& cells, const QString& smallIcon, int index = 0);
    // The row at `index`, null outside 1..count.
    ListViewItem* item(int index) const;
    // The row at `index`; throws "Index out of bounds" outside 1..count.
    ListViewItem* row(int index) const;
    // The row's position, 0 when it is not a row of this list.
    int indexOf(const QTreeWidgetItem* row) const;
    // The row with that key, null when none has it (an empty key finds nothing).
    ListViewItem* findKey(const QString& key) const;
    bool containsKey(const QString& key) const { return findKey(key) != nullptr; }
    // Removes the row at `index`; throws "Index out of bounds" outside 1..count.
    void removeItem(int index);
    // Removes every row.
    void clearItems();

    // Per-row values. Sub-items count from 1; sub-item 0 is the row's text.
    static QString key(const QTreeWidgetItem* row);
    // Re-keys a row; throws the duplicate-key error when another row has the key.
    void setKey(QTreeWidgetItem* row, const QString& key);
    static QString subItem(const QTreeWidgetItem* row, int index);
    static void setSubItem(QTreeWidgetItem* row, int index, const QString& text);
    static QVariant tag(const QTreeWidgetItem* row);
    static void setTag(QTreeWidgetItem* row, const QVariant& value);
    static QString smallIcon(const QTreeWidgetItem* row);
    // Sets the row's small-icon key (empty: none); the icon comes from the small-icon image list.
    void setSmallIcon(QTreeWidgetItem* row, const QString& key);

    // Sizes a column (from 0) to its contents, and to its header text as well when `withHeader`.
    void fitColumn(int column, bool withHeader);
    // While kept (and the list's font and style stay), later fits reuse what earlier ones measured of cells that
    // did not change.
    void keepMeasuredSizes(bool keep);
    // While on, a column widens to fit the new text of a changed cell of a row in the list, measured as a fit to
    // contents measures it, at the next turn of the event loop; no column narrows. For a list whose rows are
    // refilled under the user's eyes (a save, a rename, a run): a cut text would hide what changed.
    void setColumnsGrow(bool grow);
    // The view lays its rows out anew, and repaints them, at the next turn of the event loop; until then a
    // change to a row costs the view no work. For a loop that changes many rows without letting events run.
    void deferLayout() { scheduleDelayedItemsLayout(); }
    // Between these calls (which nest) a change to a row's text or icon tells the view nothing, and the layout
    // waits for the next turn of the event loop; the end tells the view once that every row changed. For a run
    // that changes thousands of rows without letting events run: the view's notice of one row looks the row up
    // in the whole list the first time.
    void beginQuietChanges();
    void endQuietChanges();

    // Image lists: small icons by key, column-header images by index.
    void setSmallImage(const QString& key, const QIcon& icon);
    void setHeaderImage(int index, const QIcon& icon);
    QIcon headerImage(int index) const { return m_headerImages.value(index); }

    // A column header's sort image (column from 0); the header's text stays, its alignment becomes left.
    void setColumnImage(int column, int image, bool show, bool onRight);
    ColumnImage columnImage(int column) const { return m_columnImages.value(column); }

    // Sorting: `SortKey` is a column from 0, `SortOrder` 0 ascending and 1 descending. Each setter
    // re-sorts a sorted list; `sortBy` sets all three and sorts once.
    bool sorted() const { return m_sorted; }
    void setSorted(bool value);
    int sortKey() const { return m_sortKey; }
    void setSortKey(int column);
    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int order);
    void sortBy(int column, int order);
    // Compares two texts as the list's own sort does: case-insensitive, by the user's collation.
    static int compareTexts(QStringView a, QStringView b);

    // Fill mode: between begin and end the view is hidden (unless it already was) and rows are not
    // sorted; the end sorts a sorted list once. Calls nest.
    void beginFill();
    void endFill();
    bool filling() const { return m_fillDepth > 0; }

    // The selected row: the current row when it is selected, else the first selected row; null for none.
    ListViewItem* selectedItem() const;
    // Makes `row` the only selected and the current row; null clears the selection.
    void setSelectedItem(QTreeWidgetItem* row);
    // The selected rows in list order.
    QList<QTreeWidgetItem*> selectedRows() const;
    // How many rows are selected.
    int selectedCount() const;

    // The cell's rectangle in viewport coordinates (row from 0, column from 0); kind 0 the cell, 1 its
    // icon, 2 its label. Empty when there is no such cell.
    QRect cellRect(int row, int column, int kind) const;

    // The drag hook: given the selected rows in list order, fills what a drag carries. Without a hook a
    // drag carries nothing.
    using DragHook = std::function<void(const QList<QTreeWidgetItem*>&, QMimeData&)>;
    void setDragHook(DragHook hook) { m_dragHook = std::move(hook); }
    // What a drag started now would carry (caller owns it); null without a hook.
    QMimeData* dragData() const;

    // Brings the row into view by moving the list up or down only: the list keeps its horizontal place
    // unless the user scrolls it, also when a cell is wider than the list.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The same for a row: QTreeWidget's own goes past scrollTo.
    void scrollToItem(const QTreeWidgetItem* item, ScrollHint hint = EnsureVisible);

signals:
    // A header was clicked (index from 1).
    void ColumnClick(int index);
    // A key went down in the list, before the list handles it.
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend class ListViewItem;
    void forgetKey(ListViewItem* row);
    // A row in the list has a new text in `column`; a row that goes forgets its changes.
    void textChanged(ListViewItem* row, int column);
    void forgetChanges(ListViewItem* row);
    // Tells the view of the row's change, or notes it for the end of the quiet changes.
    void rowChanged(ListViewItem* row);
    void growColumns();
    void applySort();
    int sortedPosition(const QTreeWidgetItem* row) const;
    void applyIcon(QTreeWidgetItem* row);
    // The selected rows as runs of positions (from 0, first and last), in list order, none touching another.
    QList<std::pair<int, int>> selectedSpans() const;
    // Puts the rows kept aside during a fill into the view, in the order they were added.
    void insertPending() const;

    ListViewHeader* m_header;
    ListViewDelegate* m_delegate;
    QHash<QString, ListViewItem*> m_keys;
    QHash<QString, QIcon> m_smallImages;
    QHash<int, QIcon> m_headerImages;
    QHash<int, ColumnImage> m_columnImages;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_sortOrder = 0;
    int m_fillDepth = 0;
    bool m_hiddenByFill = false;
    DragHook m_dragHook;
    bool m_columnsGrow = false;
    int m_quietDepth = 0;
    bool m_quietChanged = false;                    // a row changed while quiet
    QHash<ListViewItem*, QBitArray> m_changedCells; // the columns of each row whose text changed
    QTimer m_growTimer;
    // One insert per batch: a view told of each row pays for every notice.
    mutable QList<QTreeWidgetItem*> m_pending;
};
