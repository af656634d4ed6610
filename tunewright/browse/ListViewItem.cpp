/*
 * Keeps a list row's texts in one joined string with an end offset per column: "ab", "" and "cde"
 * become "abcde" with ends 2, 2 and 5. Reads cut a column out of the string, and writes splice it
 * and shift the later ends. Changes of text or icon are reported through the owning list, which
 * may hold the notice back.
 */
#include "browse/ListViewItem.h"

#include "browse/ListView.h"

#include <QVarLengthArray>

namespace {

// Marks the row's last column in QTreeWidgetItem's own lists, which is what its columnCount() counts.
constexpr int kColumnsRole = Qt::UserRole + 0x7C01;

} // namespace

ListViewItem::ListViewItem(ListView* owner) : QTreeWidgetItem(Type), m_owner(owner) {}

ListViewItem::~ListViewItem()
{
    if (!m_owner)
        return;
    if (!m_key.isEmpty())
        m_owner->forgetKey(this);
    m_owner->forgetChanges(this);
}

bool ListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // A row outside a view has no sort column and compares by its first text.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (other.type() == Type)
        return ListView::compareTexts(cell(column), static_cast<const ListViewItem&>(other).cell(column)) < 0;
    return ListView::compareTexts(cell(column), other.text(column)) < 0;
}

QVariant ListViewItem::data(int column, int role) const
{
    // A column past the last end gives an invalid value, while a stored empty text gives an empty
    // string.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column >= 0 && column < m_ends.size() ? QVariant(cell(column).toString()) : QVariant();
    if (role == Qt::DecorationRole && column == 0)
        return m_icon;
    return QTreeWidgetItem::data(column, role);
}

void ListViewItem::setData(int column, int role, const QVariant& value)
{
    if (column < 0)
        return;
    if (role == Qt::DecorationRole && column == 0) {
        if (m_icon == value)
            return;
        m_icon = value;
    } else if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString text = value.toString();
        // Only a column that exists can end here: an empty text for a new column still has to
        // extend the ends.
        if (column < m_ends.size() && cell(column) == text)
            return;
        while (m_ends.size() <= column)
            m_ends.append(int(m_cells.size()));
        const int start = column == 0 ? 0 : m_ends.at(column - 1);
        // With "abcde" and ends 2, 3, 5, setting column 1 to "xyz" gives start 2 and delta 2, so
        // the string becomes "abxyzde" and the ends 2, 5, 7.
        const int delta = int(text.size()) - (m_ends.at(column) - start);
        m_cells.replace(start, m_ends.at(column) - start, text);
        for (int i = column; i < m_ends.size(); ++i)
            m_ends[i] += delta;
        countColumns();
        if (m_owner)
            m_owner->textChanged(this, column);
    } else {
        // The base class sends its own notice for these roles, so this path skips changed().
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    changed();
}

void ListViewItem::setCells(const QStringList& cells)
{
    qsizetype length = 0;
    for (const QString& text : cells)
        length += text.size();
    // Sized exactly once: growing as each column is added would leave spare room in every row.
    QString joined;
    joined.reserve(length);
    QList<int> ends;
    ends.reserve(cells.size());
    for (const QString& text : cells) {
        joined += text;
        ends.append(int(joined.size()));
    }
    m_cells = std::move(joined);
    m_ends = std::move(ends);
    countColumns();
}

void ListViewItem::updateCells(const QStringList& cells)
{
    QStringList all = cells;
    for (int column = int(cells.size()); column < m_ends.size(); ++column)
        all << cell(column).toString();
    // The differences are collected before setCells, which overwrites the old texts they are
    // compared with.
    QVarLengthArray<int, 32> changedColumns;
    for (int column = 0; column < all.size(); ++column)
        if (column >= m_ends.size() || cell(column) != all.at(column))
            changedColumns.append(column);
    if (changedColumns.isEmpty() && all.size() == m_ends.size())
        return;
    setCells(all);
    if (m_owner)
        for (const int column : changedColumns)
            m_owner->textChanged(this, column);
    changed();
}

void ListViewItem::changed()
{
    if (m_owner)
        m_owner->rowChanged(this);
    else
        emitDataChanged();
}

void ListViewItem::countColumns()
{
    // Setting a value in the last column makes the base class extend its lists up to it: three
    // texts mark column 2, and columnCount() becomes 3.
    if (columnCount() < m_ends.size())
        QTreeWidgetItem::setData(int(m_ends.size()) - 1, kColumnsRole, true);
}
