/*
 * Joins page widgets to the main window's parts: it registers them, gives each a tree node, shows
 * one at a time in the page area and carries their status texts, progress and cancel requests.
 * load starts it, first registering the controls, then building the tree from the registered
 * frames. One key names a page in the frame collection, in the tree and in the saved setting.
 * Clicks, keyboard moves and drags in the tree pass through nodeClick to ShowFrame. Status texts
 * end in ShowStatusMessage, which runs pending events, so steps that must not be interrupted hold
 * the event pump.
 */
#include "shell/ModuleHost.h"

#include "browse/FolderExplorer.h"
#include "browse/IFolderExplorer.h"
#include "core/AppError.h"
#include "core/EventPump.h"
#include "core/ICancelActivity.h"
#include "core/Twips.h"
#include "core/basUtilities.h"
#include "shell/IFrame.h"
#include "shell/IInfoFrame.h"
#include "shell/IPageLifecycle.h"
#include "shell/KeyedTree.h"
#include "widgets/LabelPicture.h"

#include <glidepane/Glidepane.h>

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

namespace {
// Only blanks count as empty, as the status texts are meant.
bool isBlank(const QString& text)
{
    // An empty text counts as blank too; a tab or a line break does not.
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

QString severityImage(int severity)
{
    // These names must match the keys the constructor adds to m_statusImages: ShowStatusMessage
    // looks the picture up there, and an unknown key throws. Other severities, 0 among them, give
    // no picture.
    switch (severity) {
    case 1:
        return QStringLiteral("Information");
    case 2:
        return QStringLiteral("Exclamation");
    case 3:
        return QStringLiteral("Question");
    case 4:
        return QStringLiteral("Critical");
    default:
        return {};
    }
}

// A page's status signal and the host slot or signal it is bound to.
struct Binding {
    const char* signal;
    const char* target;
};

// Matched by signature at run time in connectPageSignals. A page declares only the signals it
// uses, and a signature that differs in name or argument types is passed over without a message,
// so both columns must follow any change to the declarations.
const Binding PageBindings[] = {
    {"ShowMessage(QString,int)", "pageMessage(QString,int)"},
    {"ShowMessage(QString)", "plainMessage(QString)"},
    {"ShowCounter(QString)", "pageCounter(QString)"},
    {"BeginProgress()", "BeginProgress()"},
    {"TrackProgress(int,int)", "TrackProgress(int,int)"},
    {"EndProgress()", "EndProgress()"},
    {"ExitApplication()", "exitRequested()"},
    {"SaveSetting()", "saveSettingsRequested()"},
};
} // namespace

ModuleHost::ModuleHost(const ModuleHostParts& parts, QObject* parent) : QObject(parent), m_parts(parts)
{
    if (m_parts.windowMenu && m_parts.noWindowItem) {
        m_windowItems = new MenuItemArray(m_parts.windowMenu, m_parts.noWindowItem, this);
        m_windowMenu.Create(m_windowItems, this);
        connect(m_windowItems, &MenuItemArray::clicked, this, [this](int index) {
            try {
                m_windowMenu.MenuClick(index);
                FocusSelectedFrame();
            } catch (...) {
                // A page that cannot be shown leaves the page area as it is.
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::WindowMenuClick"));
            }
        });
    }
    if (m_parts.serviceMenu && m_parts.noServiceItem) {
        m_serviceItems = new MenuItemArray(m_parts.serviceMenu, m_parts.noServiceItem, this);
        m_serviceMenu.Create(m_serviceItems, m_parts.serviceManager);
        m_parts.serviceMenu->menuAction()->setVisible(false);
        connect(m_serviceItems, &MenuItemArray::clicked, this, [this](int index) {
            try {
                m_serviceMenu.MenuClick(index, QString());
            } catch (...) {
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::ServiceMenuClick"));
            }
        });
    }

    const QStyle* style = QApplication::style();
    m_statusImages.add(QStringLiteral("Information"), style->standardIcon(QStyle::SP_MessageBoxInformation));
    m_statusImages.add(QStringLiteral("Exclamation"), style->standardIcon(QStyle::SP_MessageBoxWarning));
    m_statusImages.add(QStringLiteral("Question"), style->standardIcon(QStyle::SP_MessageBoxQuestion));
    m_statusImages.add(QStringLiteral("Critical"), style->standardIcon(QStyle::SP_MessageBoxCritical));

    // The timer repeats by default; messageTimeout stops it, so each start leads to one clearing.
    m_messageTimer = new QTimer(this);
    m_messageTimer->setObjectName(QStringLiteral("tmrMessage"));
    connect(m_messageTimer, &QTimer::timeout, this, &ModuleHost::messageTimeout);

    createStatusPanels();
    if (m_parts.explorer)
        connect(m_parts.explorer, &FolderExplorer::Message, this, &ModuleHost::plainMessage);

    if (KeyedTree* tree = m_parts.moduleTree) {
        // The tree never moves its own items; dragging over it only brings pages up.
        tree->setDragDropMode(QAbstractItemView::NoDragDrop);
        // setDragDropMode(NoDragDrop) has just switched drops off, so they are switched on after
        // it; otherwise no drag would reach the event filter on the viewport.
        tree->setAcceptDrops(true);
        tree->viewport()->setAcceptDrops(true);
        tree->viewport()->installEventFilter(this);
        // A page chosen with the mouse takes the keyboard; keys moving through the tree leave it there.
        connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
            nodeClick(node);
            FocusSelectedFrame();
        });
        // Keyboard moves through the tree show pages as clicks do.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
            // A mouse press changes the current item before itemClicked arrives, so without the
            // button test one click would load the page twice. m_selecting keeps selections made
            // by this class from loading a page that is already being shown.
            if (!m_selecting && current && QApplication::mouseButtons() == Qt::NoButton)
                nodeClick(current);
        });
    }
}

ModuleHost::~ModuleHost() = default;

void ModuleHost::createStatusPanels()
{
    QStatusBar* bar = m_parts.statusBar;
    if (!bar)
        return;
    m_messagePanel = new QWidget(bar);
    m_messagePanel->setObjectName(QStringLiteral("MSG"));
    auto* layout = new QHBoxLayout(m_messagePanel);
    layout->setContentsMargins(2, 0, 2, 0);
    m_messageIcon = new QLabel(m_messagePanel);
    m_messageIcon->setObjectName(QStringLiteral("MSGIcon"));
    m_messageIcon->setFixedSize(16, 16);
    m_messageText = new QLabel(m_messagePanel);
    m_messageText->setObjectName(QStringLiteral("MSGText"));
    // Status texts carry file names and tag text: never drawn as markup.
    m_messageText->setTextFormat(Qt::PlainText);
    m_messageText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_messageIcon);
    layout->addWidget(m_messageText, 1);
    bar->addWidget(m_messagePanel, 1);

    m_counterText = new QLabel(bar);
    m_counterText->setObjectName(QStringLiteral("DATA_GIVEN"));
    m_counterText->setTextFormat(Qt::PlainText);
    m_counterText->setMinimumWidth(120);
    bar->addWidget(m_counterText);

    // Cancel and the progress bar are children of the status bar but not in its layout;
    // placeProgress lays them over the message panel. A hidden button's shortcut does not fire, so
    // Escape cancels only while the button shows.
    m_cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setShortcut(Qt::Key_Escape);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &ModuleHost::cancelClicked);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("pgbStatus"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    bar->installEventFilter(this);
    m_messagePanel->installEventFilter(this);
}

void ModuleHost::placeProgress()
{
    if (!m_cancel || !m_progress || !m_messagePanel)
        return;
    // At 15 twips to a pixel the button sits at y = 2 and measures 81 by 17 pixels, so the
    // progress bar starts at x = 81 and runs to the right edge of the message panel. A panel
    // narrower than the button gives the bar width 0.
    const int top = Twips::toPixels(30);
    m_cancel->setGeometry(0, top, Twips::toPixels(1215), Twips::toPixels(255));
    const int left = m_cancel->geometry().right() + 1;
    const int panelRight = m_messagePanel->geometry().right() + 1;
    m_progress->setGeometry(left, top, qMax(0, panelRight - left), qMax(0, m_parts.statusBar->height() - top));
    m_cancel->raise();
    m_progress->raise();
}

// ---- registration and the module tree

void ModuleHost::load(const QList<QWidget*>& controls, const QString& savedKey)
{
    // The pointers are guarded, so terminatePages and setBatchBackgroundProcessing can skip a
    // control deleted in the meantime.
    m_controls.clear();
    for (QWidget* control : controls)
        m_controls.append(control);
    registerControls(controls);
    buildModuleTree(savedKey);
}

void ModuleHost::registerControls(const QList<QWidget*>& controls)
{
    // Controls that appear while pages initialise are not visited; no status text a page raises on the
    // way may run events that delete what is still to be visited.
    const QList<QWidget*> snapshot = controls;
    EventPump::Hold hold;
    for (QWidget* control : snapshot) {
        if (!control)
            continue;
        // Only a control whose object name starts with "uc" and which implements IFrame becomes a
        // page with a key. Other controls are just started, and either kind is given the explorer
        // if it implements IFolderExplorer.
        IFrame* frame = nullptr;
        if (control->objectName().startsWith(QLatin1String("uc"), Qt::CaseSensitive))
            frame = qobject_cast<IFrame*>(control);
        if (frame) {
            // If asking for the key throws, held stays false and registration is still tried. A
            // second control under a key already held is neither hidden, started nor initialised.
            // Each step has its own catch, so one that fails does not stop the later ones.
            bool held = false;
            try {
                held = m_frames.HasFrame(frame->Key());
            } catch (...) {
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::registerControls"));
            }
            if (!held) {
                try {
                    control->hide();
                } catch (...) {
                    basUtilities::LogUnhandled(QStringLiteral("ModuleHost::registerControls"));
                }
                // Signals are connected before startPage and Initialize, so texts raised there
                // already reach the status bar. If Add throws, the menu entry and the signals are
                // left out, yet the page is still started.
                try {
                    m_frames.Add(FrameItem(control), frame->Key());
                    m_windowMenu.AddWindow(frame);
                    connectPageSignals(control);
                } catch (...) {
                    basUtilities::LogUnhandled(QStringLiteral("ModuleHost::registerControls"));
                }
                startPage(control);
                try {
                    frame->Initialize();
                } catch (...) {
                    basUtilities::LogUnhandled(QStringLiteral("ModuleHost::registerControls"));
                }
            }
        } else {
            startPage(control);
        }
        if (auto* explorerPage = qobject_cast<IFolderExplorer*>(control)) {
            try {
                explorerPage->Create(m_parts.explorer);
            } catch (...) {
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::registerControls"));
            }
        }
    }
}

void ModuleHost::startPage(QWidget* control)
{
    // In the pages' order: a later page finds what an earlier one registered while it started.
    if (auto* page = qobject_cast<IPageLifecycle*>(control)) {
        try {
            page->Start();
        } catch (...) {
            // Logged under the procedure that connects the pages, like every other step of it.
            basUtilities::LogUnhandled(QStringLiteral("ModuleHost::registerControls"));
        }
    }
}

void ModuleHost::connectPageSignals(QWidget* page)
{
    const QMetaObject* pageMeta = page->metaObject();
    const QMetaObject* hostMeta = metaObject();
    for (const Binding& binding : PageBindings) {
        const int signalIndex = pageMeta->indexOfSignal(QMetaObject::normalizedSignature(binding.signal).constData());
        if (signalIndex < 0)
            continue;
        // Slots are searched first, then signals; a target found only as a signal is chained, so
        // the host emits its own signal when the page does.
        const QByteArray target = QMetaObject::normalizedSignature(binding.target);
        int targetIndex = hostMeta->indexOfSlot(target.constData());
        if (targetIndex < 0)
            targetIndex = hostMeta->indexOfSignal(target.constData());
        if (targetIndex >= 0)
            connect(page, pageMeta->method(signalIndex), this, hostMeta->method(targetIndex));
    }
}

void ModuleHost::buildModuleTree(const QString& savedKey)
{
    // The first information page becomes the root of the tree; later ones receive the home page
    // data but are nested like ordinary pages. Every node is first added at the top level, because
    // NestModuleNodes can move them only once the root exists, whatever the order of registration.
    IInfoFrame* info = nullptr;
    for (const FrameItem& item : m_frames) {
        IFrame* frame = item.page();
        if (!frame)
            continue;
        if (frame->IsInfoFrame()) {
            if (m_infoKey.isEmpty()) {
                m_infoKey = frame->Key();
                info = qobject_cast<IInfoFrame*>(item.Frame());
            }
            // Raising here ends the build, so info cannot be null further down when this loop has
            // set m_infoKey.
            auto* infoPage = qobject_cast<IInfoFrame*>(item.Frame());
            if (!infoPage)
                raiseError(13, QStringLiteral("ModuleHost::load"), QStringLiteral("Type mismatch"));
            infoPage->setHomePageURL(m_homePageURL);
            infoPage->setHomePageDescription(m_homePageDescription);
        }
        Add(frame);
    }

    setBatchBackgroundProcessing(true);

    // Without an information page the nodes stay at the top level, and no page is shown until a
    // saved key or the user picks one.
    if (!m_infoKey.isEmpty()) {
        for (const FrameItem& item : m_frames)
            if (IFrame* frame = item.page())
                info->AddInformation(frame->AppTitle() + QStringLiteral(": ") + frame->Version());
        NestModuleNodes(m_parts.moduleTree, m_infoKey);
        if (QTreeWidgetItem* root = m_parts.moduleTree->node(m_infoKey))
            root->setExpanded(true);
        ShowFrame(m_infoKey);
        SelectModuleNode(m_infoKey);
        EventPump::run();
    }

    // A saved key that names no page (a page dropped since, a hand-edited file) leaves the information
    // page shown.
    if (!savedKey.isEmpty() && m_frames.HasFrame(savedKey))
        ShowAndSelectFrame(savedKey);
}

void ModuleHost::Add(IFrame* frame)
{
    KeyedTree* tree = m_parts.moduleTree;
    const bool hasImage = frame->HasImage();
    QString imageKey;
    // The picture must be in the list before addNode asks for it by key. add throws for a key
    // already held, so each page with an image needs an image key of its own.
    if (hasImage) {
        imageKey = frame->AppImageKey();
        tree->imageList().add(imageKey, frame->AppImage());
    }
    QTreeWidgetItem* node = tree->addNode(QString(), frame->Key(), frame->AppNodeText(), imageKey);
    frame->setBaseNode(node);
    frame->setTreeView(tree);
}

void ModuleHost::NestModuleNodes(KeyedTree* treeView, const QString& infoKey)
{
    QTreeWidgetItem* infoNode = treeView->node(infoKey);
    if (!infoNode)
        raiseError(KeyedTree::ElementNotFound, QStringLiteral("ModuleHost::NestModuleNodes"),
                   QStringLiteral("Element not found"));
    // allNodes returns its own list, so moving nodes does not disturb the loop. Only nodes without
    // a parent are moved; whatever hangs below them comes along.
    for (QTreeWidgetItem* node : treeView->allNodes())
        if (KeyedTree::keyOf(node) != infoKey && !node->parent())
            treeView->setParentOf(node, infoNode);
}

void ModuleHost::setHomePage(const QString& url, const QString& description)
{
    // Only kept here. buildModuleTree hands both to the information pages, so a call after load
    // does not reach them.
    m_homePageURL = url;
    m_homePageDescription = description;
}

void ModuleHost::setBatchBackgroundProcessing(bool value)
{
    // The property is looked up first because setProperty on an undeclared name would quietly
    // create a dynamic property that the control never sees.
    for (const QPointer<QWidget>& control : m_controls)
        if (control && control->objectName() == QLatin1String("Batch") &&
            control->metaObject()->indexOfProperty("BackgroundProcessing") >= 0)
            control->setProperty("BackgroundProcessing", value);
}

void ModuleHost::terminatePages()
{
    for (const QPointer<QWidget>& control : m_controls) {
        if (auto* page = control ? qobject_cast<IPageLifecycle*>(control.data()) : nullptr) {
            try {
                page->Terminate();
            } catch (...) {
                // One page's failing end must not keep the others from ending.
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::terminatePages"));
            }
        }
    }
}

// ---- showing pages

void ModuleHost::ShowAndSelectFrame(const QString& frameKey)
{
    // The node is selected only once its page is up. SelectModuleNode does not load the page
    // again, so the two steps show it once.
    if (ShowFrame(frameKey) && SelectedFrameKey() != frameKey)
        SelectModuleNode(frameKey);
}

// A failure is answered with false, not with an exception. The pages are hidden before the key is
// looked up, so an unknown key leaves none shown: buildModuleTree therefore asks HasFrame first,
// and nodeClick goes on to the parent's page.
bool ModuleHost::ShowFrame(const QString& key)
{
    // A page's show handler raises status texts; their event run must not happen inside the show.
    EventPump::Hold hold;
    try {
        for (const FrameItem& item : m_frames)
            if (QWidget* control = item.Frame())
                control->hide();
        FrameItem& item = m_frames.Item(key);
        QWidget* page = item.Frame();
        IFrame* frame = item.page();
        if (!page || !frame)
            return false;
        // A page that follows the area starts without bars and lets ResizeActiveFrame add them; 3
        // is both of that method's bits together, for a page of fixed size.
        m_parts.pageArea->setSliderAppereance(frame->SupportsResize() ? 0 : 3);
        (void)frame->HasToolbar();
        QWidget* panel = m_parts.rightPanel;
        panel->resize(page->size());
        // setParent hides the widget, so show must come after it. show in turn must precede
        // ResizeActiveFrame, which works on the first page that is not hidden.
        if (page->parentWidget() != panel)
            page->setParent(panel);
        page->move(0, 0);
        page->show();
        ResizeActiveFrame();
        m_parts.pageArea->ScrollContent(panel);
        return true;
    } catch (...) {
        return false;
    }
}

void ModuleHost::ResizeActiveFrame()
{
    for (const FrameItem& item : m_frames) {
        QWidget* page = item.Frame();
        if (!page || page->isHidden())
            continue;
        IFrame* frame = item.page();
        if (frame && frame->SupportsResize()) {
            GlidepaneLib::Glidepane* area = m_parts.pageArea;
            QWidget* panel = m_parts.rightPanel;
            // The page follows the area down to its own minimum; an area smaller than that scrolls it, with a
            // bar for each direction that does not fit. A bar takes room from the other direction.
            const QSize least = page->minimumSize() + (panel->size() - panel->contentsRect().size());
            QSize view;
            int bars = 0;
            // Bits are only added, 1 for height and 2 for width, so the loop ends after three
            // rounds at the latest. Take a least size of 400 by 300 and a view of 410 by 290: the
            // height does not fit, so bars becomes 1. If that bar takes 16 pixels, the view is 394
            // wide, the width no longer fits either and bars becomes 3. The next round finds
            // nothing to add and stops.
            for (;;) {
                if (area->SliderAppereance() != bars)
                    area->setSliderAppereance(bars);
                view = QSize(Twips::toPixels(area->ScaleWidth()), Twips::toPixels(area->ScaleHeight()));
                const int wanted =
                    bars | (least.width() > view.width() ? 2 : 0) | (least.height() > view.height() ? 1 : 0);
                if (wanted == bars)
                    break;
                bars = wanted;
            }
            // least includes the panel's own frame, so the contents rectangle left for the page is
            // never below the page's minimum size.
            panel->resize(view.expandedTo(least));
            page->resize(panel->contentsRect().size());
            area->ScrollContent(panel);
        }
        return;
    }
}

void ModuleHost::SelectModuleNode(const QString& key)
{
    KeyedTree* tree = m_parts.moduleTree;
    QTreeWidgetItem* node = tree ? tree->node(key) : nullptr;
    if (!node)
        return;
    // The flag keeps the currentItemChanged handler from calling nodeClick, which would show the
    // page a second time.
    m_selecting = true;
    tree->setCurrentItem(node);
    m_selecting = false;
}

QString ModuleHost::SelectedFrameKey() const
{
    KeyedTree* tree = m_parts.moduleTree;
    return tree ? KeyedTree::keyOf(tree->currentItem()) : QString();
}

void ModuleHost::FocusSelectedFrame()
{
    const QString key = SelectedFrameKey();
    if (key.isEmpty() || !m_frames.HasFrame(key))
        return;
    QWidget* page = m_frames.Item(key).Frame();
    if (!page || !page->isVisible())
        return;
    // A target must lie inside the page, be visible and enabled, and be reachable with the Tab
    // key. The page's last focused control is tried first, then its focus proxy, then the focus
    // chain; if none qualifies, the page itself takes the focus.
    const auto takes = [page](QWidget* widget) {
        return widget && widget != page && page->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
               (widget->focusPolicy() & Qt::TabFocus);
    };
    // The page's own choice of where the keys start (its focus proxy) comes before its first control.
    QWidget* target = page->focusWidget();
    if (!takes(target))
        target = page->focusProxy();
    if (!takes(target)) {
        target = nullptr;
        // The focus chain is a ring through the whole window, so the walk ends when it comes back
        // to the page.
        for (QWidget* next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
            if (takes(next)) {
                target = next;
                break;
            }
        }
    }
    (target ? target : page)->setFocus(Qt::OtherFocusReason);
}

// ---- the module tree

void ModuleHost::nodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Override cursors stack, so each set needs its restore. Both blocks below catch everything,
    // which makes sure the restore is reached.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ShowStatusMessage(QStringLiteral("Loading page..."), 1, 0);
        ShowStatusMessage(QString(), 2, 0);
        // A node whose key names no page belongs to the page of its parent: that page is shown
        // instead and told which of its nodes was chosen. Only the direct parent is tried, so a
        // node two levels below its page shows none.
        if (!ShowFrame(KeyedTree::keyOf(node))) {
            if (QTreeWidgetItem* parentNode = node->parent()) {
                const QString parentKey = KeyedTree::keyOf(parentNode);
                if (ShowFrame(parentKey))
                    if (IFrame* parentPage = m_frames.Item(parentKey).page())
                        parentPage->SelectedApplicationNode(node);
            }
        }
    } catch (...) {
        // The page stays as far as it came; no message.
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::nodeClick"));
    }
    try {
        ShowStatusMessage(QString(), 1, 0);
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::nodeClick"));
    }
    QApplication::restoreOverrideCursor();
}

void ModuleHost::dragOver(QTreeWidgetItem* node)
{
    // Drag moves arrive in a steady stream, so m_lastDragSwitch lets a node load its page only
    // when the drag comes to it from another one. nodeClick runs events, and a move over the same
    // node arriving meanwhile stops here because m_dropTarget is still set. Top-level nodes do not
    // react.
    if (!node || node == m_dropTarget || !node->parent())
        return;
    m_dropTarget = node;
    m_selecting = true;
    m_parts.moduleTree->setCurrentItem(node);
    m_selecting = false;
    if (node != m_lastDragSwitch)
        nodeClick(node);
    m_lastDragSwitch = node;
    // The mark lasts only through this step: the remembered node keeps the page from loading again,
    // and a drop finds no node marked.
    m_dropTarget = nullptr;
}

bool ModuleHost::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first: a tree being destroyed still sends events, and must not be touched.
    const QEvent::Type type = event->type();
    const bool drag =
        type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave || type == QEvent::Drop;
    KeyedTree* tree = m_parts.moduleTree;
    if (drag && tree && watched == tree->viewport()) {
        switch (type) {
        // Qt sends the moves that follow only if the enter was accepted.
        case QEvent::DragEnter:
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            move->acceptProposedAction();
            try {
                dragOver(tree->itemAt(move->position().toPoint()));
            } catch (...) {
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::eventFilter"));
            }
            return true;
        }
        case QEvent::DragLeave:
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The data is not taken: the source must not think it was moved here.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            try {
                if (m_dropTarget && tree->allNodes().contains(m_dropTarget))
                    ShowStatusMessage(m_dropTarget->text(0), 1, 0);
            } catch (...) {
                basUtilities::LogUnhandled(QStringLiteral("ModuleHost::eventFilter"));
            }
            m_dropTarget = nullptr;
            return true;
        }
        default:
            break;
        }
    } else if (watched == m_parts.statusBar || watched == m_messagePanel) {
        if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show)
            placeProgress();
    }
    return QObject::eventFilter(watched, event);
}

// ---- status panels

void ModuleHost::ShowStatusMessage(const QString& text, int panel, int severity)
{
    if (panel != 1 && panel != 2)
        raiseError(35600, QStringLiteral("ModuleHost::ShowStatusMessage"), QStringLiteral("Index out of bounds"));
    // Each text that is not blank restarts the time after which messageTimeout clears panel 1; a
    // text for panel 2 restarts it too but is not cleared by it. A blank text leaves the timer
    // alone, since otherwise the clearing would start it again.
    if (!isBlank(text)) {
        m_messageTimer->stop();
        m_messageTimer->setInterval(m_messageDisplayTime);
        m_messageTimer->start();
    }
    if (panel == 1) {
        if (m_messageText)
            m_messageText->setText(text);
        if (m_messageIcon) {
            const QString image = severityImage(severity);
            m_messageIcon->setProperty("imageKey", image);
            LabelPicture::setOn(m_messageIcon, image.isEmpty() ? QIcon() : m_statusImages.icon(image), QSize(16, 16));
        }
        emit ShowStartupMessage(text);
    } else if (m_counterText) {
        m_counterText->setText(text);
    }
    // Unless a hold is in force, pending events run before this returns, so a caller may find the
    // selection or the shown page changed after a status text.
    EventPump::run();
}

void ModuleHost::messageTimeout()
{
    m_messageTimer->stop();
    try {
        ShowStatusMessage(QString(), 1, 0);
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::messageTimeout"));
    }
}

void ModuleHost::pageMessage(const QString& message, int severity)
{
    try {
        ShowStatusMessage(message, 1, severity);
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::pageMessage"));
    }
}

void ModuleHost::plainMessage(const QString& message)
{
    pageMessage(message, 0);
}

void ModuleHost::pageCounter(const QString& counter)
{
    try {
        ShowStatusMessage(counter, 2, 0);
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::pageCounter"));
    }
}

// ---- progress

void ModuleHost::setTreesEnabled(bool enabled)
{
    // With these off, the user cannot pick another page there while one is working. This matters
    // to cancelClicked, which sends the cancel to the page selected in the tree.
    if (m_parts.windowMenu)
        m_parts.windowMenu->menuAction()->setEnabled(enabled);
    if (m_parts.moduleTree)
        m_parts.moduleTree->setEnabled(enabled);
    if (m_parts.folderTree)
        m_parts.folderTree->setEnabled(enabled);
}

void ModuleHost::BeginProgress()
{
    try {
        if (m_parts.statusBar)
            m_parts.statusBar->window()->update();
        placeProgress();
        if (m_cancel)
            m_cancel->show();
        if (m_progress) {
            m_progress->setMinimum(0);
            m_progress->setValue(0);
            m_progress->show();
        }
        setTreesEnabled(false);
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::BeginProgress"));
    }
}

void ModuleHost::TrackProgress(int position, int endPosition)
{
    try {
        // Position 3 of 12 reads "3\12" in the counter panel. A zero in either number means
        // nothing is running: the bar is hidden and the message text moves to the right, until
        // EndProgress sets it left again.
        ShowStatusMessage(QString::number(position) + QLatin1Char('\\') + QString::number(endPosition), 2, 0);
        const bool running = position != 0 && endPosition != 0;
        if (m_messageText)
            m_messageText->setAlignment((running ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        if (m_progress) {
            m_progress->setVisible(running);
            // A maximum not above the minimum would turn the bar into a busy indicator.
            if (endPosition > m_progress->minimum())
                m_progress->setMaximum(endPosition);
            // The maximum is set first because QProgressBar ignores a value outside its range:
            // after 5 of 10, the position in 12 of 20 would otherwise be dropped.
            m_progress->setValue(position);
        }
        EventPump::run();
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::TrackProgress"));
    }
}

void ModuleHost::EndProgress()
{
    try {
        if (m_cancel)
            m_cancel->hide();
        if (m_progress)
            m_progress->hide();
        setTreesEnabled(true);
        if (m_messageText)
            m_messageText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (m_parts.folderTree)
            m_parts.folderTree->setFocus();
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::EndProgress"));
    }
}

void ModuleHost::cancelClicked()
{
    try {
        // The page is found through the tree's selection, not through whoever called
        // BeginProgress. A page that does not implement ICancelActivity ignores the button, and
        // the progress display stays until EndProgress is called.
        const QString key = SelectedFrameKey();
        if (key.isEmpty() || !m_frames.HasFrame(key))
            return;
        if (auto* activity = qobject_cast<ICancelActivity*>(m_frames.Item(key).Frame()))
            activity->Cancel();
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("ModuleHost::cancelClicked"));
    }
}

// ---- services

void ModuleHost::AddService(const std::shared_ptr<IServiceCall>& theServiceCall)
{
    m_serviceMenu.AddService(theServiceCall);
}
