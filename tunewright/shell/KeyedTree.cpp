/*
 * Keeps a hash from text key to tree node in step with the widget's own items. addNode stores the
 * key both in the item and in the hash; node reads the hash, keyOf reads the item. Removal is
 * noticed through the model's signals, so forgetKeys drops the keys of a whole branch however it
 * goes. setParentOf raises m_moving to hold that off while it takes a node out and puts it back.
 */
#include "shell/KeyedTree.h"

#include "core/AppError.h"

namespace {
constexpr int KeyRole = Qt::UserRole + 0x4b;

void collect(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& into)
{
    into.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), into);
}
} // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Removed nodes must not leave their keys behind, whatever removed them.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &KeyedTree::forgetKeys);
    // A reset announces no single rows, so the whole hash is emptied.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_nodes.clear(); });
}

KeyedTree::~KeyedTree()
{
    // The base class empties the model after this part is gone.
    disconnect(model(), nullptr, this, nullptr);
}

QTreeWidgetItem* KeyedTree::addNode(const QString& parentKey, const QString& key, const QString& text,
                                    const QString& imageKey)
{
    // The checks and the icon lookup come before the item is created, so a throw leaves tree and
    // hash unchanged and no item without an owner.
    const QString source = QStringLiteral("KeyedTree::addNode");
    if (!key.isEmpty() && m_nodes.contains(key))
        raiseError(KeyNotUnique, source, QStringLiteral("Key is not unique in collection"));
    QTreeWidgetItem* parentItem = nullptr;
    if (!parentKey.isEmpty()) {
        parentItem = node(parentKey);
        if (!parentItem)
            raiseError(ElementNotFound, source, QStringLiteral("Element not found"));
    }
    const QIcon picture = imageKey.isEmpty() ? QIcon() : m_images.icon(imageKey);

    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    if (!imageKey.isEmpty())
        item->setIcon(0, picture);
    if (parentItem)
        parentItem->addChild(item);
    else
        addTopLevelItem(item);
    if (!key.isEmpty())
        m_nodes.insert(key, item);
    return item;
}

QTreeWidgetItem* KeyedTree::node(const QString& key) const
{
    return key.isEmpty() ? nullptr : m_nodes.value(key, nullptr);
}

QString KeyedTree::keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

void KeyedTree::setParentOf(QTreeWidgetItem* item, QTreeWidgetItem* parentItem)
{
    if (!item || item == parentItem)
        return;
    // Taking a node out fires rowsAboutToBeRemoved; without the flag forgetKeys would drop the
    // keys of the moved branch, and nothing here would insert them again.
    m_moving = true;
    QTreeWidgetItem* taken = nullptr;
    if (QTreeWidgetItem* oldParent = item->parent())
        taken = oldParent->takeChild(oldParent->indexOfChild(item));
    else
        taken = takeTopLevelItem(indexOfTopLevelItem(item));
    m_moving = false;
    if (!taken)
        return;
    // A null parentItem puts the node at the top level, behind the nodes already there.
    if (parentItem)
        parentItem->addChild(taken);
    else
        addTopLevelItem(taken);
}

QList<QTreeWidgetItem*> KeyedTree::allNodes() const
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collect(topLevelItem(i), nodes);
    return nodes;
}

void KeyedTree::forgetKeys(const QModelIndex& parent, int first, int last)
{
    if (m_moving)
        return;
    // The signal comes before the rows go, so their items can still be read. An invalid parent
    // index stands for the top level.
    QTreeWidgetItem* parentItem = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (!parentItem)
        return;
    for (int row = first; row <= last && row < parentItem->childCount(); ++row) {
        QList<QTreeWidgetItem*> gone;
        collect(parentItem->child(row), gone);
        for (QTreeWidgetItem* item : gone) {
            const QString key = keyOf(item);
            if (!key.isEmpty() && m_nodes.value(key) == item)
                m_nodes.remove(key);
        }
    }
}
