#pragma once

#include <QString>
#include <QTreeWidgetItem>

class ListView;

// One row of a ListView: the row's text is column 0, sub-item n is column n. Key and small-icon key
// are the row's own; the view keeps its key index in step when the row goes away, however it goes.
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

private:
    friend class ListView;
    ListView* m_owner;
    QString m_key;
    QString m_smallIcon;
};
