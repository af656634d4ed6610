/*
 * Finds tree items by position and stores a state image index in their data. GetNodeHandle turns a
 * node into a path of sibling positions and walks it with the root, next and child steps of
 * GetNextTreeItem. SetNodeStateImage sends the item found through SetItemStateImage, which packs
 * the index into a TreeItem record, and SetTreeItem unpacks it again into StateImageRole, where
 * StateImage reads it.
 */
#include "browse/modTreeView.h"

#include "core/AppError.h"

#include <QTreeWidget>
#include <vector>

namespace modTreeView {

// Returns 0 for a null node. A node without a parent must belong to a tree, as its position is
// asked of that tree.
int GetSiblingPosition(QTreeWidgetItem* node)
{
    if (!node)
        return 0;
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : node->treeWidget()->indexOfTopLevelItem(node);
    return index + 1;
}

QTreeWidgetItem* GetNextTreeItem(QTreeWidget* tree, QTreeWidgetItem* item, int flag)
{
    switch (flag) {
    case TVGN_ROOT:
        return tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    case TVGN_NEXT: {
        if (!item)
            return nullptr;
        QTreeWidgetItem* parent = item->parent();
        const int next = (parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item)) + 1;
        // Past the last sibling both calls return null, which ends a walk.
        return parent ? parent->child(next) : tree->topLevelItem(next);
    }
    case TVGN_CHILD:
        return item && item->childCount() > 0 ? item->child(0) : nullptr;
    default:
        return nullptr;
    }
}

QTreeWidgetItem* GetRootItem(QTreeWidget* tree)
{
    return GetNextTreeItem(tree, nullptr, TVGN_ROOT);
}

QTreeWidgetItem* GetNextSiblingItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    return GetNextTreeItem(tree, item, TVGN_NEXT);
}

QTreeWidgetItem* GetChildItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    return GetNextTreeItem(tree, item, TVGN_CHILD);
}

// The path is gathered from the node upwards, each level put in front. The third child of the
// first child of the second root gives 2, 1, 3: one step to the second root, down, no step, down,
// two steps.
QTreeWidgetItem* GetNodeHandle(QTreeWidget* tree, QTreeWidgetItem* node)
{
    std::vector<int> positions;
    for (QTreeWidgetItem* level = node; level; level = level->parent())
        positions.insert(positions.begin(), GetSiblingPosition(level));
    QTreeWidgetItem* item = GetRootItem(tree);
    for (size_t depth = 0; item && depth < positions.size(); ++depth) {
        // Starts at 1 because the walk already stands on the first sibling of the level.
        for (int step = 1; item && step < positions[depth]; ++step)
            item = GetNextSiblingItem(tree, item);
        if (item && depth + 1 < positions.size())
            item = GetChildItem(tree, item);
    }
    return item;
}

bool SetTreeItem(QTreeWidget* tree, const TreeItem& record)
{
    if (!tree || !record.item || record.item->treeWidget() != tree)
        return false;
    if (record.mask & TVIF_TEXT)
        record.item->setText(0, record.text);
    if ((record.mask & TVIF_STATE) && (record.stateMask & TVIS_STATEIMAGEMASK)) {
        // Four bits survive the mask, so indexes 0 to 15 come back as they went in: 14 arrives as
        // 0xE000 and is stored as 14.
        const int index = (record.state & TVIS_STATEIMAGEMASK) >> 12;
        record.item->setData(0, StateImageRole, index);
    }
    return true;
}

bool SetItemStateImage(QTreeWidget* tree, QTreeWidgetItem* item, int index)
{
    TreeItem record;
    record.item = item;
    // Without TVIF_TEXT in the mask the item's text stays untouched.
    record.mask = TVIF_STATE;
    record.state = StateImageMask(index);
    record.stateMask = int32_t(0xFFFFF000u);
    return SetTreeItem(tree, record);
}

QTreeWidgetItem* TreeHitTest(QTreeWidget* tree, const QPoint& point, bool* onStateImage)
{
    QTreeWidgetItem* item = tree->itemAt(point);
    if (onStateImage) {
        // The indicator sits in the indentation left of the item's own rectangle.
        const QRect rect = item ? tree->visualItemRect(item) : QRect();
        *onStateImage = item && point.x() < rect.left() && point.x() >= rect.left() - tree->indentation();
    }
    return item;
}

int32_t StateImageMask(int index)
{
    // Multiplied in 64 bits so that the range can be tested before narrowing: 524287 gives
    // 2147479552 and fits, 524288 gives 2147483648 and raises the error.
    const int64_t mask = int64_t(index) * 4096;
    if (mask < INT32_MIN || mask > INT32_MAX)
        raiseError(6, QStringLiteral("modTreeView"), QStringLiteral("Overflow"));
    return static_cast<int32_t>(mask);
}

bool SetNodeStateImage(QTreeWidget* tree, QTreeWidgetItem* node, int index)
{
    QTreeWidgetItem* handle = GetNodeHandle(tree, node);
    return handle && SetItemStateImage(tree, handle, index);
}

int StateImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, StateImageRole).toInt() : 0;
}

} // namespace modTreeView
