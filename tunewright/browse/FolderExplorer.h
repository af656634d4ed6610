#pragma once

#include "core/cError.h"
#include "media/FsLayer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <cstdint>
#include <memory>

// The folder tree: fills a tree widget with the documents folder and the drives, reads a node's
// sub-folders when it is first opened, and tells a listener which folder the user chose. The host
// places the tree widget and lends its click timer; both are bound by Create.
class FolderExplorer : public QObject {
    Q_OBJECT
public:
    enum class NodeKind { DocumentsRoot = 1, DriveRoot, Folder, Placeholder, Error };
    // Item data: the node's kind, its path, and the key of its picture.
    static constexpr int KindRole = Qt::UserRole + 41;
    static constexpr int PathRole = Qt::UserRole + 42;
    static constexpr int ImageKeyRole = Qt::UserRole + 43;

    // Without a layer the running system's file system is used.
    explicit FolderExplorer(QObject* parent = nullptr, std::shared_ptr<FsLayer> fs = nullptr);

    // 1 leaves system folders out at the next reading of sub-folders; any other value shows them.
    int32_t FolderFilter() const { return m_folderFilter; }
    void setFolderFilter(int32_t value) { m_folderFilter = value; }
    bool SearchSubfolders() const { return m_searchSubfolders; }
    void setSearchSubfolders(bool value) { m_searchSubfolders = value; }
    bool CountFiles() const { return m_countFiles; }
    void setCountFiles(bool value) { m_countFiles = value; }

    // A node is selected and has a child (a placeholder counts).
    bool HasFolders() const;
    // Always none.
    QObject* Folders() const { return nullptr; }
    // Names of the files in the selected folder; empty when nothing is selected.
    QStringList Files() const;
    // The selected node's path; "" when nothing is selected.
    QString Path() const;

    // Binds tree and timer (the timer may be null), builds the roots and opens the tree down to
    // initialPath. Raises no NodeClick.
    void Create(QTreeWidget* tree, const QString& initialPath, QTimer* clickTimer);
    void reloadDrives();
    void refreshSelectedFolder();

    QTreeWidget* tree() const { return m_tree; }
    // The node that holds a path as its key, or null.
    QTreeWidgetItem* nodeByKey(const QString& path) const { return m_keys.value(path); }
    static NodeKind kindOf(const QTreeWidgetItem* item);
    const cError& LastError() const { return m_error; }

signals:
    void Message(const QString& Message);
    void NodeClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadRoots();
    QString DriveLabel(const FsLayer::Drive& drive);
    QString DriveText(const FsLayer::Drive& drive);
    void LoadSubFolders(QTreeWidgetItem* node);
    void SelectFolder();
    void RefreshDriveNode(QTreeWidgetItem* node);
    void ReloadSelectedNode();

    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, NodeKind kind, const QString& path, const QString& text,
                             const QString& imageKey);
    void addErrorNode(QTreeWidgetItem* parent, const QString& text);
    void removeNode(QTreeWidgetItem* node);
    void unregister(QTreeWidgetItem* node);
    static QString pathOf(const QTreeWidgetItem* item);

    void onItemExpanded(QTreeWidgetItem* item);
    void onItemCollapsed(QTreeWidgetItem* item);
    void onItemClicked(QTreeWidgetItem* item);
    void onItemDoubleClicked(QTreeWidgetItem* item);
    void onClickTimer();
    void onLeftButtonReleased();

    std::shared_ptr<FsLayer> m_fs;
    QPointer<QTreeWidget> m_tree;
    QPointer<QTimer> m_timer;
    QHash<QString, QTreeWidgetItem*> m_keys; // path -> the first node that holds it
    int32_t m_folderFilter = 1;
    bool m_searchSubfolders = false;
    bool m_countFiles = true;
    bool m_clickPending = false;
    bool m_expandSeen = false;
    cError m_error;
};
