/*
 * Turns QTreeWidget into a flat list with unique row keys, icons looked up by name, sorting on
 * request and columns that widen when texts change. Rows appended during a fill wait in m_pending
 * and enter the view as one batch, either at endFill or when a method calls insertPending because
 * it needs them in place. Sorting runs through applySort, which does nothing during a fill.
 * Changed texts are collected in m_changedCells and measured later by growColumns from a timer.
 * Rows are numbered from 1 in the item methods, while cellRect and the selection spans count from
 * 0.
 */
#include "browse/ListView.h"

#include "browse/ListViewDelegate.h"
#include "browse/ListViewHeader.h"
#include "browse/ListViewItem.h"
#include "core/AppError.h"

#include <QCollator>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <utility>

namespace {

const QString kSource = QStringLiteral("ListView");

[[noreturn]] void raiseOutOfBounds()
{
    raiseError(ListView::IndexOutOfBoundsError, kSource, QStringLiteral("Index out of bounds"));
}

// Returns null for a null item and for one of another type, so callers can use the result as their
// only test before touching ListViewItem members.
ListViewItem* asRow(QTreeWidgetItem* item)
{
    return item && item->type() == ListViewItem::Type ? static_cast<ListViewItem*>(item) : nullptr;
}

const ListViewItem* asRow(const QTreeWidgetItem* item)
{
    return item && item->type() == ListViewItem::Type ? static_cast<const ListViewItem*>(item) : nullptr;
}

} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent), m_header(new ListViewHeader(this)), m_delegate(new ListViewDelegate(this))
{
    setHeader(m_header);
    // Qt's live sorting stays off, and a tree view that switches it off (setHeader does) makes its header
    // unclickable: a click on a header still sorts through ColumnClick.
    m_header->setSectionsClickable(true);
    setItemDelegate(m_delegate);
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The view then measures one row and uses its height for the rest, which suits long lists but
    // requires rows of equal height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Qt counts sections from 0, listeners of ColumnClick count from 1.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) { emit ColumnClick(section + 1); });
    // Once for all the changes up to the next turn of the event loop: a run changes thousands of rows, and
    // equal texts are measured once.
    m_growTimer.setSingleShot(true);
    m_growTimer.setInterval(0);
    connect(&m_growTimer, &QTimer::timeout, this, &ListView::growColumns);
}

ListView::~ListView()
{
    // Rows tell the view when they go; let them go while the view is still whole.
    m_keys.clear();
    m_changedCells.clear();
    // Waiting rows belong to m_pending and not yet to the tree, so clear() would not delete them.
    // The exchange empties the member before the first row is destroyed.
    qDeleteAll(std::exchange(m_pending, {}));
    clear();
}

void ListView::addColumnHeader(const QString& text)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, text);
    headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
}

// The icons on the right are kept by the header, not by the header item, so they are taken away
// one by one while columnCount() still gives the old number. The images set by setHeaderImage stay
// for later columns.
void ListView::clearColumnHeaders()
{
    for (int column = 0; column < columnCount(); ++column)
        m_header->setRightIcon(column, QIcon());
    m_columnImages.clear();
    setColumnCount(0);
}

// The index counts from 1 here, whereas setColumnImage and fitColumn take columns from 0.
QString ListView::columnHeaderText(int index) const
{
    if (index < 1 || index > columnCount())
        raiseOutOfBounds();
    return headerItem()->text(index - 1);
}

ListViewItem* ListView::addItem(const QString& key, const QString& text, const QString& smallIcon, int index)
{
    return addItem(key, QStringList{text}, smallIcon, index);
}

// An index of 0 appends the row, or puts it in its sorted place when sorting is on; a higher index
// names the place from 1 and takes precedence over the sort order. Both checks run before the row
// is created, so a refused call leaves nothing behind.
ListViewItem* ListView::addItem(const QString& key, const QStringList& cells, const QString& smallIcon, int index)
{
    if (!key.isEmpty() && m_keys.contains(key))
        raiseError(DuplicateKeyError, kSource, QStringLiteral("Key is not unique in collection"));
    // Waiting rows count as well. With 3 rows, 4 is still accepted and means the end, while 5
    // raises the error.
    if (index < 0 || index > topLevelItemCount() + int(m_pending.size()) + 1)
        raiseOutOfBounds();
    auto* row = new ListViewItem(this);
    row->setCells(cells);
    row->m_smallIcon = smallIcon;
    applyIcon(row);
    // The key is entered even if the row is going to wait, so a duplicate within the same fill is
    // found at once.
    if (!key.isEmpty()) {
        row->m_key = key;
        m_keys.insert(key, row);
    }
    if (index == 0 && filling()) {
        m_pending.append(row);
        return row;
    }
    int position = index == 0 ? count() : index - 1;
    if (index == 0 && m_sorted && !filling())
        position = sortedPosition(row);
    insertTopLevelItem(position, row);
    return row;
}

// Returns null for an index out of range; row() raises an error for the same index.
ListViewItem* ListView::item(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    return asRow(topLevelItem(index - 1));
}

ListViewItem* ListView::row(int index) const
{
    ListViewItem* found = item(index);
    if (!found)
        raiseOutOfBounds();
    return found;
}

// Gives the position from 1, or 0 for null, for a row of another view and for a child item.
int ListView::indexOf(const QTreeWidgetItem* row) const
{
    insertPending();
    if (!row || row->treeWidget() != this || row->parent())
        return 0;
    return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)) + 1;
}

ListViewItem* ListView::findKey(const QString& key) const
{
    insertPending();
    return key.isEmpty() ? nullptr : m_keys.value(key);
}

void ListView::removeItem(int index)
{
    if (index < 1 || index > count())
        raiseOutOfBounds();
    // Taking the row out hands its ownership to the caller, so it is deleted here and pointers to
    // it become invalid.
    delete takeTopLevelItem(index - 1);
}

// Deletes the rows, waiting ones included, but keeps the columns and their captions. Keys and
// noted changes go first because they point to the rows about to be deleted.
void ListView::clearItems()
{
    m_keys.clear();
    m_changedCells.clear();
    qDeleteAll(std::exchange(m_pending, {}));
    clear();
}

QString ListView::key(const QTreeWidgetItem* row)
{
    const ListViewItem* item = asRow(row);
    return item ? item->key() : QString();
}

void ListView::setKey(QTreeWidgetItem* row, const QString& key)
{
    // Setting the same key again must end here, or the duplicate test would find the row itself.
    // That test also comes before forgetKey, so a refused key leaves the old one in force. An
    // empty key just removes the old one.
    ListViewItem* item = asRow(row);
    if (!item || item->m_key == key)
        return;
    if (!key.isEmpty() && m_keys.contains(key))
        raiseError(DuplicateKeyError, kSource, QStringLiteral("Key is not unique in collection"));
    forgetKey(item);
    item->m_key = key;
    if (!key.isEmpty())
        m_keys.insert(key, item);
}

QString ListView::subItem(const QTreeWidgetItem* row, int index)
{
    return row ? row->text(index) : QString();
}

void ListView::setSubItem(QTreeWidgetItem* row, int index, const QString& text)
{
    if (row)
        row->setText(index, text);
}

// The tag lives in column 0 under Qt::UserRole, so other code must not use that role on a row for
// something else.
QVariant ListView::tag(const QTreeWidgetItem* row)
{
    return row ? row->data(0, Qt::UserRole) : QVariant();
}

void ListView::setTag(QTreeWidgetItem* row, const QVariant& value)
{
    if (row)
        row->setData(0, Qt::UserRole, value);
}

QString ListView::smallIcon(const QTreeWidgetItem* row)
{
    const ListViewItem* item = asRow(row);
    return item ? item->smallIcon() : QString();
}

void ListView::setSmallIcon(QTreeWidgetItem* row, const QString& key)
{
    ListViewItem* item = asRow(row);
    // The same key shows the same picture already (a new picture for a key reaches every row that has it): an
    // icon set again would cost the view a row update, as icons never compare equal.
    if (!item || item->m_smallIcon == key)
        return;
    item->m_smallIcon = key;
    applyIcon(item);
}

void ListView::fitColumn(int column, bool withHeader)
{
    insertPending();
    if (column < 0 || column >= columnCount())
        return;
    m_delegate->beginMeasure();
    // Ends the measuring when the function is left, even by an exception.
    struct End {
        ListViewDelegate* delegate;
        ~End() { delegate->endMeasure(); }
    } end{m_delegate};
    // resizeColumnToContents takes the caption into account; the other branch looks at the cells
    // alone and goes no lower than the header's smallest section.
    if (withHeader)
        resizeColumnToContents(column);
    else
        setColumnWidth(column, qMax(header()->minimumSectionSize(), sizeHintForColumn(column)));
}

void ListView::setColumnsGrow(bool grow)
{
    m_columnsGrow = grow;
    // Switching off also drops the changes noted so far, so no column widens afterwards.
    if (!grow) {
        m_changedCells.clear();
        m_growTimer.stop();
    }
}

// Calls may nest; only the last endQuietChanges reports. Between them rowChanged just sets a flag
// for rows of this view.
void ListView::beginQuietChanges()
{
    deferLayout();
    ++m_quietDepth;
}

void ListView::endQuietChanges()
{
    // Stops on an unmatched call, on an inner level or when nothing changed. With two begins and
    // one change, the first end lowers the depth from 2 to 1 and returns, and the second reaches
    // 0, resets the flag and sends one signal for the whole list.
    if (m_quietDepth == 0 || --m_quietDepth > 0 || !std::exchange(m_quietChanged, false))
        return;
    const int rows = topLevelItemCount();
    const int columns = columnCount();
    if (rows > 0 && columns > 0)
        emit model()->dataChanged(model()->index(0, 0), model()->index(rows - 1, columns - 1));
}

void ListView::rowChanged(ListViewItem* row)
{
    if (m_quietDepth > 0 && row->treeWidget() == this)
        m_quietChanged = true;
    else
        row->emitDataChanged();
}

void ListView::keepMeasuredSizes(bool keep)
{
    m_delegate->keepSizes(keep);
}

// A row keeps its own copy of the icon, so a new picture has to be set again on the rows that
// carry its key. A row may name a key before its picture is known.
void ListView::setSmallImage(const QString& key, const QIcon& icon)
{
    m_smallImages.insert(key, icon);
    for (int i = 0; i < count(); ++i) {
        ListViewItem* row = asRow(topLevelItem(i));
        if (row && row->m_smallIcon == key)
            applyIcon(row);
    }
}

// A column can be given an image number before the image exists, so captions already showing this
// number are set again.
void ListView::setHeaderImage(int index, const QIcon& icon)
{
    m_headerImages.insert(index, icon);
    // Images in the header list are there to be shown in a caption: every caption fits with one.
    m_header->setImageRoom(true);
    for (auto it = m_columnImages.cbegin(); it != m_columnImages.cend(); ++it) {
        if (it->Shown && it->Image == index)
            setColumnImage(it.key(), it->Image, true, it->OnRight);
    }
}

// Stores the choice so that setHeaderImage can repeat it. The header item's icon serves the left
// side and the ListViewHeader the right; the unused side gets an empty icon, so moving an image
// does not leave it on both.
void ListView::setColumnImage(int column, int image, bool show, bool onRight)
{
    if (column < 0 || column >= columnCount())
        raiseOutOfBounds();
    m_columnImages.insert(column, ColumnImage{show, image, show && onRight});
    const QIcon icon = show ? m_headerImages.value(image) : QIcon();
    headerItem()->setIcon(column, onRight ? QIcon() : icon);
    headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setRightIcon(column, onRight ? icon : QIcon());
}

// Switching sorting off leaves the rows in their present order.
void ListView::setSorted(bool value)
{
    m_sorted = value;
    applySort();
}

void ListView::setSortKey(int column)
{
    m_sortKey = column;
    applySort();
}

void ListView::setSortOrder(int order)
{
    m_sortOrder = order;
    applySort();
}

// Sets all three values before sorting once; calling the three setters in turn could sort the list
// for each of them.
void ListView::sortBy(int column, int order)
{
    m_sortKey = column;
    m_sortOrder = order;
    m_sorted = true;
    applySort();
}

// Compares by the rules of the locale and ignores case, so "Apple" and "apple" give 0. The
// collator is built once per thread, as building one for each comparison would be slow.
int ListView::compareTexts(QStringView a, QStringView b)
{
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

// Calls may nest, and each needs its endFill; only the outermost pair hides and shows the view.
void ListView::beginFill()
{
    if (m_fillDepth++ > 0)
        return;
    // Hidden, not just frozen: a visible tree view pays for every insert, and a frozen one nearly so.
    m_hiddenByFill = !isHidden();
    if (m_hiddenByFill)
        hide();
}

void ListView::endFill()
{
    if (m_fillDepth == 0 || --m_fillDepth > 0)
        return;
    // The depth is 0 by now, so this inserts the waiting rows and then sorts if sorting is on, all
    // before the view is shown again.
    applySort();
    if (m_hiddenByFill)
        show();
    m_hiddenByFill = false;
}

// Prefers the current row if it is selected; otherwise the topmost selected row is taken, whatever
// order the selection was made in.
ListViewItem* ListView::selectedItem() const
{
    insertPending();
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return asRow(current);
    const QList<std::pair<int, int>> spans = selectedSpans();
    return spans.isEmpty() ? nullptr : asRow(topLevelItem(spans.first().first));
}

void ListView::setSelectedItem(QTreeWidgetItem* row)
{
    insertPending();
    // Null clears the selection but leaves the current row, and with it the keyboard position,
    // where it was.
    if (!row) {
        clearSelection();
        return;
    }
    setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives the rows from top to bottom, without repeats, because selectedSpans returns sorted and
// merged ranges.
QList<QTreeWidgetItem*> ListView::selectedRows() const
{
    insertPending();
    QList<QTreeWidgetItem*> rows;
    for (const auto& [first, last] : selectedSpans())
        for (int position = first; position <= last; ++position)
            rows.append(topLevelItem(position));
    return rows;
}

int ListView::selectedCount() const
{
    insertPending();
    int count = 0;
    for (const auto& [first, last] : selectedSpans())
        count += last - first + 1;
    return count;
}

QList<std::pair<int, int>> ListView::selectedSpans() const
{
    // The selection's ranges, not a test of every row: a row's own test walks every range, and a selection
    // made a row at a time has a range per row.
    QList<std::pair<int, int>> spans;
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return spans;
    for (const QItemSelectionRange& range : selection->selection())
        if (!range.parent().isValid() && range.left() <= 0 && range.right() >= 0)
            spans.append({range.top(), range.bottom()});
    if (spans.size() < 2)
        return spans;
    // Ranges come in the order they were selected and may touch or overlap.
    std::sort(spans.begin(), spans.end());
    // Ranges 5-7, 0-2 and 3-3 sort to 0-2, 3-3, 5-7. As 3 is not above 2 + 1, the first two join
    // to 0-3; 5 is above 3 + 1 and starts a new span. The first span meets itself in the loop,
    // which changes nothing.
    QList<std::pair<int, int>> merged{spans.first()};
    for (const auto& span : std::as_const(spans)) {
        if (span.first <= merged.last().second + 1)
            merged.last().second = std::max(merged.last().second, span.second);
        else
            merged.append(span);
    }
    return merged;
}

// Row and column count from 0. Kind 0 asks for the whole cell, 1 for the icon and any other value
// for the text. A cell outside the list gives an empty rectangle.
QRect ListView::cellRect(int row, int column, int kind) const
{
    if (row < 0 || row >= count() || column < 0 || column >= columnCount())
        return QRect();
    const QModelIndex index = model()->index(row, column);
    const QRect cell = visualRect(index);
    if (kind == 0 || !cell.isValid())
        return cell;
    // The style works out the places from this option, so text, icon and their feature flags must
    // be filled in; without HasDecoration, for example, the text would start where the icon is.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    option.index = index;
    option.text = index.data(Qt::DisplayRole).toString();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        option.icon = icon;
        option.features |= QStyleOptionViewItem::HasDecoration;
    }
    const QStyle::SubElement element = kind == 1 ? QStyle::SE_ItemViewItemDecoration : QStyle::SE_ItemViewItemText;
    return style()->subElementRect(element, &option, this);
}

// The caller owns the result. Without a hook it is null, and Qt then starts no drag.
QMimeData* ListView::dragData() const
{
    if (!m_dragHook)
        return nullptr;
    auto* data = new QMimeData;
    m_dragHook(selectedRows(), *data);
    return data;
}

// Qt's version may also scroll sideways to bring the column into view; putting the old value back
// makes only the vertical position change.
void ListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTreeWidget::scrollTo(index, hint);
    sideways->setValue(kept);
}

void ListView::scrollToItem(const QTreeWidgetItem* item, ScrollHint hint)
{
    if (item)
        scrollTo(indexFromItem(item), hint);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    // Sent before Qt handles the key, so a directly connected listener still sees the selection
    // from before the key moved it.
    emit KeyDown(event->key(), event->modifiers());
    QTreeWidget::keyPressEvent(event);
}

QStringList ListView::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
}

QMimeData* ListView::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    Q_UNUSED(items); // the hook wants the selection in list order, not in the order it was made
    return dragData();
}

Qt::DropActions ListView::supportedDropActions() const
{
    // Copy only: on a "move" drop Qt removes the dragged rows from the list.
    return Qt::CopyAction;
}

void ListView::startDrag(Qt::DropActions supportedActions)
{
    QTreeWidget::startDrag(supportedActions & Qt::CopyAction);
}

// Erases the entry only if it points to this row. After the map has been cleared as a whole there
// is nothing to find, which is fine.
void ListView::forgetKey(ListViewItem* row)
{
    auto it = m_keys.find(row->m_key);
    if (it != m_keys.end() && it.value() == row)
        m_keys.erase(it);
}

// Only notes the cell; the measuring waits for growColumns, so a cell changed several times in one
// turn is measured once with its last text.
void ListView::textChanged(ListViewItem* row, int column)
{
    // A row not in the view yet is measured by the fit of whoever adds it.
    if (!m_columnsGrow || row->treeWidget() != this)
        return;
    QBitArray& columns = m_changedCells[row];
    // Room for every column at once: a run changes several columns of each row.
    if (columns.size() <= column)
        columns.resize(std::max(column + 1, columnCount()));
    columns.setBit(column);
    if (!m_growTimer.isActive())
        m_growTimer.start();
}

// Must be called before a row is deleted, since the noted changes are keyed by its pointer and
// growColumns would follow it.
void ListView::forgetChanges(ListViewItem* row)
{
    if (!m_changedCells.isEmpty())
        m_changedCells.remove(row);
}

// Widens columns to fit the changed cells and does not narrow any. The noted changes are taken out
// first, so changes that come up during the measuring start a new batch.
void ListView::growColumns()
{
    const QHash<ListViewItem*, QBitArray> changed = std::exchange(m_changedCells, {});
    if (changed.isEmpty())
        return;
    // Makes the style's font apply before the option is filled, so a view that was not shown yet
    // is measured with the right one.
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QList<int> widths(columnCount(), 0);
    const auto measure = [&](int position, const QBitArray& columns) {
        // Both limits are needed, as columns may have been removed since the change was noted.
        for (int column = 0; column < columns.size() && column < widths.size(); ++column) {
            if (columns.testBit(column)) {
                const int width = m_delegate->sizeHint(option, model()->index(position, column)).width();
                widths[column] = qMax(widths.at(column), width);
            }
        }
    };
    m_delegate->beginMeasure();
    // Many changed rows are found in one walk of the list: the view finds a row it was not asked about since it
    // went in by looking through the whole list.
    constexpr qsizetype kFewRows = 64;
    if (changed.size() > kFewRows) {
        for (int position = 0; position < topLevelItemCount(); ++position) {
            const auto found = changed.constFind(asRow(topLevelItem(position)));
            if (found != changed.cend())
                measure(position, *found);
        }
    } else {
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            const QModelIndex index = indexFromItem(it.key());
            if (index.isValid())
                measure(index.row(), *it);
        }
    }
    m_delegate->endMeasure();
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) > columnWidth(column))
            setColumnWidth(column, widths.at(column));
    }
}

// Inserts the waiting rows even when no sort follows, which endFill relies on. An order of 1 is
// descending, any other value ascending.
void ListView::applySort()
{
    insertPending();
    if (!m_sorted || filling() || count() < 2)
        return;
    const Qt::SortOrder order = m_sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    // A folder's files come in name order, and sorting by name is the common case: a list already in
    // order needs only the header's mark, not a sort of every row.
    header()->setSortIndicator(m_sortKey, order);
    bool inOrder = true;
    for (int i = 1; i < topLevelItemCount() && inOrder; ++i) {
        const QTreeWidgetItem& before = *topLevelItem(i - 1);
        const QTreeWidgetItem& after = *topLevelItem(i);
        // Equal neighbours count as ordered in both directions; only a pair that is truly the
        // wrong way round leads to a sort.
        inOrder = order == Qt::AscendingOrder ? !(after < before) : !(before < after);
    }
    if (!inOrder)
        sortItems(m_sortKey, order);
}

// Binary search, which needs the rows to be in compareTexts order already. A new "c" among a, c,
// c, e first meets the second "c", which is not after it, so low becomes 3; then "e" sets high to
// 3, and the row goes in at 3.
int ListView::sortedPosition(const QTreeWidgetItem* row) const
{
    // After the equal rows, as a stable sort would place it.
    const QString text = row->text(m_sortKey);
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = compareTexts(text, topLevelItem(middle)->text(m_sortKey));
        const bool before = m_sortOrder == 1 ? order > 0 : order < 0;
        if (before)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Const because reading methods call it: the rows count as part of the list already. One insert
// for the whole batch spares the view a layout per row, and m_pending is emptied before the
// insert, so a call coming back from the view finds nothing left to do.
void ListView::insertPending() const
{
    if (m_pending.isEmpty())
        return;
    auto* self = const_cast<ListView*>(this);
    self->insertTopLevelItems(topLevelItemCount(), std::exchange(m_pending, {}));
}

void ListView::applyIcon(QTreeWidgetItem* row)
{
    const QString key = smallIcon(row);
    // A key whose picture is not known yet gives an empty icon; setSmallImage fills it in later.
    row->setIcon(0, key.isEmpty() ? QIcon() : m_smallImages.value(key));
}
