#include "HostFixture.h"

#include <QCoreApplication>

HostFixture::HostFixture()
{
    window.resize(900, 500);
    auto* layout = new QVBoxLayout(&window);
    // Each widget gets the window as its parent, which deletes it, so the fixture's pointers need
    // no cleanup of their own.
    moduleTree = new KeyedTree(&window);
    moduleTree->setObjectName(QStringLiteral("trvApplications"));
    folderTree = new QTreeWidget(&window);
    folderTree->setObjectName(QStringLiteral("trvFolders"));
    pageArea = new GlidepaneLib::Glidepane(&window);
    pageArea->setObjectName(QStringLiteral("scrPanel"));
    pageArea->setMinimumSize(644, 383);
    rightPanel = new QWidget(&window);
    rightPanel->setObjectName(QStringLiteral("picRightPanel"));
    statusBar = new QStatusBar(&window);
    statusBar->setObjectName(QStringLiteral("stbMain"));
    layout->addWidget(moduleTree);
    layout->addWidget(folderTree);
    // The stretch factor of 1 gives the page area the spare height, while the other rows have
    // none.
    layout->addWidget(pageArea, 1);
    layout->addWidget(statusBar);

    windowMenu = new QMenu(QStringLiteral("&Window"), &window);
    windowMenu->addAction(QStringLiteral("Panel"));
    windowMenu->addSeparator();
    noWindowItem = windowMenu->addAction(QStringLiteral("No window available"));
    serviceMenu = new QMenu(QStringLiteral("&Services"), &window);
    noServiceItem = serviceMenu->addAction(QStringLiteral("No service available"));
}

HostFixture::~HostFixture()
{
    // A test may never have called makeHost, hence the check. Pages are terminated while the host
    // still exists, and the host goes before the fixture's members are destroyed, since it was
    // given pointers to the services, the explorer and the widgets.
    if (host)
        host->terminatePages();
    host.reset();
}

void HostFixture::makeHost()
{
    ModuleHostParts parts;
    parts.moduleTree = moduleTree;
    parts.folderTree = folderTree;
    parts.pageArea = pageArea;
    parts.rightPanel = rightPanel;
    parts.statusBar = statusBar;
    parts.windowMenu = windowMenu;
    parts.noWindowItem = noWindowItem;
    parts.serviceMenu = serviceMenu;
    parts.noServiceItem = noServiceItem;
    parts.serviceManager = &services;
    parts.explorer = &explorer;
    host = std::make_unique<ModuleHost>(parts);
    host->setHomePage(QStringLiteral("https://example.org"), QStringLiteral("Example home"));
    window.show();
    // Showing a window queues events; handling them here lets tests start from a window that has
    // been shown and laid out.
    QCoreApplication::processEvents();
}

void HostFixture::addShippedPages()
{
    playlistEditor = addPage<TestPage>(QStringLiteral("ucPlaylistEditor"), QStringLiteral("ucPlaylistEditor"),
                                       QStringLiteral("Playlist Editor"), QStringLiteral("1.0.2"));
    player = addPage<TestPage>(QStringLiteral("ucPlayer"), QStringLiteral("ucPlayer"), QStringLiteral("Player"),
                               QStringLiteral("1.1.8"));
    // The first two names differ for this page, for lucCDMastering and for Batch, so mixing up the
    // two names shows in a test.
    collector = addPage<TestPage>(QStringLiteral("aucMP3Collector"), QStringLiteral("ucMP3Collector"),
                                  QStringLiteral("MP3 Collector"), QStringLiteral("0.1.0"));
    formatEditor = addPage<TestPage>(QStringLiteral("ucFormatEditor"), QStringLiteral("ucFormatEditor"),
                                     QStringLiteral("Format Editor"), QStringLiteral("1.0.1"));
    cdMastering = addPage<TestPage>(QStringLiteral("lucCDMastering"), QStringLiteral("ucCDMastering"),
                                    QStringLiteral("CD Mastering"), QStringLiteral("0.1.0"));
    batch = addPage<BatchPage>(QStringLiteral("Batch"), QStringLiteral("ucBatch"), QStringLiteral("Batch Processing"),
                               QStringLiteral("0.6.2"));
    tagEditor = addPage<CancelPage>(QStringLiteral("ucTagEditor"), QStringLiteral("ucTagEditor"),
                                    QStringLiteral("ID3v1x Tag Editor"), QStringLiteral("V2.0.0"));
    appInfo = addPage<InfoPage>(QStringLiteral("ucAppInfo"), QStringLiteral("ucAppInfo"), QStringLiteral("About Frame"),
                                QStringLiteral("1.0.1"));
    appInfo->nodeText = QStringLiteral("Tunewright");
    // A bare QWidget without any page class, put straight into controls rather than through
    // addPage, stands for a control that is not a page.
    plain = new QWidget(&window);
    plain->setObjectName(QStringLiteral("ucPlain"));
    controls.append(plain);
}

// Lists the visible entries from noWindowItem onwards, with a separator as "-". The leading Panel
// entry and its separator are left out.
QStringList HostFixture::windowMenuCaptions() const
{
    QStringList captions;
    bool inRun = false;
    for (QAction* action : windowMenu->actions()) {
        // The run starts at noWindowItem even when that item is hidden: it is then skipped itself,
        // but the entries after it still count.
        inRun = inRun || action == noWindowItem;
        if (inRun && action->isVisible())
            captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return captions;
}

// Returns the first column of the direct children in tree order; deeper levels are not visited,
// hidden nodes are included, and parent must not be null.
QStringList HostFixture::nodeTexts(QTreeWidgetItem* parent) const
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts.append(parent->child(i)->text(0));
    return texts;
}
