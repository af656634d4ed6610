#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTreeWidgetItem>
#include <QVariant>

class ListView;

// One row of a ListView: the row's text is column 0, sub-item n is column n. Key and small-icon key
// are the row's own; the view keeps its key index in step when the row goes away, however it goes.
// The texts of all columns live in one string and the icon in the row itself, not in the per-column
// value lists of QTreeWidgetItem: a list of tens of thousands of rows keeps a third of the memory.
class ListViewItem : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    explicit ListViewItem(ListView* owner);
    ~ListViewItem() override;
    ListViewItem(const ListViewItem&) = delete;
    ListViewItem& operator=(const ListViewItem&) = delete;

    const QString& key() const { return m_key; }
    const QString& smallIcon() const { return m_smallIcon; }

    // The list's own text sort: case-insensitive, by the user's collation.
    bool operator<(const QTreeWidgetItem& other) const override;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    // The text of a column without a copy; empty for a column the row has no text in.
    QStringView cell(int column) const
    {
        if (column < 0 || column >= m_ends.size())
            return {};
        const int start = column == 0 ? 0 : m_ends.at(column - 1);
        return QStringView(m_cells).mid(start, m_ends.at(column) - start);
    }
    // Every column's text at once, from column 0 (the row is not in a view yet: no change is reported).
    void setCells(const QStringList& cells);
    // The texts of the columns from 0 on, of a row in a view: the view learns of a change once, not once per
    // column. Columns beyond `cells` keep their texts.
    void updateCells(const QStringList& cells);

private:
    friend class ListView;
    void countColumns();
    // Tells the view of a change to the row, through the list that may hold the notice back.
    void changed();
    ListView* m_owner;
    QString m_key;
    QString m_smallIcon;
    QString m_cells;   // the texts of every column, one after the other
    QList<int> m_ends; // where the text of each column ends in m_cells
    QVariant m_icon;   // the decoration of column 0
};
