#pragma once

#include "shell/ImageList.h"

#include <QHash>
#include <QTreeWidget>

// A tree whose nodes carry unique text keys and whose icons come from a keyed image list. A node may
// also be added without a key.
class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int32_t ElementNotFound = 35601;
    static constexpr int32_t KeyNotUnique = 35602;

    explicit KeyedTree(QWidget* parent = nullptr);
    ~KeyedTree() override;

    // Adds a node below the node keyed parentKey, or at the top level for an empty parentKey.
    // Throws 35602 for a key already in use and 35601 for an unknown parent or image key.
    QTreeWidgetItem* addNode(const QString& parentKey, const QString& key, const QString& text,
                             const QString& imageKey = QString());
    // The node under the key, or null.
    QTreeWidgetItem* node(const QString& key) const;
    // The node's key, "" for a node without one.
    static QString keyOf(const QTreeWidgetItem* item);
    // Moves the node (with its children) below parentItem, keeping every key.
    void setParentOf(QTreeWidgetItem* item, QTreeWidgetItem* parentItem);
    // All nodes, depth first in display order.
    QList<QTreeWidgetItem*> allNodes() const;

    ImageList& imageList() noexcept { return m_images; }
    const ImageList& imageList() const noexcept { return m_images; }

private:
    void forgetKeys(const QModelIndex& parent, int first, int last);

    ImageList m_images;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    bool m_moving = false;
};
