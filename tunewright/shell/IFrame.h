#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class KeyedTree;
class QObject;
class QTreeWidgetItem;

// The module contract every page implements. Members a page does not support throw AppError
// 0x80004001 (raiseNotImplemented); FrameDefaults holds such bodies for the optional ones.
class IFrame {
public:
    virtual ~IFrame() = default;
    virtual QString AppDescription() const = 0;
    // The page's tree icon; read only when HasImage is true.
    virtual QIcon AppImage() const = 0;
    virtual QString AppImageKey() const = 0;
    // Caption of the Window menu item and first half of the page's line on the information page.
    virtual QString AppTitle() const = 0;
    virtual bool ShowInMenu() const = 0;
    virtual QObject* AppMenu() const = 0;
    virtual QString AppIconText() const = 0;
    // Text of the page's node in the module tree.
    virtual QString AppNodeText() const = 0;
    virtual QString BaseNodeKey() const = 0;
    virtual void setBaseNodeKey(const QString& key) = 0;
    virtual QString BaseNodeText() const = 0;
    virtual void setBaseNodeText(const QString& text) = 0;
    // The page's unique key: its own class name, not the control's object name.
    virtual QString Key() const = 0;
    virtual bool HasImage() const = 0;
    // True: the page is sized to the visible area; false: it keeps its size and the area scrolls.
    virtual bool SupportsResize() const = 0;
    virtual bool IsInfoFrame() const = 0;
    virtual QString Version() const = 0;
    virtual bool HasToolbar() const = 0;
    virtual QObject* AppToolbar() const = 0;
    // Written once with the page's node in the module tree.
    virtual void setBaseNode(QTreeWidgetItem* node) = 0;
    virtual QTreeWidgetItem* BaseNode() const = 0;
    // Written once with the module tree.
    virtual void setTreeView(KeyedTree* tree) = 0;
    // Called when the user clicks a node below the page's own node that is no page; result ignored.
    virtual QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) = 0;
    // Called once, when the page is registered.
    virtual void Initialize() = 0;
};

Q_DECLARE_INTERFACE(IFrame, "org.tunewright.IFrame/1")
