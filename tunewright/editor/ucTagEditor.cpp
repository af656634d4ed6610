#include "editor/ucTagEditor.h"

#include "browse/FolderContent.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "browse/cMPEGHeader.h"
#include "browse/modFileFunction.h"
#include "browse/modListView.h"
#include "browse/ucPanel.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/BatchString.h"
#include "core/ChangeManager.h"
#include "core/Common.h"
#include "core/ErrorBranches.h"
#include "core/Formstate.h"
#include "core/GenericService.h"
#include "core/HelperFunctions.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/ReadOnlyAttribute.h"
#include "core/ServiceManager.h"
#include "core/Twips.h"
#include "core/XMLIniFile.h"
#include "editor/MPEGInfoText.h"
#include "editor/TagFormatCombo.h"
#include "editor/modTag.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "shell/FrameFunctions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <fennick/TagError.h>

namespace {

const QString kMP3File = QStringLiteral("MP3File");
const QString kMP3FileWithoutTag = QStringLiteral("MP3FileWithoutTag");
const QString kStateTag = QStringLiteral("2+64+2048+65536");
const QString kEditStateTag = QStringLiteral("a512+16384+2");

// One button of the main toolbar.
struct Button {
    const char* key;
    const char* caption;
    const char* toolTip;
    const char* image;
    bool stateTagged;
};

const Button kButtons[] = {
    {"tbrOptions", "Op&tions", "", "Properties", false},
    {"tbrPlay", "P&lay", "Play the selected file", "Play", false},
    {"tbrRefresh", "&Refresh", "Refresh the list (F5)", "Refresh", false},
    {"tbrParse", "&Parse", "Create the tag by using the 'Format' pattern", "TagFromFile", true},
    {"tbrRename", "Re&name", "Rename the MP3-File by using the 'Format' pattern", "FileFromTag", true},
    {"tbrEdit", "&Edit", "Edit", "Edit", true},
    {"tbrDelete", "&Delete", "Delete File", "DeleteFile", true},
    {"tbrRemove", "Re&move", "Remove Tag", "Delete", true},
    {"tbrSave", "&Ok", "Save", "Save", false},
    {"tbrCancel", "&Cancel", "Cancel", "Cancel", false},
};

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

// The pictures by key: the desktop theme's, or the style's own.
QIcon picture(const QString& key)
{
    struct Picture {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static const QHash<QString, Picture> pictures = {
        {QStringLiteral("Activity"), {"process-working", QStyle::SP_BrowserReload}},
        {QStringLiteral("Play"), {"media-playback-start", QStyle::SP_MediaPlay}},
        {QStringLiteral("Pause"), {"media-playback-pause", QStyle::SP_MediaPause}},
        {QStringLiteral("TagFromFile"), {"document-import", QStyle::SP_ArrowLeft}},
        {QStringLiteral("FileFromTag"), {"document-export", QStyle::SP_ArrowRight}},
        {QStringLiteral("DeleteFile"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("MP3File"), {"audio-x-generic", QStyle::SP_MediaVolume}},
        {QStringLiteral("MP3FileWithoutTag"), {"audio-x-generic", QStyle::SP_MediaVolumeMuted}},
        {QStringLiteral("Properties"), {"document-properties", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("Refresh"), {"view-refresh", QStyle::SP_BrowserReload}},
        {QStringLiteral("Item"), {"text-x-generic", QStyle::SP_FileIcon}},
        {QStringLiteral("File"), {"text-x-generic", QStyle::SP_FileIcon}},
        {QStringLiteral("New"), {"document-new", QStyle::SP_FileIcon}},
        {QStringLiteral("Rename2"), {"edit-rename", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("Edit"), {"document-edit", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("Delete"), {"edit-clear", QStyle::SP_DialogDiscardButton}},
        {QStringLiteral("Save"), {"document-save", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("Cancel"), {"dialog-cancel", QStyle::SP_DialogCancelButton}},
        {QStringLiteral("Cancel_red"), {"process-stop", QStyle::SP_BrowserStop}},
        {QStringLiteral("Remote"), {"folder-remote", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("Ascending"), {"go-up", QStyle::SP_ArrowUp}},
        {QStringLiteral("Descending"), {"go-down", QStyle::SP_ArrowDown}},
        {QStringLiteral("Removable"), {"drive-removable-media", QStyle::SP_DriveFDIcon}},
        {QStringLiteral("Drive"), {"drive-harddisk", QStyle::SP_DriveHDIcon}},
        {QStringLiteral("CDRom"), {"media-optical", QStyle::SP_DriveCDIcon}},
        {QStringLiteral("Folder"), {"folder", QStyle::SP_DirClosedIcon}},
        {QStringLiteral("Error"), {"dialog-error", QStyle::SP_MessageBoxCritical}},
    };
    const auto it = pictures.constFind(key);
    if (it == pictures.constEnd())
        return QIcon();
    return QIcon::fromTheme(QString::fromLatin1(it->theme), QApplication::style()->standardIcon(it->fallback));
}

std::string encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString streamOf(const fennick::FileHandler& handler)
{
    const auto error = handler.LastError();
    return error ? QString::fromStdString(error->Stream()) : QString();
}

// Widgets get line feeds; the texts themselves keep CR LF.
QString forDisplay(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

ucTagEditor::ucTagEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucTagEditor"));
    resize(Twips::toPixels(10260), Twips::toPixels(4995));
    loadImages();
    buildActions();
    buildControls();
    buildMenus();
    installKeyFilter(this);
    // The host makes the main window large enough for its pages' minimum sizes.
    setMinimumSize(minimumSizeHint());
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
    // A page ended without Terminate must not stay behind in the change manager.
    try {
        if (m_formatsAttached && m_tagFormats)
            m_tagFormats->Detach(this);
        if (m_audioAttached && m_audioFile)
            m_audioFile->Detach(this);
    } catch (...) {
        cError record;
        record.CopyError(std::current_exception());
        basUtilities::LogError(record);
    }
}

// ---- building

void ucTagEditor::loadImages()
{
    for (const char* key : {"Activity", "Play", "TagFromFile", "FileFromTag", "DeleteFile", "MP3File", "Properties",
                            "Refresh", "Item", "New", "Rename2", "Edit", "Delete", "Save", "Cancel", "Cancel_red"})
        m_toolbarIcons.insert(QString::fromLatin1(key), picture(QString::fromLatin1(key)));
    for (const char* key : {"MP3File", "MP3FileWithoutTag", "File", "Play", "Pause", "Remote", "Ascending",
                            "Descending", "Removable", "Drive", "CDRom", "Folder", "Error"})
        m_explorerIcons.insert(QString::fromLatin1(key), picture(QString::fromLatin1(key)));
}

void ucTagEditor::buildActions()
{
    for (const Button& button : kButtons) {
        const QString key = QString::fromLatin1(button.key);
        auto* action = new QAction(m_toolbarIcons.value(QString::fromLatin1(button.image)),
                                   QString::fromLatin1(button.caption), this);
        action->setObjectName(key);
        // The toolbar shows the text without "&" and makes no shortcut: Alt keys are the page's own.
        action->setIconText(QString::fromLatin1(button.caption).remove(QLatin1Char('&')));
        if (*button.toolTip)
            action->setToolTip(QString::fromLatin1(button.toolTip));
        if (button.stateTagged)
            action->setProperty("Tag", kStateTag);
        else if (key == QLatin1String("tbrSave") || key == QLatin1String("tbrCancel"))
            action->setProperty("Tag", kEditStateTag);
        connect(action, &QAction::triggered, this, [this, key] { tbrMain_ButtonClick(key); });
        m_buttons.insert(key, action);
    }
}

void ucTagEditor::buildControls()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(2);

    shpHeader = new QWidget(this);
    shpHeader->setObjectName(QStringLiteral("shpHeader"));
    shpHeader->setAutoFillBackground(true);
    QPalette white = shpHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    shpHeader->setPalette(white);
    auto* header = new QHBoxLayout(shpHeader);
    header->setContentsMargins(0, 0, 0, 0);
    tbrMain = new QToolBar(shpHeader);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Button& button : kButtons)
        tbrMain->addAction(m_buttons.value(QString::fromLatin1(button.key)));
    header->addWidget(tbrMain, 1);
    picTitle = new QWidget(shpHeader);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    auto* titleLayout = new QHBoxLayout(picTitle);
    titleLayout->setContentsMargins(4, 0, 4, 0);
    lblHeaderTitle = new QLabel(picTitle);
    lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
    QFont bold = lblHeaderTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    lblHeaderTitle->setFont(bold);
    titleLayout->addWidget(lblHeaderTitle);
    header->addWidget(picTitle, 0, Qt::AlignRight | Qt::AlignTop);
    page->addWidget(shpHeader);

    auto* delimiter = new QFrame(this);
    delimiter->setObjectName(QStringLiteral("frmDelimiter"));
    delimiter->setFrameShape(QFrame::HLine);
    delimiter->setFrameShadow(QFrame::Sunken);
    frmDelimiter = delimiter;
    page->addWidget(frmDelimiter);

    ucEditPanel = new ucPanel(this);
    ucEditPanel->setObjectName(QStringLiteral("ucEditPanel"));
    page->addWidget(ucEditPanel);
    page->addWidget(buildEditPanel());

    picWarning = new QWidget(this);
    picWarning->setObjectName(QStringLiteral("picWarning"));
    picWarning->setAutoFillBackground(true);
    QPalette tip = picWarning->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    picWarning->setPalette(tip);
    auto* warning = new QHBoxLayout(picWarning);
    warning->setContentsMargins(4, 2, 4, 2);
    auto* imgWarning = new QLabel(picWarning);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    lblWarning = new QLabel(
        QStringLiteral("Attention: You have selected more than one file. Changes will affect all marked files!"),
        picWarning);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setTextFormat(Qt::PlainText);
    lblWarning->setWordWrap(true);
    warning->addWidget(imgWarning);
    warning->addWidget(lblWarning, 1);
    page->addWidget(picWarning);

    auto* listArea = new QWidget(this);
    auto* stack = new QGridLayout(listArea);
    stack->setContentsMargins(0, 0, 0, 0);
    lvwData = new ListView(listArea);
    lvwData->setObjectName(QStringLiteral("lvwData"));
    lvwData->setToolTip(QStringLiteral("Drag and drop MP3-Files."));
    lvwData->setMinimumHeight(Twips::toPixels(1500));
    lvwData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwData->setAcceptDrops(true);
    lvwData->viewport()->setAcceptDrops(true);
    lvwData->viewport()->installEventFilter(this);
    for (auto it = m_explorerIcons.constBegin(); it != m_explorerIcons.constEnd(); ++it)
        lvwData->setSmallImage(it.key(), it.value());
    connect(lvwData, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvwData_ItemClick(item); });
    picData = new QWidget(listArea);
    picData->setObjectName(QStringLiteral("picData"));
    picData->setAutoFillBackground(true);
    QPalette window = picData->palette();
    window.setColor(QPalette::Window, window.color(QPalette::Base));
    picData->setPalette(window);
    auto* wait = new QVBoxLayout(picData);
    auto* lblPleaseWait = new QLabel(QStringLiteral("Please wait..."), picData);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    wait->addWidget(lblPleaseWait, 0, Qt::AlignCenter);
    picData->hide();
    stack->addWidget(lvwData, 0, 0);
    stack->addWidget(picData, 0, 0);
    page->addWidget(listArea, 1);

    txtItemEdit = new QLineEdit(lvwData->viewport());
    txtItemEdit->setObjectName(QStringLiteral("txtItemEdit"));
    txtItemEdit->hide();
}

QWidget* ucTagEditor::buildEditPanel()
{
    picEditPanel = new QWidget(this);
    picEditPanel->setObjectName(QStringLiteral("picEditPanel"));
    auto* panel = new QHBoxLayout(picEditPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(4);
    // Only the frames' captions are bold: their contents say so explicitly, or they would inherit it.
    QFont bold = font();
    bold.setBold(true);
    QFont plain = font();
    plain.setBold(false);

    frmEdit = new QGroupBox(QStringLiteral("Edit"), picEditPanel);
    frmEdit->setObjectName(QStringLiteral("frmEdit"));
    frmEdit->setFont(bold);
    auto* edit = new QGridLayout(frmEdit);
    edit->setContentsMargins(4, 4, 4, 4);
    edit->setSpacing(2);
    auto* lblFormat = new QLabel(QStringLiteral("Format"), frmEdit);
    lblFormat->setFont(plain);
    cmbFormat = new QComboBox(frmEdit);
    cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
    cmbFormat->setFont(plain);
    m_tagPanel = new ucID3v1xTag(frmEdit);
    m_tagPanel->setFont(plain);
    connect(m_tagPanel, &ucID3v1xTag::applyValues, this, &ucTagEditor::cmdOk_Click);
    connect(m_tagPanel, &ucID3v1xTag::cancelValues, this, &ucTagEditor::cmdCancel_Click);
    tbrSaveBar = new QToolBar(frmEdit);
    tbrSaveBar->setObjectName(QStringLiteral("tbrSave"));
    tbrSaveBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrSaveBar->addAction(m_buttons.value(QStringLiteral("tbrSave")));
    tbrCancelBar = new QToolBar(frmEdit);
    tbrCancelBar->setObjectName(QStringLiteral("tbrCancel"));
    tbrCancelBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrCancelBar->addAction(m_buttons.value(QStringLiteral("tbrCancel")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(tbrSaveBar);
    buttons->addWidget(tbrCancelBar);
    edit->addWidget(lblFormat, 0, 0);
    edit->addWidget(cmbFormat, 0, 1);
    edit->addWidget(m_tagPanel, 1, 0, 1, 2);
    edit->addLayout(buttons, 2, 0, 1, 2);
    panel->addWidget(frmEdit, 3);

    Frame2 = new QGroupBox(QStringLiteral("MPEG-Info"), picEditPanel);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(bold);
    auto* mpeg = new QVBoxLayout(Frame2);
    mpeg->setContentsMargins(4, 4, 4, 4);
    txtMPEGInfo = new QPlainTextEdit(Frame2);
    txtMPEGInfo->setObjectName(QStringLiteral("txtMPEGInfo"));
    txtMPEGInfo->setFont(plain);
    txtMPEGInfo->setReadOnly(true);
    txtMPEGInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMPEGInfo->setMinimumWidth(
        txtMPEGInfo->fontMetrics().horizontalAdvance(QStringLiteral("Audio size: 00000000 bytes")) +
        txtMPEGInfo->frameWidth() * 2 + 8);
    txtMPEGInfo->setFrameShape(QFrame::NoFrame);
    QPalette face = txtMPEGInfo->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtMPEGInfo->setPalette(face);
    mpeg->addWidget(txtMPEGInfo);
    for (const auto& [name, tip] : {std::pair{"picUp", "Scroll up"}, std::pair{"picDown", "Scroll down"}}) {
        auto* arrow = new QLabel(Frame2);
        arrow->setObjectName(QString::fromLatin1(name));
        arrow->setToolTip(QString::fromLatin1(tip));
        arrow->hide();
    }
    auto* cmdInfo = new QPushButton(QStringLiteral("Info..."), Frame2);
    cmdInfo->setObjectName(QStringLiteral("cmdInfo"));
    cmdInfo->hide();
    panel->addWidget(Frame2, 2);

    Frame1 = new QGroupBox(QStringLiteral("Parsing Options"), picEditPanel);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(bold);
    auto* options = new QGridLayout(Frame1);
    options->setContentsMargins(4, 4, 4, 4);
    options->setSpacing(2);
    auto* lblOverwrite = new QLabel(QStringLiteral("Overwrite Tags"), Frame1);
    lblOverwrite->setFont(plain);
    options->addWidget(lblOverwrite, 0, 0);
    cmdOverwrite = new QPushButton(QStringLiteral("O"), Frame1);
    cmdOverwrite->setObjectName(QStringLiteral("cmdOverwrite"));
    cmdOverwrite->setFont(plain);
    cmdOverwrite->setToolTip(QStringLiteral("Overwrite"));
    cmdOverwrite->setFixedWidth(24);
    connect(cmdOverwrite, &QPushButton::clicked, this, &ucTagEditor::cmdOverwrite_Click);
    options->addWidget(cmdOverwrite, 0, 1);
    const char* const fields[] = {"Title", "Artist", "Album", "Year", "Genre", "Track", "Comment"};
    for (int index = 0; index < 7; ++index) {
        chkOverwrite[index] = new QCheckBox(QString::fromLatin1(fields[index]), Frame1);
        chkOverwrite[index]->setObjectName(QStringLiteral("chkOverwrite%1").arg(index));
        chkOverwrite[index]->setFont(plain);
        options->addWidget(chkOverwrite[index], 1 + index / 2, index % 2);
    }
    chkOverwriteEmpty = new QCheckBox(QStringLiteral("Empty only"), Frame1);
    chkOverwriteEmpty->setObjectName(QStringLiteral("chkOverwriteEmpty"));
    chkOverwriteEmpty->setToolTip(QStringLiteral("Overwrite empty fields only"));
    chkOverwriteEmpty->setFont(plain);
    options->addWidget(chkOverwriteEmpty, 4, 1);
    auto* lblConversion = new QLabel(QStringLiteral("Conversion"), Frame1);
    lblConversion->setFont(plain);
    options->addWidget(lblConversion, 0, 2);
    const char* const conversions[][2] = {{"No conversion", "No conversion"},
                                          {"UPPER CASE", "Upper Case"},
                                          {"lower case", "Lower Case"},
                                          {"Proper Case", "Proper Case"}};
    for (int index = 0; index < 4; ++index) {
        optConversion[index] = new QRadioButton(QString::fromLatin1(conversions[index][0]), Frame1);
        optConversion[index]->setObjectName(QStringLiteral("optConversion%1").arg(index));
        optConversion[index]->setToolTip(QString::fromLatin1(conversions[index][1]));
        optConversion[index]->setFont(plain);
        options->addWidget(optConversion[index], 1 + index, 2);
    }
    panel->addWidget(Frame1, 2);

    txtFile = new QLineEdit(picEditPanel);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->hide();
    return picEditPanel;
}

void ucTagEditor::buildMenus()
{
    mnuFileMenu = new QMenu(QStringLiteral("FileMenu"), this);
    mnuFileMenu->setObjectName(QStringLiteral("mnuFileMenu"));
    mnuEdit = mnuFileMenu->addAction(QStringLiteral("Edit Tag"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    connect(mnuEdit, &QAction::triggered, this, [this] { tbrMain_ButtonClick(QStringLiteral("tbrEdit")); });
    mnuRename = mnuFileMenu->addMenu(QStringLiteral("Rename"));
    mnuRename->setObjectName(QStringLiteral("mnuRename"));
    mnuRename->menuAction()->setObjectName(QStringLiteral("mnuRename"));
    QMenu* removeMenu = mnuFileMenu->addMenu(QStringLiteral("Remove"));
    removeMenu->setObjectName(QStringLiteral("mnuRemoveOld"));
    mnuRemove = removeMenu->addAction(QStringLiteral("Tag"));
    mnuRemove->setObjectName(QStringLiteral("mnuRemove"));
    connect(mnuRemove, &QAction::triggered, this, [this] {
        reportBranch(QStringLiteral("ucTagEditor::mnuRemove_Click"), m_error, [this] { RemoveSelectedTag(); });
    });
    mnuDelete = mnuFileMenu->addAction(QStringLiteral("Delete File..."));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));

    mnuOptions = new QMenu(QStringLiteral("Options"), this);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    QMenu* visibility = mnuOptions->addMenu(QStringLiteral("Visibility"));
    visibility->setObjectName(QStringLiteral("mnuVisibility"));
    mnuVisibilityEditPanel = visibility->addAction(QStringLiteral("Hide Edit Panel"));
    mnuVisibilityEditPanel->setObjectName(QStringLiteral("mnuVisibilityEditPanel"));
    connect(mnuVisibilityEditPanel, &QAction::triggered, this, [this] { setEditPanelVisible(!m_editPanelVisible); });
    QMenu* dropMode = mnuOptions->addMenu(QStringLiteral("Drag && Drop"));
    dropMode->setObjectName(QStringLiteral("mnuList"));
    mnuAddFiles = dropMode->addAction(QStringLiteral("Add new Files to List"));
    mnuAddFiles->setObjectName(QStringLiteral("mnuAddFiles"));
    mnuAddFiles->setCheckable(true);
    mnuReplaceFiles = dropMode->addAction(QStringLiteral("Replace Files in List"));
    mnuReplaceFiles->setObjectName(QStringLiteral("mnuReplaceFiles"));
    mnuReplaceFiles->setCheckable(true);
    auto* group = new QActionGroup(this);
    group->addAction(mnuAddFiles);
    group->addAction(mnuReplaceFiles);
    connect(ucEditPanel, &ucPanel::CloseClick, this, [this] { setEditPanelVisible(false); });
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
    optConversion[0]->setChecked(true);
    ucEditPanel->setCaption(QString());
    txtFile->setFrame(false);
}

// ---- first initialisation

void ucTagEditor::InitializeEditor()
{
    if (m_initialized)
        return;
    ShowStatus(AppNodeText() + QStringLiteral(": Initializing..."), 1, 0);
    ShowMultiSelectWarning(false);
    mnuAddFiles->setChecked(false);
    mnuReplaceFiles->setChecked(false);
    mnuReplaceFiles->setChecked(true);
    txtMPEGInfo->clear();
    picData->hide();

    m_mp3List = std::make_unique<MP3List>();
    m_mp3List->Initialize(lvwData);
    if (!m_folderContent) {
        makeFolderContent();
        m_folderContent->Create(nullptr, lvwData);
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
    m_formstate->CreateAX({tbrMain});
    m_formstate->setState(0);
    m_formstate->ApplyState();

    lblHeaderTitle->setText(AppNodeText());
    lvwData->setAllColumnsShowFocus(true);
    lvwData->setRootIsDecorated(false);
    lvwData->clearColumnHeaders();
    cmdOverwrite_Click();

    mnuEdit->setEnabled(false);
    mnuDelete->setEnabled(false);
    mnuRename->menuAction()->setEnabled(false);
    setSave(false);
    setCancel(false);
    setRemove(false);
    setParse(false);
    m_hidden = HiddenButtons{};

    cmbFormat->clear();
    m_tagFormats = std::make_shared<TagFormats>();
    if (!g_pChangeManager) {
        TagFormatCombo::LoadDefaultTagFormats(m_tagFormats, cmbFormat);
        FillFormatList();
    } else if (auto shared = std::dynamic_pointer_cast<TagFormats>(g_pChangeManager->GetSubject(m_tagFormats))) {
        m_tagFormats = shared;
        m_tagFormats->Attach(this);
        m_formatsAttached = true;
        FillFormatList();
    } else {
        TagFormatCombo::LoadDefaultTagFormats(m_tagFormats, cmbFormat);
        m_tagFormats->Attach(this);
        m_formatsAttached = true;
        m_tagFormats->Notify();
    }

    chkOverwriteEmpty->setChecked(true);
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
    XMLIniFile document;
    document.Initialize(SettingsFileName());
    const auto read = [&](const char* section, const char* key, const char* fallback) {
        return document.getSectionValue(QString::fromLatin1(section), QString::fromLatin1(key),
                                        QString::fromLatin1(fallback));
    };
    setEditPanelVisible(read("Visibility", "EditPanelVisible", "1").trimmed().toInt() == 1);
    // A stored index that is no number, or no entry of the list, leaves the choice as it is.
    const QString index = read("Visibility", "TagFormatIndex", "-1");
    if (NumberText::isNumeric(index)) {
        const int value = NumberText::toInt16(index);
        if (value >= 0 && value < cmbFormat->count())
            cmbFormat->setCurrentIndex(value);
    }
    bool ok = false;
    const int width = read("BatchWindow", "Width", "6555").trimmed().toInt(&ok);
    m_batchWidth = ok ? width : 6555;
    const int height = read("BatchWindow", "Height", "4335").trimmed().toInt(&ok);
    m_batchHeight = ok ? height : 4335;
    const bool add =
        read("DragAndDrop", "AddFiles", "False").trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    mnuAddFiles->setChecked(add);
    mnuReplaceFiles->setChecked(!add);
}

void ucTagEditor::SaveSettings()
{
    XMLIniFile document;
    document.Initialize(SettingsFileName());
    const auto write = [&](const char* section, const char* key, const QVariant& value) {
        if (!document.writeSectionValue(QString::fromLatin1(section), QString::fromLatin1(key), value)) {
            const cError& failure = document.LastError();
            raiseError(failure.Number, failure.Source, failure.Description);
        }
    };
    write("Visibility", "EditPanelVisible", m_editPanelVisible ? 1 : 0);
    write("Visibility", "TagFormatIndex", cmbFormat->currentIndex());
    write("BatchWindow", "Width", m_batchWidth);
    write("BatchWindow", "Height", m_batchHeight);
    write("DragAndDrop", "AddFiles", dropAddMode() ? QStringLiteral("True") : QStringLiteral("False"));
}

bool ucTagEditor::dropAddMode() const
{
    return mnuAddFiles->isChecked();
}

void ucTagEditor::setEditPanelVisible(bool visible)
{
    m_editPanelVisible = visible;
    picEditPanel->setVisible(visible);
    ucEditPanel->setVisible(visible);
    mnuVisibilityEditPanel->setText(visible ? QStringLiteral("Hide Edit Panel") : QStringLiteral("Show Edit Panel"));
}

// ---- host contract

QPixmap ucTagEditor::AppImage() const
{
    return m_toolbarIcons.value(kMP3File).pixmap(16, 16);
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
    m_folderContent->Create(myExplorer, lvwData);
}

void ucTagEditor::Terminate()
{
    if (!m_initialized)
        return;
    logAndReportBranch(QStringLiteral("ucTagEditor::UserControl_Terminate"), m_error, [this] {
        // The change manager must forget the page even when the settings cannot be written.
        struct Detach {
            ucTagEditor* page;
            ~Detach()
            {
                try {
                    if (page->m_formatsAttached && page->m_tagFormats)
                        page->m_tagFormats->Detach(page);
                    page->m_formatsAttached = false;
                    if (page->m_audioAttached && page->m_audioFile)
                        page->m_audioFile->Detach(page);
                    page->m_audioAttached = false;
                } catch (...) {
                    cError record;
                    record.CopyError(std::current_exception());
                    basUtilities::LogError(record);
                }
            }
        } detach{this};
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
            ShowStatus(QStringLiteral("Playing file..."), 1, 0);
            if (m_mp3List && m_mp3List->Count() == 0) {
                m_mp3List->addItem(audio->Name(), kMP3File, kMP3FileWithoutTag);
                clickAndSelect(lvwData->item(1));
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
        if (!row) {
            m_mp3List->Clear();
            m_mp3List->addItem(path, kMP3File, kMP3FileWithoutTag);
            if (g_pFrameFunctions)
                g_pFrameFunctions->Show(this);
            if (m_mp3List->Count() > 0)
                clickAndSelect(lvwData->item(1));
            showListCounter();
            fitColumns();
        } else {
            modListView::DeselectAllItems(*lvwData);
            lvwData->setSelectedItem(row);
            if (g_pFrameFunctions)
                g_pFrameFunctions->Show(this);
            lvwData_ItemClick(row);
            if (QTreeWidgetItem* selected = lvwData->selectedItem())
                lvwData->scrollToItem(selected);
        }
        break;
    case 2:
        if (row)
            lvwData->setSmallIcon(row, QStringLiteral("Play"));
        break;
    case 3:
        if (row)
            ResetItemIcon(row);
        break;
    case 4:
        if (row)
            lvwData->setSmallIcon(row, QStringLiteral("Pause"));
        break;
    default:
        break;
    }
}

void ucTagEditor::ResetItemIcon(QTreeWidgetItem* item)
{
    lvwData->setSmallIcon(item, m_mp3List->HasTag(item) ? kMP3File : kMP3FileWithoutTag);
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
    modTag::AutoSizeColumns(*lvwData, -2);
}

void ucTagEditor::ShowMultiSelectWarning(bool visible)
{
    picWarning->setVisible(visible);
}

void ucTagEditor::FillFormatList()
{
    cmbFormat->clear();
    if (m_tagFormats)
        for (const std::shared_ptr<TagFormat>& format : *m_tagFormats)
            cmbFormat->addItem(format->Serialize());
    if (cmbFormat->count() > 0)
        cmbFormat->setCurrentIndex(0);
}

int ucTagEditor::ConversionMode() const
{
    for (int mode = 1; mode <= 3; ++mode)
        if (optConversion[mode]->isChecked())
            return mode;
    return 0;
}

void ucTagEditor::RemoveListItems(bool selectedOnly)
{
    const int selected = modListView::GetSelectedCount(*lvwData);
    if (selectedOnly && selected != lvwData->count()) {
        int removed = 0;
        for (int index = lvwData->count(); index >= 1 && removed < selected; --index) {
            QTreeWidgetItem* row = lvwData->item(index);
            if (row && row->isSelected()) {
                m_mp3List->removeItem(row);
                ++removed;
            }
        }
    } else {
        txtMPEGInfo->clear();
        m_tagPanel->Clear();
        m_mp3List->Clear();
    }
    showListCounter();
    fitColumns();
}

void ucTagEditor::RefreshList()
{
    m_pageShown = true;
    folderNodeClick();
    lvwData->setFocus();
}

void ucTagEditor::folderNodeClick()
{
    if (!m_pageShown || !m_folderContent || !m_explorer || !m_mp3List)
        return;
    picData->show();
    lvwData->hide();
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
            page->picData->hide();
            page->lvwData->show();
        }
    } restore{this};
    const QString path = m_folderContent->Path();
    if (!path.isEmpty()) {
        if (modFileFunction::FolderExists(path))
            m_folderContent->Show();
        else
            ShowStatus(QStringLiteral("The folder does not exist."), 1, 2);
    }
    if (!restore.page)
        return;
    ShowFileCounter(m_folderContent->Count(), m_folderContent->TotalMP3Duration());
    m_mp3List->setTotalDuration(m_folderContent->TotalMP3Duration());
}

bool ucTagEditor::multipleSelected() const
{
    return modListView::GetSelectedCount(*lvwData) > 1;
}

QTreeWidgetItem* ucTagEditor::selectedRow() const
{
    return lvwData->selectedItem();
}

QString ucTagEditor::selectedFile() const
{
    QTreeWidgetItem* row = selectedRow();
    return row ? ListView::key(row) : QString();
}

void ucTagEditor::setNameBox(const QString& path)
{
    txtFile->setText(modFileFunction::GetExtensionPart(path).isEmpty() ? QString()
                                                                       : modFileFunction::GetBaseNamePart(path));
}

void ucTagEditor::clickAndSelect(QTreeWidgetItem* row)
{
    if (!row)
        return;
    lvwData_ItemClick(row);
    if (lvwData->indexOf(row) > 0)
        lvwData->setSelectedItem(row);
}

void ucTagEditor::addOrUpdateRow(const QString& path)
{
    if (QTreeWidgetItem* row = m_mp3List->ListItem(path))
        m_mp3List->updateItem(row, path, kMP3File, kMP3FileWithoutTag);
    else
        m_mp3List->addItem(path, kMP3File, kMP3FileWithoutTag);
}

// ---- drops from the shell

void ucTagEditor::handleDrop(const QMimeData& data)
{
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
            if (QFileInfo(path).suffix().toUpper() != QLatin1String("MP3"))
                continue;
            addOrUpdateRow(path);
        }
        if (lvwData->count() > 0) {
            if (!add) {
                clickAndSelect(lvwData->item(1));
            } else {
                modListView::DeselectAllItems(*lvwData);
                QTreeWidgetItem* last = lvwData->item(lvwData->count());
                lvwData->setSelectedItem(last);
                lvwData->scrollToItem(last);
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
    const QEvent::Type type = event->type();
    if (lvwData && watched == lvwData->viewport()) {
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // Rows dragged out of this list are not dropped back onto it.
            if (drag->source() != lvwData && (drag->mimeData()->hasUrls() || drag->mimeData()->hasText())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
        } else if (type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() != lvwData) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                handleDrop(*drop->mimeData());
                return true;
            }
        }
    }
    if (type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool f5 = key->key() == Qt::Key_F5;
        const bool alt = key->modifiers() == Qt::AltModifier && altKeys().contains(key->key());
        if (f5 || alt) {
            UserControl_KeyUp(key->key(), key->modifiers());
            // Handled once: the release does not travel on to the parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucTagEditor::UserControl_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    logAndReportBranch(QStringLiteral("ucTagEditor::UserControl_KeyUp"), m_error, [&] {
        if (key == Qt::Key_F5) {
            RefreshList();
            return;
        }
        if (modifiers == Qt::AltModifier && altKeys().contains(key))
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

void ucTagEditor::setSave(bool on)
{
    m_buttons.value(QStringLiteral("tbrSave"))->setEnabled(on);
}

void ucTagEditor::setCancel(bool on)
{
    m_buttons.value(QStringLiteral("tbrCancel"))->setEnabled(on);
}

void ucTagEditor::setEdit(bool on)
{
    m_buttons.value(QStringLiteral("tbrEdit"))->setEnabled(on);
    mnuEdit->setEnabled(on);
}

void ucTagEditor::setParse(bool on)
{
    m_buttons.value(QStringLiteral("tbrParse"))->setEnabled(on);
}

void ucTagEditor::setRefresh(bool on)
{
    m_buttons.value(QStringLiteral("tbrRefresh"))->setEnabled(on);
}

void ucTagEditor::setRemove(bool on)
{
    m_buttons.value(QStringLiteral("tbrRemove"))->setEnabled(on);
    mnuRemove->setEnabled(on);
}

void ucTagEditor::setRenameButton(bool on)
{
    m_buttons.value(QStringLiteral("tbrRename"))->setEnabled(on);
}

void ucTagEditor::setRenameMenu(bool on)
{
    mnuRename->menuAction()->setEnabled(on);
}

void ucTagEditor::setDelete(bool on)
{
    m_buttons.value(QStringLiteral("tbrDelete"))->setEnabled(on);
    mnuDelete->setEnabled(on);
}

void ucTagEditor::endEdit()
{
    setSave(false);
    setCancel(false);
    setParse(false);
    setRefresh(true);
    setRemove(true);
    setRenameButton(true);
    setRenameMenu(true);
    setDelete(true);
    m_tagPanel->Enabled(false);
    m_hidden.ok = m_hidden.cancel = m_hidden.parse = false;
    m_hidden.remove = true;
    lvwData->setEnabled(true);
}

// ---- the single-file workflow

void ucTagEditor::lvwData_ItemClick(QTreeWidgetItem* item)
{
    reportBranch(QStringLiteral("ucTagEditor::lvwData_ItemClick"), m_error, [&] {
        if (!item || !m_mp3List)
            return;
        if (multipleSelected()) {
            setParse(true);
            ShowMultiSelectWarning(true);
            m_tagPanel->setVisibilityMode(1);
            return;
        }
        setParse(false);
        const QString file = m_mp3List->getFileName(item);
        if (HelperFunctions::IsZIPFile(file)) {
            setDelete(false);
            setEdit(false);
            setRenameButton(false);
            setRenameMenu(false);
            m_hidden.edit = false;
            setRemove(false);
            m_tagPanel->Clear();
            txtMPEGInfo->clear();
            ShowStatus(QStringLiteral("This is a ZIP-Archive"), 1, 2);
            return;
        }
        ShowStatus(QStringLiteral("Reading Tag..."), 1, 0);
        ShowMultiSelectWarning(false);
        m_tagPanel->setVisibilityMode(0);
        m_tagPanel->Enabled(false);
        QString probe;
        int32_t tagSize = 0;
        int32_t tagStart = 1;
        const bool found = modTag::FindID3v2Tag(file, probe, tagSize, tagStart);
        ShowMPEGInfo(file, tagSize + tagStart);
        setNameBox(file);
        const QString text = modTag::LoadTag(file, *m_tagPanel);
        ShowStatus(found ? probe + QLatin1Char(' ') + text : text, 1, 0);
        setDelete(true);
        setEdit(true);
        setRenameButton(true);
        setRenameMenu(true);
        m_hidden.edit = true;
        const bool tagged = m_tagPanel->TagType() != fennick::ID3Unknown;
        setRemove(tagged);
        setRenameButton(tagged);
        setRenameMenu(true);
        m_hidden.remove = tagged;
    });
}

void ucTagEditor::ShowMPEGInfo(const QString& fileName, int32_t startPosition)
{
    cMPEGHeader header;
    const QString text =
        header.ReadHeader(fileName, startPosition) ? MPEGInfoText::of(header) : MPEGInfoText::notFound(header);
    txtMPEGInfo->setPlainText(forDisplay(text));
}

void ucTagEditor::cmdEdit_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdEdit_Click"), m_error, [this] {
        setCancel(true);
        setParse(true);
        setSave(true);
        setRefresh(false);
        setRemove(false);
        setRenameButton(false);
        setRenameMenu(false);
        setDelete(false);
        m_tagPanel->Enabled(true);
        m_hidden.cancel = m_hidden.parse = m_hidden.ok = true;
        m_hidden.remove = false;
        lvwData->setEnabled(false);
    });
}

void ucTagEditor::cmdOk_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdOK_Click"), m_error, [this] {
        QString message;
        int severity = 0;
        if (multipleSelected()) {
            saveSeveral(message, severity);
        } else if (!selectedRow()) {
            setEdit(false);
            setRemove(false);
            m_hidden.edit = m_hidden.remove = false;
        } else {
            const QString file = selectedFile();
            if (!HelperFunctions::FileExists(file)) {
                ShowStatus(QStringLiteral("The file '") + file + QStringLiteral("' does not exist"), 1, 2);
                return;
            }
            if (ReadOnlyAttribute::isSet(file)) {
                const auto answer =
                    messageBox(QStringLiteral("The file is read-only.\r\nRemove the read-only flag?"),
                               PromptTypes::Icon::Question, PromptTypes::Buttons::YesNo, QString(), this);
                if (answer != PromptTypes::Answer::Yes) {
                    ShowStatus(QStringLiteral("Tag not saved (file is read only)."), 1, 1);
                    return;
                }
                ReadOnlyAttribute::clear(file);
            }
            saveOne(message, severity);
        }
        lvwData->setFocus();
        ShowStatus(message, 1, severity);
    });
}

void ucTagEditor::saveOne(QString& message, int& severity)
{
    QTreeWidgetItem* row = selectedRow();
    const QString file = ListView::key(row);
    fennick::FileHandler handler;
    handler.setID3v1xTag(m_tagPanel->ID3v1xTag());
    handler.setFileName(encoded(file));
    if (!handler.WriteTag()) {
        if (const auto error = handler.LastError())
            error->Show();
        message = QStringLiteral("Tag not saved.");
        severity = 4;
        return;
    }
    endEdit();
    setNameBox(file);
    m_mp3List->updateItem(row, file, kMP3File, kMP3FileWithoutTag);
    ShowStatus(modTag::LoadTag(file, *m_tagPanel), 1, 0);
    message = QStringLiteral("Tag saved.");
    severity = 1;
}

void ucTagEditor::saveSeveral(QString& message, int& /*severity*/)
{
    const int selected = modListView::GetSelectedCount(*lvwData);
    const std::shared_ptr<fennick::Tag> panelTag = m_tagPanel->ID3v1xTag();
    QString errorText;
    bool failed = false;
    int counted = 0;
    for (int index = 1; index <= lvwData->count() && counted < selected && !failed; ++index) {
        QTreeWidgetItem* row = lvwData->item(index);
        if (!row->isSelected())
            continue;
        ++counted;
        const QString file = ListView::key(row);
        fennick::FileHandler handler;
        handler.setFileName(encoded(file));
        const bool hasTag = handler.ReadTag() != fennick::ID3Unknown;
        if (!hasTag) {
            errorText = streamOf(handler);
            if (handler.HasTag()) {
                failed = true;
                break;
            }
            errorText.clear();
        }
        const std::shared_ptr<fennick::Tag> tag = handler.ID3v1xTag();
        if (m_tagPanel->AlbumChanged())
            tag->setAlbum(panelTag->Album());
        if (m_tagPanel->ArtistChanged())
            tag->setArtist(panelTag->Artist());
        if (m_tagPanel->CommentChanged())
            tag->setComment(panelTag->Comment());
        if (m_tagPanel->GenreChanged())
            tag->setGenre(panelTag->Genre());
        if (m_tagPanel->TitleChanged())
            tag->setTitle(panelTag->Title());
        if (m_tagPanel->TrackChanged()) {
            tag->setTrack(panelTag->Track());
            // A typed track needs the v1.1 layout: kept as v1.0 it would be dropped while the save says done.
            if (tag->Track() >= 1 && tag->Track() <= 255)
                tag->setTagType(fennick::ID3V11);
        }
        if (m_tagPanel->YearChanged())
            tag->setYear(panelTag->Year());
        if (!hasTag)
            handler.setID3v1xTag(panelTag);
        if (ReadOnlyAttribute::isSet(file))
            ReadOnlyAttribute::clear(file);
        if (!handler.WriteTag()) {
            errorText = streamOf(handler);
            failed = true;
        }
        m_mp3List->updateItem(row, file, kMP3File, kMP3FileWithoutTag);
    }
    if (!failed) {
        endEdit();
        m_tagPanel->setVisibilityMode(1);
        message.clear();
        return;
    }
    setEdit(false);
    setRemove(false);
    m_hidden.edit = m_hidden.remove = false;
    messageBox(errorText, PromptTypes::Icon::Critical, PromptTypes::Buttons::Ok, QString(), this);
}

void ucTagEditor::cmdCancel_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdCancel_Click"), m_error, [this] {
        endEdit();
        QTreeWidgetItem* row = selectedRow();
        if (!row)
            return;
        const QString file = ListView::key(row);
        setNameBox(file);
        if (multipleSelected()) {
            // The unsaved entries stay on the greyed panel; nothing is read again.
            setParse(true);
            ShowMultiSelectWarning(true);
            return;
        }
        m_tagPanel->setVisibilityMode(0);
        ShowStatus(modTag::LoadTag(file, *m_tagPanel), 1, 0);
    });
}

void ucTagEditor::cmdOverwrite_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdOverwrite_Click"), m_error, [this] {
        if (m_overwriteToggle == 1) {
            cmdOverwrite->setText(QStringLiteral("x"));
            cmdOverwrite->setToolTip(QStringLiteral("Check all"));
            m_overwriteToggle = 0;
        } else {
            cmdOverwrite->setText(QStringLiteral("o"));
            cmdOverwrite->setToolTip(QStringLiteral("Uncheck all"));
            m_overwriteToggle = 1;
        }
        for (QCheckBox* box : chkOverwrite)
            box->setChecked(m_overwriteToggle == 1);
    });
}

void ucTagEditor::cmdParse_Click()
{
    reportBranch(QStringLiteral("ucTagEditor::cmdParse_Click"), m_error, [this] {
        if (!m_tagFormats || cmbFormat->currentIndex() < 0)
            return;
        const std::shared_ptr<TagFormat> format = m_tagFormats->Item(cmbFormat->currentIndex() + 1);
        const QString name = txtFile->text();
        const bool emptyOnly = chkOverwriteEmpty->isChecked();
        const auto take = [&](int attribute, int box, const QString& current, auto&& store) {
            bool missing = false;
            const QString text = format->TagAttributeString(attribute, name, missing);
            if (chkOverwrite[box]->isChecked() && (!emptyOnly || current.isEmpty()))
                store(text);
        };
        take(2, 1, m_tagPanel->Artist(), [&](const QString& text) { m_tagPanel->setArtist(text); });
        take(1, 2, m_tagPanel->Album(), [&](const QString& text) { m_tagPanel->setAlbum(text); });
        take(5, 0, m_tagPanel->Title(), [&](const QString& text) { m_tagPanel->setTitle(text); });
        const QString emptyTrack = m_tagPanel->Track() == 0 ? QString() : QStringLiteral("x");
        take(4, 5, emptyTrack, [&](const QString& text) {
            if (NumberText::isNumeric(text)) {
                m_tagPanel->setTrack(NumberText::toInt16(text));
                m_tagPanel->setTagType(fennick::ID3V11);
            }
        });
        m_tagPanel->Show();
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

bool ucTagEditor::removeTag(QTreeWidgetItem* item)
{
    try {
        setRemove(false);
        setRenameButton(false);
        setRenameMenu(false);
        const QString file = ListView::key(item);
        ShowStatus(QStringLiteral("Removing tag... (") + file + QLatin1Char(')'), 1, 0);
        fennick::FileHandler handler;
        handler.setFileName(encoded(file));
        if (handler.RemoveTag()) {
            m_mp3List->updateItem(item, file, kMP3File, kMP3FileWithoutTag);
            ShowStatus(modTag::LoadTag(file, *m_tagPanel), 1, 0);
            m_error.Clear();
            m_error.Mode = 0;
            m_error.Source = QStringLiteral("Tag removed.");
            ShowStatus(QStringLiteral("Tag removed."), 1, 0);
        } else {
            m_error.Clear();
            m_error.Mode = 1;
            m_error.Source = QStringLiteral("Removing Tag");
            m_error.Description = QStringLiteral("Tag not removed. ") + streamOf(handler);
            ShowStatus(QStringLiteral("Tag not removed."), 1, 0);
        }
        return true;
    } catch (...) {
        ErrorBranches::recordFailure(QStringLiteral("ucTagEditor::removeTag()"), std::current_exception(), m_error);
        return false;
    }
}

// ---- commands

void ucTagEditor::tbrMain_ButtonClick(const QString& key)
{
    QAction* button = m_buttons.value(key);
    if (!button || !button->isEnabled())
        return;
    reportBranch(QStringLiteral("ucTagEditor::tbrMain_ButtonClick"), m_error, [&] {
        const int conversion = ConversionMode();
        const bool several = multipleSelected();
        if (key == QLatin1String("tbrParse")) {
            // Several rows: the multi-file run hooks in here.
            QTreeWidgetItem* row = selectedRow();
            if (!several && row && m_tagFormats && cmbFormat->currentIndex() >= 0) {
                auto parsed = std::make_shared<fennick::Tag>();
                const std::shared_ptr<TagFormat> format = m_tagFormats->Item(cmbFormat->currentIndex() + 1);
                if (ParseTag(ListView::key(row), *format, *parsed)) {
                    MergeTag(*m_tagPanel->ID3v1xTag(), *parsed, conversion);
                    m_tagPanel->setID3v1xTag(parsed);
                    m_tagPanel->Show();
                } else {
                    m_error.Show();
                }
            }
        } else if (key == QLatin1String("tbrEdit")) {
            cmdEdit_Click();
        } else if (key == QLatin1String("tbrRemove")) {
            // Several rows: the multi-file run hooks in here.
            if (!several)
                RemoveSelectedTag();
        } else if (key == QLatin1String("tbrSave")) {
            cmdOk_Click();
        } else if (key == QLatin1String("tbrCancel")) {
            cmdCancel_Click();
        } else if (key == QLatin1String("tbrRefresh")) {
            RefreshList();
        } else if (key == QLatin1String("tbrOptions")) {
            QWidget* widget = tbrMain->widgetForAction(button);
            const QPoint below = widget ? widget->mapToGlobal(QPoint(0, widget->height())) : mapToGlobal(QPoint());
            if (QAction* chosen = prompt().popupMenu(*mnuOptions, below))
                chosen->trigger();
        }
        if (lvwData->isEnabled())
            lvwData->setFocus();
    });
}

void ucTagEditor::MergeTag(const fennick::Tag& existing, fennick::Tag& parsed, int conversion) const
{
    const bool emptyOnly = chkOverwriteEmpty->isChecked();
    const auto keep = [&](int box, bool existingEmpty) {
        return !chkOverwrite[box]->isChecked() || (emptyOnly && !existingEmpty);
    };
    if (keep(1, existing.Artist().empty()))
        parsed.setArtist(existing.Artist());
    if (keep(2, existing.Album().empty()))
        parsed.setAlbum(existing.Album());
    if (keep(0, existing.Title().empty()))
        parsed.setTitle(existing.Title());
    if (keep(3, existing.Year().empty()))
        parsed.setYear(existing.Year());
    if (keep(5, existing.Track() <= 0))
        parsed.setTrack(existing.Track());
    parsed.setTagType(parsed.Track() >= 1 ? fennick::ID3V11 : fennick::ID3V1);
    if (!(chkOverwrite[4]->isChecked() && emptyOnly && existing.Genre() == 255))
        parsed.setGenre(existing.Genre());
    if (keep(6, existing.Comment().empty()))
        parsed.setComment(existing.Comment());
    if (conversion != 0) {
        BatchString converter;
        converter.setConversion(conversion);
        const auto convert = [&](const std::string& text) {
            converter.Initialize(QString::fromStdString(text));
            return converter.Convert().toStdString();
        };
        parsed.setAlbum(convert(parsed.Album()));
        parsed.setArtist(convert(parsed.Artist()));
        parsed.setTitle(convert(parsed.Title()));
        parsed.setComment(convert(parsed.Comment()));
    }
}

void ucTagEditor::RemoveSelectedTag()
{
    const auto answer = messageBox(QStringLiteral("Do you really want to REMOVE the ID3v1x TAG?"),
                                   PromptTypes::Icon::Question, PromptTypes::Buttons::OkCancel, QString(), this);
    if (answer != PromptTypes::Answer::Ok) {
        ShowStatus(QStringLiteral("Tag not removed."), 1, 2);
        return;
    }
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        ShowStatus(QStringLiteral("No file selected."), 1, 2);
        return;
    }
    if (!removeTag(row))
        m_error.Show();
}
