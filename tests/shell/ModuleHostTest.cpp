/*
 * Runs the module host against test pages in real widgets and checks what users and pages would
 * notice. Most tests follow one path: pages are added, makeHost builds the host, and load
 * registers the pages, builds the tree and the window menu and shows one page. After that a test
 * emits page signals or calls the host, then looks at the status panels, at which page is hidden
 * and at the call counts the pages keep.
 */
#include "HostFixture.h"
#include "ShellTestSupport.h"
#include "core/Twips.h"
#include "shell/FrameFunctions.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QSignalSpy>

namespace {
// Frames counts from 1, hence the loop bounds.
QStringList frameKeys(Frames& frames)
{
    QStringList keys;
    for (int i = 1; i <= frames.Count(); ++i)
        keys.append(frames.KeyAt(i));
    return keys;
}

// The shipped pages that get registered, in control order. Controls named auc, luc or Batch are
// left out by name, and ucPlain because it lacks the contract.
const QStringList ShippedKeys = {QStringLiteral("ucPlaylistEditor"), QStringLiteral("ucPlayer"),
                                 QStringLiteral("ucFormatEditor"), QStringLiteral("ucTagEditor"),
                                 QStringLiteral("ucAppInfo")};
} // namespace

// Pages that fail on purpose write the error log: it goes to a temporary folder, not beside the test.
class ModuleHostTest : public HostFixture {
protected:
    ProgramFolder folder;
};

// Closing the main window destroys the module tree while the host still filters its viewport's events;
// the sanitizer build shows any touch of the half-destroyed tree.
TEST_F(ModuleHostTest, ModuleTreeDestroyedWhileTheHostFiltersItIsNotTouched)
{
    addShippedPages();
    makeHost();
    // Deletes the tree directly while the host is alive, the same order as when the window closes.
    // The pointer is cleared so that nothing in the fixture uses it afterwards.
    delete moduleTree;
    moduleTree = nullptr;
    // Shows that the host still works without its tree.
    host->ShowStatusMessage(QStringLiteral("Exiting...please wait"), 1, 0);
    EXPECT_EQ(panel1()->text(), QStringLiteral("Exiting...please wait"));
}

TEST_F(ModuleHostTest, RegistersControlsNamedUcThatImplementTheContract)
{
    addShippedPages();
    // A second control answering a key already held: no second registration, but still the explorer.
    auto* twin = addPage<CancelPage>(QStringLiteral("ucTagEditorTwin"), QStringLiteral("ucTagEditor"),
                                     QStringLiteral("Twin"), QStringLiteral("9"));
    makeHost();
    host->load(controls, QString());

    EXPECT_EQ(frameKeys(host->frames()), ShippedKeys);
    for (TestPage* page :
         {playlistEditor, player, formatEditor, static_cast<TestPage*>(tagEditor), static_cast<TestPage*>(appInfo)})
        EXPECT_EQ(page->initializeCalls, 1) << page->objectName().toStdString();
    for (TestPage* page : {collector, cdMastering, static_cast<TestPage*>(batch), static_cast<TestPage*>(twin)}) {
        EXPECT_EQ(page->initializeCalls, 0) << page->objectName().toStdString();
        // The twin is exempt because a node with its key does exist; it belongs to the real tag
        // editor.
        EXPECT_EQ(moduleTree->node(page->Key()) != nullptr && page != twin, false);
    }
    EXPECT_EQ(moduleTree->node(QStringLiteral("ucBatch")), nullptr);
    EXPECT_EQ(moduleTree->node(QStringLiteral("ucMP3Collector")), nullptr);
    EXPECT_EQ(moduleTree->node(QStringLiteral("ucCDMastering")), nullptr);
    EXPECT_EQ(tagEditor->createCalls, 1);
    EXPECT_EQ(tagEditor->explorer, &explorer);
    EXPECT_EQ(twin->createCalls, 1);
    // Initialize has to come before Create, which hands over the explorer. The log shared by the
    // pages shows the order.
    EXPECT_LT(log.indexOf(QStringLiteral("ucTagEditor.Initialize")), log.indexOf(QStringLiteral("ucTagEditor.Create")));
    // Batch is not registered, yet it is still told about background processing.
    EXPECT_TRUE(batch->backgroundProcessing);
    EXPECT_EQ(moduleTree->allNodes().size(), 5);
}

TEST_F(ModuleHostTest, BuildsTheTreeUnderTheInformationPageAndShowsIt)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());

    // The information page comes late in the control order but ends up as the single root, with
    // the other pages below it in their own order.
    ASSERT_EQ(moduleTree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = moduleTree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Tunewright"));
    EXPECT_EQ(nodeTexts(root), (QStringList{QStringLiteral("Playlist Editor"), QStringLiteral("Player"),
                                            QStringLiteral("Format Editor"), QStringLiteral("ID3v1x Tag Editor")}));
    EXPECT_EQ(moduleTree->currentItem(), root);
    // With an empty saved key, load falls back to the information page.
    EXPECT_EQ(host->SelectedFrameKey(), QStringLiteral("ucAppInfo"));
    EXPECT_FALSE(appInfo->isHidden());
    EXPECT_TRUE(player->isHidden());
    // Loading moves a page from the window it was created in to the right panel.
    EXPECT_EQ(appInfo->parentWidget(), rightPanel);
    EXPECT_EQ(appInfo->baseNode, root);
    EXPECT_EQ(player->treeView, moduleTree);
    EXPECT_FALSE(moduleTree->imageList().icon(QStringLiteral("ucPlayer")).isNull());

    // One line for each registered page, title and version, including the information page itself.
    EXPECT_EQ(appInfo->lines,
              (QStringList{QStringLiteral("Playlist Editor: 1.0.2"), QStringLiteral("Player: 1.1.8"),
                           QStringLiteral("Format Editor: 1.0.1"), QStringLiteral("ID3v1x Tag Editor: V2.0.0"),
                           QStringLiteral("About Frame: 1.0.1")}));
    EXPECT_EQ(appInfo->url, QStringLiteral("https://example.org"));
    EXPECT_EQ(appInfo->description, QStringLiteral("Example home"));

    // The information page is set apart at the end behind a separator, and the placeholder item is
    // hidden once there are pages to list.
    EXPECT_EQ(windowMenuCaptions(),
              (QStringList{QStringLiteral("Playlist Editor"), QStringLiteral("Player"), QStringLiteral("Format Editor"),
                           QStringLiteral("ID3v1x Tag Editor"), QStringLiteral("-"), QStringLiteral("About Frame")}));
    EXPECT_FALSE(noWindowItem->isVisible());
}

TEST_F(ModuleHostTest, SavedPageIsShownAndAnUnknownOneLeavesAllHidden)
{
    addShippedPages();
    makeHost();
    host->load(controls, QStringLiteral("ucTagEditor"));
    EXPECT_FALSE(tagEditor->isHidden());
    EXPECT_TRUE(appInfo->isHidden());
    EXPECT_EQ(host->SelectedFrameKey(), QStringLiteral("ucTagEditor"));

    // An unknown key hides the page shown so far but leaves the selected key at the last valid
    // page.
    host->ShowAndSelectFrame(QStringLiteral("ucNoSuchPage"));
    for (QWidget* page :
         {static_cast<QWidget*>(playlistEditor), static_cast<QWidget*>(player), static_cast<QWidget*>(formatEditor),
          static_cast<QWidget*>(tagEditor), static_cast<QWidget*>(appInfo)})
        EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(host->SelectedFrameKey(), QStringLiteral("ucTagEditor"));
}

TEST_F(ModuleHostTest, FailingPagesDoNotStopRegistrationButAFailingNodeWriteEndsTheLoad)
{
    auto* failing = addPage<TestPage>(QStringLiteral("ucFailing"), QStringLiteral("ucFailing"),
                                      QStringLiteral("Failing"), QStringLiteral("1"));
    // An error from Initialize is swallowed: the page keeps its frame, its tree node and its
    // version line, and the pages after it are registered as usual.
    failing->initializeThrows = true;
    auto* info = addPage<InfoPage>(QStringLiteral("ucAppInfo"), QStringLiteral("ucAppInfo"),
                                   QStringLiteral("About Frame"), QStringLiteral("1.0.1"));
    makeHost();
    EXPECT_NO_THROW(host->load(controls, QString()));
    EXPECT_EQ(frameKeys(host->frames()), (QStringList{QStringLiteral("ucFailing"), QStringLiteral("ucAppInfo")}));
    EXPECT_EQ(info->lines.size(), 2);
    EXPECT_EQ(moduleTree->allNodes().size(), 2);

    // Clears the ground for a second host. The old host goes first, while its pages and tree still
    // exist; then the pages, and then the list that would otherwise hold dangling pointers. The
    // image list has its own unique keys, so it is replaced along with the nodes.
    host.reset();
    for (QWidget* control : controls)
        delete control;
    controls.clear();
    moduleTree->clear();
    moduleTree->imageList() = ImageList();
    auto* broken = addPage<TestPage>(QStringLiteral("ucBroken"), QStringLiteral("ucBroken"), QStringLiteral("Broken"),
                                     QStringLiteral("1"));
    // Unlike a failing Initialize, an error while the page is given its base node is passed on to
    // the caller of load.
    broken->setBaseNodeThrows = true;
    makeHost();
    EXPECT_THROW(host->load(controls, QString()), AppError);
}

// A page whose Initialize fails is registered all the same; the failure must leave a line in the log.
TEST_F(ModuleHostTest, FailingPageNotificationWritesTheErrorLog)
{
    auto* failing = addPage<TestPage>(QStringLiteral("ucFailing"), QStringLiteral("ucFailing"),
                                      QStringLiteral("Failing"), QStringLiteral("1"));
    failing->initializeThrows = true;
    makeHost();
    host->load(controls, QString());

    // Log lines end in CR LF, so the empty piece after the last one is skipped before counting.
    const QStringList lines = errorLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << errorLogText().toStdString();
    // Only the end of the line is compared: error number, place and an empty description. What
    // precedes it is left open.
    EXPECT_TRUE(lines[0].endsWith(QString::number(ErrorNumbers::NotImplemented) +
                                  QStringLiteral(", ModuleHost::registerControls,  - ")))
        << lines[0].toStdString();
}

TEST_F(ModuleHostTest, ShowFrameSizesResizablePagesAndScrollsTheOthers)
{
    addShippedPages();
    // A page that cannot be resized must keep its own 1000 by 700 pixels, so the area around it
    // has to scroll.
    formatEditor->supportsResize = false;
    formatEditor->resize(1000, 700);
    makeHost();
    host->load(controls, QString());

    ASSERT_TRUE(host->ShowFrame(QStringLiteral("ucPlayer")));
    EXPECT_EQ(pageArea->SliderAppereance(), 0);
    // Without this, two zero sizes would also satisfy the comparison that follows.
    EXPECT_GT(pageArea->ScaleWidth(), 0);
    // The page area measures in twips while widgets use pixels, so the expected size is converted.
    EXPECT_EQ(player->size(), QSize(Twips::toPixels(pageArea->ScaleWidth()), Twips::toPixels(pageArea->ScaleHeight())));
    EXPECT_FALSE(player->isHidden());
    EXPECT_TRUE(appInfo->isHidden());

    ASSERT_TRUE(host->ShowFrame(QStringLiteral("ucFormatEditor")));
    EXPECT_EQ(pageArea->SliderAppereance(), 3);
    EXPECT_EQ(formatEditor->size(), QSize(1000, 700));
    // The panel takes the size of the page, which gives the page area something to scroll.
    EXPECT_EQ(rightPanel->size(), QSize(1000, 700));
    EXPECT_TRUE(player->isHidden());

    // A failed call is not without effect: the page on show is hidden all the same.
    EXPECT_FALSE(host->ShowFrame(QStringLiteral("ucNoSuchPage")));
    EXPECT_TRUE(formatEditor->isHidden());
}

TEST_F(ModuleHostTest, StatusPanelsShowSeveritiesAndClearAfterTheDisplayTime)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());
    // Attached after load, so messages sent while loading are not counted.
    QSignalSpy startup(host.get(), &ModuleHost::ShowStartupMessage);

    // Severities 1 to 4 have an icon; 0 and values outside the range, such as 5 and -1, leave it
    // empty.
    const struct {
        int severity;
        const char* icon;
    } severities[] = {
        {1, "Information"}, {2, "Exclamation"}, {3, "Question"}, {4, "Critical"}, {0, ""}, {5, ""}, {-1, ""}};
    for (const auto& row : severities) {
        host->ShowStatusMessage(QStringLiteral("text"), 1, row.severity);
        EXPECT_EQ(panel1Icon(), QLatin1String(row.icon)) << row.severity;
    }
    EXPECT_TRUE(messageTimer()->isActive());
    EXPECT_EQ(messageTimer()->interval(), 8000);

    // Stopped by hand so that a running timer can only come from the next message.
    messageTimer()->stop();
    host->ShowStatusMessage(QStringLiteral("   "), 1, 2);
    EXPECT_EQ(panel1()->text(), QStringLiteral("   "));
    EXPECT_FALSE(messageTimer()->isActive()) << "a blank text does not restart the countdown";

    host->ShowStatusMessage(QStringLiteral("n"), 2, 0);
    EXPECT_EQ(panel2()->text(), QStringLiteral("n"));
    EXPECT_TRUE(messageTimer()->isActive()) << "a counter restarts the countdown too";
    // Seven severity rows and the blank text make 8; the counter in panel 2 adds none.
    EXPECT_EQ(startup.size(), 8) << "panel 1 texts only, blanks included";

    host->ShowStatusMessage(QStringLiteral("clear me"), 1, 4);
    // The message after this one starts the countdown with the new time.
    host->setMessageDisplayTime(20);
    host->ShowStatusMessage(QStringLiteral("soon gone"), 1, 4);
    // Attached in time although the interval is only 20 ms, because the timeout is delivered only
    // once wait runs the event loop.
    QSignalSpy fired(messageTimer(), &QTimer::timeout);
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_EQ(panel1()->text(), QString());
    EXPECT_EQ(panel1Icon(), QString());
    EXPECT_FALSE(messageTimer()->isActive());
    EXPECT_EQ(panel2()->text(), QStringLiteral("n")) << "panel 2 is never cleared by the timer";
}

TEST_F(ModuleHostTest, StatusTextWithMarkupIsShownAsPlainText)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());
    // File names and tags may look like HTML. A label left to detect the format itself would
    // render this one, so both panels must be set to plain text.
    const QString name = QStringLiteral("<img src=\"x.png\"><b>Track</b>.mp3");
    emit tagEditor->ShowMessage(name, 1);
    emit tagEditor->ShowCounter(name);
    EXPECT_EQ(panel1()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel1()->text(), name);
    EXPECT_EQ(panel2()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel2()->text(), name);
}

TEST_F(ModuleHostTest, PageEventsAreBoundBySignatureForRegisteredPagesOnly)
{
    // Added ahead of the shipped pages, so it claims the key first and the shipped format editor
    // becomes the unregistered duplicate.
    auto* format = new PlainMessagePage(QStringLiteral("ucFormatEditor"));
    format->setObjectName(QStringLiteral("ucFormatEditor"));
    format->setParent(&window);
    controls.append(format);
    addShippedPages();
    makeHost();
    host->load(controls, QString());
    QSignalSpy exits(host.get(), &ModuleHost::exitRequested);
    QSignalSpy saves(host.get(), &ModuleHost::saveSettingsRequested);

    emit player->ShowMessage(QStringLiteral("Player: Initializing..."), 1);
    EXPECT_EQ(panel1()->text(), QStringLiteral("Player: Initializing..."));
    EXPECT_EQ(panel1Icon(), QStringLiteral("Information"));
    emit format->ShowMessage(QStringLiteral("Format Editor: Initializing..."));
    EXPECT_EQ(panel1()->text(), QStringLiteral("Format Editor: Initializing..."));
    // This page's signal carries only a text, and the missing severity removes the icon left by
    // the player's message.
    EXPECT_EQ(panel1Icon(), QString());
    emit playlistEditor->ShowCounter(QStringLiteral("12 entries"));
    EXPECT_EQ(panel2()->text(), QStringLiteral("12 entries"));

    emit explorer.Message(QStringLiteral("Retrieving Sub-Folders..."));
    EXPECT_EQ(panel1()->text(), QStringLiteral("Retrieving Sub-Folders..."));
    EXPECT_EQ(panel1Icon(), QString());

    // Neither page was registered, so their signals are not bound and the explorer's text stays in
    // the panel.
    emit batch->ShowMessage(QStringLiteral("hidden page"), 2);
    emit collector->ShowMessage(QStringLiteral("hidden page"), 2);
    EXPECT_EQ(panel1()->text(), QStringLiteral("Retrieving Sub-Folders..."));

    emit appInfo->ExitApplication();
    emit appInfo->SaveSetting();
    EXPECT_EQ(exits.size(), 1);
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(ModuleHostTest, ProgressShowsTheBarAndCancelReachesTheSelectedPage)
{
    addShippedPages();
    makeHost();
    host->load(controls, QStringLiteral("ucTagEditor"));

    // While work is running, the window menu and both trees are disabled so that the user cannot
    // switch pages; EndProgress has to undo all of it.
    emit tagEditor->BeginProgress();
    EXPECT_FALSE(cancelButton()->isHidden());
    EXPECT_FALSE(windowMenu->menuAction()->isEnabled());
    EXPECT_FALSE(moduleTree->isEnabled());
    EXPECT_FALSE(folderTree->isEnabled());
    // The bar is placed to the right of the cancel button and must not cover it.
    EXPECT_GE(progressBar()->geometry().left(), cancelButton()->geometry().right());

    // At 0 only the counter appears: the bar stays hidden and panel 1 is right-aligned. The first
    // step above 0 shows the bar and aligns the text left. The counter text contains a single
    // backslash.
    emit tagEditor->TrackProgress(0, 340);
    EXPECT_EQ(panel2()->text(), QStringLiteral("0\\340"));
    EXPECT_TRUE(progressBar()->isHidden());
    EXPECT_TRUE(panel1()->alignment() & Qt::AlignRight);

    emit tagEditor->TrackProgress(1, 340);
    EXPECT_FALSE(progressBar()->isHidden());
    EXPECT_EQ(progressBar()->maximum(), 340);
    EXPECT_EQ(progressBar()->value(), 1);
    EXPECT_TRUE(panel1()->alignment() & Qt::AlignLeft);

    cancelButton()->click();
    EXPECT_EQ(tagEditor->cancelCalls, 1);

    emit tagEditor->EndProgress();
    EXPECT_TRUE(cancelButton()->isHidden());
    EXPECT_TRUE(progressBar()->isHidden());
    EXPECT_TRUE(windowMenu->menuAction()->isEnabled());
    EXPECT_TRUE(moduleTree->isEnabled());
    EXPECT_TRUE(folderTree->isEnabled());
    // focusWidget reports the child that would have the focus, so the check works even if the
    // window is not active.
    EXPECT_EQ(window.focusWidget(), folderTree);

    host->ShowAndSelectFrame(QStringLiteral("ucPlayer"));
    // Called directly because the button is hidden by now. The player does not implement
    // ICancelActivity, so the call must do nothing, and it must not reach the page selected
    // earlier.
    host->cancelClicked();
    EXPECT_EQ(tagEditor->cancelCalls, 1) << "the player cannot be cancelled";
}

TEST_F(ModuleHostTest, ClickOnANodeBelowAPageShowsThatPageAndHandsItTheNode)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());
    // The child has no key of its own, so the page has to be found through its parent node.
    QTreeWidgetItem* child = moduleTree->addNode(QStringLiteral("ucPlayer"), QString(), QStringLiteral("Playlist 1"));
    // The loading text is gone by the time nodeClick returns, so it is recorded from inside the
    // page's own callback.
    QString duringCall;
    player->onSelected = [&] { duringCall = panel1()->text(); };

    host->nodeClick(child);

    EXPECT_FALSE(player->isHidden());
    ASSERT_EQ(player->selectedNodes.size(), 1);
    EXPECT_EQ(player->selectedNodes.first(), child);
    EXPECT_EQ(duringCall, QStringLiteral("Loading page..."));
    EXPECT_EQ(panel1()->text(), QString());
}

TEST_F(ModuleHostTest, DraggingOverTheTreeBringsUpThePageBelowThePointer)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());
    // Each page load announces itself with "Loading page...". Other texts pass through the same
    // signal, so loadingCount filters for that one.
    QSignalSpy loads(host.get(), &ModuleHost::ShowStartupMessage);
    QWidget* viewport = moduleTree->viewport();
    QMimeData data;
    data.setText(QStringLiteral("#MP3List#/music/a.mp3:#@:"));
    // Sends a move to the centre of the node's row and returns that point, so the drop can be sent
    // to the same place.
    auto moveOver = [&](QTreeWidgetItem* node) {
        const QPoint at = moduleTree->visualItemRect(node).center();
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return at;
    };
    auto loadingCount = [&] {
        int count = 0;
        for (const QList<QVariant>& call : loads)
            count += call.at(0).toString() == QLatin1String("Loading page...");
        return count;
    };

    // Qt delivers moves and the drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());

    QTreeWidgetItem* playerNode = moduleTree->node(QStringLiteral("ucPlayer"));
    // The first move over a page's node shows the page and selects it, much as a click would.
    moveOver(playerNode);
    EXPECT_FALSE(player->isHidden());
    EXPECT_EQ(host->SelectedFrameKey(), QStringLiteral("ucPlayer"));
    EXPECT_EQ(loadingCount(), 1);
    moveOver(playerNode);
    EXPECT_EQ(loadingCount(), 1) << "moving on over the same node does not load it again";
    moveOver(moduleTree->node(QStringLiteral("ucAppInfo")));
    EXPECT_EQ(loadingCount(), 1) << "the root cannot be reached by dragging";
    EXPECT_FALSE(player->isHidden());

    // Back over the player after the root, so that the drop lands on a page's node.
    const QPoint at = moveOver(playerNode);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(panel1()->text(), QString()) << "each drag-over step clears its mark, so no node is marked";
    // Reporting the drop as ignored keeps the drag source from removing its rows as if they had
    // been moved.
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "the dragged rows are not taken";
}

TEST_F(ModuleHostTest, WindowMenuClickAndFrameFunctionsBringPagesToTheFront)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());

    // Position 0 is the placeholder item, which belongs to no page, so the information page stays
    // in front.
    host->windowMenu().MenuClick(0);
    EXPECT_FALSE(appInfo->isHidden());
    // Menu positions start at 1 while the caption list starts at 0, so position 2 is caption 1,
    // the player.
    const int playerPosition = 2;
    ASSERT_EQ(windowMenuCaptions().at(playerPosition - 1), QStringLiteral("Player"));
    host->windowMenu().MenuClick(playerPosition);
    EXPECT_FALSE(player->isHidden());
    EXPECT_EQ(host->SelectedFrameKey(), QStringLiteral("ucPlayer"));

    FrameFunctions functions;
    // Show needs the host set here first; it then finds the page's frame from the page object
    // alone.
    functions.MainForm(host.get());
    functions.Show(tagEditor);
    EXPECT_FALSE(tagEditor->isHidden());
    EXPECT_TRUE(player->isHidden());
    EXPECT_EQ(host->SelectedFrameKey(), QStringLiteral("ucTagEditor"));
}

TEST_F(ModuleHostTest, PagesAreEndedExplicitlyHiddenOnesIncluded)
{
    addShippedPages();
    makeHost();
    host->load(controls, QString());
    host->terminatePages();
    EXPECT_EQ(player->terminateCalls, 1);
    // Batch was never registered or shown, yet it is ended too, exactly once like the others, so
    // termination does not go by the registered frames alone.
    EXPECT_EQ(batch->terminateCalls, 1);
    EXPECT_EQ(appInfo->terminateCalls, 1);
}
