#pragma once

#include "core/AppError.h"
#include "shell/IFrame.h"

// The fixed answers of the module contract, so a page overrides only what it answers itself: throwing
// bodies for the members the host never reads, and the answers of a page without a tool bar, a base
// node or a tree of its own, whose image key is its key.
class FrameDefaults : public IFrame {
public:
    QString AppDescription() const override { raiseNotImplemented(); }
    bool ShowInMenu() const override { raiseNotImplemented(); }
    QObject* AppMenu() const override { raiseNotImplemented(); }
    QString AppIconText() const override { raiseNotImplemented(); }
    QString BaseNodeKey() const override { raiseNotImplemented(); }
    void setBaseNodeKey(const QString&) override { raiseNotImplemented(); }
    QString BaseNodeText() const override { raiseNotImplemented(); }
    void setBaseNodeText(const QString&) override { raiseNotImplemented(); }
    QObject* AppToolbar() const override { raiseNotImplemented(); }

    QString AppImageKey() const override { return Key(); }
    bool IsInfoFrame() const override { return false; }
    bool HasToolbar() const override { return false; }
    void setBaseNode(QTreeWidgetItem*) override {}
    QTreeWidgetItem* BaseNode() const override { return nullptr; }
    void setTreeView(KeyedTree*) override {}
    QVariant SelectedApplicationNode(QTreeWidgetItem*) override { return {}; }
    void Initialize() override {}
};
