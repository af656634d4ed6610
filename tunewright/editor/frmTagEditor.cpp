/*
 * Builds the tag editor's window in code and carries one file at a time through showing, editing,
 * parsing, saving and playing. Dropped MP3 files become list rows; a row made current or clicked
 * goes through ShowFile, which reads the tag from disk into the panel. Edit unlocks the panel and
 * locks the list, so the current row stays the file that Ok writes and Cancel rereads. Parse needs
 * the formats that Form_Load loads and works on the panel's held tag. A playback attempt raises
 * m_playerFlag, which closeEvent consults before it shuts the player down.
 */
#include "editor/frmTagEditor.h"

#include "core/AppVersion.h"
#include "core/ErrorBranches.h"
#include "core/FileFailure.h"
#include "core/Prompt.h"
#include "core/Twips.h"
#include "core/basUtilities.h"
#include "editor/TagFormatCombo.h"
#include "editor/modTag.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "widgets/DropFilter.h"
#include "widgets/WindowPrompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <cordwell/API.h>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <utility>

namespace {

enum Panel { MSG, DATA_GIVEN, DATA_PROCESSED };

// Captions of the overwrite boxes by index. ParseIntoPanel reads the boxes as 0 Title, 1 Artist, 2
// Album and 5 Track, so reordering the names would tick the wrong field.
const char* const kFieldNames[7] = {"Title", "Artist", "Album", "Year", "Genre", "Track", "Comment"};

} // namespace

// Controls come first: the Alt keys and Form_Load need the finished buttons. The resize runs
// before the central widget exists; Qt holds back the resize event of a hidden window until it is
// shown, so resizeEvent finds the widget.
frmTagEditor::frmTagEditor(Windows windows, std::shared_ptr<cordwell::API> player, QWidget* parent)
    : QMainWindow(parent), m_windows(std::move(windows)), m_player(std::move(player))
{
    setObjectName(QStringLiteral("frmTagEditor"));
    setWindowTitle(QStringLiteral("Tag Editor"));
    resize(Twips::toPixels(8460), Twips::toPixels(4680));
    buildControls();
    QList<int> keys;
    // "&Parse" gives Alt+P, of which key() keeps P; the five captions give P, E, O, C and R. A
    // caption here must have an ampersand, since mnemonic() returns an empty sequence without one.
    for (const QPushButton* button : {cmdParse, cmdEdit, cmdOk, cmdCancel, cmdRemove})
        keys << QKeySequence::mnemonic(button->text())[0].key();
    m_altKeys = AltShortcutKeys(keys);
    buildMenus();
    Form_Load();
}

frmTagEditor::~frmTagEditor() = default;

QString frmTagEditor::PlayerFailureText()
{
    return QStringLiteral("Couldn't access Cordwell.\r\nPlease ensure that Cordwell.dll is registered.\r\n"
                          "(Regsvr32 <Path>\\Cordwell.dll)");
}

void frmTagEditor::buildControls()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);

    txtFile = new QLineEdit(client);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    QPalette grey = txtFile->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    txtFile->setPalette(grey);

    auto* label8 = new QLabel(QStringLiteral("Format"), client);
    label8->setObjectName(QStringLiteral("Label8"));
    label8->setGeometry(Twips::toRect(4320, 420, 600, 315));
    cmbFormat = new QComboBox(client);
    cmbFormat->setObjectName(QStringLiteral("cmbFormat"));
    cmbFormat->setGeometry(Twips::toRect(4920, 420, 2160, 315));
    cmdParse = new QPushButton(QStringLiteral("&Parse"), client);
    cmdParse->setObjectName(QStringLiteral("cmdParse"));
    cmdParse->setGeometry(Twips::toRect(7200, 420, 1095, 315));

    ucTag = new ucID3v1xTag(client);
    ucTag->setObjectName(QStringLiteral("ucID3v1xTag"));
    ucTag->move(Twips::toPixels(4320), Twips::toPixels(780));

    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        const char* tip;
        int left;
    } buttons[] = {{&cmdEdit, "cmdEdit", "&Edit", "Edit tag", 4320},
                   {&cmdOk, "cmdOk", "&Ok", "Save tag", 5400},
                   {&cmdCancel, "cmdCancel", "&Cancel", "Undo changes", 6480},
                   {&cmdRemove, "cmdRemove", "&Remove", "Remove tag", 7560}};
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.caption), client);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setToolTip(QString::fromLatin1(b.tip));
        (*b.button)->setGeometry(Twips::toRect(b.left, 3480, 1000, 375));
    }
    cmdRemove->setVisible(false);

    auto* frame1 = new QGroupBox(QStringLiteral("Parsing Options"), client);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(Twips::toRect(120, 2280, 4080, 1560));
    // Four boxes to a row: index 5 (Track) gets column 1 and row 1, so left 120 + 960 = 1080 and
    // top 240 + 300 = 540 twips.
    for (int i = 0; i < 7; ++i) {
        chkOverwrite[i] = new QCheckBox(QString::fromLatin1(kFieldNames[i]), frame1);
        chkOverwrite[i]->setObjectName(QStringLiteral("chkOverwrite%1").arg(i));
        chkOverwrite[i]->setGeometry(Twips::toRect(120 + (i % 4) * 960, 240 + (i / 4) * 300, 960, 255));
    }
    cmdOverwrite = new QPushButton(QStringLiteral("O"), frame1);
    cmdOverwrite->setObjectName(QStringLiteral("cmdOverwrite"));
    cmdOverwrite->setToolTip(QStringLiteral("Overwrite"));
    cmdOverwrite->setGeometry(Twips::toRect(120, 960, 375, 375));
    chkOverwriteEmpty = new QCheckBox(QStringLiteral("Empty only"), frame1);
    chkOverwriteEmpty->setObjectName(QStringLiteral("chkOverwriteEmpty"));
    chkOverwriteEmpty->setToolTip(QStringLiteral("Overwrite empty fields only"));
    chkOverwriteEmpty->setGeometry(Twips::toRect(600, 1000, 1800, 255));

    // Never shown and without actions.
    auto* frame2 = new QGroupBox(QStringLiteral("Format Options"), client);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setVisible(false);

    lvwData = new QTreeWidget(client);
    lvwData->setObjectName(QStringLiteral("lvwData"));
    lvwData->setToolTip(QStringLiteral("Drag and drop MP3-Files."));
    lvwData->setRootIsDecorated(false);
    DropFilter::takeDropsOn(lvwData, this);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(status);
    const char* const keys[3] = {"MSG", "DATA_GIVEN", "DATA_PROCESSED"};
    const char* const tips[3] = {"Message", "Num data given", "Num data processed"};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setObjectName(QLatin1String(keys[i]));
        m_panels[i]->setToolTip(QLatin1String(tips[i]));
        m_panels[i]->setTextFormat(Qt::PlainText);
        status->addWidget(m_panels[i], i == MSG ? 1 : 0);
    }

    connect(cmdEdit, &QPushButton::clicked, this, &frmTagEditor::cmdEdit_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmTagEditor::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTagEditor::cmdCancel_Click);
    connect(cmdParse, &QPushButton::clicked, this, &frmTagEditor::cmdParse_Click);
    connect(cmdOverwrite, &QPushButton::clicked, this, &frmTagEditor::cmdOverwrite_Click);
    // The list shows the row the keyboard moves to, as a click does: Ok writes the current row's file.
    connect(lvwData, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // Clearing the list reports a null row. While a tag is edited the list is disabled, and
        // loading another file then would overwrite the typed text.
        if (!current || !lvwData->isEnabled())
            return;
        // A press on a new row moves the current row first, so the click handler below finds true
        // and does not read the file twice. A click on the row already current finds false,
        // because eventFilter resets the flag at the press, and reads the file again.
        m_pressFollowed = true;
        lvwData_ItemClick(current);
    });
    connect(lvwData, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        // A press that moved the current row has shown it already.
        if (!std::exchange(m_pressFollowed, false))
            lvwData_ItemClick(row);
    });
    // The fields never type the letter of a button's Alt key, also while that button is disabled.
    for (QWidget* child : client->findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(lvwData, &QTreeWidget::itemDoubleClicked, this, [this] { lvwData_DblClick(); });
}

void frmTagEditor::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* batch = file->addAction(QStringLiteral("&Batch processing..."));
    batch->setObjectName(QStringLiteral("mnuBatch"));
    batch->setEnabled(static_cast<bool>(m_windows.batch));
    connect(batch, &QAction::triggered, this, &frmTagEditor::mnuBatch_Click);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* info = help->addAction(QStringLiteral("Info..."));
    info->setObjectName(QStringLiteral("mnuInfo"));
    info->setEnabled(static_cast<bool>(m_windows.information));
    connect(info, &QAction::triggered, this, &frmTagEditor::mnuInfo_Click);
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    about->setEnabled(static_cast<bool>(m_windows.about));
    connect(about, &QAction::triggered, this, &frmTagEditor::mnuAbout_Click);
}

// Nothing is loaded yet, so the action buttons start disabled; the first row shown enables Edit,
// and Edit enables Ok, Cancel and Parse. The combo box rows must keep the order of m_formats, as
// cmdParse_Click finds the format by the row's position.
void frmTagEditor::Form_Load()
{
    lvwData->setHeaderLabels({QStringLiteral("Files")});
    for (QPushButton* button : {cmdOk, cmdCancel, cmdEdit, cmdRemove, cmdParse})
        button->setEnabled(false);
    TagFormatCombo::LoadDefaultTagFormats(m_formats, cmbFormat);
    chkOverwriteEmpty->setChecked(true);
}

// The name box and the list follow the window; the controls between them have fixed places above
// 3960 twips. In a window lower than that the list's height would turn negative, so it is held at
// 0.
void frmTagEditor::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int width = centralWidget()->width();
    txtFile->setGeometry(0, 0, width, Twips::toPixels(315));
    const int top = Twips::toPixels(3960);
    lvwData->setGeometry(0, top, width, std::max(0, centralWidget()->height() - top));
}

void frmTagEditor::showMessage(const QString& text)
{
    m_panels[MSG]->setText(text);
}

QString frmTagEditor::currentFile() const
{
    QTreeWidgetItem* row = lvwData->currentItem();
    return row ? row->text(0) : QString();
}

cordwell::API& frmTagEditor::player()
{
    return m_player ? *m_player : cordwell::api();
}

// ---- the list

bool frmTagEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (m_altKeys.swallowPress(*event))
        return true;
    // The press comes here before the list handles it, so the flag is down by the time the list
    // moves its current row. The list's viewport receives the mouse events, not the list itself.
    if (watched == lvwData->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pressFollowed = false;
    if (DropFilter::handleList(lvwData, watched, event, [this](QDropEvent* drop) {
            reportBranch(QStringLiteral("frmTagEditor::lvwData_OLEDragDrop"), m_error,
                         [&] { OLEDragDrop(drop->mimeData()); });
        }))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// Replaces the rows by the dropped MP3 files. A drop without file addresses leaves the old rows,
// as the list is cleared after the checks; entries that are not local or not MP3 files get no row.
void frmTagEditor::OLEDragDrop(const QMimeData* data)
{
    if (!data || !data->hasUrls()) {
        showMessage(QStringLiteral("Wrong data fromat (Only Files are valid)."));
        return;
    }
    const QList<QUrl> urls = data->urls();
    m_panels[DATA_GIVEN]->setText(QString::number(urls.size()));
    if (urls.isEmpty()) {
        showMessage(QStringLiteral("No Data to process."));
        return;
    }
    lvwData->clear();
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (url.isLocalFile() && DropFilter::isMP3File(path))
            new QTreeWidgetItem(lvwData, {path});
    }
    m_panels[DATA_PROCESSED]->setText(QString::number(urls.size()));
    lvwData->resizeColumnToContents(0);
}

// The name box gets the text that Parse later cuts up: "01 - Song.mp3" gives "01 - Song", and
// "a.b.mp3" gives "a.b", as only the last suffix goes. A name without a suffix empties the box.
// The message line is replaced too, so a caller's own message must come afterwards.
void frmTagEditor::ShowFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    txtFile->setText(info.suffix().isEmpty() ? QString() : info.completeBaseName());
    showMessage(modTag::LoadTag(fileName, *ucTag));
}

void frmTagEditor::lvwData_ItemClick(QTreeWidgetItem* row)
{
    reportBranch(QStringLiteral("frmTagEditor::lvwData_ItemClick"), m_error, [&] {
        if (!row)
            return;
        ShowFile(row->text(0));
        cmdEdit->setEnabled(true);
        cmdRemove->setEnabled(ucTag->TagType() != fennick::ID3Unknown);
    });
}

// ---- editing

void frmTagEditor::setEditState(bool editing)
{
    // The list is locked for the whole edit: Ok and Cancel take the file from its current row, so
    // a change of row would save the typed values into another file. Parse is open during an edit
    // alone, since it writes into the panel.
    ucTag->Enabled(editing);
    cmdOk->setEnabled(editing);
    cmdCancel->setEnabled(editing);
    cmdParse->setEnabled(editing);
    lvwData->setEnabled(!editing);
    cmdRemove->setEnabled(!editing);
}

void frmTagEditor::cmdEdit_Click()
{
    setEditState(true);
}

void frmTagEditor::cmdOk_Click()
{
    reportBranch(QStringLiteral("frmTagEditor::cmdOk_Click"), m_error, [this] {
        const QString fileName = currentFile();
        if (!lvwData->currentItem()) {
            cmdEdit->setEnabled(false);
            cmdRemove->setEnabled(false);
            showMessage(QString());
            return;
        }
        fennick::FileHandler handler;
        handler.setID3v1xTag(ucTag->ID3v1xTag());
        handler.setFileName(modTag::EncodedPath(fileName));
        if (handler.WriteTag()) {
            // Leaves the edit, then reads the file back, so the panel shows what was stored and
            // not what was typed. The message comes last because ShowFile sets one of its own.
            setEditState(false);
            ShowFile(fileName);
            showMessage(QStringLiteral("Tag saved."));
        } else {
            // The panel stays in the edit, so the typed values are kept and Ok can be tried again.
            const cError failure = FileFailure::ofLibrary(fileName, handler);
            basUtilities::LogError(failure);
            failure.Show();
            showMessage(QStringLiteral("Tag not saved."));
        }
    });
}

void frmTagEditor::cmdCancel_Click()
{
    reportBranch(QStringLiteral("frmTagEditor::cmdCancel_Click"), m_error, [this] {
        setEditState(false);
        if (lvwData->currentItem())
            ShowFile(currentFile());
    });
}

void frmTagEditor::cmdParse_Click()
{
    reportBranch(QStringLiteral("frmTagEditor::cmdParse_Click"), m_error, [this] {
        if (!m_formats)
            raiseObjectNotSet(QStringLiteral("frmTagEditor::cmdParse_Click"));
        // Item counts from 1 and the combo box from 0: the first row takes item 1.
        const std::shared_ptr<TagFormat> format = m_formats->Item(cmbFormat->currentIndex() + 1);
        // ParseIntoPanel judges emptiness on the held tag and ends by showing it. Without this
        // call an album just typed would count as empty and be replaced by the tag's old one.
        ucTag->ID3v1xTag(); // the boxes' values into the held tag
        modTag::ParseIntoPanel(*format, txtFile->text(), chkOverwrite, chkOverwriteEmpty->isChecked(), *ucTag);
    });
}

void frmTagEditor::cmdOverwrite_Click()
{
    // Ticks or clears all seven boxes by turns, from its own memory of the last click and not from
    // the boxes: the first click ticks them all, whatever was ticked by hand.
    m_overwrite = m_overwrite == 0 ? 1 : 0;
    for (QCheckBox* box : chkOverwrite)
        box->setChecked(m_overwrite == 1);
}

// ---- playing

void frmTagEditor::lvwData_DblClick()
{
    if (!lvwData->currentItem())
        return;
    showMessage(QStringLiteral("Please wait..."));
    m_playerFlag = true;
    const QString fileName = currentFile();
    if (fileName.isEmpty()) {
        showMessage(QString());
        return;
    }
    // Stays false both when the player refuses and when it throws, so one message covers both; an
    // exception is logged as well.
    bool played = false;
    try {
        player().LoadFile(fileName);
        played = player().StartCordwellPlay();
    } catch (...) {
        cError failure;
        failure.CopyError(std::current_exception());
        basUtilities::LogError(failure);
    }
    if (played) {
        showMessage(QString());
        return;
    }
    // Playback did not start, so closing the window has no player to end.
    m_playerFlag = false;
    QString text = PlayerFailureText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    messageBox(text, PromptTypes::Icon::Exclamation, PromptTypes::Buttons::Ok, AppVersion::FileDescription(), this);
}

// The player is ended when a playback attempt has left the flag up. Whatever it throws is caught
// and logged here, because Qt does not support exceptions leaving an event handler and the window
// must still close.
void frmTagEditor::closeEvent(QCloseEvent* event)
{
    if (m_playerFlag) {
        // Closing goes on whatever the player says.
        try {
            player().KillCordwell();
        } catch (...) {
            cError failure;
            failure.CopyError(std::current_exception());
            basUtilities::LogError(failure);
        }
    }
    QMainWindow::closeEvent(event);
}

// ---- menus

void frmTagEditor::runWindow(const std::function<QDialog*(QWidget*)>& make)
{
    if (!make)
        return;
    // The window is owned here although this form is its parent: deleting it takes it out of the
    // parent's children, so it is freed once, right after the modal run. A maker may return null,
    // and then nothing opens.
    std::unique_ptr<QDialog> window(make(this));
    if (window)
        windowPrompt().runDialog(*window);
}

void frmTagEditor::mnuBatch_Click()
{
    reportBranch(QStringLiteral("frmTagEditor::mnuBatch_Click"), m_error, [this] { runWindow(m_windows.batch); });
}

void frmTagEditor::mnuInfo_Click()
{
    reportBranch(QStringLiteral("frmTagEditor::mnuInfo_Click"), m_error, [this] {
        if (m_windows.information)
            m_windows.information(this,
                                  {{QStringLiteral("Fennick Reader/Writer"), QStringLiteral("Fennick.FileHandler")},
                                   {QStringLiteral("Scripting Library"), QStringLiteral("Scripting.FileSystemObject")},
                                   {QStringLiteral("Cordwell DLL"), QStringLiteral("Cordwell.API")}});
    });
}

void frmTagEditor::mnuAbout_Click()
{
    reportBranch(QStringLiteral("frmTagEditor::mnuAbout_Click"), m_error, [this] { runWindow(m_windows.about); });
}
