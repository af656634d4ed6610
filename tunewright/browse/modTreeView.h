#pragma once

#include <QPoint>
#include <QString>
#include <Qt>
#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;

// Tree-item helpers. An item pointer stands for the native item handle; a node's state image is an
// index kept in its data (14 can be opened, 15 open).
namespace modTreeView {

constexpr int StateImageRole = Qt::UserRole + 40;
enum NextItemFlag : int { TVGN_ROOT = 0, TVGN_NEXT = 1, TVGN_CHILD = 4 };

// The item record of SetTreeItem: which fields count (TVIF_TEXT, TVIF_STATE), the text, and the state
// with its mask; the state image sits in the bits 0xF000 of the state.
struct TreeItem {
    QTreeWidgetItem* item = nullptr;
    int mask = 0;
    QString text;
    int32_t state = 0;
    int32_t stateMask = 0;
};
enum TreeItemMask : int { TVIF_TEXT = 1, TVIF_STATE = 8 };
constexpr int32_t TVIS_STATEIMAGEMASK = 0xF000;

// Sets the fields the record's mask names on its item; false when the item is not one of the tree's.
bool SetTreeItem(QTreeWidget* tree, const TreeItem& record);
// The item reached by walking the node's sibling positions from the first root; null for an empty tree.
QTreeWidgetItem* GetNodeHandle(QTreeWidget* tree, QTreeWidgetItem* node);
// 1-based position among its siblings.
int GetSiblingPosition(QTreeWidgetItem* node);
bool SetItemStateImage(QTreeWidget* tree, QTreeWidgetItem* item, int index);
// The item at a point of the viewport; onStateImage tells whether the point lies on its expand indicator.
QTreeWidgetItem* TreeHitTest(QTreeWidget* tree, const QPoint& point, bool* onStateImage = nullptr);
QTreeWidgetItem* GetNextTreeItem(QTreeWidget* tree, QTreeWidgetItem* item, int flag);
QTreeWidgetItem* GetRootItem(QTreeWidget* tree);
QTreeWidgetItem* GetNextSiblingItem(QTreeWidget* tree, QTreeWidgetItem* item);
QTreeWidgetItem* GetChildItem(QTreeWidget* tree, QTreeWidgetItem* item);
// index × 2^12; an index whose mask leaves 32 bits raises overflow (6).
int32_t StateImageMask(int index);
bool SetNodeStateImage(QTreeWidget* tree, QTreeWidgetItem* node, int index);
// The state image index of a node, 0 when none was set.
int StateImage(const QTreeWidgetItem* node);

} // namespace modTreeView
