/*
 * Drives the batch page: it scans a folder for MP3 files, has each one processed with the chosen
 * format, and collects the results in a tree and lists. Construction builds the widgets, Start
 * loads settings and formats, the first showing sets up the lists and follows the audio file, and
 * Terminate saves and detaches. A run goes from tbrGo_Click to cmdOk_Click, whose scan calls
 * scanFileFound; addResult queues rows, and a timer or the run's end moves them into the views.
 * Run, cancelling and end steps share m_running, m_pDrvScan and m_fProgress.
 */
#include "batch/ucBatch.h"

#include "batch/modBatchView.h"

#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/ChangeManager.h"
#include "core/ErrorBranches.h"
#include "core/Prompt.h"
#include "core/ScopeExit.h"
#include "core/Twips.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"
#include "core/cRegistry.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modBatch.h"
#include "formats/modTagFormat.h"
#include "media/cDrvScan.h"
#include "media/modFileFunction.h"
#include "widgets/DeferredIconEngine.h"
#include "widgets/DropFilter.h"
#include "widgets/WindowPrompt.h"
#include "widgets/frmProgress.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <fennick/Tag.h>
#include <utility>

namespace {

using modBatchView::image;
using modBatchView::KeyRole;
// Keys of the result roots, held in KeyRole. modBatchView::addTreeResult looks for the same
// spelling, so a change here must be made there too.
const QString kOk = QStringLiteral("ok");
const QString kWarning = QStringLiteral("exclamation");
const QString kError = QStringLiteral("error");

// Restores the pointer however the run ends.
struct OverrideCursor {
    OverrideCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
    // setOverrideCursor pushes onto a stack and each push needs one restore; a copy would restore
    // a second time and pop a pointer that someone else set.
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

} // namespace

ucBatch::ucBatch(QWidget* parent, PageStart start) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucBatch"));
    m_pendingTimer = new QTimer(this);
    m_pendingTimer->setSingleShot(true);
    m_pendingTimer->setInterval(50);
    connect(m_pendingTimer, &QTimer::timeout, this, &ucBatch::showPendingResults);
    // The order is fixed: buildMenus connects the check boxes that buildControls makes, and the
    // filter loop after it reaches just the children that exist by then.
    buildControls();
    buildMenus();
    // The tag fields never type the letter of the hidden Process button's Alt key, and the path button's
    // right button opens the recent folders.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    if (start == PageStart::Now)
        Start();
}

void ucBatch::Start()
{
    if (m_started)
        return;
    // Set before the work, so a start that fails is not repeated and Terminate still runs for it.
    m_started = true;
    UserControl_Initialize();
}

// Settings are not saved here, which is Terminate's job; without it the destructor limits itself
// to detaching and freeing. m_formatsAttached and m_initialized tell which attachments there are
// to undo.
ucBatch::~ucBatch()
{
    // Without Terminate the change manager must not keep a pointer to a page that is gone.
    if (!m_terminated) {
        logAndReturn(QStringLiteral("ucBatch::UserControl_Terminate"), m_error, [this] {
            if (m_formats && m_formatsAttached)
                m_formats->Detach(this);
            if (m_audioFile && m_initialized)
                m_audioFile->Detach(this);
        });
    }
    // The progress window was made without a parent, so no widget deletes it. Queued rows likewise
    // belong to no tree yet and are freed by hand below.
    if (m_fProgress)
        delete m_fProgress.data();
    for (QList<QTreeWidgetItem*>* rows :
         {&m_pending.okNodes, &m_pending.errorNodes, &m_pending.okRows, &m_pending.errorRows})
        qDeleteAll(*rows);
}

// ---- controls

void ucBatch::buildControls()
{
    resize(Twips::toPixels(8175), Twips::toPixels(6495));

    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
    } buttons[] = {{"tbrCheck", "&Check", ""},
                   {"tbrOptions", "&Options", "Options"},
                   {"tbrGo", "&Start", "Start"},
                   {"tbrCancel", "&Cancel", "Cancel"}};
    for (const auto& button : buttons) {
        QAction* action = tbrMain->addAction(QString::fromLatin1(button.caption));
        action->setObjectName(QLatin1String(button.key));
        action->setToolTip(QString::fromLatin1(button.tip));
        if (QLatin1String(button.key) == QLatin1String("tbrGo")) {
            tbrGo = action;
            action->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
            connect(action, &QAction::triggered, this, &ucBatch::tbrGo_Click);
        } else if (QLatin1String(button.key) == QLatin1String("tbrOptions")) {
            connect(action, &QAction::triggered, this, &ucBatch::showOptions);
        }
    }
    tbrMain->setGeometry(Twips::toRect(0, 0, 2160, 480));

    modBatchView::addRunOptions(*this, chkOverwrite, chkTestMode);
    chkOverwrite->setGeometry(Twips::toRect(2160, 0, 2400, 240));
    chkTestMode->setGeometry(Twips::toRect(2160, 240, 2400, 240));

    lblHeaderTitle = new QLabel(QStringLiteral("Header Title"), this);
    lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
    QFont bold = lblHeaderTitle->font();
    bold.setBold(true);
    lblHeaderTitle->setFont(bold);
    lblHeaderTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblHeaderTitle->setGeometry(Twips::toRect(4680, 0, 3495, 480));

    auto* frmDelimiter = new QFrame(this);
    frmDelimiter->setObjectName(QStringLiteral("frmDelimiter"));
    frmDelimiter->setFrameShape(QFrame::HLine);
    frmDelimiter->setGeometry(Twips::toRect(0, 495, 8175, 60));

    cmbFormat = modBatchView::addFormatBox(*this, Twips::toRect(0, 720, 600, 315), Twips::toRect(600, 720, 2880, 315));
    txtPath = modBatchView::addPathBox(*this, Twips::toRect(0, 1080, 3480, 315));
    cmdChoosePath = new QToolButton(this);
    cmdChoosePath->setObjectName(QStringLiteral("cmdChoosePath"));
    cmdChoosePath->setText(QStringLiteral("..."));
    cmdChoosePath->setToolTip(QStringLiteral("Choose path (Right mouse button = Most Recently Used paths)"));
    // The button lies inside the right end of the path box: it spans 3200 to 3455 twips and the
    // box reaches 3480. It must be created after the box, because later siblings are stacked on
    // top.
    cmdChoosePath->setGeometry(Twips::toRect(3200, 1110, 255, 255));
    connect(cmdChoosePath, &QToolButton::clicked, this, &ucBatch::chooseFolder);

    SSTab1 = modBatchView::addTagTabs(*this, ucOldTag, ucDefaultTag);
    SSTab1->setCurrentIndex(0);
    SSTab1->setGeometry(Twips::toRect(0, 1440, 4200, 2760));

    auto* label5 = new QLabel(QStringLiteral("New Tag"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    QFont blue = label5->font();
    blue.setBold(true);
    label5->setFont(blue);
    QPalette palette = label5->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label5->setPalette(palette);
    label5->setGeometry(Twips::toRect(4440, 1680, 1200, 240));
    ucNewTag = new ucID3v1xTag(this);
    ucNewTag->setObjectName(QStringLiteral("ucNewTag"));
    ucNewTag->setToolTip(QStringLiteral("New Tag"));
    ucNewTag->move(Twips::toPixels(4320), Twips::toPixels(1920));

    cmdOk = new QPushButton(QStringLiteral("&Process"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(Twips::toRect(6480, 3960, 1215, 375));
    cmdOk->setVisible(false);
    connect(cmdOk, &QPushButton::clicked, this, &ucBatch::cmdOk_Click);

    trvFiles = modBatchView::addResultTree(*this, Twips::toRect(0, 4320, 2400, 1935));
    connect(trvFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { trvFiles_NodeClick(node); });

    // The three lists share one rectangle with the hint behind them.
    m_results = new QStackedWidget(this);
    m_results->setObjectName(QStringLiteral("results"));
    m_results->setGeometry(Twips::toRect(2520, 4320, 5535, 1935));
    lblResultHint = new QLabel(QStringLiteral("Please select an item of the left list to view the results."));
    lblResultHint->setObjectName(QStringLiteral("lblResultHint"));
    lblResultHint->setFont(bold);
    lblResultHint->setAlignment(Qt::AlignCenter);
    lblResultHint->setWordWrap(true);
    m_results->addWidget(lblResultHint);
    const std::pair<QTreeWidget**, const char*> lists[] = {
        {&lvwFilesOk, "lvwFilesOk"}, {&lvwFilesWarning, "lvwFilesWarning"}, {&lvwFilesError, "lvwFilesError"}};
    // The pairs hold the addresses of the member pointers, so the loop can fill the members. Each
    // list starts with zero columns, which marks it as not set up: SetupResultList gives it three,
    // and showPendingResults tests the count before adding rows.
    for (const auto& [list, name] : lists) {
        *list = new QTreeWidget;
        (*list)->setObjectName(QLatin1String(name));
        (*list)->setRootIsDecorated(false);
        (*list)->setColumnCount(0);
        m_results->addWidget(*list);
        QTreeWidget* view = *list;
        connect(view, &QTreeWidget::itemClicked, this, [this, view] {
            reportBranch(QStringLiteral("ucBatch::ShowTagsOfListItem"), m_error, [&] { ShowTagsOfListItem(view); });
        });
        const QString handler = QStringLiteral("ucBatch::") + QLatin1String(name) + QStringLiteral("_DblClick");
        connect(view, &QTreeWidget::itemDoubleClicked, this,
                [this, view, handler] { listDoubleClicked(view, handler); });
    }
    m_results->setCurrentWidget(lblResultHint);

    m_appImage = DeferredIconEngine::atSize(style()->standardIcon(QStyle::SP_DirIcon), 32);
}

void ucBatch::buildMenus()
{
    mnuMRUDropDOwn = new QMenu(this);
    mnuMRUDropDOwn->setObjectName(QStringLiteral("mnuMRUDropDOwn"));
    // Slot 1 is a hidden separator, slots 2 to 6 are the recent folders and slot 8 is the visible
    // separator before Cancel; slot 7 is left out. Recent folder n therefore sits in slot n + 1:
    // folder 1 in slot 2, folder 5 in slot 6.
    for (int i = 1; i <= 8; ++i) {
        if (i == 7)
            continue;
        QAction* item = mnuMRUDropDOwn->addAction(QString());
        item->setObjectName(QStringLiteral("mnuFile%1").arg(i));
        if (i == 1 || i == 8) {
            item->setSeparator(true);
            item->setVisible(i == 8);
        } else {
            item->setCheckable(true);
            item->setVisible(false);
        }
        mnuFile[i] = item;
    }
    QAction* cancel = mnuMRUDropDOwn->addAction(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("mnuMRUCancel"));

    mnuOptions = new QMenu(this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    mnuOverwrite = mnuOptions->addAction(QStringLiteral("Overwrite existing tag"));
    mnuOverwrite->setObjectName(QStringLiteral("mnuOverwrite"));
    mnuOverwrite->setCheckable(true);
    mnuTestMode = mnuOptions->addAction(QStringLiteral("Test mode"));
    mnuTestMode->setObjectName(QStringLiteral("mnuTestMode"));
    mnuTestMode->setCheckable(true);
    mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuOptionsSep1"));
    mnuOptions->addAction(QStringLiteral("Cancel"))->setObjectName(QStringLiteral("mnuOptionsCancel"));

    // Each item's mark follows its box.
    connect(chkOverwrite, &QCheckBox::toggled, mnuOverwrite, &QAction::setChecked);
    connect(chkTestMode, &QCheckBox::toggled, mnuTestMode, &QAction::setChecked);
}

// ---- start-up, first show and end

QString ucBatch::SettingsFileName()
{
    return AppPaths::settingsFile(QStringLiteral("ucBatch"));
}

QString ucBatch::RegistrySection()
{
    const QString title = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tunewright")
                                                                        : QCoreApplication::applicationName();
    return QStringLiteral("Software\\") + title + QStringLiteral("\\ucBatch");
}

void ucBatch::UserControl_Initialize()
{
    logAndReportBranch(QStringLiteral("ucBatch::UserControl_Initialize"), m_error, [this] {
        emit ShowMessage(QStringLiteral("Batch Processing: Initializing..."));
        lblResultHint->setText(QStringLiteral("Please select an item of the left list to view the results."));
        LoadSettings();
        ucDefaultTag->Enabled(true);
        // The two options are not stored, so a page starts in test mode with overwriting off,
        // whatever was set last time.
        chkTestMode->setChecked(true);
        mnuTestMode->setChecked(true);
        chkOverwrite->setChecked(false);

        m_formats = std::make_shared<TagFormats>();
        // Three cases. Without a change manager the page fills a private list with defaults and
        // attaches to nothing. If the manager answers with a format list, the page adopts that and
        // loads no defaults into it. Otherwise the page's own list gets the defaults, is attached,
        // and Notify announces it.
        if (!g_pChangeManager) {
            modTagFormat::LoadDefaultTagFormats(m_formats, nullptr);
            FillFormatCombo();
        } else if (auto shared = std::dynamic_pointer_cast<TagFormats>(g_pChangeManager->GetSubject(m_formats))) {
            m_formats = shared;
            m_formats->Attach(this);
            m_formatsAttached = true;
            FillFormatCombo();
        } else {
            modTagFormat::LoadDefaultTagFormats(m_formats, nullptr);
            FillFormatCombo();
            m_formats->Attach(this);
            m_formatsAttached = true;
            m_formats->Notify();
        }
        ResetResultTree();

        cRegistry registry;
        registry.setClassKey(cRegistry::HKEY_CURRENT_USER);
        registry.setSectionKey(RegistrySection());
        m_mru.Load(registry);
        m_mru.setMaxFileCount(5);
        RefreshMRUMenu();

        txtPath->setText(m_parsePath);
        emit ShowMessage(QString());
    });
    // A failing step leaves the block before its last ShowMessage, and the status text would keep
    // saying "Initializing...".
    if (m_error.Mode != 0)
        emit ShowMessage(QString());
}

void ucBatch::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_initialized is set as the last step of UserControl_Show, so later showings skip it, and
    // one whose set-up failed tries again.
    if (!m_initialized)
        UserControl_Show();
}

void ucBatch::UserControl_Show()
{
    logAndReportBranch(QStringLiteral("ucBatch::UserControl_Show"), m_error, [this] {
        emit ShowMessage(QStringLiteral("Batch Processing: Initializing..."));
        m_audioFile = followSubject(std::make_shared<AudioFile>(), this);
        for (QTreeWidget* list : {lvwFilesOk, lvwFilesWarning, lvwFilesError})
            SetupResultList(list);
        lblHeaderTitle->setText(QStringLiteral("Batch Processing"));
        m_results->setCurrentWidget(lblResultHint);
        m_initialized = true;
    });
}

void ucBatch::Terminate()
{
    // A page that never started must not write its defaults over the stored settings.
    if (m_terminated || !m_started)
        return;
    // Set before the work so that a second call returns and the destructor does not detach again.
    m_terminated = true;
    logAndReportBranch(QStringLiteral("ucBatch::UserControl_Terminate"), m_error, [this] {
        m_pDrvScan.reset();
        cRegistry registry;
        registry.setClassKey(cRegistry::HKEY_CURRENT_USER);
        registry.setSectionKey(RegistrySection());
        m_mru.Save(registry);
        // The box is read now because typing and drops change its text without touching
        // m_parsePath.
        m_parsePath = txtPath->text();
        SaveSettings();
        if (m_formats && m_formatsAttached) {
            m_formatsAttached = false;
            m_formats->Detach(this);
        }
        if (m_audioFile && m_initialized)
            m_audioFile->Detach(this);
    });
}

void ucBatch::LoadSettings()
{
    XMLIniFile document;
    document.InitializeOrNew(SettingsFileName());
    m_parsePath = document.getSectionValue(QStringLiteral("ucBatch"), QStringLiteral("ParsePath"), QString());
}

void ucBatch::SaveSettings()
{
    XMLIniFile document;
    document.InitializeOrNew(SettingsFileName());
    document.writeOrRaise(QStringLiteral("ucBatch"), QStringLiteral("ParsePath"), m_parsePath);
}

void ucBatch::setBackgroundProcessing(bool value)
{
    m_backgroundProcessing = value;
    if (!value && m_pDrvScan) {
        m_pDrvScan->setCancel(true);
        if (m_fProgress)
            m_fProgress->close(); // raises CancelPressed, which forgets the window
    }
}

QIcon ucBatch::AppImage() const
{
    return m_appImage;
}

QVariant ucBatch::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    messageBox(QStringLiteral("Batch Processing\nNode '") + (selectedNode ? selectedNode->text(0) : QString()) +
                   QStringLiteral("' selected."),
               PromptTypes::Icon::Information);
    return {};
}

void ucBatch::Update(const std::shared_ptr<ISubject>& theChangedSubject)
{
    logAndReportBranch(QStringLiteral("ucBatch::IObserver_Update"), m_error, [&] {
        if (auto formats = std::dynamic_pointer_cast<TagFormats>(theChangedSubject)) {
            m_formats = formats;
            FillFormatCombo();
        } else if (auto audio = std::dynamic_pointer_cast<AudioFile>(theChangedSubject)) {
            m_audioFile = audio;
        }
    });
}

// ---- lists and menus

void ucBatch::FillFormatCombo()
{
    cmbFormat->clear();
    if (!m_formats)
        raiseObjectNotSet(QStringLiteral("ucBatch::FillFormatCombo"));
    // Item counts from 1 and combo rows from 0: three formats become rows 0 to 2, and
    // selectedFormat adds the 1 back. Rows must therefore stay in list order, with none left out.
    for (int32_t i = 1; i <= m_formats->Count(); ++i)
        cmbFormat->addItem(m_formats->Item(i)->Serialize());
    if (cmbFormat->count() > 0)
        cmbFormat->setCurrentIndex(0);
}

void ucBatch::ResetResultTree()
{
    trvFiles->clear();
    modBatchView::addRoot(*trvFiles, kOk, QStringLiteral("Ok"), QStringLiteral("Ok"));
    modBatchView::addRoot(*trvFiles, kWarning, QStringLiteral("Warnings"), QStringLiteral("Exclamation"));
    modBatchView::addRoot(*trvFiles, kError, QStringLiteral("Error"), QStringLiteral("Error"));
}

void ucBatch::RefreshMRUMenu()
{
    // Both bounds count: with three folders, slots 2 to 4 are filled and the rest stay as they
    // are; a sixth folder would need slot 7, which buildMenus leaves out.
    for (int32_t i = 1; i <= m_mru.FileCount() && i + 1 <= 6; ++i) {
        QAction* item = mnuFile[i + 1];
        if (m_mru.FileExists(i)) {
            item->setText(m_mru.MenuCaption(i));
            item->setData(i);
            item->setVisible(true);
        } else {
            item->setVisible(false);
        }
    }
}

void ucBatch::SetupResultList(QTreeWidget* list)
{
    // Column 2 holds the full file name. ShowTagsOfListItem and listDoubleClicked read it there,
    // so the column order is more than looks.
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Result"), QStringLiteral("Description"), QStringLiteral("File")});
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d9d9d9; }"));
}

void ucBatch::chooseFolder()
{
    cmdChoosePath->setEnabled(false);
    emit ShowMessage(QStringLiteral("Showing 'BrowseFolder' dialog..."));
    const QString start = txtPath->text().isEmpty() ? AppPaths::programFolder() : txtPath->text();
    const QString folder = prompt().chooseFolder(cmdChoosePath, QStringLiteral("Select MP3-Folder"), start);
    // An empty answer leaves path and recent folders as they are. Folders that are typed or
    // dropped do not enter the recent list, since this is the one place that adds to it.
    if (!folder.isEmpty()) {
        txtPath->setText(folder);
        m_mru.AddFile(folder);
        RefreshMRUMenu();
    }
    emit ShowMessage(QString());
    cmdChoosePath->setEnabled(true);
}

void ucBatch::showRecentFolders()
{
    QAction* chosen =
        windowPrompt().popupMenu(*mnuMRUDropDOwn, cmdChoosePath->mapToGlobal(cmdChoosePath->rect().bottomLeft()));
    // Slot k belongs to folder k - 1, so slot 2 fetches File(1). The check mark moves to the
    // chosen slot and leaves the others; a dismissed menu or Cancel matches no slot.
    for (int k = 2; k <= 6; ++k) {
        if (chosen && chosen == mnuFile[k]) {
            txtPath->setText(m_mru.File(k - 1));
            for (int other = 2; other <= 6; ++other)
                mnuFile[other]->setChecked(other == k);
        }
    }
}

void ucBatch::showOptions()
{
    QWidget* button = tbrMain->widgetForAction(tbrMain->findChild<QAction*>(QStringLiteral("tbrOptions")));
    const QPoint at = button ? button->mapToGlobal(button->rect().bottomLeft()) : QCursor::pos();
    QAction* chosen = windowPrompt().popupMenu(*mnuOptions, at);
    if (chosen == mnuOverwrite)
        toggleOption(chkOverwrite, mnuOverwrite);
    else if (chosen == mnuTestMode)
        toggleOption(chkTestMode, mnuTestMode);
}

void ucBatch::toggleOption(QCheckBox* box, QAction* item)
{
    // The box decides. Qt flips a checkable item itself when it is chosen, so the item is set from
    // the box afterwards instead of being flipped again.
    box->setChecked(!box->isChecked());
    item->setChecked(box->isChecked());
}

bool ucBatch::eventFilter(QObject* watched, QEvent* event)
{
    // The key filter comes first, whichever child is watched. Returning true here or below keeps
    // the event from the widget: a right press on the path button opens the menu and does not
    // press the button, while a left press goes on and leads to chooseFolder.
    if (m_altKeys.swallowPress(*event))
        return true;
    if (watched == txtPath) {
        if (DropFilter::handle(event, [this](QDropEvent* drop) {
                reportBranch(QStringLiteral("ucBatch::txtPath_OLEDragDrop"), m_error,
                             [&] { OLEDragDrop(drop->mimeData()); });
            }))
            return true;
    } else if (watched == cmdChoosePath && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        reportBranch(QStringLiteral("ucBatch::cmdChoosePath_MouseDown"), m_error, [this] { showRecentFolders(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ucBatch::OLEDragDrop(const QMimeData* data)
{
    modBatchView::dropOnPath(data, *txtPath);
}

// ---- the run

void ucBatch::tbrGo_Click()
{
    // The look is saved because this can run nested: after a cancel the page is enabled while the
    // scan still winds down. A click then saves and restores the Stop look, cmdOk_Click merely
    // cancels again, and the outer call brings back Start.
    const QIcon icon = tbrGo->icon();
    const QString caption = tbrGo->text();
    const QString tip = tbrGo->toolTip();
    tbrGo->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    tbrGo->setText(QStringLiteral("&Stop"));
    tbrGo->setToolTip(QStringLiteral("Stop"));
    QPointer<ucBatch> self(this);
    cmdOk_Click();
    // The page may have been deleted while the run went on; its members must not be touched then.
    if (!self)
        return;
    tbrGo->setIcon(icon);
    tbrGo->setText(caption);
    tbrGo->setToolTip(tip);
}

// Asks the combo at each call. With nothing chosen, row -1 would ask for Item(0), so cmdOk_Click
// refuses to run without a selection.
std::shared_ptr<TagFormat> ucBatch::selectedFormat() const
{
    return modBatchView::selectedFormat(m_formats, *cmbFormat, QStringLiteral("ucBatch::selectedFormat"));
}

void ucBatch::cmdOk_Click()
{
    // A call during a run is a request to stop. The flag is set by the running call and cleared in
    // endRun, so the scan must return before a new run can begin.
    if (m_running) {
        if (m_pDrvScan)
            m_pDrvScan->setCancel(true);
        return;
    }
    // A run needs a format: without one every file would fail the same way.
    if (!m_formats || m_formats->Count() == 0 || cmbFormat->currentIndex() < 0) {
        emit ShowMessage(QStringLiteral("No tag format to process with."));
        messageBox(QStringLiteral("There is no tag format to process the files with."), PromptTypes::Icon::Exclamation);
        return;
    }
    emit ShowMessage(QString());
    m_running = true;

    QPointer<ucBatch> self(this);
    // Locals are destroyed in reverse order, so endRun runs first, still under the wait pointer,
    // and then the pointer is restored. ScopeExit makes that happen when the scan raises an error,
    // too.
    OverrideCursor hourglass;
    ScopeExit end([self] {
        if (self)
            self->endRun();
    });
    // scanFileFound reads this box for each file. It is disabled by itself, so it stays locked
    // when progressCancelled enables the page before the scan has ended.
    chkTestMode->setEnabled(false);
    emit ShowMessage(QStringLiteral("Please wait..."));

    // A window of its own: the disabled page must not disable it.
    m_fProgress = new frmProgress(nullptr);
    connect(m_fProgress, &frmProgress::CancelPressed, this, &ucBatch::progressCancelled);
    setEnabled(false);
    m_fProgress->show();

    m_results->setCurrentWidget(lblResultHint);
    ResetResultTree();
    for (QTreeWidget* list : {lvwFilesOk, lvwFilesWarning, lvwFilesError})
        list->clear();

    // The local pointer keeps the scanner alive until SearchFiles returns, even if Terminate
    // resets m_pDrvScan meanwhile; the member is there so that other methods can cancel it.
    auto scan = std::make_shared<cDrvScan>();
    m_pDrvScan = scan;
    scan->setFileSpec(QStringLiteral("*.mp3"));
    scan->setPath(txtPath->text());
    scan->setUseFileSpec(true);
    connect(scan.get(), &cDrvScan::Progress, this, &ucBatch::scanProgress);
    connect(scan.get(), &cDrvScan::FileFound, this, &ucBatch::scanFileFound);
    scan->SearchFiles();
}

// The run's end steps, whichever way it ended.
void ucBatch::endRun()
{
    // Queued rows go in first, because the tests below take an empty list as a sign that nothing
    // was found.
    showPendingResults();
    // Closing runs progressCancelled, which clears m_fProgress, so a normal end takes that path as
    // well. The local guarded pointer still knows the window afterwards; a second deleteLater on
    // it does no harm.
    if (QPointer<frmProgress> window = m_fProgress) {
        window->close(); // raises CancelPressed, which enables the page
        if (window) {
            window->hide();
            window->deleteLater();
        }
        m_fProgress.clear();
    }
    setEnabled(true);
    if (m_pDrvScan)
        m_pDrvScan->setCancel(true);
    m_pDrvScan.reset();
    m_running = false;

    emit ShowMessage(QStringLiteral("Sorting items..."));
    // Placeholders fill column 0 alone. Their empty column 2 is what tells them from file rows.
    if (lvwFilesOk->topLevelItemCount() == 0)
        (new QTreeWidgetItem(lvwFilesOk, {QStringLiteral("No files found")}))->setIcon(0, image(QStringLiteral("Ok")));
    if (lvwFilesError->topLevelItemCount() == 0)
        (new QTreeWidgetItem(lvwFilesError, {QStringLiteral("No errors")}))->setIcon(0, image(QStringLiteral("Error")));
    if (lvwFilesWarning->topLevelItemCount() == 0)
        (new QTreeWidgetItem(lvwFilesWarning, {QStringLiteral("No warnings")}))
            ->setIcon(0, image(QStringLiteral("Exclamation")));
    for (QTreeWidget* list : {lvwFilesOk, lvwFilesWarning, lvwFilesError})
        for (int column = 0; column < list->columnCount(); ++column)
            list->resizeColumnToContents(column);

    // A root picked during the run gets its list shown now. A file node has no key and leaves the
    // view as it is.
    if (QTreeWidgetItem* node = trvFiles->currentItem()) {
        const QString key = node->data(0, KeyRole).toString();
        if (key == kOk)
            m_results->setCurrentWidget(lvwFilesOk);
        else if (key == kError)
            m_results->setCurrentWidget(lvwFilesError);
        else if (key == kWarning)
            m_results->setCurrentWidget(lvwFilesWarning);
    }
    ucNewTag->Clear();
    ucOldTag->Clear();
    chkTestMode->setEnabled(true);
    cmdOk->setEnabled(true);
    emit ShowMessage(QString());
}

void ucBatch::progressCancelled()
{
    // The page is usable from here on: its views show every row made so far.
    showPendingResults();
    if (QPointer<frmProgress> window = m_fProgress) {
        // Cleared first, so that later files are no longer counted in it and endRun finds no
        // window. It is hidden rather than closed, since close would raise this signal again, and
        // deleted later because the signal comes from the window itself.
        m_fProgress.clear();
        window->hide();
        window->deleteLater();
    }
    setEnabled(true);
    if (m_pDrvScan)
        m_pDrvScan->setCancel(true);
    emit ShowMessage(QStringLiteral("Processing cancelled"));
}

void ucBatch::scanProgress(const QString& text)
{
    emit ShowMessage(text);
    if (m_fProgress)
        m_fProgress->RefreshDisplay();
}

void ucBatch::scanFileFound(const QString& fileName)
{
    const auto counted = [this, &fileName](bool error) {
        if (!m_fProgress)
            return;
        const QString base = modFileFunction::GetBaseNamePart(fileName);
        m_fProgress->setFileName(base);
        // 5 is the separator plus ".mp3". For "C:/mp3/song.mp3" with the base name "song" the
        // length is 15 - 4 - 5 = 6, which leaves "C:/mp3"; a bare "a.mp3" with the base name "a"
        // gives 5 - 1 - 5 = -1 and an empty directory.
        const qsizetype length = fileName.size() - base.size() - 5;
        m_fProgress->setDirectory(length >= 0 ? fileName.left(length) : QString());
        m_fProgress->IncNumFilesProcessed();
        error ? m_fProgress->IncErrors() : m_fProgress->IncOk();
    };
    const modBatch::Result result = modBatch::ProcessFile(
        fileName, [this] { return selectedFormat(); }, *ucDefaultTag->ID3v1xTag(), chkTestMode->isChecked(),
        chkOverwrite->isChecked(), counted);
    addResult(fileName, result.ok, result.message);
}

// A result becomes two items, a tree node and a list row, and both wait in m_pending without an
// owner.
void ucBatch::addResult(const QString& fileName, bool ok, const QString& message)
{
    (ok ? m_pending.okNodes : m_pending.errorNodes) << modBatchView::makeTreeResult(fileName, ok, message);
    auto* row = new QTreeWidgetItem({ok ? QStringLiteral("Ok") : QStringLiteral("Error"), message, fileName});
    row->setIcon(0, image(ok ? QStringLiteral("Ok") : QStringLiteral("Error")));
    (ok ? m_pending.okRows : m_pending.errorRows) << row;
    // A running timer is not restarted: a steady stream of files would otherwise push the update
    // back again and again. Rows thus wait about 50 ms, provided events are handled by then.
    if (!m_pendingTimer->isActive())
        m_pendingTimer->start();
}

void ucBatch::showPendingResults()
{
    m_pendingTimer->stop();
    // The queue is taken out whole, so rows cannot be added twice and the destructor will not free
    // items that a view owns by then.
    PendingResults pending = std::exchange(m_pending, {});
    for (const auto& [key, nodes] : {std::pair{kOk, &pending.okNodes}, std::pair{kError, &pending.errorNodes}}) {
        if (nodes->isEmpty())
            continue;
        if (QTreeWidgetItem* parent = modBatchView::root(*trvFiles, key))
            parent->addChildren(*nodes);
        else
            qDeleteAll(*nodes);
    }
    for (const auto& [list, rows] :
         {std::pair{lvwFilesOk, &pending.okRows}, std::pair{lvwFilesError, &pending.errorRows}}) {
        if (rows->isEmpty())
            continue;
        // Columns are missing as long as the page has not been shown, since UserControl_Show sets
        // them.
        if (list->columnCount() < 3)
            SetupResultList(list);
        list->addTopLevelItems(*rows);
    }
}

// ---- viewing results

void ucBatch::trvFiles_NodeClick(QTreeWidgetItem* node)
{
    reportBranch(QStringLiteral("ucBatch::trvFiles_NodeClick"), m_error, [&] {
        if (!node)
            return;
        // A root has a key and selects a list. A file node has none, and its text is the full file
        // name.
        const QString key = node->data(0, KeyRole).toString();
        if (key == kOk || key == kError || key == kWarning) {
            QTreeWidget* list = key == kOk ? lvwFilesOk : key == kError ? lvwFilesError : lvwFilesWarning;
            showList(list);
            return;
        }
        ShowTagsOfFile(node->text(0));
    });
}

void ucBatch::showList(QTreeWidget* list)
{
    m_results->setCurrentWidget(list);
    // Focus and tags of the selected row are a courtesy: their failures change nothing.
    try {
        list->setFocus();
        ShowTagsOfListItem(list);
    } catch (...) {
        // A local error object, so a failure here does not overwrite m_error. It is passed to the
        // log and goes no further.
        cError ignored;
        ignored.CopyError(std::current_exception());
        basUtilities::LogError(ignored);
    }
}

void ucBatch::ShowTagsOfFile(const QString& fileName)
{
    // Uses the format chosen now, which may differ from the one the run used; New Tag then shows
    // what a new run would compute.
    modBatchView::ShowTagsOfFile(*selectedFormat(), fileName, *ucDefaultTag, *ucNewTag, *ucOldTag);
}

void ucBatch::ShowTagsOfListItem(QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    // Placeholder rows carry no file.
    if (row && !row->text(2).isEmpty())
        ShowTagsOfFile(row->text(2));
}

void ucBatch::listDoubleClicked(QTreeWidget* list, const QString& handler)
{
    reportBranch(handler, m_error, [&] {
        emit ShowMessage(QStringLiteral("Please wait..."));
        QTreeWidgetItem* row = list->currentItem();
        if (!row || row->text(2).isEmpty())
            return;
        if (!m_audioFile)
            raiseObjectNotSet(handler);
        // Setting the name comes before Notify, so whoever follows the audio file finds the new
        // name when told. The page gets its m_audioFile at the first showing.
        m_audioFile->setName(row->text(2));
        m_audioFile->Notify();
    });
}
