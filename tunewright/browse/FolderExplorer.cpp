/*
 * Shows folders in a tree widget lent by the host, reading a node's sub-folders from the FsLayer
 * only when the node is opened, and signals NodeClick when a folder is chosen. Create binds tree
 * and timer and must run first. Expanding a node leads to LoadSubFolders, which puts real nodes or
 * an error node in place of a placeholder child. Clicks arrive through the event filter and wait
 * for the timer, which tells a choice from a double click; without a timer Qt's own click signals
 * are used. m_keys holds raw node pointers, so it has to change together with the tree.
 */
#include "browse/FolderExplorer.h"

#include "browse/ExplorerIcons.h"
#include "browse/modTreeView.h"
#include "core/ErrorBranches.h"
#include "core/basUtilities.h"
#include "media/LinuxFsLayer.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kCanOpen = 14;
const QString kRetrieving = QStringLiteral("Retrieving Sub-Folders...");

// parent("/a/b") = "/a", parent("/a") = "/", parent("/") = "".
QString parentOf(const QString& path)
{
    if (path == QLatin1String("/") || path.isEmpty())
        return QString();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Cuts trailing slashes so that the path can match a key in m_keys: "/music//" becomes "/music".
// The length test keeps the root "/" whole.
QString normalized(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

FolderExplorer::FolderExplorer(QObject* parent, std::shared_ptr<FsLayer> fs)
    : QObject(parent), m_fs(fs ? std::move(fs) : std::make_shared<LinuxFsLayer>())
{
}

// The item must not be null, unlike in pathOf. An item without the role gives 0, which matches no
// NodeKind, as the kinds start at 1.
FolderExplorer::NodeKind FolderExplorer::kindOf(const QTreeWidgetItem* item)
{
    return static_cast<NodeKind>(item->data(0, KindRole).toInt());
}

QString FolderExplorer::pathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PathRole).toString() : QString();
}

QString FolderExplorer::Path() const
{
    return m_tree ? pathOf(m_tree->currentItem()) : QString();
}

bool FolderExplorer::HasFolders() const
{
    return m_tree && m_tree->currentItem() && m_tree->currentItem()->childCount() > 0;
}

QStringList FolderExplorer::Files() const
{
    const QString path = Path();
    // QDir takes an empty path as the working directory, so without this test a missing selection
    // or an error node would list unrelated files.
    if (path.isEmpty())
        return {};
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void FolderExplorer::Create(QTreeWidget* tree, const QString& initialPath, QTimer* clickTimer)
{
    // Signals are rewired only when the timer or the tree differs. Calling Create again with the
    // same ones, as reloadDrives does, would otherwise connect every slot twice.
    if (m_timer != clickTimer) {
        if (m_timer)
            disconnect(m_timer, nullptr, this, nullptr);
        m_timer = clickTimer;
        if (m_timer)
            connect(m_timer, &QTimer::timeout, this, &FolderExplorer::onClickTimer);
    }
    if (m_tree != tree) {
        if (m_tree) {
            disconnect(m_tree, nullptr, this, nullptr);
            m_tree->removeEventFilter(this);
            m_tree->viewport()->removeEventFilter(this);
        }
        m_tree = tree;
        connect(tree, &QTreeWidget::itemExpanded, this, &FolderExplorer::onItemExpanded);
        connect(tree, &QTreeWidget::itemCollapsed, this, &FolderExplorer::onItemCollapsed);
        connect(tree, &QTreeWidget::itemClicked, this, &FolderExplorer::onItemClicked);
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &FolderExplorer::onItemDoubleClicked);
        tree->installEventFilter(this);
        // A scroll area gets its mouse events on the viewport and its key events on the widget
        // itself, so the filter has to watch both.
        tree->viewport()->installEventFilter(this);
    }
    tree->setSortingEnabled(false);

    LoadRoots();

    const QString path = normalized(initialPath);
    if (path.isEmpty() || !m_fs->folderExists(path))
        return;
    // Only a drive stops here; the documents folder given as the start path goes on below and is
    // opened.
    QTreeWidgetItem* exact = m_keys.value(path);
    if (exact && kindOf(exact) == NodeKind::DriveRoot) {
        // A bare drive is selected, not opened.
        m_tree->setCurrentItem(exact);
        return;
    }
    // The path and its ancestors up to the first root; then opened from the root down.
    QStringList chain;
    // For "/home/u/Music" with the drive "/", the chain is "/home/u/Music", "/home/u", "/home",
    // "/". A path below the documents folder stops at that top-level node instead, and so opens
    // there rather than under its drive.
    for (QString member = path; !member.isEmpty(); member = parentOf(member)) {
        chain << member;
        const QTreeWidgetItem* node = m_keys.value(member);
        if (node && !node->parent())
            break;
    }
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* node = m_keys.value(chain[i]);
        if (!node)
            break;
        // Expanding calls onItemExpanded at once, which reads the sub-folders and enters their
        // keys, so the next lookup in the chain can succeed. LoadSubFolders also makes each opened
        // node current, which leaves the deepest one reached selected.
        node->setExpanded(true);
        if (!node->isExpanded())
            break;
    }
}

void FolderExplorer::LoadRoots()
{
    m_tree->clear();
    // Clearing the tree deleted the items, so the old pointers must go before a new node is looked
    // up or added.
    m_keys.clear();
    const QString documents = m_fs->documentsFolder();
    // Added before the drives, so that the documents path is keyed to this top-level node.
    addNode(nullptr, NodeKind::DocumentsRoot, documents, QStringLiteral("My Documents"), QStringLiteral("MyDocuments"));
    for (const FsLayer::Drive& drive : m_fs->drives()) {
        static const QHash<int, QString> images = {
            {1, QStringLiteral("Removable")}, {3, QStringLiteral("Remote")}, {4, QStringLiteral("CDRom")}};
        addNode(nullptr, NodeKind::DriveRoot, drive.path, DriveText(drive),
                images.value(drive.type, QStringLiteral("Drive")));
    }
}

QString FolderExplorer::DriveLabel(const FsLayer::Drive& drive)
{
    // Removable drives and drives of unknown type are never asked: no waiting on an empty reader.
    QString label;
    if (drive.type != 0 && drive.type != 1 && m_fs->isReady(drive))
        label = m_fs->volumeName(drive);
    return label.isEmpty() ? QStringLiteral("Drive") : label;
}

// Builds the caption of a drive. A type 3 drive with share "//nas/music" at "/mnt/m" reads "music
// on '//nas' (/mnt/m)"; a share without a usable parent is quoted whole; other drives show their
// label and path.
QString FolderExplorer::DriveText(const FsLayer::Drive& drive)
{
    const QString where = QStringLiteral(" (") + drive.path + QLatin1Char(')');
    if (drive.type != 3 || drive.shareName.isEmpty())
        return DriveLabel(drive) + where;
    const QString share = drive.shareName;
    const qsizetype slash = share.lastIndexOf(QLatin1Char('/'));
    QString parent = slash > 0 ? share.left(slash) : QString();
    if (parent.count(QLatin1Char('/')) == parent.size())
        parent.clear(); // "//nas" has no parent of its own
    if (parent.isEmpty())
        return QLatin1Char('\'') + share + QLatin1Char('\'') + where;
    return share.mid(slash + 1) + QStringLiteral(" on '") + parent + QLatin1Char('\'') + where;
}

QTreeWidgetItem* FolderExplorer::addNode(QTreeWidgetItem* parent, NodeKind kind, const QString& path,
                                         const QString& text, const QString& imageKey)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KindRole, static_cast<int>(kind));
    node->setData(0, PathRole, path);
    node->setData(0, ImageKeyRole, imageKey);
    node->setIcon(0, ExplorerIcons::icon(imageKey));
    if (parent)
        parent->addChild(node);
    else
        m_tree->addTopLevelItem(node);
    // The same folder twice (the documents folder below its drive) keeps its path, not the key.
    if (!m_keys.contains(path))
        m_keys.insert(path, node);

    // The child makes Qt draw an arrow on a folder that has not been read yet. Its kind lets
    // LoadSubFolders recognise and remove it.
    auto* placeholder = new QTreeWidgetItem();
    placeholder->setData(0, KindRole, static_cast<int>(NodeKind::Placeholder));
    node->addChild(placeholder);
    // Set on the node itself: finding it again by its sibling positions costs a walk over all siblings
    // for every node, which made opening a folder of thousands of sub-folders take minutes.
    modTreeView::SetItemStateImage(m_tree, node, kCanOpen);
    return node;
}

// A parent gets at most one error node: when several sub-folders fail, only the first failure is
// shown. The node carries no path and no placeholder.
void FolderExplorer::addErrorNode(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (kindOf(parent->child(i)) == NodeKind::Error)
            return;
    }
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, KindRole, static_cast<int>(NodeKind::Error));
    node->setData(0, ImageKeyRole, QStringLiteral("Error"));
    node->setIcon(0, ExplorerIcons::icon(QStringLiteral("Error")));
    parent->addChild(node);
}

// Goes through the whole subtree, because deleting a node deletes its children too and their keys
// would be left dangling. A key is dropped only if this very node holds it, so removing a second
// node for the same folder leaves the first one's entry alone.
void FolderExplorer::unregister(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i)
        unregister(node->child(i));
    const QString path = pathOf(node);
    if (m_keys.value(path) == node)
        m_keys.remove(path);
}

void FolderExplorer::removeNode(QTreeWidgetItem* node)
{
    // Must come before the delete, as it reads the node and its children. Deleting the item also
    // detaches it from its parent.
    unregister(node);
    delete node;
}

void FolderExplorer::LoadSubFolders(QTreeWidgetItem* node)
{
    // Each return below clears this text again with an empty message.
    emit Message(kRetrieving);
    m_tree->setCurrentItem(node);
    // A lone placeholder or error means the folder is unread or failed last time, so it is removed
    // and the folder is read now. Other children mean that it was read already, and they are kept.
    if (node->childCount() == 1) {
        const NodeKind only = kindOf(node->child(0));
        if (only == NodeKind::Placeholder || only == NodeKind::Error)
            removeNode(node->child(0));
    }
    if (node->childCount() > 0) {
        emit Message(QString());
        return;
    }
    // An error node names no folder: reading it fails as reading a folder that is not there, which
    // nests a new error node, and never lists the file system's root.
    const QString path = pathOf(node);
    FsLayer::Listing listing;
    if (path.isEmpty()) {
        listing.ok = false;
        listing.source = QStringLiteral("FileSystem");
        listing.description = QString::fromLocal8Bit(std::strerror(ENOENT));
    } else {
        listing = m_fs->listSubFolders(path);
    }
    if (!listing.ok) {
        emit Message(QString());
        // The error takes the placeholder's place as only child, so opening the node again makes a
        // new attempt.
        addErrorNode(node, listing.source + QStringLiteral(" - ") + listing.description);
        return;
    }
    for (const FsLayer::SubFolder& sub : listing.folders) {
        // Tested before the failure, so a filtered system folder that cannot be read leaves no
        // error node either.
        if (m_folderFilter == 1 && sub.system)
            continue;
        if (sub.failed) {
            addErrorNode(node, sub.name + QStringLiteral(" (") + sub.source + QStringLiteral(" - ") + sub.description +
                                   QLatin1Char(')'));
            continue;
        }
        addNode(node, NodeKind::Folder, sub.path, sub.name, QStringLiteral("Folder"));
    }
    emit Message(QString());
}

// Checks that the folder still exists before telling the listener. If it is gone, a top-level node
// is passed to RefreshDriveNode, which leaves the documents node as it is, and a deeper node is
// removed. An exception from a directly connected NodeClick listener also ends in the catch below.
void FolderExplorer::SelectFolder()
{
    try {
        QTreeWidgetItem* node = m_tree ? m_tree->currentItem() : nullptr;
        if (!node)
            return;
        if (m_fs->folderExists(pathOf(node))) {
            emit NodeClick();
        } else if (!node->parent()) {
            RefreshDriveNode(node);
        } else {
            removeNode(node);
            // Qt moves the current item to a neighbour when the current one is deleted; clearing
            // it keeps a folder the user did not pick from looking chosen.
            m_tree->setCurrentItem(nullptr);
            m_tree->clearSelection();
        }
    } catch (...) {
        // A vanished folder is no reason to bother the user.
        basUtilities::LogUnhandled(QStringLiteral("FolderExplorer::SelectFolder"));
    }
}

void FolderExplorer::RefreshDriveNode(QTreeWidgetItem* node)
{
    if (kindOf(node) != NodeKind::DriveRoot)
        return;
    FsLayer::Drive drive;
    switch (m_fs->getDrive(pathOf(node), drive)) {
    case FsLayer::DriveLookup::Found:
        node->setText(0, DriveText(drive));
        break;
    case FsLayer::DriveLookup::Unavailable: {
        // Asked before removeNode, since the pointer is dead afterwards.
        const bool wasCurrent = m_tree->currentItem() == node;
        removeNode(node);
        if (wasCurrent) {
            m_tree->setCurrentItem(nullptr);
            m_tree->clearSelection();
        }
        break;
    }
    case FsLayer::DriveLookup::Other:
        break;
    }
}

void FolderExplorer::ReloadSelectedNode()
{
    if (m_tree && m_tree->currentItem())
        LoadSubFolders(m_tree->currentItem());
}

void FolderExplorer::reloadDrives()
{
    // Path() is evaluated before Create clears the tree, so the rebuilt tree opens down to the
    // folder that was selected.
    if (m_tree)
        Create(m_tree, Path(), m_timer);
}

void FolderExplorer::refreshSelectedFolder()
{
    QTreeWidgetItem* node = m_tree ? m_tree->currentItem() : nullptr;
    if (!node)
        return;
    // LoadSubFolders keeps a node that has real children, so they must all go first to force a new
    // reading.
    while (node->childCount() > 0)
        removeNode(node->child(0));
    ReloadSelectedNode();
    // Comes last because it can delete the node when the drive is no longer available.
    if (!node->parent())
        RefreshDriveNode(node);
}

void FolderExplorer::onItemExpanded(QTreeWidgetItem* item)
{
    m_expandSeen = true;
    logAndReturn(QStringLiteral("FolderExplorer::TreeView_Expand"), m_error, [&] { LoadSubFolders(item); });
}

void FolderExplorer::onItemCollapsed(QTreeWidgetItem*)
{
    m_expandSeen = true;
}

// With a timer the release of the button is handled in onLeftButtonReleased instead; acting here
// too would choose the folder twice.
void FolderExplorer::onItemClicked(QTreeWidgetItem*)
{
    if (!m_timer)
        SelectFolder();
}

void FolderExplorer::onItemDoubleClicked(QTreeWidgetItem*)
{
    if (!m_timer)
        logAndReturn(QStringLiteral("FolderExplorer::TreeView_DblClick"), m_error, [&] { ReloadSelectedNode(); });
}

// The first release starts the wait and a second one within it makes a double click. With an
// interval of 400 ms, releases at 0 and 250 ms reload the node, while releases at 0 and 600 ms are
// two separate clicks.
void FolderExplorer::onLeftButtonReleased()
{
    if (!m_timer)
        return;
    if (m_clickPending) {
        // A double click reads the node again and never counts as a choice.
        m_clickPending = false;
        m_timer->stop();
        // Drops the mark that the first click may have left, as the timer that would have used it
        // is stopped.
        m_expandSeen = false;
        logAndReturn(QStringLiteral("FolderExplorer::TreeView_MouseUp"), m_error, [&] { ReloadSelectedNode(); });
    } else {
        m_clickPending = true;
        m_timer->setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        m_timer->start();
    }
}

void FolderExplorer::onClickTimer()
{
    // The host's timer may be a repeating one; stopping it makes it fire once per click.
    m_timer->stop();
    m_clickPending = false;
    if (m_expandSeen) {
        // The click opened or closed a node.
        m_expandSeen = false;
        return;
    }
    SelectFolder();
}

// While a first click is waiting, a further press leaves m_expandSeen as it is, so the timer can
// still see that the first click opened or closed a node.
bool FolderExplorer::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first: while the tree is being destroyed it must not be touched.
    if (event->type() == QEvent::MouseButtonPress) {
        // Only an opening or closing that this click makes (on a node's arrow, before the release) keeps
        // it from being a choice; one made before it (a key, a refresh, the start folder) does not.
        if (m_tree && watched == m_tree->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            !m_clickPending)
            m_expandSeen = false;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (m_tree && watched == m_tree->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            onLeftButtonReleased();
    } else if (event->type() == QEvent::KeyRelease) {
        // A held key repeats its release; the folder is chosen once.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_tree && watched == m_tree.data() && key->key() == Qt::Key_Space && !key->isAutoRepeat())
            SelectFolder();
    }
    // The base filter returns false, so the tree still handles the events watched here.
    return QObject::eventFilter(watched, event);
}
