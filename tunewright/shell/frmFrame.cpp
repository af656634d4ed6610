#include "shell/frmFrame.h"

#include "browse/ExplorerIcons.h"
#include "browse/FolderExplorer.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/AppVersion.h"
#include "core/ErrorBranches.h"
#include "core/EventPump.h"
#include "core/ICancelActivity.h"
#include "core/Prompt.h"
#include "core/ServiceManager.h"
#include "core/SettingsRead.h"
#include "core/SettingsWriteReport.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"
#include "shell/FrameFunctions.h"
#include "shell/IFrame.h"
#include "shell/KeyedTree.h"
#include "shell/ModuleHost.h"
#include "shell/SettingText.h"
#include "shell/ShellPictures.h"
#include "shell/clsVSplitter.h"
#include "shell/frmAbout.h"
#include "shell/frmInfo.h"
#include "shell/frmInternetCheck.h"
#include "shell/modInternet.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h"
#include "shell/ucCDMastering.h"
#include "shell/ucMP3Collector.h"
#include "widgets/WindowPrompt.h"

#include <glidepane/Glidepane.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kDesignSplitterLeft = 2250;
// The smallest screen the window must fit on, less what a window manager's frame and a desktop panel take.
constexpr QSize kSmallestScreen(1024 - 24, 768 - 72);

int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

int toTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

const QString kDefaultHomePage = QStringLiteral("https://tunewright.example.org");
const QString kDefaultHomePageText = QStringLiteral("Tunewright on the web");
// How often a signal's close is tried again while a dialog closes or a page finishes its cancel.
constexpr int kLeaveRetryMs = 100;
// How long after the show a window manager's frame is looked for: 60 checks 50 ms apart.
constexpr int kFrameCheckInterval = 50;
constexpr int kFrameChecks = 60;
const QString kBusyQuestion =
    QStringLiteral("The application is currently busy.\r\nIf you decide to exit now no settings will be saved.\r\n"
                   "It's not recommended to exit the application now.\r\n\r\nExit now?");

// The small arrow pictures of the splitter bar and the open strip ("CloseHorizontal", "OpenHorizontal").
QPixmap panelArrow(bool pointsLeft)
{
    QPixmap picture(7, 34);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x10, 0x4E, 0xA8));
    const QPolygonF arrow = pointsLeft ? QPolygonF({QPointF(6, 11), QPointF(6, 23), QPointF(1, 17)})
                                       : QPolygonF({QPointF(1, 11), QPointF(1, 23), QPointF(6, 17)});
    painter.drawPolygon(arrow);
    return picture;
}

} // namespace

namespace {
QList<std::function<QWidget*()>>& addedPages()
{
    static QList<std::function<QWidget*()>> factories;
    return factories;
}
} // namespace

void frmFrame::addProgramPage(std::function<QWidget*()> factory)
{
    addedPages().append(std::move(factory));
}

QList<QWidget*> frmFrame::programPages()
{
    // The two hidden pages sit on the window unregistered: their names do not begin with "uc".
    auto* collector = new ucMP3Collector;
    collector->setObjectName(QStringLiteral("aucMP3Collector"));
    auto* mastering = new ucCDMastering;
    mastering->setObjectName(QStringLiteral("lucCDMastering"));
    QList<QWidget*> pages = {collector, mastering};
    for (const auto& factory : addedPages())
        pages.append(factory());
    auto* appInfo = new ucAppInfo;
    appInfo->setObjectName(QStringLiteral("ucAppInfo"));
    pages.append(appInfo);
    return pages;
}

frmFrame::frmFrame(const QList<QWidget*>& pages, QWidget* parent) : QMainWindow(parent)
{
    m_error.Clear();
    setObjectName(QStringLiteral("frmFrame"));
    setWindowIcon(QIcon(ShellPictures::emblem(32)));
    resize(toPixels(9660), toPixels(5745));

    m_explorer = new FolderExplorer(this);
    buildControls();
    buildMenus();

    for (QWidget* page : pages.isEmpty() ? programPages() : pages) {
        page->setParent(picRightPanel);
        page->hide();
        m_pages.append(page);
        if (auto* info = qobject_cast<ucAppInfo*>(page))
            m_appInfo = info;
    }

    ModuleHostParts parts;
    parts.moduleTree = trvApplications;
    parts.folderTree = trvFolders;
    parts.pageArea = scrPanel;
    parts.rightPanel = picRightPanel;
    parts.statusBar = statusBar();
    parts.windowMenu = mnuWindowTop;
    parts.noWindowItem = mnuWindowItem0;
    parts.serviceMenu = mnuServices;
    parts.noServiceItem = mnuServiceItem0;
    parts.serviceManager = g_pServiceManager.get();
    parts.explorer = m_explorer;
    m_host = new ModuleHost(parts, this);
    connect(m_host, &ModuleHost::ShowStartupMessage, this, &frmFrame::ShowStartupMessage);
    connect(m_host, &ModuleHost::exitRequested, this, &QWidget::close);
    connect(m_host, &ModuleHost::saveSettingsRequested, this, [this] {
        logAndReportBranch(QStringLiteral("frmFrame::ucAppInfo_SaveSetting"), m_error, [this] { SaveSettings(false); });
    });

    // Ctrl+Tab is seen before any control gets it.
    qApp->installEventFilter(this);
}

frmFrame::~frmFrame()
{
    qApp->removeEventFilter(this);
}

void frmFrame::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    picLeftPanel = new QWidget(m_client);
    picLeftPanel->setObjectName(QStringLiteral("picLeftPanel"));
    auto* leftLayout = new QVBoxLayout(picLeftPanel);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    tlbModulePanel = buildHeader(QStringLiteral("tlbModulePanel"), QStringLiteral("Modules"), false);
    trvApplications = new KeyedTree(picLeftPanel);
    trvApplications->setObjectName(QStringLiteral("trvApplications"));
    trvApplications->setHeaderHidden(true);
    tlbFolderPanel = buildHeader(QStringLiteral("tlbFolderPanel"), QStringLiteral("Folders"), true);
    trvFolders = new QTreeWidget(picLeftPanel);
    trvFolders->setObjectName(QStringLiteral("trvFolders"));
    trvFolders->setHeaderHidden(true);
    trvFolders->setContextMenuPolicy(Qt::NoContextMenu);
    leftLayout->addWidget(tlbModulePanel);
    leftLayout->addWidget(trvApplications, 1);
    leftLayout->addWidget(tlbFolderPanel);
    leftLayout->addWidget(trvFolders, 1);
    for (QTreeWidget* tree : {static_cast<QTreeWidget*>(trvApplications), trvFolders}) {
        tree->setFocusPolicy(Qt::ClickFocus);
        tree->installEventFilter(this);
        // A narrow panel scrolls a long name sideways instead of cutting it short.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    trvFolders->viewport()->installEventFilter(this);
    // Open folders below the roots show an open folder.
    const auto folderPicture = [](QTreeWidgetItem* node, const QString& key) {
        if (node && node->parent() && node->childCount() > 0) {
            node->setIcon(0, ExplorerIcons::icon(key));
            node->setData(0, FolderExplorer::ImageKeyRole, key);
        }
    };
    connect(trvFolders, &QTreeWidget::itemExpanded, this,
            [folderPicture](QTreeWidgetItem* node) { folderPicture(node, QStringLiteral("FolderOpen")); });
    connect(trvFolders, &QTreeWidget::itemCollapsed, this,
            [folderPicture](QTreeWidgetItem* node) { folderPicture(node, QStringLiteral("Folder")); });

    picSplit = new QWidget(m_client);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    picSplit->setCursor(Qt::SplitHCursor);
    picSplit->setGeometry(toPixels(kDesignSplitterLeft), 0, toPixels(105), 100);
    picHorizontalPanel = new QLabel(picSplit);
    picHorizontalPanel->setObjectName(QStringLiteral("picHorizontalPanel"));
    picHorizontalPanel->setGeometry(0, 0, toPixels(105), toPixels(510));
    picHorizontalPanel->setCursor(Qt::PointingHandCursor);
    picHorizontalPanel->installEventFilter(this);

    picOpenHorizontalPanel = new QWidget(m_client);
    picOpenHorizontalPanel->setObjectName(QStringLiteral("picOpenHorizontalPanel"));
    picOpenHorizontalPanel->setAutoFillBackground(true);
    imgOpenHorizontalPanel = new QLabel(picOpenHorizontalPanel);
    imgOpenHorizontalPanel->setObjectName(QStringLiteral("imgOpenHorizontalPanel"));
    imgOpenHorizontalPanel->setGeometry(0, 0, toPixels(105), toPixels(510));
    imgOpenHorizontalPanel->setCursor(Qt::PointingHandCursor);
    imgOpenHorizontalPanel->installEventFilter(this);
    picOpenHorizontalPanel->hide();

    scrPanel = new GlidepaneLib::Glidepane(m_client);
    scrPanel->setObjectName(QStringLiteral("scrPanel"));
    scrPanel->setBorder({80, 80, 80, 80});
    scrPanel->setAutoResize(false);
    picRightPanel = new QWidget(m_client);
    picRightPanel->setObjectName(QStringLiteral("picRightPanel"));

    m_frameWait = new QTimer(this);
    m_frameWait->setInterval(kFrameCheckInterval);
    connect(m_frameWait, &QTimer::timeout, this, [this] {
        if (++m_frameChecks >= kFrameChecks)
            endFrameWait();
        else
            fitOnceFramed();
    });
    tmrDblClick = new QTimer(this);
    tmrDblClick->setObjectName(QStringLiteral("tmrDblClick"));
    tmrDblClick->setInterval(QApplication::doubleClickInterval());

    m_splitter = new clsVSplitter(this);
    connect(m_splitter, &clsVSplitter::Resize, this, &frmFrame::Form_Resize);

    statusBar()->setObjectName(QStringLiteral("stbMain"));
    // The header buttons show their picture and tooltip before the first toggle.
    layoutLeftPanel();
}

QWidget* frmFrame::buildHeader(const QString& name, const QString& caption, bool folderHeader)
{
    auto* header = new QFrame(picLeftPanel);
    header->setObjectName(name);
    header->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    auto* toggle = new QToolButton(header);
    toggle->setObjectName(name + QStringLiteral("Button1"));
    toggle->setAutoRaise(true);
    layout->addWidget(toggle);
    auto* label = new QLabel(caption, header);
    label->setObjectName(folderHeader ? QStringLiteral("lblFolderPanel") : QStringLiteral("lblModulePanel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->installEventFilter(this);
    layout->addWidget(label, 1);
    header->installEventFilter(this);
    if (!folderHeader) {
        connect(toggle, &QToolButton::clicked, this, [this] { ToggleModulePanel(); });
        return header;
    }
    connect(toggle, &QToolButton::clicked, this, [this] { ToggleFolderPanel(); });
    auto* refresh = new QToolButton(header);
    refresh->setObjectName(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    refresh->setToolTip(QStringLiteral("Refresh"));
    layout->addWidget(refresh);
    connect(refresh, &QToolButton::clicked, this, [this] {
        reportBranch(QStringLiteral("frmFrame::tlbFolderPanel_ButtonClick"), m_error,
                     [this] { m_explorer->reloadDrives(); });
    });
    auto* properties = new QToolButton(header);
    properties->setObjectName(QStringLiteral("Properties"));
    properties->setAutoRaise(true);
    properties->setToolTip(QStringLiteral("Properties"));
    layout->addWidget(properties);
    connect(properties, &QToolButton::clicked, this, [this] { showFolderProperties(); });
    return header;
}

void frmFrame::buildMenus()
{
    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    QAction* exitItem = mnuFile->addAction(QStringLiteral("E&xit"));
    exitItem->setObjectName(QStringLiteral("mnuExit"));
    connect(exitItem, &QAction::triggered, this, &QWidget::close);

    // Never shown, so kept out of the menu bar: a hidden menu there still takes its Alt key and moves the
    // keyboard into the bar, away from the field the user types in.
    mnuServices = new QMenu(QStringLiteral("&Services"), this);
    mnuServices->setObjectName(QStringLiteral("mnuServices"));
    mnuServiceItem0 = mnuServices->addAction(QStringLiteral("No service available"));
    mnuServiceItem0->setObjectName(QStringLiteral("mnuService0"));

    mnuWindowTop = menuBar()->addMenu(QStringLiteral("&Window"));
    mnuWindowTop->setObjectName(QStringLiteral("mnuWindowTop"));
    QMenu* panel = mnuWindowTop->addMenu(QStringLiteral("Panel"));
    panel->setObjectName(QStringLiteral("mnuPanel"));
    mnuHidePanel = panel->addAction(QStringLiteral("Hide Panel"));
    mnuHidePanel->setObjectName(QStringLiteral("mnuHidePanel"));
    connect(mnuHidePanel, &QAction::triggered, this, [this] {
        logAndReportBranch(QStringLiteral("frmFrame::mnuHidePanel_Click"), m_error, [this] { mnuHidePanel_Click(); });
    });
    mnuWindowTop->addSeparator();
    mnuWindowItem0 = mnuWindowTop->addAction(QStringLiteral("No window available"));
    mnuWindowItem0->setObjectName(QStringLiteral("mnuWindow0"));

    mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    QMenu* web = mnuHelp->addMenu(QStringLiteral("Web"));
    web->setObjectName(QStringLiteral("mnuWeb"));
    QAction* checkVersion = web->addAction(QStringLiteral("Check for a Newer Version..."));
    checkVersion->setObjectName(QStringLiteral("mnuCheckVersion"));
    connect(checkVersion, &QAction::triggered, this, [this, checkVersion] {
        reportBranch(QStringLiteral("frmFrame::mnuCheckVersion_Click"), m_error, [this, checkVersion] {
            frmInternetCheck::CheckForNewerVersion(this, m_homePageURL, checkVersion);
        });
    });
    QAction* homepage = web->addAction(QStringLiteral("Open Homepage"));
    homepage->setObjectName(QStringLiteral("mnuOpenHomepage"));
    connect(homepage, &QAction::triggered, this, [this] {
        reportBranch(QStringLiteral("frmFrame::mnuOpenHomepage_Click"), m_error,
                     [this] { modInternet::OpenURL(m_homePageURL); });
    });
    mnuHelp->addSeparator();
    QAction* info = mnuHelp->addAction(QStringLiteral("&Info..."));
    info->setObjectName(QStringLiteral("mnuInfo"));
    connect(info, &QAction::triggered, this, [this] {
        reportBranch(QStringLiteral("frmFrame::mnuInfo_Click"), m_error, [this] { frmInfo::ShowInformation(this); });
    });
    mnuHelp->addSeparator();
    QAction* about = mnuHelp->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] {
        reportBranch(QStringLiteral("frmFrame::mnuAbout_Click"), m_error, [this] { frmAbout::ShowAbout(this); });
    });

    mnuFolderBrowser = new QMenu(QStringLiteral("FolderBrowser"), this);
    mnuFolderBrowser->setObjectName(QStringLiteral("mnuFolderBrowser"));
    mnuRefreshFolder = mnuFolderBrowser->addAction(QStringLiteral("Refresh Folder"));
    mnuRefreshFolder->setObjectName(QStringLiteral("mnuRefreshFolder"));
    mnuFolderBrowser->addSeparator();
    mnuFolderBrowser->addAction(QStringLiteral("Cancel"))->setObjectName(QStringLiteral("mnuFolderBrowserCancel"));

    mnuFolderBrowserProperties = new QMenu(QStringLiteral("Folder Browser Properties"), this);
    mnuFolderBrowserProperties->setObjectName(QStringLiteral("mnuFolderBrowserProperties"));
    mnuSearchSubfolders = mnuFolderBrowserProperties->addAction(QStringLiteral("Search Subfolders"));
    mnuSearchSubfolders->setObjectName(QStringLiteral("mnuSearchSubfolders"));
    mnuCountFiles = mnuFolderBrowserProperties->addAction(QStringLiteral("Count Files"));
    mnuCountFiles->setObjectName(QStringLiteral("mnuCountFiles"));
    mnuShowSystemFolders = mnuFolderBrowserProperties->addAction(QStringLiteral("Show System Folders"));
    mnuShowSystemFolders->setObjectName(QStringLiteral("mnuShowSystemFolders"));
    for (QAction* item : {mnuSearchSubfolders, mnuCountFiles, mnuShowSystemFolders})
        item->setCheckable(true);
    QMenu* refresh = mnuFolderBrowserProperties->addMenu(QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("mnuRefresh"));
    mnuRefreshCurrent = refresh->addAction(QStringLiteral("Current Folder"));
    mnuRefreshCurrent->setObjectName(QStringLiteral("mnuRefreshCurrent"));
    mnuRefreshAll = refresh->addAction(QStringLiteral("All Folders"));
    mnuRefreshAll->setObjectName(QStringLiteral("mnuRefreshAll"));
    mnuFolderBrowserProperties->addSeparator();
    mnuFolderBrowserProperties->addAction(QStringLiteral("Cancel"))
        ->setObjectName(QStringLiteral("mnuPropertiesCancel"));
}

void frmFrame::showStatus(const QString& text)
{
    m_host->ShowStatusMessage(text, 1, 0);
}

void frmFrame::load()
{
    Form_Load();
}

void frmFrame::Form_Load()
{
    bool setUp = false;
    logAndReportBranch(QStringLiteral("frmFrame::Form_Load"), m_error, [this, &setUp] {
        showStatus(QStringLiteral("Loading Modules..."));
        auto* folderButton = tlbFolderPanel->findChild<QToolButton*>(QStringLiteral("Refresh"));
        folderButton->setIcon(ExplorerIcons::icon(QStringLiteral("Refresh")));
        tlbFolderPanel->findChild<QToolButton*>(QStringLiteral("Properties"))
            ->setIcon(ExplorerIcons::icon(QStringLiteral("Properties")));
        QPalette strip = picOpenHorizontalPanel->palette();
        strip.setColor(QPalette::Window, strip.color(QPalette::Button));
        picOpenHorizontalPanel->setPalette(strip);
        imgOpenHorizontalPanel->setPixmap(panelArrow(false));
        picHorizontalPanel->setPixmap(panelArrow(true));
        trvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
        trvFolders->setRootIsDecorated(true);
        trvFolders->setIndentation(19);
        setWindowTitle(QCoreApplication::applicationName());
        mnuHidePanel_Click();
        if (g_pFrameFunctions)
            g_pFrameFunctions->MainForm(m_host);
        if (g_pServiceManager)
            g_pServiceManager->RegisterServiceCaller(m_host);
        scrPanel->setSliderAppereance(0);
        m_splitter->setLeftControl(picLeftPanel);
        m_splitter->setRightControl(scrPanel);
        m_splitter->setSplitControl(picSplit);
        m_splitter->setSplitForm(m_client);
        setUp = true;
    });
    if (setUp) {
        // Settings that cannot be read must not cost the user the pages: the window goes on with the
        // defaults.
        LoadSettings();
        logAndReportBranch(QStringLiteral("frmFrame::Form_Load"), m_error, [this] {
            scrPanel->setBorderInnerVisible(false);
            scrPanel->setBorderVisible(true);
        });
    }

    QList<QWidget*> controls;
    for (const QPointer<QWidget>& page : m_pages)
        if (page)
            controls.append(page);
    // From here on a failure ends the start-up.
    m_host->setHomePage(m_homePageURL, m_homePageDescription);
    m_host->load(controls, m_savedKey);
    m_loaded = true;
    // The page area's borders are known once the window is shown; before that the show does it.
    if (isVisible())
        fitMinimumSize();
    Form_Resize();
    showStatus(AppVersion::LegalCopyright());
}

// Fills `stored` from the settings document in its reading order; a value that does not convert keeps its
// default and costs no other value, and is named to `read`.
void frmFrame::readSettings(XMLIniFile& document, SettingsRead& read, StoredSettings& stored) const
{
    const QString source = QStringLiteral("frmFrame::LoadSettings");
    // Position and size stay unset where the document has none: the first start leaves placing to the system.
    auto number = [&](const QString& section, const QString& key) -> std::optional<double> {
        bool failed = false;
        if (document.getSectionValue(section, key, QString(), &failed).isNull() || failed)
            return std::nullopt;
        return read.value(section, key, QString(), std::optional<double>(), [&](const QString& text) {
            return std::optional<double>(SettingText::toNumber(text, source));
        });
    };
    const auto text = [&](const QString& section, const QString& key, const QString& fallback) {
        return document.getSectionValue(section, key, fallback);
    };
    const auto boolean = [&](const QString& section, const QString& key, bool fallback) {
        return read.value(section, key, fallback ? QStringLiteral("True") : QStringLiteral("False"), fallback,
                          [&](const QString& value) { return SettingText::toBoolean(value, source); });
    };
    const auto integer = [&](const QString& section, const QString& key, auto fallback, const auto& convert) {
        return read.value(section, key, QString::number(fallback), fallback,
                          [&](const QString& value) { return convert(value, source); });
    };
    stored.width = number(QStringLiteral("Size"), QStringLiteral("Width"));
    stored.left = number(QStringLiteral("Pos"), QStringLiteral("Left"));
    stored.top = number(QStringLiteral("Pos"), QStringLiteral("Top"));
    stored.height = number(QStringLiteral("Size"), QStringLiteral("Height"));
    const QString browser = QStringLiteral("FolderBrowser");
    stored.filter = integer(browser, QStringLiteral("Filter"), int32_t(1), SettingText::toLong);
    stored.searchSubfolders = boolean(browser, QStringLiteral("SearchSubfolders"), false);
    stored.countFiles = boolean(browser, QStringLiteral("CountFiles"), true);
    stored.path = text(browser, QStringLiteral("Path"), QString());
    stored.sliderX = number(QStringLiteral("SliderPos"), QStringLiteral("X"));
    stored.leftPanelVisible = integer(QStringLiteral("Visibility"), QStringLiteral("LeftPanelVisible"), int16_t(1),
                                      SettingText::toInteger) == 1;
    stored.selectedItem = text(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem"), QString());
}

void frmFrame::LoadSettings()
{
    StoredSettings stored;
    logAndReportBranch(QStringLiteral("frmFrame::Form_Load"), m_error, [this, &stored] {
        XMLIniFile document;
        document.InitializeOrNew(SettingsFileName());
        // The values that load are used; the document is kept aside before the window writes its own.
        SettingsRead read(document, QStringLiteral("frmFrame::LoadSettings"));
        readSettings(document, read, stored);
        read.finish();
        // The home page is the implementer's setting: read with defaults, never written.
        m_homePageURL =
            document.getSectionValue(QStringLiteral("Web"), QStringLiteral("HomePageURL"), kDefaultHomePage);
        m_homePageDescription = document.getSectionValue(QStringLiteral("Web"), QStringLiteral("HomePageDescription"),
                                                         kDefaultHomePageText);
    });
    if (m_homePageURL.isEmpty()) {
        m_homePageURL = kDefaultHomePage;
        m_homePageDescription = kDefaultHomePageText;
    }
    logAndReportBranch(QStringLiteral("frmFrame::Form_Load"), m_error, [this, &stored] { applySettings(stored); });
}

void frmFrame::applySettings(const StoredSettings& stored)
{
    // Position and size are applied only when stored: the first start leaves placing to the system.
    if (stored.width || stored.height)
        resize(stored.width ? toPixels(*stored.width) : width(), stored.height ? toPixels(*stored.height) : height());
    if (stored.left || stored.top)
        move(stored.left ? toPixels(*stored.left) : x(), stored.top ? toPixels(*stored.top) : y());
    keepOnScreen();
    m_explorer->setFolderFilter(stored.filter);
    m_explorer->setSearchSubfolders(stored.searchSubfolders);
    m_explorer->setCountFiles(stored.countFiles);
    m_explorer->Create(trvFolders, stored.path, tmrDblClick);
    if (stored.sliderX)
        picSplit->move(toPixels(*stored.sliderX), picSplit->y());
    m_splitter->setChosenPosition(picSplit->x());
    ShowLeftPanel(stored.leftPanelVisible);
    m_savedKey = stored.selectedItem;
}

QString frmFrame::SettingsFileName() const
{
    return AppPaths::settingsFile(QStringLiteral("frmFrame"));
}

void frmFrame::SaveSettings(bool skipPosition)
{
    XMLIniFile document;
    document.InitializeOrNew(SettingsFileName());
    if (!skipPosition) {
        document.writeOrRaise(QStringLiteral("Pos"), QStringLiteral("Left"), toTwips(x()));
        document.writeOrRaise(QStringLiteral("Pos"), QStringLiteral("Top"), toTwips(y()));
        document.writeOrRaise(QStringLiteral("Size"), QStringLiteral("Width"), toTwips(width()));
        document.writeOrRaise(QStringLiteral("Size"), QStringLiteral("Height"), toTwips(height()));
        document.writeOrRaise(QStringLiteral("SliderPos"), QStringLiteral("X"), toTwips(picSplit->x()));
    }
    document.writeOrRaise(QStringLiteral("Visibility"), QStringLiteral("LeftPanelVisible"),
                          IsLeftPanelVisible() ? 1 : 0);
    document.writeOrRaise(QStringLiteral("ModulePanel"), QStringLiteral("SelectecItem"), m_host->SelectedFrameKey());
    // A folder name may hold characters no XML document can carry; such a path is not kept.
    QString path = m_explorer->Path();
    if (!XMLIniFile::canHold(path))
        path.clear();
    document.writeOrRaise(QStringLiteral("FolderBrowser"), QStringLiteral("Path"), path);
    document.writeOrRaise(QStringLiteral("FolderBrowser"), QStringLiteral("Filter"), m_explorer->FolderFilter());
    document.writeOrRaise(QStringLiteral("FolderBrowser"), QStringLiteral("SearchSubfolders"),
                          m_explorer->SearchSubfolders());
    document.writeOrRaise(QStringLiteral("FolderBrowser"), QStringLiteral("CountFiles"), m_explorer->CountFiles());
}

bool frmFrame::IsLeftPanelVisible() const
{
    return mnuHidePanel->property("Tag").toString() == QLatin1String("1");
}

void frmFrame::ShowLeftPanel(bool visible)
{
    mnuHidePanel->setProperty("Tag", visible ? QStringLiteral("0") : QStringLiteral("1"));
    mnuHidePanel_Click();
}

void frmFrame::mnuHidePanel_Click()
{
    if (mnuHidePanel->property("Tag").toString() != QLatin1String("1")) {
        if (m_leftPanelShownOnce) {
            picSplit->show();
            picLeftPanel->show();
            Form_Resize();
        }
        m_leftPanelShownOnce = true;
        mnuHidePanel->setProperty("Tag", QStringLiteral("1"));
        mnuHidePanel->setText(QStringLiteral("Hide Panel"));
        picOpenHorizontalPanel->hide();
        picHorizontalPanel->setToolTip(QStringLiteral("Hide Panel"));
    } else {
        picLeftPanel->hide();
        picSplit->hide();
        Form_Resize();
        mnuHidePanel->setProperty("Tag", QStringLiteral("0"));
        mnuHidePanel->setText(QStringLiteral("Show Panel"));
        picOpenHorizontalPanel->show();
        imgOpenHorizontalPanel->setToolTip(QStringLiteral("Show Panel"));
    }
}

void frmFrame::Form_Resize()
{
    // Before the first show the client has no size yet; the show's resize lays out.
    if (isMinimized() || !m_client || !isVisible())
        return;
    const int innerWidth = m_client->width();
    const int innerHeight = m_client->height();
    if (!picLeftPanel->isHidden()) {
        // A bar held in a drag counts as focused: the drag's own next move finds it past a limit, puts
        // it there and ends the drag.
        const bool barHeld = picSplit->hasFocus() || m_splitter->dragging();
        if (!barHeld) {
            // The clamp of a small window is undone as the window grows again.
            m_splitter->RestoreChosenPosition();
            m_splitter->CheckSpiltPosition();
        }
        picLeftPanel->setGeometry(picLeftPanel->x(), 0, qMax(0, picSplit->x() - picLeftPanel->x()), innerHeight);
        if (!barHeld)
            picSplit->move(picLeftPanel->x() + picLeftPanel->width(), 0);
        picSplit->resize(picSplit->width(), picLeftPanel->height());
    }
    picSplit->update();
    const int pageLeft = picLeftPanel->isHidden() ? picSplit->width() : picSplit->x() + picSplit->width();
    scrPanel->setGeometry(pageLeft, 0, qMax(0, innerWidth - pageLeft), innerHeight);
    if (m_loaded) {
        try {
            m_host->ResizeActiveFrame();
        } catch (...) {
            // Layout failures are skipped.
            basUtilities::LogUnhandled(QStringLiteral("frmFrame::Form_Resize"));
        }
    }
    picHorizontalPanel->move(0, (picSplit->height() - picHorizontalPanel->height()) / 2);
    picOpenHorizontalPanel->setGeometry(0, picSplit->y(), picSplit->width(),
                                        picSplit->isHidden() ? innerHeight : picSplit->height());
    imgOpenHorizontalPanel->move(0, (picOpenHorizontalPanel->height() - imgOpenHorizontalPanel->height()) / 2);
}

void frmFrame::keepOnScreen()
{
    // The native window's own frame, read anew each time: the widget's copy changes only with a move or
    // resize, and a window manager may frame the window in place.
    QWindow* native = windowHandle();
    const auto outerNow = [&] { return native ? native->frameGeometry() : frameGeometry(); };
    // A place kept from a larger screen comes back whole on this one: on the screen under the window, or
    // under its corner, or the primary one when no screen is there.
    QScreen* screen = QGuiApplication::screenAt(outerNow().center());
    if (!screen)
        screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The smallest size the pages ask for, which the layout has not yet given the window.
    if (layout())
        layout()->activate();
    // The window system's frame, once there is one, stands around the size.
    const QSize frame = outerNow().size() - size();
    const QSize fit = size().boundedTo(room.size() - frame).expandedTo(minimumSize());
    if (fit != size())
        resize(fit);
    const QRect outer = outerNow();
    // A window larger than the screen even at its smallest keeps its top-left corner on it.
    const int left = qMax(room.left(), qMin(outer.left(), room.right() + 1 - outer.width()));
    const int top = qMax(room.top(), qMin(outer.top(), room.bottom() + 1 - outer.height()));
    if (left == outer.left() && top == outer.top())
        return;
    if (native)
        native->setFramePosition(QPoint(left, top));
    else
        move(left, top);
}

void frmFrame::fitMinimumSize()
{
    // Room for the largest resizable page beside the left panel at its design width, as far as the smallest
    // screen allows: a page that does not fit the page area then scrolls in it.
    QSize page(0, 0);
    for (const FrameItem& item : m_host->frames()) {
        QWidget* control = item.Frame();
        IFrame* frame = item.page();
        if (control && frame && frame->SupportsResize())
            page = page.expandedTo(control->minimumSize());
    }
    if (page.isEmpty())
        return;
    // The area's own border, without the scroll bars a page too large for it has now.
    const int bars = scrPanel->SliderAppereance();
    if (bars != 0)
        scrPanel->setSliderAppereance(0);
    const int borderWidth = qMax(0, scrPanel->width() - toPixels(scrPanel->ScaleWidth()));
    const int borderHeight = qMax(0, scrPanel->height() - toPixels(scrPanel->ScaleHeight()));
    if (bars != 0)
        scrPanel->setSliderAppereance(bars);
    const QSize wanted(toPixels(kDesignSplitterLeft) + picSplit->width() + borderWidth + page.width(),
                       borderHeight + page.height());
    // The menu and the status bar stand around the client.
    const QSize around = size() - m_client->size();
    m_client->setMinimumSize(wanted.boundedTo(kSmallestScreen - around));
}

void frmFrame::layoutLeftPanel()
{
    const bool folderHidden = trvFolders->isHidden();
    const bool moduleHidden = trvApplications->isHidden();
    const bool both = folderHidden == moduleHidden;
    auto* folderButton = tlbFolderPanel->findChild<QToolButton*>(QStringLiteral("tlbFolderPanelButton1"));
    auto* moduleButton = tlbModulePanel->findChild<QToolButton*>(QStringLiteral("tlbModulePanelButton1"));
    const auto setButton = [](QToolButton* button, bool collapsed) {
        button->setIcon(ExplorerIcons::icon(collapsed ? QStringLiteral("Ascending") : QStringLiteral("Descending")));
        button->setToolTip(collapsed ? QStringLiteral("Show this panel") : QStringLiteral("Hide this panel"));
        button->setProperty("ImageKey", collapsed ? QStringLiteral("Ascending") : QStringLiteral("Descending"));
    };
    const bool folderCollapsed = folderHidden && !both;
    setButton(folderButton, folderCollapsed);
    setButton(moduleButton, moduleHidden && !both && !folderCollapsed);
    // The panel's layout gives hidden trees no room: a hidden folder tree leaves its header at the
    // bottom, a hidden module tree lifts the folder header right under its own.
}

void frmFrame::ToggleFolderPanel()
{
    toggleTree(trvFolders, trvApplications, m_togglingFolder);
}

void frmFrame::ToggleModulePanel()
{
    toggleTree(trvApplications, trvFolders, m_togglingModule);
}

void frmFrame::toggleTree(QWidget* tree, QWidget* other, bool& running)
{
    if (running)
        return;
    running = true;
    tree->setVisible(tree->isHidden());
    // One tree always stays shown.
    if (tree->isHidden())
        other->setVisible(true);
    layoutLeftPanel();
    running = false;
}

void frmFrame::setPaneFocus(int pane)
{
    m_focusPane = pane;
    const Qt::FocusPolicy policy = pane == 0 ? Qt::ClickFocus : Qt::StrongFocus;
    trvApplications->setFocusPolicy(policy);
    trvFolders->setFocusPolicy(policy);
}

void frmFrame::ToggleFocus()
{
    try {
        if (m_focusPane == 0) {
            // A hidden tree would take the keys unseen (End would pick its last folder): go to the
            // other tree when only the remembered one is collapsed, nowhere when the panel is hidden.
            int pane = m_rememberedPane;
            const auto treeOf = [this](int which) {
                return which == 1 ? static_cast<QTreeWidget*>(trvApplications) : trvFolders;
            };
            if (!treeOf(pane)->isVisible())
                pane = pane == 1 ? 2 : 1;
            QTreeWidget* tree = treeOf(pane);
            if (!tree->isVisible())
                return;
            tree->setFocus(Qt::ShortcutFocusReason);
            setPaneFocus(pane);
            return;
        }
        m_rememberedPane = m_focusPane;
        m_host->FocusSelectedFrame();
    } catch (...) {
        // A failing focus key shows the user nothing.
        basUtilities::LogUnhandled(QStringLiteral("frmFrame::ToggleFocus"));
    }
}

void frmFrame::showFolderProperties()
{
    reportBranch(QStringLiteral("frmFrame::tlbFolderPanel_ButtonClick"), m_error, [this] {
        mnuShowSystemFolders->setChecked(m_explorer->FolderFilter() == 0);
        mnuSearchSubfolders->setChecked(m_explorer->SearchSubfolders());
        mnuCountFiles->setChecked(m_explorer->CountFiles());
        QAction* chosen = windowPrompt().popupMenu(*mnuFolderBrowserProperties, QCursor::pos());
        if (chosen == mnuSearchSubfolders) {
            m_explorer->setSearchSubfolders(!m_explorer->SearchSubfolders());
        } else if (chosen == mnuCountFiles) {
            m_explorer->setCountFiles(!m_explorer->CountFiles());
        } else if (chosen == mnuShowSystemFolders) {
            m_explorer->setFolderFilter(m_explorer->FolderFilter() == 0 ? 1 : 0);
        } else if (chosen == mnuRefreshCurrent) {
            m_explorer->refreshSelectedFolder();
        } else if (chosen == mnuRefreshAll) {
            m_explorer->reloadDrives();
        }
    });
}

void frmFrame::folderTreeMenu()
{
    reportBranch(QStringLiteral("frmFrame::trvFolders_MouseUp"), m_error, [this] {
        if (windowPrompt().popupMenu(*mnuFolderBrowser, QCursor::pos()) == mnuRefreshFolder)
            m_explorer->refreshSelectedFolder();
    });
}

void frmFrame::activateFromOutside()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool frmFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Events arrive while the controls are still being built.
    if (!m_host)
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (m_framePending && watched == windowHandle()) {
        if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
            fitOnceFramed();
        return QMainWindow::eventFilter(watched, event);
    }
    // Where no frame comes (no window manager, an undecorated one), the user's first press or key ends the
    // wait: a frame that comes later must not move a window the user has taken in hand.
    if (m_framePending && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
        endFrameWait();
    if (type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only events for this window's widgets; the application filter sees every key once per receiver.
        auto* target = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier && target &&
            target->window() == this && !key->isAutoRepeat() && target == QApplication::focusWidget()) {
            ToggleFocus();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == m_client && type == QEvent::Resize) {
        Form_Resize();
    } else if ((watched == trvApplications || watched == trvFolders) && type == QEvent::FocusIn) {
        setPaneFocus(watched == trvApplications ? 1 : 2);
    } else if ((watched == trvApplications || watched == trvFolders) && type == QEvent::FocusOut) {
        setPaneFocus(0);
    } else if (watched == picHorizontalPanel && type == QEvent::MouseButtonPress) {
        logAndReportBranch(QStringLiteral("frmFrame::picHorizontalPanel_Click"), m_error, [this] {
            mnuHidePanel->setProperty("Tag", QStringLiteral("1"));
            mnuHidePanel_Click();
        });
        return true;
    } else if (watched == imgOpenHorizontalPanel && type == QEvent::MouseButtonPress) {
        logAndReportBranch(QStringLiteral("frmFrame::imgOpenHorizontalPanel_Click"), m_error, [this] {
            mnuHidePanel->setProperty("Tag", QStringLiteral("0"));
            mnuHidePanel_Click();
        });
        return true;
    } else if (type == QEvent::MouseButtonPress &&
               (watched->objectName() == QLatin1String("lblModulePanel") || watched == tlbModulePanel)) {
        ToggleModulePanel();
        return true;
    } else if (type == QEvent::MouseButtonPress &&
               (watched->objectName() == QLatin1String("lblFolderPanel") || watched == tlbFolderPanel)) {
        ToggleFolderPanel();
        return true;
    } else if (watched == trvFolders->viewport() && type == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        folderTreeMenu();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmFrame::setVisible(bool visible)
{
    EventPump::Hold hold;
    QMainWindow::setVisible(visible);
}

void frmFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Resize();
    if (m_loaded)
        fitMinimumSize();
    // The smallest size the pages need may have grown the window past the screen.
    if (!m_shownOnce) {
        m_shownOnce = true;
        keepOnScreen();
        // A window manager adds its frame only once the window is shown; the window is fitted again then.
        // The application's filter (this window's) sees the native window's events.
        m_framePending = windowHandle() != nullptr;
        // The frame may come with no event of the native window at all (the window manager reparents it in
        // place), so it is also looked for a while after the show.
        if (m_framePending) {
            m_frameChecks = 0;
            m_frameWait->start();
        }
    }
}

void frmFrame::endFrameWait()
{
    m_framePending = false;
    m_frameWait->stop();
}

void frmFrame::fitOnceFramed()
{
    // Frame margins read while the window manager is still reparenting can be nonsense (a 1x1 frame).
    QWindow* native = windowHandle();
    const QRect outer = native ? native->frameGeometry() : frameGeometry();
    const QRect inner = native ? native->geometry() : geometry();
    if (outer == inner || !outer.contains(inner))
        return;
    endFrameWait();
    // At once: a size the user gives the window later is the user's.
    logAndReturn(QStringLiteral("frmFrame::keepOnScreen"), m_error, [this] { keepOnScreen(); });
}

void frmFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeAccepted) {
        event->accept();
        return;
    }
    // A running version check must not report into a closing window.
    frmInternetCheck::CancelRunning();
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    m_closeAccepted = true;
    unload();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

bool frmFrame::QueryUnload()
{
    logAndReportBranch(QStringLiteral("frmFrame::Form_QueryUnload"), m_error,
                       [this] { showStatus(QStringLiteral("Exiting...please wait")); });
    for (FrameItem& item : m_host->frames()) {
        ICancelActivity* activity = nullptr;
        try {
            activity = item.Frame() ? qobject_cast<ICancelActivity*>(item.Frame()) : nullptr;
            if (!activity)
                continue;
            activity->Cancel();
        } catch (...) {
            // From the module loop on, a failing step is skipped.
            basUtilities::LogUnhandled(QStringLiteral("frmFrame::QueryUnload"));
        }
        bool busy = false;
        try {
            busy = activity->Busy();
        } catch (...) {
            basUtilities::LogUnhandled(QStringLiteral("frmFrame::QueryUnload"));
        }
        if (!busy)
            continue;
        // Nobody to ask: neither answer loses nothing, so the close waits for the cancel to go through.
        if (m_leavingUnattended)
            return false;
        PromptRequest question;
        question.text = kBusyQuestion;
        question.title = QCoreApplication::applicationName();
        question.icon = PromptTypes::Icon::Exclamation;
        question.buttons = PromptTypes::Buttons::YesNo;
        question.defaultAnswer = PromptTypes::Answer::No;
        if (prompt().ask(this, question) != PromptTypes::Answer::Yes)
            return false;
        modMain::endProgramNow();
    }
    try {
        m_host->setBatchBackgroundProcessing(false);
    } catch (...) {
        basUtilities::LogUnhandled(QStringLiteral("frmFrame::QueryUnload"));
    }
    return true;
}

void frmFrame::leaveUnattended()
{
    // A second signal finds the tries of the first one under way.
    if (m_leavingUnattended)
        return;
    m_leavingUnattended = true;
    setUnattended(true);
    tryToLeave();
}

void frmFrame::tryToLeave()
{
    // A version check waiting for its page ends at once, as when the window closes, and shows no answer.
    frmInternetCheck::CancelRunning();
    // A dialog or menu runs a loop of its own; closed, it gives its cancel answer, and the window closes
    // once that loop has returned to the program's own.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Every window that waits for a user at once, the ones under the top one too.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isModal())
            window->close();
    }
    if (QThread::currentThread()->loopLevel() > 1 || !close())
        QTimer::singleShot(kLeaveRetryMs, this, &frmFrame::tryToLeave);
}

void frmFrame::unload()
{
    // The window and every page write their documents now: those not written are told in one message.
    const SettingsWriteReport notWritten;
    logAndReportBranch(QStringLiteral("frmFrame::Form_Unload"), m_error, [this] {
        const bool keepPlace = m_appInfo && m_appInfo->SaveMainWindowPos();
        SaveSettings(!keepPlace);
    });
    m_host->terminatePages();
    notWritten.tell(this);
}
