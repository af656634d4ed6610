/*
 * Shows a title strip above a dividing line and hangs six category nodes under a tree node given
 * by the host. setBaseNode and setTreeView may come in either order: whichever completes the pair
 * calls addCategoryNodes, which checks that node and tree belong together before it adds pictures
 * and nodes. The pictures come from imlIcons, filled by createControls during construction and so
 * ready before either setter can run.
 */
#include "shell/ucMP3Collector.h"

#include "core/ErrorBranches.h"
#include "core/Twips.h"
#include "shell/FrameMessages.h"
#include "shell/KeyedTree.h"
#include "widgets/DeferredIconEngine.h"

#include <QFrame>
#include <QLabel>
#include <QStyle>

ucMP3Collector::ucMP3Collector(QWidget* parent) : QWidget(parent)
{
    resize(Twips::toPixels(5490), Twips::toPixels(3600));
    picTitle = new QWidget(this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    picTitle->setGeometry(Twips::toRect(4800, 0, 1815, 540));
    lblHeaderTitle = new QLabel(QStringLiteral("Header Title"), picTitle);
    lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
    lblHeaderTitle->setTextFormat(Qt::PlainText);
    lblHeaderTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = lblHeaderTitle->font();
    font.setPointSizeF(9.75);
    font.setBold(true);
    lblHeaderTitle->setFont(font);
    lblHeaderTitle->move(Twips::toPixels(480), Twips::toPixels(120));
    frmDelimiter = new QFrame(this);
    frmDelimiter->setObjectName(QStringLiteral("frmDelimiter"));
    frmDelimiter->setFrameShape(QFrame::HLine);
    frmDelimiter->setFrameShadow(QFrame::Sunken);
    frmDelimiter->setGeometry(Twips::toRect(0, 480, 5490, 120));

    // Runs after the widgets above are made, since it sets the title label's text and position.
    reportBranch(QStringLiteral("ucMP3Collector::UserControl_Initialize"), m_error, [this] { createControls(); });
}

// The creation code: pictures, the page's icon and its title.
void ucMP3Collector::createControls()
{
    m_initialized = false;
    m_error.Clear();
    const QStyle* look = style();
    const std::pair<const char*, QStyle::StandardPixmap> pictures[] = {{"All", QStyle::SP_DirIcon},
                                                                       {"Genre", QStyle::SP_FileDialogInfoView},
                                                                       {"Title", QStyle::SP_FileIcon},
                                                                       {"Artist", QStyle::SP_DirHomeIcon},
                                                                       {"Album", QStyle::SP_DriveCDIcon},
                                                                       {"DB", QStyle::SP_DriveHDIcon},
                                                                       {"Table", QStyle::SP_FileDialogDetailedView},
                                                                       {"View", QStyle::SP_FileDialogListView},
                                                                       {"Server", QStyle::SP_DriveNetIcon},
                                                                       {"Media", QStyle::SP_MediaVolume},
                                                                       {"lt", QStyle::SP_ArrowLeft}};
    // The keys are looked up again by name: "DB" just below for the page's icon, and the six
    // categories in addCategoryNodes. A renamed key has to change there too.
    for (const auto& [key, picture] : pictures)
        imlIcons.add(QString::fromLatin1(key), look->standardIcon(picture));

    m_appImage = DeferredIconEngine::atSize(imlIcons.icon(QStringLiteral("DB")), 16);
    lblHeaderTitle->setText(AppTitle());
    // The label is sized to the new text first; it then moves to the strip's left edge and keeps
    // its height position.
    lblHeaderTitle->adjustSize();
    lblHeaderTitle->move(0, lblHeaderTitle->y());
}

QIcon ucMP3Collector::AppImage() const
{
    return m_appImage;
}

// Null is allowed and only forgets the node; nodes already added stay in the tree.
void ucMP3Collector::setBaseNode(QTreeWidgetItem* node)
{
    m_baseNode = node;
    if (m_baseNode && m_treeView)
        addCategoryNodes();
}

// The tree is held by a QPointer, which turns null when the tree is destroyed. The base node is a
// plain pointer, so it must still be alive when a tree is set, because its key is read at once.
void ucMP3Collector::setTreeView(KeyedTree* tree)
{
    m_treeView = tree;
    if (m_baseNode && m_treeView)
        addCategoryNodes();
}

void ucMP3Collector::addCategoryNodes()
{
    const QString baseKey = KeyedTree::keyOf(m_baseNode);
    // A node without a key, or one of another tree, would put the categories at the top of the tree.
    if (baseKey.isEmpty() || m_treeView->node(baseKey) != m_baseNode)
        raiseError(KeyedTree::ElementNotFound, QStringLiteral("ucMP3Collector::BaseNode"),
                   QStringLiteral("Element not found"));

    for (const char* name : {"Media", "Artist", "Album", "Title", "Genre", "All"}) {
        const QString category = QString::fromLatin1(name);
        // The pictures go in before the nodes that name them. Their keys start with the page's own
        // key, as in "ucMP3CollectorAlbum", which keeps them apart from other entries in the
        // tree's shared list.
        m_treeView->imageList().add(Key() + category, imlIcons.icon(category));
    }
    for (const char* name : {"All", "Album", "Artist", "Title", "Genre", "Media"}) {
        const QString category = QString::fromLatin1(name);
        // The node's key is the base key plus the category: under a base key "base" the Album node
        // is "baseAlbum". Its picture key is built from Key() instead, so the two differ whenever
        // the base node has another key.
        m_treeView->addNode(baseKey, baseKey + category, category, Key() + category);
    }
    m_baseNode->setExpanded(true);
}

QVariant ucMP3Collector::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    FrameMessages::showNodeSelected(AppNodeText(), selectedNode);
    return {};
}

void ucMP3Collector::Initialize()
{
    if (m_initialized)
        return;
    emit ShowMessage(AppTitle() + QStringLiteral(": Initializing..."));
    // createControls sets this flag to false, so the first call after construction announces the
    // page and later calls return early.
    m_initialized = true;
}

void ucMP3Collector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frmDelimiter->resize(width(), frmDelimiter->height());
    // Keeps the strip at the right edge. On a page narrower than the strip x becomes negative and
    // the strip's left part is cut off: a width of 100 with a strip of 121 gives -21.
    picTitle->move(width() - picTitle->width(), picTitle->y());
}
