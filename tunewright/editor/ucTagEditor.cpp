#include "editor/ucTagEditor.h"

#include "browse/FolderContent.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "browse/modListView.h"
#include "browse/ucPanel.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/BatchString.h"
#include "core/BinaryFile.h"
#include "core/ChangeManager.h"
#include "core/Common.h"
#include "core/ErrorBranches.h"
#include "core/FileFailure.h"
#include "core/GenericService.h"
#include "core/HelperFunctions.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/ReadOnlyAttribute.h"
#include "core/RunFile.h"
#include "core/ScopeExit.h"
#include "core/ServiceManager.h"
#include "core/TagEditorSettings.h"
#include "core/TagFitReport.h"
#include "core/Twips.h"
#include "core/basUtilities.h"
#include "editor/TagFormatCombo.h"
#include "editor/modTag.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/TagMerge.h"
#include "media/ListedFile.h"
#include "media/MPEGInfoText.h"
#include "media/cMPEGHeader.h"
#include "media/modFileFunction.h"
#include "media/modID3v2.h"
#include "shell/FrameFunctions.h"
#include "widgets/DeferredIconEngine.h"
#include "widgets/DropFilter.h"
#include "widgets/Formstate.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fennick/FileHandler.h>
#include <fennick/ReadOnlyFile.h>
#include <fennick/ReadWriteFile.h>
#include <fennick/Tag.h>
#include <fennick/TagFit.h>
#include <optional>
#include <utility>

namespace {

const QString kMP3File = QStringLiteral("MP3File");
const QString kMP3FileWithoutTag = QStringLiteral("MP3FileWithoutTag");
// Alt + letter, as the page handles it on key release.
const QHash<int, QString>& altKeys()
{
    static const QHash<int, QString> keys = {
        {Qt::Key_L, QStringLiteral("tbrPlay")},    {Qt::Key_R, QStringLiteral("tbrRefresh")},
        {Qt::Key_P, QStringLiteral("tbrParse")},   {Qt::Key_N, QStringLiteral("tbrRename")},
        {Qt::Key_E, QStringLiteral("tbrEdit")},    {Qt::Key_D, QStringLiteral("tbrDelete")},
        {Qt::Key_M, QStringLiteral("tbrRemove")},  {Qt::Key_C, QStringLiteral("tbrCancel")},
        {Qt::Key_T, QStringLiteral("tbrOptions")}, {Qt::Key_O, QStringLiteral("tbrSave")},
    };
    return keys;
}

// Why the folder's entries cannot be listed; "" when they can. The lister would take such a folder for an empty one.
QString whyFolderUnreadable(const QString& path)
{
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(folder);
    return QString();
}

// Widgets get line feeds; the texts themselves keep CR LF.
QString forDisplay(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

ucTagEditor::ucTagEditor(QWidget* parent, PageStart start) : QWidget(parent), m_altKeys(altKeys().keys())
{
    setObjectName(QStringLiteral("ucTagEditor"));
    resize(Twips::toPixels(10260), Twips::toPixels(4995));
    m_ui.build(this);
    connectControls();
    installKeyFilter(this);
    DropFilter::takeDropsOn(m_ui.lvwData, this);
    // The host makes the main window large enough for its pages' minimum sizes.
    setMinimumSize(minimumSizeHint());
    if (start == PageStart::Now)
        Start();
}

void ucTagEditor::Start()
{
    if (m_started)
        return;
    m_started = true;
    try {
        UserControl_Initialize();
    } catch (...) {
        ErrorBranches::recordFailure(QStringLiteral("ucTagEditor::UserControl_Initialize"), std::current_exception(),
                                     m_error);
        basUtilities::LogError(m_error);
        m_error.Mode = 2;
        m_error.Show();
    }
}

ucTagEditor::~ucTagEditor()
{
    // The list empties itself as it goes, after this page's members: its selection must not reach them.
    disconnect(m_ui.lvwData, nullptr, this, nullptr);
    // A page ended without Terminate must not stay behind in the change manager.
    detachSubjects();
}

void ucTagEditor::detachSubjects() noexcept
{
    try {
        if (m_formatsAttached && m_tagFormats)
            m_tagFormats->Detach(this);
        m_formatsAttached = false;
        if (m_audioAttached && m_audioFile)
            m_audioFile->Detach(this);
        m_audioAttached = false;
    } catch (...) {
        cError record;
        record.CopyError(std::current_exception());
        basUtilities::LogError(record);
    }
}

// ---- building

void ucTagEditor::connectControls()
{
    for (auto it = m_ui.buttons.constBegin(); it != m_ui.buttons.constEnd(); ++it) {
        const QString key = it.key();
        connect(it.value(), &QAction::triggered, this, [this, key] { tbrMain_ButtonClick(key); });
    }
    // The list raises its row click also when the keyboard or a modifier click moves the current row or
    // the selection, so the panel always shows what a save writes.
    connect(m_ui.lvwData, &QTreeWidget::itemSelectionChanged, this, &ucTagEditor::followSelection);
    connect(m_ui.lvwData, &QTreeWidget::currentItemChanged, this, &ucTagEditor::followSelection);
    connect(m_ui.lvwData, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A press that moved the selection has read the row already; a click on the shown row reads it again.
        // A Ctrl+click that took the row out of the selection shows nothing of it.
        if (!std::exchange(m_pressFollowed, false) && item && item->isSelected())
            lvwData_ItemClick(item);
    });
    // Enter saves and Esc cancels; either way the keyboard goes back to the list.
    connect(m_ui.tagPanel, &ucID3v1xTag::applyValues, this, [this] {
        cmdOk_Click();
        m_ui.lvwData->setFocus();
    });
    connect(m_ui.tagPanel, &ucID3v1xTag::cancelValues, this, [this] {
        cmdCancel_Click();
        m_ui.lvwData->setFocus();
    });
    connect(m_ui.txtFile, &QLineEdit::textChanged, m_ui.ucEditPanel, &ucPanel::setCaption);
    connect(m_ui.cmdOverwrite, &QPushButton::clicked, this, &ucTagEditor::cmdOverwrite_Click);
    // Entries of the list's menu: they ask the list's gate as the others do.
    connect(m_ui.mnuEdit, &QAction::triggered, this, [this] {
        if (listTakesInput())
            tbrMain_ButtonClick(QStringLiteral("tbrEdit"));
    });
    connect(m_ui.mnuRemove, &QAction::triggered, this, [this] {
        if (listTakesInput())
            reportBranch(QStringLiteral("ucTagEditor::mnuRemove_Click"), m_error, [this] { RemoveSelectedTag(); });
    });
    connect(m_ui.mnuVisibilityEditPanel, &QAction::triggered, this, [this] { ShowEditPanel(!m_editPanelVisible); });
    connect(m_ui.ucEditPanel, &ucPanel::CloseClick, this, [this] { ShowEditPanel(false); });
    connectListCommands();
}

void ucTagEditor::makeFolderContent()
{
    m_folderContent = new FolderContent(this);
    connect(m_folderContent, &FolderContent::ProgressMessage, this,
            [this](const QString& message) { ShowStatus(message, 1, 0); });
    connect(m_folderContent, &FolderContent::BeginProgress, this, &ucTagEditor::BeginProgress);
    connect(m_folderContent, &FolderContent::TrackProgress, this, &ucTagEditor::TrackProgress);
    connect(m_folderContent, &FolderContent::EndProgress, this, &ucTagEditor::EndProgress);
    connect(m_folderContent, &FolderContent::ItemClick, this, &ucTagEditor::lvwData_ItemClick);
}

void ucTagEditor::installKeyFilter(QWidget* root)
{
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void ucTagEditor::UserControl_Initialize()
{
    m_initialized = false;
    m_error.Clear();
    m_ui.optConversion[0]->setChecked(true);
    m_ui.ucEditPanel->setCaption(QString());
    m_ui.txtFile->setFrame(false);
}

// ---- first initialisation

void ucTagEditor::InitializeEditor()
{
    if (m_initialized)
        return;
    ShowStatus(AppNodeText() + QStringLiteral(": Initializing..."), 1, 0);
    ShowMultiSelectWarning(false);
    m_ui.mnuAddFiles->setChecked(false);
    m_ui.mnuReplaceFiles->setChecked(false);
    m_ui.mnuReplaceFiles->setChecked(true);
    clearMPEGInfo();
    m_ui.picData->hide();

    m_mp3List = std::make_unique<MP3List>();
    m_mp3List->Initialize(m_ui.lvwData);
    if (!m_folderContent) {
        makeFolderContent();
        m_folderContent->Create(nullptr, m_ui.lvwData);
        m_folderContent->setAutoSort(true);
        m_folderContent->setSortImageOnRight(true);
    }
    m_folderContent->setFilter(QStringLiteral("MP3"));

    if (g_pServiceManager) {
        const char* const names[] = {"Edit MP3-Tag", "Play File", "Stop File", "Pause File"};
        for (int id = 1; id <= 4; ++id) {
            auto service = std::make_shared<GenericService>();
            service->setID(id);
            service->setName(QString::fromLatin1(names[id - 1]));
            service->setDescription(service->Name());
            service->setPublisherName(AppNodeText());
            service->setPublisherKey(Key());
            if (id > 1)
                service->setHasImplementation(false);
            g_pServiceManager->AttachService(this, service);
        }
    }

    m_formstate = std::make_unique<Formstate>();
    m_formstate->CreateAX(this);
    m_formstate->setState(0);
    m_formstate->ApplyState();

    m_ui.lblHeaderTitle->setText(AppNodeText());
    m_ui.lvwData->setAllColumnsShowFocus(true);
    m_ui.lvwData->setRootIsDecorated(false);
    m_ui.lvwData->clearColumnHeaders();
    cmdOverwrite_Click();

    m_ui.mnuEdit->setEnabled(false);
    m_ui.mnuDelete->setEnabled(false);
    m_ui.mnuRename->menuAction()->setEnabled(false);
    m_ui.setSave(false);
    m_ui.setCancel(false);
    m_ui.setRemove(false);
    m_ui.setParse(false);
    m_hidden = HiddenButtons{};

    m_ui.cmbFormat->clear();
    m_tagFormats = std::make_shared<TagFormats>();
    if (!g_pChangeManager) {
        TagFormatCombo::LoadDefaultTagFormats(m_tagFormats, m_ui.cmbFormat);
        FillFormatList();
    } else if (auto shared = std::dynamic_pointer_cast<TagFormats>(g_pChangeManager->GetSubject(m_tagFormats))) {
        m_tagFormats = shared;
        m_tagFormats->Attach(this);
        m_formatsAttached = true;
        FillFormatList();
    } else {
        TagFormatCombo::LoadDefaultTagFormats(m_tagFormats, m_ui.cmbFormat);
        m_tagFormats->Attach(this);
        m_formatsAttached = true;
        m_tagFormats->Notify();
    }

    m_ui.chkOverwriteEmpty->setChecked(true);
    fitColumns();

    m_audioFile = std::make_shared<AudioFile>();
    if (g_pChangeManager) {
        m_audioFile = followSubject(m_audioFile, this);
        m_audioAttached = true;
    }

    LoadSettings();
    m_initialized = true;
}

// ---- settings

QString ucTagEditor::SettingsFileName() const
{
    return AppPaths::settingsFile(Key());
}

void ucTagEditor::LoadSettings()
{
    const TagEditorSettings stored = TagEditorSettings::load(SettingsFileName());
    ShowEditPanel(stored.editPanelVisible);
    // An index that is no entry of the list leaves the choice as it is.
    if (stored.tagFormatIndex >= 0 && stored.tagFormatIndex < m_ui.cmbFormat->count())
        m_ui.cmbFormat->setCurrentIndex(stored.tagFormatIndex);
    m_batchWidth = stored.batchWidth;
    m_batchHeight = stored.batchHeight;
    m_ui.mnuAddFiles->setChecked(stored.addFiles);
    m_ui.mnuReplaceFiles->setChecked(!stored.addFiles);
}

void ucTagEditor::SaveSettings()
{
    TagEditorSettings settings;
    settings.editPanelVisible = m_editPanelVisible;
    settings.tagFormatIndex = static_cast<int16_t>(m_ui.cmbFormat->currentIndex());
    settings.batchWidth = m_batchWidth;
    settings.batchHeight = m_batchHeight;
    settings.addFiles = dropAddMode();
    settings.save(SettingsFileName());
}

bool ucTagEditor::dropAddMode() const
{
    return m_ui.mnuAddFiles->isChecked();
}

void ucTagEditor::ShowEditPanel(bool visible)
{
    m_editPanelVisible = visible;
    m_ui.picEditPanel->setVisible(visible);
    m_ui.ucEditPanel->setVisible(visible);
    m_ui.mnuVisibilityEditPanel->setText(visible ? QStringLiteral("Hide Edit Panel")
                                                 : QStringLiteral("Show Edit Panel"));
}

// ---- host contract

QIcon ucTagEditor::AppImage() const
{
    return DeferredIconEngine::atSize(m_ui.toolbarIcons.value(kMP3File), 16);
}

QVariant ucTagEditor::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    const QString text = selectedNode ? selectedNode->text(0) : QString();
    messageBox(AppNodeText() + QStringLiteral("\r\nNode '") + text + QStringLiteral("' selected."),
               PromptTypes::Icon::Information, PromptTypes::Buttons::Ok, QString(), this);
    return {};
}

void ucTagEditor::Cancel()
{
    if (m_folderContent)
        m_folderContent->Cancel();
}

bool ucTagEditor::Busy() const
{
    return m_folderContent && m_folderContent->InProgress();
}

void ucTagEditor::Create(FolderExplorer* myExplorer)
{
    if (!m_folderContent) {
        makeFolderContent();
    }
    if (m_explorer)
        disconnect(m_explorer, nullptr, this, nullptr);
    m_explorer = myExplorer;
    if (m_explorer)
        connect(m_explorer, &FolderExplorer::NodeClick, this, [this] {
            reportBranch(QStringLiteral("ucTagEditor::mFolderExplorer_NodeClick"), m_error,
                         [this] { folderNodeClick(); });
        });
    m_folderContent->Create(myExplorer, m_ui.lvwData);
}

void ucTagEditor::Terminate()
{
    if (!m_initialized)
        return;
    logAndReportBranch(QStringLiteral("ucTagEditor::UserControl_Terminate"), m_error, [this] {
        // The change manager must forget the page even when the settings cannot be written.
        const ScopeExit detach([this] { detachSubjects(); });
        m_initialized = false;
        SaveSettings();
    });
}

// ---- observers and services

void ucTagEditor::Update(const std::shared_ptr<ISubject>& theChangedSubject)
{
    reportBranch(QStringLiteral("ucTagEditor::IObserver_Update"), m_error, [&] {
        if (auto formats = std::dynamic_pointer_cast<TagFormats>(theChangedSubject)) {
            m_tagFormats = formats;
            FillFormatList();
        } else if (auto audio = std::dynamic_pointer_cast<AudioFile>(theChangedSubject)) {
            m_audioFile = audio;
            // A shared file without a name (its first notice) is no file to show.
            if (audio->Name().isEmpty())
                return;
            // The player has had the file first: a file it could not play is not announced, so its own
            // message about the failure stays in the status bar.
            if (audio->Name() == m_playerPlays)
                ShowStatus(QStringLiteral("Playing file..."), 1, 0);
            if (m_mp3List && m_mp3List->Count() == 0) {
                m_mp3List->addItem(audio->Name(), kMP3File, kMP3FileWithoutTag);
                clickAndSelect(m_ui.lvwData->item(1));
                fitColumns();
                showListCounter();
            }
        }
    });
}

void ucTagEditor::CallService(const std::shared_ptr<IService>& theService)
{
    if (!theService || theService->PublisherName() != Key())
        return;
    if (!m_mp3List)
        raiseObjectNotSet(QStringLiteral("ucTagEditor::IServicePublisher_CallService"));
    const QString path = theService->Parameter().toString();
    QTreeWidgetItem* row = m_mp3List->ListItem(path);
    switch (theService->ID()) {
    case 1:
        // The page comes to the front with its open edit; the file is shown when the edit ends.
        if (editOpen() && g_pFrameFunctions)
            g_pFrameFunctions->Show(this);
        if (holdForOpenEdit([this, theService] {
                reportBranch(QStringLiteral("ucTagEditor::IServicePublisher_CallService"), m_error,
                             [&] { CallService(theService); });
            }))
            break;
        if (!row) {
            m_mp3List->Clear();
            m_mp3List->addItem(path, kMP3File, kMP3FileWithoutTag);
            if (g_pFrameFunctions)
                g_pFrameFunctions->Show(this);
            if (m_mp3List->Count() > 0)
                clickAndSelect(m_ui.lvwData->item(1));
            showListCounter();
            fitColumns();
        } else {
            modListView::DeselectAllItems(*m_ui.lvwData);
            m_ui.lvwData->setSelectedItem(row);
            if (g_pFrameFunctions)
                g_pFrameFunctions->Show(this);
            lvwData_ItemClick(row);
            if (QTreeWidgetItem* selected = m_ui.lvwData->selectedItem())
                m_ui.lvwData->scrollToItem(selected);
        }
        break;
    case 2:
        m_playerPlays = path;
        if (row)
            m_ui.lvwData->setSmallIcon(row, QStringLiteral("Play"));
        break;
    case 3:
        if (path == m_playerPlays)
            m_playerPlays.clear();
        if (row)
            ResetItemIcon(row);
        break;
    case 4:
        if (row)
            m_ui.lvwData->setSmallIcon(row, QStringLiteral("Pause"));
        break;
    default:
        break;
    }
}

void ucTagEditor::ResetItemIcon(QTreeWidgetItem* item)
{
    m_ui.lvwData->setSmallIcon(item, m_mp3List->HasTag(item) ? kMP3File : kMP3FileWithoutTag);
}

// ---- status and list helpers

void ucTagEditor::ShowStatus(const QString& text, int target, int severity)
{
    if (target == 1)
        emit ShowMessage(text, severity);
    else if (target == 2)
        emit ShowCounter(text);
}

void ucTagEditor::ShowFileCounter(int32_t count, int32_t seconds)
{
    ShowStatus(QString::number(count) + QStringLiteral(" (") + Common::SecondsToTime(seconds) + QLatin1Char(')'), 2);
}

void ucTagEditor::showListCounter()
{
    ShowFileCounter(m_mp3List->Count(), m_mp3List->TotalDuration());
}

void ucTagEditor::fitColumns()
{
    modListView::AutoSizeColumns(*m_ui.lvwData, -2);
}

void ucTagEditor::ShowMultiSelectWarning(bool visible)
{
    m_ui.picWarning->setVisible(visible);
}

void ucTagEditor::FillFormatList()
{
    m_ui.cmbFormat->clear();
    if (m_tagFormats)
        for (const std::shared_ptr<TagFormat>& format : *m_tagFormats)
            m_ui.cmbFormat->addItem(format->Serialize());
    if (m_ui.cmbFormat->count() > 0)
        m_ui.cmbFormat->setCurrentIndex(0);
}

int ucTagEditor::ConversionMode() const
{
    for (int mode = 1; mode <= 3; ++mode)
        if (m_ui.optConversion[mode]->isChecked())
            return mode;
    return 0;
}

void ucTagEditor::RemoveListItems(bool selectedOnly)
{
    const int selected = modListView::GetSelectedCount(*m_ui.lvwData);
    if (selectedOnly && selected != m_ui.lvwData->count()) {
        int removed = 0;
        for (int index = m_ui.lvwData->count(); index >= 1 && removed < selected; --index) {
            QTreeWidgetItem* row = m_ui.lvwData->item(index);
            if (row && row->isSelected()) {
                m_mp3List->removeItem(row);
                ++removed;
            }
        }
    } else {
        // As after a listing without files: nothing is left to edit, rename or delete.
        showNothingSelected();
        m_mp3List->Clear();
    }
    showListCounter();
    fitColumns();
}

void ucTagEditor::RefreshList()
{
    m_pageShown = true;
    folderNodeClick();
    m_ui.lvwData->setFocus();
}

void ucTagEditor::folderNodeClick()
{
    if (!m_pageShown || !m_folderContent || !m_explorer || !m_mp3List)
        return;
    if (holdForOpenEdit([this] {
            reportBranch(QStringLiteral("ucTagEditor::mFolderExplorer_NodeClick"), m_error,
                         [this] { folderNodeClick(); });
        }))
        return;
    m_ui.picData->show();
    m_ui.lvwData->hide();
    ShowFileCounter(0, 0);
    ShowStatus(QString(), 1, 0);
    m_mp3List->Clear();
    setEnabled(false);
    // The page is never left disabled or without its list, whatever fails below.
    struct Restore {
        QPointer<ucTagEditor> page;
        ~Restore()
        {
            if (!page)
                return;
            page->setEnabled(true);
            page->m_ui.picData->hide();
            page->m_ui.lvwData->show();
        }
    } restore{this};
    const QString path = m_folderContent->Path();
    m_listedFolder.clear();
    m_clickStatus.reset();
    if (!path.isEmpty()) {
        if (!modFileFunction::FolderExists(path)) {
            ShowStatus(QStringLiteral("The folder does not exist."), 1, 2);
        } else if (const QString why = whyFolderUnreadable(path); !why.isEmpty()) {
            ShowStatus(QStringLiteral("The folder '") + path + QStringLiteral("' cannot be read: ") + why, 1, 2);
        } else {
            m_listedFolder = path;
            m_folderContent->Show();
            // The listing's end clears the status: the first row's click says again what it found.
            if (m_clickStatus)
                ShowStatus(m_clickStatus->first, 1, m_clickStatus->second);
        }
    }
    if (!restore.page)
        return;
    // No row was clicked: what the panel showed belongs to the folder before.
    if (m_mp3List->Count() == 0)
        showNothingSelected();
    ShowFileCounter(m_folderContent->Count(), m_folderContent->TotalMP3Duration());
    m_mp3List->setTotalDuration(m_folderContent->TotalMP3Duration());
}

bool ucTagEditor::multipleSelected() const
{
    return modListView::GetSelectedCount(*m_ui.lvwData) > 1;
}

QTreeWidgetItem* ucTagEditor::selectedRow() const
{
    return m_ui.lvwData->selectedItem();
}

QString ucTagEditor::selectedFile() const
{
    QTreeWidgetItem* row = selectedRow();
    return row ? ListView::key(row) : QString();
}

QTreeWidgetItem* ucTagEditor::shownRow() const
{
    return m_shownSeveral ? nullptr : m_ui.lvwData->findKey(m_shownFile);
}

void ucTagEditor::forgetShownFile()
{
    m_shownFile.clear();
    m_clickedFile.clear();
    m_shownSeveral = false;
}

void ucTagEditor::followRename(const QString& oldPath, const QString& newPath)
{
    if (!m_shownSeveral && m_shownFile == oldPath)
        m_shownFile = newPath;
    if (m_nameBoxFile == oldPath && oldPath != newPath)
        setNameBox(newPath);
}

bool ucTagEditor::holdForOpenEdit(std::function<void()> listing)
{
    if (!editOpen())
        return false;
    m_heldListing = std::move(listing);
    ShowStatus(QStringLiteral("Save or cancel the open edit first; the list follows then."), 1, 2);
    // A click in the folder tree took the keys: Ok and Cancel are Alt keys of the page.
    QWidget* field = itemEditRunning() ? m_ui.txtItemEdit : focusWidget();
    if (field && isAncestorOf(field) && field->isVisible() && field->isEnabled())
        field->setFocus();
    return true;
}

void ucTagEditor::listHeldAfterEdit()
{
    if (editOpen() || !m_heldListing)
        return;
    const std::function<void()> listing = std::exchange(m_heldListing, nullptr);
    listing();
}

void ucTagEditor::followSelection()
{
    // A disabled list (an open edit, an inline rename, a listing) changes its selection only by the page's
    // own hand, which reads the row itself.
    if (!m_mp3List || !m_ui.lvwData->isEnabled())
        return;
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        // A delete, a removal from the list, a click on the empty area or a Ctrl+click left no row selected.
        showNothingSelected();
        return;
    }
    // Several rows always take the row-click step again: a save of several rows turned Parse off, and a
    // changed selection of several rows must turn it on as a click would.
    const bool several = multipleSelected();
    // A row whose read failed is not read again for the same move: one message for it, not one per signal.
    const QString key = ListView::key(row);
    if (!several && !m_shownSeveral && (key == m_shownFile || (m_shownFile.isEmpty() && key == m_clickedFile)))
        return;
    m_pressFollowed = true;
    lvwData_ItemClick(row);
}

void ucTagEditor::setNameBox(const QString& path)
{
    m_nameBoxFile = path;
    m_ui.txtFile->setText(modFileFunction::GetExtensionPart(path).isEmpty() ? QString()
                                                                            : modFileFunction::GetBaseNamePart(path));
}

void ucTagEditor::clickAndSelect(QTreeWidgetItem* row)
{
    if (!row)
        return;
    lvwData_ItemClick(row);
    if (m_ui.lvwData->indexOf(row) > 0)
        m_ui.lvwData->setSelectedItem(row);
}

void ucTagEditor::updateRow(QTreeWidgetItem* row, const QString& path, bool keepIcon)
{
    const QString before = ListView::key(row);
    // Empty keys leave the row's icon as it is.
    m_mp3List->updateItem(row, path, keepIcon ? QString() : kMP3File, keepIcon ? QString() : kMP3FileWithoutTag);
    followRename(before, path);
    followMPEGInfo(before, nullptr, path);
}

void ucTagEditor::updateRow(QTreeWidgetItem* row, const ListedFile& listed)
{
    const QString before = ListView::key(row);
    m_mp3List->updateItem(row, listed, kMP3File, kMP3FileWithoutTag);
    followRename(before, listed.path);
    followMPEGInfo(before, &listed, listed.path);
}

std::shared_ptr<fennick::Tag> ucTagEditor::updateRow(QTreeWidgetItem* row, const QString& path,
                                                     fennick::ReadOnlyFile* opened, const QString& source)
{
    if (!row)
        return nullptr;
    try {
        if (!opened) {
            updateRow(row, path);
            return nullptr;
        }
        const ListedFile listed = ListedFile::read(path, *opened);
        updateRow(row, listed);
        return listed.tag;
    } catch (...) {
        basUtilities::LogUnhandled(source);
        return nullptr;
    }
}

void ucTagEditor::addOrUpdateRow(const QString& path)
{
    if (QTreeWidgetItem* row = m_mp3List->ListItem(path))
        updateRow(row, path);
    else
        m_mp3List->addItem(path, kMP3File, kMP3FileWithoutTag);
}

// ---- drops from the shell

void ucTagEditor::handleDrop(const QMimeData& data)
{
    // No drop arrives during an edit: the list's gate refuses it.
    reportBranch(QStringLiteral("ucTagEditor::lvwData_OLEDragDrop"), m_error, [&] {
        if (!data.hasUrls()) {
            if (data.hasText())
                return;
            ShowStatus(QStringLiteral("0"), 2);
            ShowStatus(QStringLiteral("Wrong data format (Only Files are valid)."), 1, 2);
            return;
        }
        QStringList paths;
        for (const QUrl& url : data.urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        if (paths.isEmpty()) {
            ShowStatus(QStringLiteral("0"), 2);
            ShowStatus(QStringLiteral("No Data to process."), 1, 0);
            return;
        }
        if (!m_mp3List)
            raiseObjectNotSet(QStringLiteral("ucTagEditor::lvwData_OLEDragDrop"));
        ShowStatus(QStringLiteral("Adding file(s)..."), 1, 0);
        const bool add = dropAddMode();
        if (!add)
            RemoveListItems(false);
        for (const QString& path : paths) {
            // Only MP3 files get a row; a folder or a FIFO under such a name is passed over like any other.
            if (!DropFilter::isMP3File(path))
                continue;
            addOrUpdateRow(path);
        }
        if (m_ui.lvwData->count() > 0) {
            if (!add) {
                clickAndSelect(m_ui.lvwData->item(1));
            } else {
                modListView::DeselectAllItems(*m_ui.lvwData);
                QTreeWidgetItem* last = m_ui.lvwData->item(m_ui.lvwData->count());
                m_ui.lvwData->setSelectedItem(last);
                m_ui.lvwData->scrollToItem(last);
                lvwData_ItemClick(last);
            }
        }
        showListCounter();
        fitColumns();
        ShowStatus(QString(), 1, 0);
    });
}

// ---- events

bool ucTagEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (listCommandFilter(watched, event))
        return true;
    // The page acts on the release; the press must neither type its letter into a field nor reach a
    // shortcut of the main window.
    if (m_altKeys.keepForPage(*event))
        return true;
    const QEvent::Type type = event->type();
    if (m_ui.lvwData && watched == m_ui.lvwData->viewport() && type == QEvent::MouseButtonPress)
        m_pressFollowed = false;
    // Rows dragged out of this list are not dropped back onto it; over it a drag offers files or text.
    const auto refused = [this](const QDropEvent& drag) {
        return drag.source() == m_ui.lvwData ||
               (drag.type() != QEvent::Drop && !drag.mimeData()->hasUrls() && !drag.mimeData()->hasText());
    };
    if (DropFilter::handleList(
            m_ui.lvwData, watched, event, [this](QDropEvent* drop) { handleDrop(*drop->mimeData()); }, refused))
        return true;
    if (type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool f5 = key->key() == Qt::Key_F5;
        const int shortcut = m_altKeys.completed(*event);
        if (f5 || shortcut != 0) {
            UserControl_KeyUp(f5 ? Qt::Key_F5 : shortcut);
            // Handled once: the release does not travel on to the parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucTagEditor::UserControl_KeyUp(int key)
{
    logAndReportBranch(QStringLiteral("ucTagEditor::UserControl_KeyUp"), m_error, [&] {
        if (key == Qt::Key_F5) {
            RefreshList();
            return;
        }
        tbrMain_ButtonClick(altKeys().value(key));
    });
}

void ucTagEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restore of the minimised main window is no showing of the page.
    if (event->spontaneous())
        return;
    logAndReportBranch(QStringLiteral("ucTagEditor::UserControl_Show"), m_error, [this] { UserControl_Show(); });
}

void ucTagEditor::UserControl_Show()
{
    if (!m_initialized)
        InitializeEditor();
    m_pageShown = true;
    m_mp3List->Refresh();
    if (m_mp3List->TotalDuration() != 0)
        showListCounter();
    else if (m_folderContent)
        ShowFileCounter(m_folderContent->Count(), m_folderContent->TotalMP3Duration());
}

void ucTagEditor::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_pageShown = false;
}

// ---- the controls of the state table

void ucTagEditor::setEditing(bool editing)
{
    // Edit and its end switch the same controls, each the other way.
    m_ui.setSave(editing);
    m_ui.setCancel(editing);
    m_ui.setParse(editing);
    m_ui.setRefresh(!editing);
    m_ui.setRemove(!editing);
    m_ui.setRenameButton(!editing);
    m_ui.setRenameMenu(!editing);
    m_ui.setDelete(!editing);
    m_ui.tagPanel->Enabled(editing);
    // Hidden during an edit, the panel would keep the keys in a field nobody sees.
    m_ui.ucEditPanel->setCloseEnabled(!editing);
    m_ui.mnuVisibilityEditPanel->setEnabled(!editing);
    m_hidden.ok = m_hidden.cancel = m_hidden.parse = editing;
    m_hidden.remove = !editing;
    m_ui.lvwData->setEnabled(!editing);
}

// ---- the single-file workflow

void ucTagEditor::lvwData_ItemClick(QTreeWidgetItem* item)
{
    reportBranch(QStringLiteral("ucTagEditor::lvwData_ItemClick"), m_error, [&] {
        if (!item || !m_mp3List)
            return;
        if (multipleSelected()) {
            m_shownSeveral = true;
            m_shownFile.clear();
            m_ui.setParse(true);
            ShowMultiSelectWarning(true);
            m_ui.tagPanel->setVisibilityMode(1);
            // However the selection grew (Ctrl+A after an emptied one, say), the commands on files follow it.
            showSeveralCommands();
            return;
        }
        m_ui.setParse(false);
        ShowStatus(QStringLiteral("Reading Tag..."), 1, 0);
        ShowMultiSelectWarning(false);
        m_ui.tagPanel->setVisibilityMode(0);
        m_ui.tagPanel->Enabled(false);
        showFileOf(item);
    });
}

void ucTagEditor::showFileOf(QTreeWidgetItem* row)
{
    const QString file = m_mp3List->getFileName(row);
    // Until the read below has the whole file, the page shows none: a read that fails leaves no other file on
    // the screen while the commands would act on this row.
    m_shownSeveral = false;
    m_shownFile.clear();
    m_clickedFile = file;
    showNoFile();
    setNameBox(QString());
    const auto status = [this](const QString& text, int severity) {
        m_clickStatus = {text, severity};
        ShowStatus(text, 1, severity);
    };
    if (file.isEmpty())
        raiseError(ErrorNumbers::FileAccess, QStringLiteral("Listing"),
                   QStringLiteral("The row stands for no file: ") + row->text(0));
    try {
        // One open for every read: the type is checked on it first, and a FIFO under the name does not wait.
        fennick::ReadOnlyFile opened(modTag::EncodedPath(file));
        if (!opened.exists()) {
            if (!QFileInfo::exists(file)) {
                status(QStringLiteral("The file '") + file + QStringLiteral("' does not exist"), 2);
                return;
            }
            raiseError(ErrorNumbers::FileAccess, QStringLiteral("File check"),
                       QStringLiteral("Not a regular file (a folder, a pipe or a device)."));
        }
        if (HelperFunctions::IsZIPDescriptor(opened.fd())) {
            status(RunFile::refusalOf(RunFile::Verdict::Archive), 2);
            return;
        }
        const ListedFile listed = ListedFile::read(file, opened);
        if (listed.failure)
            std::rethrow_exception(listed.failure);
        BinaryFile head;
        head.borrow(opened.fd(), opened.size());
        QString probe;
        int32_t tagSize = 0;
        int32_t tagStart = 1;
        const bool found = modID3v2::FindID3v2Tag(head, probe, tagSize, tagStart);
        // Read whole: now the page shows it.
        m_shownFile = file;
        setNameBox(file);
        m_ui.txtMPEGInfo->setPlainText(
            forDisplay(listed.headerRead ? MPEGInfoText::of(listed.header) : MPEGInfoText::notFound(listed.header)));
        m_mpegInfoFile = file;
        const QString text = modTag::ShowTag(listed.tag, *m_ui.tagPanel);
        status(found ? probe + QLatin1Char(' ') + text : text, 0);
        showFileCommands();
    } catch (...) {
        // The click's standard error message names the file.
        cError failure;
        failure.CopyError(std::current_exception());
        failure = FileFailure::named(file, failure);
        raiseError(failure.Number, failure.Source, failure.Description);
    }
}

void ucTagEditor::ShowMPEGInfo(const QString& fileName, int32_t startPosition)
{
    cMPEGHeader header;
    const QString text =
        header.ReadHeader(fileName, startPosition) ? MPEGInfoText::of(header) : MPEGInfoText::notFound(header);
    m_ui.txtMPEGInfo->setPlainText(forDisplay(text));
    m_mpegInfoFile = fileName;
}

bool ucTagEditor::showMPEGInfoOf(const QString& file, QString& probe)
{
    int32_t tagSize = 0;
    int32_t tagStart = 1;
    const bool found = modID3v2::FindID3v2Tag(file, probe, tagSize, tagStart);
    ShowMPEGInfo(file, tagSize + tagStart);
    return found;
}

void ucTagEditor::followMPEGInfo(const QString& oldPath, const ListedFile* listed, const QString& path)
{
    if (m_mpegInfoFile.isEmpty() || (m_mpegInfoFile != oldPath && m_mpegInfoFile != path))
        return;
    if (!listed) {
        QString probe;
        showMPEGInfoOf(path, probe);
        return;
    }
    // The run's own read of the file has the header already.
    const cMPEGHeader& header = listed->header;
    m_ui.txtMPEGInfo->setPlainText(
        forDisplay(listed->headerRead ? MPEGInfoText::of(header) : MPEGInfoText::notFound(header)));
    m_mpegInfoFile = path;
}

void ucTagEditor::clearMPEGInfo()
{
    m_ui.txtMPEGInfo->clear();
    m_mpegInfoFile.clear();
}

void ucTagEditor::showNoFile()
{
    setFileCommands(false, false);
    m_ui.tagPanel->Clear();
    clearMPEGInfo();
}

void ucTagEditor::showNothingSelected()
{
    forgetShownFile();
    m_ui.setParse(false);
    ShowMultiSelectWarning(false);
    m_ui.tagPanel->setVisibilityMode(0);
    showNoFile();
    setNameBox(QString());
}

void ucTagEditor::showFileCommands()
{
    setFileCommands(true, m_ui.tagPanel->TagType() != fennick::ID3Unknown);
}

void ucTagEditor::showSeveralCommands()
{
    const QList<QTreeWidgetItem*> rows = selectedRowsInOrder();
    setFileCommands(
        true, std::any_of(rows.cbegin(), rows.cend(), [this](QTreeWidgetItem* row) { return m_mp3List->HasTag(row); }));
}

void ucTagEditor::setFileCommands(bool onFiles, bool tagged)
{
    tagged = onFiles && tagged;
    m_ui.setDelete(onFiles);
    m_ui.setEdit(onFiles);
    m_ui.setRenameButton(tagged);
    m_ui.setRenameMenu(onFiles);
    m_ui.setRemove(tagged);
    m_hidden.edit = onFiles;
    m_hidden.remove = tagged;
}

void ucTagEditor::cmdEdit_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdEdit_Click"), m_error, [this] {
        // The user types into what is on the screen, never into a hidden panel.
        if (!m_editPanelVisible)
            ShowEditPanel(true);
        setEditing(true);
    });
}

void ucTagEditor::cmdOk_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdOK_Click"), m_error, [this] {
        QString message;
        int severity = 0;
        // The panel decides what is written: the fields typed for the selected rows, or the shown file.
        QTreeWidgetItem* shown = shownRow();
        if (selectedRow() && m_shownSeveral) {
            saveSeveral(message, severity);
        } else if (!selectedRow() || !shown) {
            // The file the edit was for is no longer in the list: the edit ends, the page shows what is selected
            // now, and the status says why nothing was written.
            setEditing(false);
            followSelection();
            message = QStringLiteral("Tag not saved: the file is no longer in the list.");
            severity = 2;
        } else {
            saveOne(shown, message, severity);
        }
        m_ui.lvwData->setFocus();
        ShowStatus(message, 1, severity);
    });
    listHeldAfterEdit();
}

void ucTagEditor::saveOne(QTreeWidgetItem* row, QString& message, int& severity)
{
    const QString file = ListView::key(row);
    // One open decides, asks and writes: since the click another file (an archive, a folder, a pipe, a link) may
    // have taken the name, and a flag taken off or a tag written must reach the file that was checked. A file
    // left as it is keeps the edit open.
    RunFile run(file, RunFile::Rule(RunFile::Access::Write, RunFile::OwnFlag::Ask));
    if (run.verdict() == RunFile::Verdict::OwnReadOnly) {
        const auto answer = messageBox(run.refusal() + QStringLiteral("\r\nRemove the read-only flag?"),
                                       PromptTypes::Icon::Question, PromptTypes::Buttons::YesNo, QString(), this);
        if (answer != PromptTypes::Answer::Yes) {
            message = QStringLiteral("Tag not saved (file is read only).");
            severity = 1;
            return;
        }
        // On a read-only mount, say: the flag stays, and so does the edit.
        if (!run.clearOwnFlag() && run.verdict() == RunFile::Verdict::ReadOnly) {
            message = QStringLiteral("Tag not saved (the read-only flag cannot be removed).");
            severity = 4;
            return;
        }
    }
    switch (run.verdict()) {
    case RunFile::Verdict::Go:
    case RunFile::Verdict::FlagCleared:
        break;
    case RunFile::Verdict::ReadOnly:
        // Only a flag the user may take off is offered: another user's file stays as it is.
        message = QStringLiteral("Tag not saved (file is read only).");
        severity = 2;
        return;
    case RunFile::Verdict::NotAFile:
        if (!QFileInfo::exists(file)) {
            message = QStringLiteral("The file '") + file + QStringLiteral("' does not exist");
            severity = 2;
            return;
        }
        [[fallthrough]];
    case RunFile::Verdict::Archive:
    case RunFile::Verdict::OwnReadOnly:
        message = QStringLiteral("Tag not saved: '") + file + QStringLiteral("': ") + run.refusal();
        severity = 2;
        return;
    }
    const auto notSaved = [&](const cError& failure) {
        basUtilities::LogError(failure);
        failure.Show();
        message = QStringLiteral("Tag not saved.");
        severity = 4;
    };
    fennick::ReadWriteFile* opened = run.writable();
    if (!opened) {
        // The open itself failed (a refused link): the library's refusal, with the file named.
        cError failure;
        if (run.failure())
            failure.CopyError(*run.failure());
        notSaved(FileFailure::named(file, failure));
        return;
    }
    fennick::FileHandler handler;
    handler.setID3v1xTag(m_ui.tagPanel->ID3v1xTag());
    handler.setFileName(modTag::EncodedPath(file));
    TagFitReport fit;
    fit.add(fennick::TagFit::of(*handler.ID3v1xTag()));
    if (!handler.WriteTagTo(*opened)) {
        notSaved(FileFailure::ofLibrary(file, handler));
        return;
    }
    setEditing(false);
    setNameBox(file);
    // The row and the panel show the file as read back through the same open.
    const auto tag = updateRow(row, file, opened, QStringLiteral("ucTagEditor::cmdOK_Click"));
    ShowStatus(tag ? modTag::ShowTag(tag, *m_ui.tagPanel) : modTag::LoadTag(file, *m_ui.tagPanel), 1, 0);
    showFileCommands();
    if (fit.changed()) {
        // The panel shows what the file now holds; the status says which fields differ from what was typed.
        message = QStringLiteral("Tag saved; changed to fit the ID3v1 tag: ") + fit.fields() + QLatin1Char('.');
        severity = 2;
        return;
    }
    message = QStringLiteral("Tag saved.");
    severity = 1;
}

void ucTagEditor::saveSeveral(QString& message, int& severity)
{
    const std::shared_ptr<fennick::Tag> panelTag = m_ui.tagPanel->ID3v1xTag();
    TagFitReport fit;
    int32_t written = 0;
    // What the one-file click refuses, a run over several files leaves alone, and names by why.
    QList<QPair<QString, QStringList>> left;
    const auto leave = [&left](const RunFile& run, const QString& file) {
        const QString kind = run.kind();
        auto at = std::find_if(left.begin(), left.end(), [&](const auto& entry) { return entry.first == kind; });
        if (at == left.end())
            at = left.insert(left.end(), {kind, {}});
        at->second << modFileFunction::GetFileNamePart(file);
    };
    // The run ends at the first file that fails, and the report names that file.
    std::optional<cError> failure;
    const auto fail = [&failure](const QString& file, const fennick::FileHandler& handler) {
        failure = FileFailure::ofLibrary(file, handler);
        basUtilities::LogError(*failure);
    };
    // The user's own read-only flag goes without a question; a file that stays read-only (another user's, on
    // a read-only mount) is not written, as the one-file save refuses it.
    const RunFile::Rule rule(RunFile::Access::Write, RunFile::OwnFlag::Clear);
    m_ui.lvwData->beginQuietChanges(); // the run lets no events through: the list hears of its rows at its end
    const ScopeExit quietEnd([this] { m_ui.lvwData->endQuietChanges(); });
    for (QTreeWidgetItem* row : selectedRowsInOrder()) {
        const QString file = ListView::key(row);
        // One open for the decision, the read, the write and the row's refresh; a file that could not be opened
        // takes the steps by its name, which report why.
        const RunFile run(file, rule);
        if (!run.mayChange()) {
            leave(run, file);
            continue;
        }
        fennick::ReadWriteFile* opened = run.writable();
        fennick::FileHandler handler;
        if (!opened)
            handler.setFileName(modTag::EncodedPath(file));
        const bool hasTag = (opened ? handler.ReadTagFrom(*opened) : handler.ReadTag()) != fennick::ID3Unknown;
        // A file with a tag that cannot be read is not written over; one without a tag gets the panel's.
        if (!hasTag && (opened ? handler.HasTagIn(*opened) : handler.HasTag())) {
            fail(file, handler);
            break;
        }
        const std::shared_ptr<fennick::Tag> tag = handler.ID3v1xTag();
        if (m_ui.tagPanel->AlbumChanged())
            tag->setAlbum(panelTag->Album());
        if (m_ui.tagPanel->ArtistChanged())
            tag->setArtist(panelTag->Artist());
        if (m_ui.tagPanel->CommentChanged())
            tag->setComment(panelTag->Comment());
        if (m_ui.tagPanel->GenreChanged())
            tag->setGenre(panelTag->Genre());
        if (m_ui.tagPanel->TitleChanged())
            tag->setTitle(panelTag->Title());
        if (m_ui.tagPanel->TrackChanged()) {
            tag->setTrack(panelTag->Track());
            // A typed track needs the v1.1 layout: kept as v1.0 it would be dropped while the save says done.
            if (tag->Track() >= 1 && tag->Track() <= 255)
                tag->setTagType(fennick::ID3V11);
        }
        if (m_ui.tagPanel->YearChanged())
            tag->setYear(panelTag->Year());
        if (!hasTag)
            handler.setID3v1xTag(panelTag);
        const fennick::TagFit fits = fennick::TagFit::of(*handler.ID3v1xTag());
        if (opened ? handler.WriteTagTo(*opened) : handler.WriteTag()) {
            fit.add(fits);
            ++written;
        } else {
            fail(file, handler);
        }
        updateRow(row, file, opened, QStringLiteral("ucTagEditor::cmdOK_Click"));
        if (failure)
            break;
    }
    if (!failure) {
        setEditing(false);
        m_ui.tagPanel->setVisibilityMode(1);
        showSeveralCommands();
        QStringList notes;
        if (fit.changed())
            notes << QStringLiteral("Tags saved; changed to fit the ID3v1 tag in %1 of %2 files: ")
                             .arg(fit.files())
                             .arg(written) +
                         fit.fields() + QLatin1Char('.');
        for (const auto& [kind, names] : left)
            notes << QStringLiteral("Not written, ") + kind + QStringLiteral(": ") + names.join(QStringLiteral(", ")) +
                         QLatin1Char('.');
        message = notes.join(QLatin1Char(' '));
        severity = notes.isEmpty() ? 0 : 2;
        return;
    }
    m_ui.setEdit(false);
    m_ui.setRemove(false);
    m_hidden.edit = m_hidden.remove = false;
    messageBox(failure->Stream(), PromptTypes::Icon::Critical, PromptTypes::Buttons::Ok, QString(), this);
}

void ucTagEditor::cmdCancel_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdCancel_Click"), m_error, [this] {
        setEditing(false);
        QTreeWidgetItem* row = selectedRow();
        if (!row) {
            // Nothing typed stays in the panel as if it were a file's tag.
            showNothingSelected();
            return;
        }
        if (m_shownSeveral) {
            setNameBox(ListView::key(row));
            m_ui.setParse(true);
            ShowMultiSelectWarning(true);
            // Empties the fields and their changed flags: nothing cancelled reaches a later save.
            m_ui.tagPanel->setVisibilityMode(1);
            // A failed save of several files turned Edit off; the rows are as they were before it.
            showSeveralCommands();
            return;
        }
        // The file the panel showed is read again, wherever the selection stands; one gone meanwhile is shown
        // no more.
        if (QTreeWidgetItem* shown = shownRow())
            row = shown;
        m_ui.tagPanel->setVisibilityMode(0);
        showFileOf(row);
    });
    listHeldAfterEdit();
}

void ucTagEditor::cmdOverwrite_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdOverwrite_Click"), m_error, [this] {
        if (m_overwriteToggle == 1) {
            m_ui.cmdOverwrite->setText(QStringLiteral("x"));
            m_ui.cmdOverwrite->setToolTip(QStringLiteral("Check all"));
            m_overwriteToggle = 0;
        } else {
            m_ui.cmdOverwrite->setText(QStringLiteral("o"));
            m_ui.cmdOverwrite->setToolTip(QStringLiteral("Uncheck all"));
            m_overwriteToggle = 1;
        }
        for (QCheckBox* box : m_ui.chkOverwrite)
            box->setChecked(m_overwriteToggle == 1);
    });
}

void ucTagEditor::cmdParse_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdParse_Click"), m_error, [this] {
        if (!m_tagFormats || m_ui.cmbFormat->currentIndex() < 0)
            return;
        const std::shared_ptr<TagFormat> format = m_tagFormats->Item(m_ui.cmbFormat->currentIndex() + 1);
        modTag::ParseIntoPanel(*format, m_ui.txtFile->text(), m_ui.chkOverwrite, m_ui.chkOverwriteEmpty->isChecked(),
                               *m_ui.tagPanel);
    });
}

bool ucTagEditor::ParseTag(const QString& fileName, const TagFormat& format, fennick::Tag& tag)
{
    try {
        const QString text = modFileFunction::GetBaseNamePart(fileName);
        if (tag.TagType() == fennick::ID3Unknown)
            tag.setTagType(fennick::ID3V1);
        struct Field {
            int attribute;
            const char* complaint;
        };
        const Field fields[] = {{2, " Artist is missing;"},
                                {1, " Album is missing;"},
                                {5, " Title is missing;"},
                                {4, " Track is missing;"}};
        QString complaints;
        for (const Field& field : fields) {
            bool missing = false;
            const QString value = format.TagAttributeString(field.attribute, text, missing);
            if (value.isEmpty()) {
                if (!missing)
                    complaints += QString::fromLatin1(field.complaint);
                continue;
            }
            switch (field.attribute) {
            case 2:
                tag.setArtist(value.toStdString());
                break;
            case 1:
                tag.setAlbum(value.toStdString());
                break;
            case 5:
                tag.setTitle(value.toStdString());
                break;
            case 4:
                if (!NumberText::isNumeric(value))
                    raiseError(ErrorNumbers::CustomBase, QStringLiteral("Getting TagAttributeString 'Track'"),
                               QStringLiteral("Unable to get track. Value: ") + value);
                tag.setTrack(NumberText::toInt16(value));
                tag.setTagType(fennick::ID3V11);
                break;
            default:
                break;
            }
        }
        m_error.Clear();
        if (complaints.isEmpty()) {
            m_error.Mode = 0;
            m_error.Source = QStringLiteral("Tag parsed");
            return true;
        }
        m_error.Mode = 1;
        m_error.Source = QStringLiteral("Tag NOT parsed");
        m_error.Description = QStringLiteral("unable to parse tag: ") + complaints;
        return false;
    } catch (...) {
        ErrorBranches::recordFailure(QStringLiteral("ucTagEditor::ParseTag()"), std::current_exception(), m_error);
        return false;
    }
}

bool ucTagEditor::removeTag(QTreeWidgetItem* item, fennick::ReadWriteFile* given)
{
    const QString file = ListView::key(item);
    // The panel is read again only when it shows this file alone: in a run over several files it stays theirs.
    const bool shown = item && item == shownRow();
    // However the removal ends, the commands follow the file as it then is: a tag still there can be removed.
    const ScopeExit commands([this, shown] {
        if (shown)
            showFileCommands();
    });
    try {
        if (shown) {
            m_ui.setRemove(false);
            m_ui.setRenameButton(false);
            m_ui.setRenameMenu(false);
        }
        ShowStatus(QStringLiteral("Removing tag... (") + file + QLatin1Char(')'), 1, 0);
        fennick::FileHandler handler;
        // One open for the cut and the reads after it; a file that cannot be opened for writing takes the steps
        // by its name, which report why. A run's open needs no name.
        if (!given)
            handler.setFileName(modTag::EncodedPath(file));
        const auto own = given ? nullptr : fennick::ReadWriteFile::openIfPossible(handler.FileName());
        fennick::ReadWriteFile* opened = given ? given : own.get();
        if (opened ? handler.RemoveTagFrom(*opened) : handler.RemoveTag()) {
            // The row and the panel show the file as one read after the cut found it.
            const auto tag = updateRow(item, file, opened, QStringLiteral("ucTagEditor::removeTag"));
            if (shown)
                ShowStatus(tag ? modTag::ShowTag(tag, *m_ui.tagPanel) : modTag::LoadTag(file, *m_ui.tagPanel), 1, 0);
            m_error.Clear();
            m_error.Mode = 0;
            m_error.Source = QStringLiteral("Tag removed.");
            ShowStatus(QStringLiteral("Tag removed."), 1, 0);
        } else {
            m_error.Clear();
            m_error.Mode = 1;
            m_error.Source = QStringLiteral("Removing Tag");
            m_error.Description = QStringLiteral("Tag not removed. ") + FileFailure::ofLibrary(file, handler).Stream();
            basUtilities::LogError(m_error);
            // The file as it is after the refusal: its tag is mostly still there.
            if (shown)
                modTag::LoadTag(file, *m_ui.tagPanel);
            ShowStatus(m_error.Description, 1, 0);
        }
        return true;
    } catch (...) {
        ErrorBranches::recordFailure(QStringLiteral("ucTagEditor::removeTag()"), std::current_exception(), m_error);
        m_error = FileFailure::named(file, m_error);
        basUtilities::LogError(m_error);
        return false;
    }
}

// ---- commands

void ucTagEditor::tbrMain_ButtonClick(const QString& key)
{
    QAction* button = m_ui.buttons.value(key);
    if (!button || !button->isEnabled())
        return;
    // A command ends an open inline rename first, as a click anywhere else does, and then acts on the row as the
    // rename left it: an edit opens whole, and no file goes while its name is being typed.
    if (itemEditRunning()) {
        EndItemEdit(true);
        if (!button->isEnabled())
            return;
    }
    reportBranch(QStringLiteral("ucTagEditor::tbrMain_ButtonClick"), m_error, [&] {
        const int conversion = ConversionMode();
        const bool several = multipleSelected();
        if ((key == QLatin1String("tbrParse") || key == QLatin1String("tbrRename")) && !formatChosen())
            return;
        if (key == QLatin1String("tbrParse")) {
            QTreeWidgetItem* row = selectedRow();
            if (several)
                GenerateTags();
            else if (row && m_tagFormats && m_ui.cmbFormat->currentIndex() >= 0) {
                auto parsed = std::make_shared<fennick::Tag>();
                const std::shared_ptr<TagFormat> format = m_tagFormats->Item(m_ui.cmbFormat->currentIndex() + 1);
                if (ParseTag(ListView::key(row), *format, *parsed)) {
                    MergeTag(*m_ui.tagPanel->ID3v1xTag(), *parsed, conversion);
                    m_ui.tagPanel->setID3v1xTag(parsed);
                    m_ui.tagPanel->Show();
                } else {
                    m_error.Show();
                }
            }
        } else if (key == QLatin1String("tbrEdit")) {
            cmdEdit_Click();
        } else if (key == QLatin1String("tbrRemove")) {
            if (several)
                RemoveTags();
            else
                RemoveSelectedTag();
        } else if (key == QLatin1String("tbrRename")) {
            if (several)
                RenameFiles();
            else
                RenameFileFromTag();
        } else if (key == QLatin1String("tbrDelete")) {
            if (several)
                DeleteFiles();
            else
                DeleteFile(selectedRow(), true);
        } else if (key == QLatin1String("tbrPlay")) {
            PlaySelectedFile();
        } else if (key == QLatin1String("tbrSave")) {
            cmdOk_Click();
        } else if (key == QLatin1String("tbrCancel")) {
            cmdCancel_Click();
        } else if (key == QLatin1String("tbrRefresh")) {
            RefreshList();
        } else if (key == QLatin1String("tbrOptions")) {
            QWidget* widget = m_ui.tbrMain->widgetForAction(button);
            const QPoint below = widget ? widget->mapToGlobal(QPoint(0, widget->height())) : mapToGlobal(QPoint());
            popupAndTrigger(*m_ui.mnuOptions, below);
        }
        if (m_ui.lvwData->isEnabled())
            m_ui.lvwData->setFocus();
    });
}

bool ucTagEditor::formatChosen()
{
    const int index = m_ui.cmbFormat->currentIndex();
    if (m_tagFormats && index >= 0 && index < m_tagFormats->Count())
        return true;
    ShowStatus(QStringLiteral("No tag format is defined: define one in the format editor."), 1, 2);
    return false;
}

void ucTagEditor::MergeTag(const fennick::Tag& existing, fennick::Tag& parsed, int conversion) const
{
    TagMergeOptions options;
    for (int box = 0; box < 7; ++box)
        options.overwrite[box] = m_ui.chkOverwrite[box]->isChecked();
    options.emptyOnly = m_ui.chkOverwriteEmpty->isChecked();
    TagMerge::MergeTag(existing, parsed, conversion, options);
}

void ucTagEditor::RemoveSelectedTag()
{
    // Without a file there is nothing to ask about.
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        ShowStatus(QStringLiteral("No file selected."), 1, 2);
        return;
    }
    // A read-only file is refused before the question, in the words of every other command.
    if (const QString file = ListView::key(row); ReadOnlyAttribute::isSet(file)) {
        cError refusal;
        refusal.Number = ErrorNumbers::FileAccess;
        refusal.Source = QStringLiteral("RemoveTag");
        refusal.Description = RunFile::refusalOf(RunFile::Verdict::ReadOnly);
        basUtilities::LogError(FileFailure::named(file, refusal));
        ShowStatus(QStringLiteral("Tag not removed. The file '") + file + QStringLiteral("' is read-only."), 1, 2);
        return;
    }
    const auto answer = messageBox(QStringLiteral("Do you really want to REMOVE the ID3v1x TAG?"),
                                   PromptTypes::Icon::Question, PromptTypes::Buttons::OkCancel, QString(), this);
    if (answer != PromptTypes::Answer::Ok) {
        ShowStatus(QStringLiteral("Tag not removed."), 1, 2);
        return;
    }
    if (!removeTag(row))
        m_error.Show();
}
