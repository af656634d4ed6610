#include "browse/ListViewItem.h"

#include "browse/ListView.h"

ListViewItem::ListViewItem(ListView* owner) : QTreeWidgetItem(Type), m_owner(owner) {}

ListViewItem::~ListViewItem()
{
    if (m_owner && !m_key.isEmpty())
        m_owner->forgetKey(this);
}

bool ListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return ListView::compareTexts(text(column), other.text(column)) < 0;
}
