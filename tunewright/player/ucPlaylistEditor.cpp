/*
 * Holds one playlist as rows in a list, where each row shows a file's base name and carries the
 * entry's path in its tag. Toolbar clicks and Alt keys meet in tbrMain_ButtonClick, while drops,
 * list keys and double clicks come in through eventFilter. Three shared fields steer the commands:
 * m_saved says the list belongs to m_playlistFile, m_changed says it differs from what was
 * written, and m_playlistFile also gives the folder from which relative entries are resolved. That
 * name must therefore be current before fileOf or missingCount is used, and relative entries are
 * converted before the name moves to another folder. A double click passes the resolved path to
 * the AudioFile subject and notifies its observers.
 */
#include "player/ucPlaylistEditor.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/modListView.h"
#include "core/AppError.h"
#include "core/AudioFile.h"
#include "core/ChangeManager.h"
#include "core/ErrorBranches.h"
#include "core/Prompt.h"
#include "core/Twips.h"
#include "media/FileListDragText.h"
#include "media/PlayList.h"
#include "media/modFileFunction.h"
#include "shell/FrameMessages.h"
#include "widgets/DeferredIconEngine.h"
#include "widgets/DropFilter.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <utility>

using PromptTypes::Answer;
using PromptTypes::Buttons;
using PromptTypes::Icon;

namespace {

const QString NotSaved = QStringLiteral("Current Playlist is not saved.");
// What the file dialogs report when the user cancels them; Qt gives only an empty name.
const QString CancelText = QStringLiteral("Cancel was selected.");
// Globs are case-sensitive here: both spellings of the extension.
const QString SaveFilter = QStringLiteral("M3U Playlist (*.M3U *.m3u)");
const QString OpenFilter = QStringLiteral("Playlist (*.M3U *.m3u)");

// The extension is given with its leading dot, and case is ignored: both ".mp3" and ".MP3" match
// ".MP3".
bool hasExtension(const QString& path, const QString& extension)
{
    return modFileFunction::GetExtensionPart(path).compare(extension, Qt::CaseInsensitive) == 0;
}

// The entry exactly as the row stores it, which can be relative to the playlist's folder. Use
// fileOf when the file itself must be reached.
QString pathOf(const QTreeWidgetItem* row)
{
    return ListView::tag(row).toString();
}

// The toolbar buttons the page presses for Alt and a letter; one list, so the keys it keeps from the
// window's shortcuts are the keys it acts on.
constexpr std::pair<int, const char*> AltButtons[] = {{Qt::Key_M, "tbrMenu"}, {Qt::Key_O, "tbrOpen"},
                                                      {Qt::Key_N, "tbrNew"},  {Qt::Key_C, "tbrClear"},
                                                      {Qt::Key_S, "tbrSave"}, {Qt::Key_D, "tbrDelete"}};

// Derives the reserved keys from AltButtons, so a new entry in that table is both kept from the
// window's shortcuts and acted on in handleKey.
QList<int> altButtonKeys()
{
    QList<int> keys;
    for (const auto& button : AltButtons)
        keys.append(button.first);
    return keys;
}

} // namespace

// m_altKeys is filled in the initializer list, before buildControls installs the event filter that
// consults it. The controls must exist before the body below touches txtFile and lblHeaderTitle.
ucPlaylistEditor::ucPlaylistEditor(QWidget* parent) : QWidget(parent), m_altKeys(altButtonKeys())
{
    buildControls();
    reportBranch(QStringLiteral("ucPlaylistEditor::UserControl_Initialize"), m_error, [this] {
        m_error.Clear();
        m_audioFile = std::make_shared<AudioFile>();
        m_saved = false;
        m_changed = false;
        // Needs the AudioFile made above, since that is the object offered for registration; the
        // pointer may then be exchanged for the one followSubject returns.
        followAudioFile();
        txtFile->clear();
        lblHeaderTitle->setText(AppTitle());
    });
}

// Runs the same detach as Terminate. If Terminate came first, m_attached is already false and
// nothing happens here. The work goes through logAndReturn because an exception leaving a
// destructor would end the program.
ucPlaylistEditor::~ucPlaylistEditor()
{
    // The host normally ended the page already; a page destroyed without that still leaves the register.
    logAndReturn(QStringLiteral("ucPlaylistEditor::UserControl_Terminate"), m_error, [this] { detachAudioFile(); });
}

// Creates the controls once, as children of the page, so Qt deletes them with it. Creation order
// is also stacking order: the white header frame comes first and lies beneath the toolbar, and
// picTitle comes later, so the title covers the toolbar where a narrow page makes them overlap.
void ucPlaylistEditor::buildControls()
{
    resize(Twips::toPixels(6600), Twips::toPixels(4800));
    const QStyle* look = style();

    shpHeader = new QFrame(this);
    shpHeader->setObjectName(QStringLiteral("shpHeader"));
    shpHeader->setAutoFillBackground(true);
    QPalette white = shpHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    shpHeader->setPalette(white);

    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrMain->setIconSize(QSize(16, 16));
    tbrMain->setMovable(false);
    tbrMain->setFloatable(false);
    // Captions carry no mnemonics: the page's own key handling gives Alt+M, Alt+O, ... once each.
    addButton(QStringLiteral("Menu"), QStringLiteral("tbrMenu"), QStringLiteral("Show Menu"),
              look->standardIcon(QStyle::SP_FileDialogDetailedView));
    addButton(QStringLiteral("Open"), QStringLiteral("tbrOpen"), QStringLiteral("Open Playlist"),
              look->standardIcon(QStyle::SP_DialogOpenButton));
    addButton(QStringLiteral("New"), QStringLiteral("tbrNew"), QStringLiteral("New Playlist"),
              look->standardIcon(QStyle::SP_FileIcon));
    addButton(QStringLiteral("Edit"), QStringLiteral("tbrEdit"), QStringLiteral("Edit"),
              look->standardIcon(QStyle::SP_FileDialogContentsView));
    addButton(QStringLiteral("Clear"), QStringLiteral("tbrClear"),
              QStringLiteral("Remove all entries from the Playlist"), look->standardIcon(QStyle::SP_TrashIcon));
    addButton(QStringLiteral("Save"), QStringLiteral("tbrSave"), QStringLiteral("Save Playlist"),
              look->standardIcon(QStyle::SP_DialogSaveButton));
    addButton(QStringLiteral("Delete"), QStringLiteral("tbrDelete"), QStringLiteral("Delete Playlist"),
              look->standardIcon(QStyle::SP_DialogCancelButton));

    picTitle = new QWidget(this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    lblHeaderTitle = new QLabel(picTitle);
    lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
    lblHeaderTitle->setTextFormat(Qt::PlainText);
    lblHeaderTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lblHeaderTitle->font();
    bold.setBold(true);
    lblHeaderTitle->setFont(bold);

    frmDelimiter = new QFrame(this);
    frmDelimiter->setObjectName(QStringLiteral("frmDelimiter"));
    frmDelimiter->setFrameShape(QFrame::HLine);
    frmDelimiter->setFrameShadow(QFrame::Sunken);

    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);

    cmdUp =
        addSideButton(QStringLiteral("cmdUp"), QStringLiteral("Move entry up"), look->standardIcon(QStyle::SP_ArrowUp));
    cmdDown = addSideButton(QStringLiteral("cmdDown"), QStringLiteral("Move entry down"),
                            look->standardIcon(QStyle::SP_ArrowDown));
    cmdSortAZ = addSideButton(QStringLiteral("cmdSortAZ"), QStringLiteral("Sort ascending"),
                              look->standardIcon(QStyle::SP_TitleBarShadeButton));
    cmdSortZA = addSideButton(QStringLiteral("cmdSortZA"), QStringLiteral("Sort descending"),
                              look->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    // Each side button names its own click as the error location and then calls a shared method;
    // only the step differs between Up (-1) and Down (+1). Wrapping the body matters because Qt
    // does not support exceptions thrown out of a slot.
    connect(cmdUp, &QToolButton::clicked, this, [this] {
        reportBranch(QStringLiteral("ucPlaylistEditor::cmdUp_Click"), m_error, [this] { moveSelected(-1); });
    });
    connect(cmdDown, &QToolButton::clicked, this, [this] {
        reportBranch(QStringLiteral("ucPlaylistEditor::cmdDown_Click"), m_error, [this] { moveSelected(1); });
    });
    connect(cmdSortAZ, &QToolButton::clicked, this, [this] {
        reportBranch(QStringLiteral("ucPlaylistEditor::cmdSortAZ_Click"), m_error,
                     [this] { sortRows(modListView::SortAscending); });
    });
    connect(cmdSortZA, &QToolButton::clicked, this, [this] {
        reportBranch(QStringLiteral("ucPlaylistEditor::cmdSortZA_Click"), m_error,
                     [this] { sortRows(modListView::SortDescending); });
    });

    lvwPlaylist = new ListView(this);
    lvwPlaylist->setObjectName(QStringLiteral("lvwPlaylist"));
    lvwPlaylist->addColumnHeader(QStringLiteral("Name"));
    lvwPlaylist->setToolTip(QStringLiteral("Drag and drop MP3-Files or Playlists."));
    // Drops are directed to the page, whose eventFilter hands them to DropFilter::handleList and
    // from there to OLEDragDrop.
    DropFilter::takeDropsOn(lvwPlaylist, this);
    connect(lvwPlaylist, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { showRow(row); });

    m_appImage = DeferredIconEngine::atSize(look->standardIcon(QStyle::SP_FileDialogListView), 16);

    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSave = mnuFile->addAction(QStringLiteral("Sa&ve"));
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    mnusSaveAs = mnuFile->addAction(QStringLiteral("Sav&e as..."));
    mnusSaveAs->setObjectName(QStringLiteral("mnusSaveAs"));

    // The page sees keys before its controls, and drops and double clicks on the list's viewport.
    installEventFilter(this);
    // Runs after all the controls are built, because findChildren sees only widgets that exist
    // now; a control created later would need its own filter. The search is recursive, so it also
    // reaches the list's viewport and the toolbar's buttons. Menus are left out and keep their own
    // key handling.
    for (QWidget* child : findChildren<QWidget*>())
        if (!qobject_cast<QMenu*>(child))
            child->installEventFilter(this);

    // The page is still hidden, and Qt holds back the resize event of a hidden widget until it is
    // shown, so the first layout is made by hand.
    layoutControls();
}

// The key becomes the action's object name, which is how toolbarButton finds it again. The lambda
// holds its own copy of the key, as the caller's string is gone by the time of the click.
QAction* ucPlaylistEditor::addButton(const QString& caption, const QString& key, const QString& toolTip,
                                     const QIcon& icon)
{
    QAction* button = tbrMain->addAction(icon, caption);
    button->setObjectName(key);
    button->setToolTip(toolTip);
    connect(button, &QAction::triggered, this, [this, key] { tbrMain_ButtonClick(key); });
    return button;
}

// Sets the size at once because layoutControls stacks the buttons by their heights and starts the
// list at cmdUp's width. The caller connects the click.
QToolButton* ucPlaylistEditor::addSideButton(const QString& name, const QString& toolTip, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->resize(Twips::toPixels(360), Twips::toPixels(360));
    return button;
}

// Joins the shared AudioFile subject as an observer. The result replaces m_audioFile because
// another object may already be registered, and the page must then use that one for its own
// notifications.
void ucPlaylistEditor::followAudioFile()
{
    // The page is created before the other modules, so it is normally the one that registers the subject.
    m_audioFile = followSubject(m_audioFile, static_cast<IObserver*>(this));
    // Without a change manager the page counts as not attached, and detachAudioFile then does
    // nothing.
    m_attached = g_pChangeManager != nullptr;
}

// Can be called repeatedly: the flag is cleared before Detach, so Terminate followed by the
// destructor detaches once.
void ucPlaylistEditor::detachAudioFile()
{
    if (!m_attached || !m_audioFile)
        return;
    m_attached = false;
    m_audioFile->Detach(this);
}

// Returns the stored tags in row order, without resolving them; an entry read as relative stays
// relative, and SavePlaylist writes it back in that form. Rows are numbered from 1, hence the loop
// bounds.
QStringList ucPlaylistEditor::Entries() const
{
    QStringList paths;
    for (int i = 1; i <= lvwPlaylist->count(); ++i)
        paths.append(pathOf(lvwPlaylist->item(i)));
    return paths;
}

QIcon ucPlaylistEditor::AppImage() const
{
    return m_appImage;
}

QVariant ucPlaylistEditor::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    FrameMessages::showNodeSelected(AppNodeText(), selectedNode);
    return {};
}

// Later calls have no effect. The flag is set before the signal, so a slot that calls back into
// Initialize returns at once.
void ucPlaylistEditor::Initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    emit ShowMessage(AppTitle() + QStringLiteral(": Initializing..."), 0);
}

// Takes over the changed subject when it is an AudioFile, so a later double click changes and
// notifies that same object. For another kind of subject the cast gives null and the call does
// nothing. Errors are passed on to the caller instead of being shown here.
void ucPlaylistEditor::Update(const std::shared_ptr<ISubject>& theChangedSubject)
{
    passOnBranch(QStringLiteral("ucPlaylistEditor::IObserver_Update()"), std::nullopt,
                 ErrorBranches::PassOnForm::SourceDescription, [&] {
                     if (auto file = std::dynamic_pointer_cast<AudioFile>(theChangedSubject)) {
                         m_audioFile = file;
                         emit ShowMessage(QStringLiteral("Playing file..."), 0);
                     }
                 });
}

void ucPlaylistEditor::Terminate()
{
    reportBranch(QStringLiteral("ucPlaylistEditor::UserControl_Terminate"), m_error, [this] { detachAudioFile(); });
}

// Sends the count again each time the page is shown, so the counter display matches this list even
// if it held something else meanwhile.
void ucPlaylistEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reportCounter();
}

void ucPlaylistEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// Places everything by hand from top to bottom: header band, delimiter line, file field, then the
// side buttons with the list to their right. Each part starts from the geometry of the one above,
// so the order of the calls matters. Sizes are clamped at 0 so that a very small page gives no
// negative width or height.
void ucPlaylistEditor::layoutControls()
{
    // The band is at least 540 twips high and grows with the toolbar: if that minimum came to 36
    // pixels and the toolbar asked for 44, the band would be 44.
    const int bandHeight = std::max(tbrMain->sizeHint().height(), Twips::toPixels(540));
    shpHeader->setGeometry(0, 0, width(), bandHeight);
    tbrMain->setGeometry(0, 0, std::min(width(), tbrMain->sizeHint().width()), bandHeight);
    lblHeaderTitle->adjustSize();
    const QSize title(lblHeaderTitle->width() + Twips::toPixels(120), bandHeight);
    picTitle->setGeometry(std::max(0, width() - title.width()), 0, title.width(), title.height());
    lblHeaderTitle->move(0, (bandHeight - lblHeaderTitle->height()) / 2);
    frmDelimiter->setGeometry(0, bandHeight, width(), Twips::toPixels(60));

    const int fileTop = frmDelimiter->geometry().bottom() + Twips::toPixels(60);
    txtFile->setGeometry(0, fileTop, width(), txtFile->sizeHint().height());
    const int listTop = txtFile->geometry().bottom() + Twips::toPixels(60);
    int buttonTop = listTop;
    // The buttons touch one another: with a height of 24 and listTop at 80 they stand at 80, 104,
    // 128 and 152.
    for (QToolButton* button : {cmdUp, cmdDown, cmdSortAZ, cmdSortZA}) {
        button->move(0, buttonTop);
        buttonTop += button->height();
    }
    lvwPlaylist->setGeometry(cmdUp->width(), listTop, std::max(0, width() - cmdUp->width()),
                             std::max(0, height() - listTop));
}

// Sees events of the page and its child controls before they do; returning true ends the handling
// there. The shortcut override comes before the key press, so a kept Alt key arrives in the
// KeyPress branch instead of triggering a window shortcut.
bool ucPlaylistEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A main window shortcut of the same letter (a menu) must not take the page's Alt key.
    if (event->type() == QEvent::ShortcutOverride && m_altKeys.keepForPage(*event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(watched, key->key(), key->modifiers()))
            return true;
    }
    if (DropFilter::handleList(lvwPlaylist, watched, event,
                               [this](QDropEvent* drop) { OLEDragDrop(drop->mimeData()); }))
        return true;
    // Mouse events of an item view arrive at its viewport, not at the view itself. The event is
    // not consumed, so the list still gets its normal double click handling.
    if (watched == lvwPlaylist->viewport() && event->type() == QEvent::MouseButtonDblClick)
        lvwPlaylist_DblClick();
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key was used. Alt keys work from any filtered control, whereas Delete and
// Ctrl+A count only on the list or its viewport, so that Ctrl+A in the file field still selects
// its text. Modifiers must match exactly: Alt+Shift+S is not Alt+S.
bool ucPlaylistEditor::handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::AltModifier) {
        for (const auto& [code, name] : AltButtons) {
            if (code == key) {
                // The key counts as used even if the button is disabled; tbrMain_ButtonClick then
                // returns without acting.
                tbrMain_ButtonClick(QString::fromLatin1(name));
                return true;
            }
        }
        return false;
    }
    if (watched != lvwPlaylist && watched != lvwPlaylist->viewport())
        return false;
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        logAndReturn(QStringLiteral("ucPlaylistEditor::lvwPlaylist_KeyDown"), m_error,
                     [this] { removeSelectedRows(); });
        return true;
    }
    if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
        logAndReturn(QStringLiteral("ucPlaylistEditor::lvwPlaylist_KeyDown"), m_error, [this] { toggleSelectAll(); });
        return true;
    }
    return false;
}

// Turns the selected rows into indexes before anything is removed, because each removal shifts the
// rows below it. Sorting makes the correction simple: for rows 2, 4 and 5 the calls remove 2, then
// 4 - 1 = 3, then 5 - 2 = 3.
void ucPlaylistEditor::removeSelectedRows()
{
    QList<int> indexes;
    for (QTreeWidgetItem* row : lvwPlaylist->selectedRows())
        indexes.append(lvwPlaylist->indexOf(row));
    std::sort(indexes.begin(), indexes.end());
    int removed = 0;
    for (int index : std::as_const(indexes))
        lvwPlaylist->removeItem(index - removed++);
    m_changed = true;
    reportCounter();
}

// Clears the selection only when every row is selected; a partial selection is first extended to
// all rows. The count test keeps an empty list, where 0 equals 0, from being taken as fully
// selected.
void ucPlaylistEditor::toggleSelectAll()
{
    if (lvwPlaylist->count() > 0 && modListView::GetSelectedCount(*lvwPlaylist) == lvwPlaylist->count())
        modListView::DeselectAllItems(*lvwPlaylist);
    else
        modListView::SelectAllItems(*lvwPlaylist);
}

QAction* ucPlaylistEditor::toolbarButton(const QString& key) const
{
    QAction* button = nullptr;
    for (QAction* action : tbrMain->actions())
        if (action->objectName() == key)
            button = action;
    return button;
}

// Common entry for mouse clicks, Alt keys and outside callers. An unknown key or a disabled button
// ends it before any command runs, so a caller cannot get past a disabled button.
void ucPlaylistEditor::tbrMain_ButtonClick(const QString& key)
{
    QAction* button = toolbarButton(key);
    if (!button || !button->isEnabled())
        return;
    reportBranch(QStringLiteral("ucPlaylistEditor::tbrMain_ButtonClick"), m_error, [&] {
        if (key == QLatin1String("tbrMenu"))
            showMenu();
        else if (key == QLatin1String("tbrOpen"))
            OpenPlaylist();
        else if (key == QLatin1String("tbrNew"))
            newPlaylist();
        else if (key == QLatin1String("tbrClear"))
            clearPlaylist();
        else if (key == QLatin1String("tbrSave"))
            SavePlaylist();
        else if (key == QLatin1String("tbrDelete"))
            deleteCommand();
    });
    // Brings the keyboard back to the list after the command, so Delete and Ctrl+A work there
    // without another click.
    focusList();
}

// Opens the menu just below its button, or below the toolbar's left edge when the button has no
// widget. If the user picks nothing, neither comparison matches and the command ends.
void ucPlaylistEditor::showMenu()
{
    QPoint at = tbrMain->mapToGlobal(QPoint(0, tbrMain->height()));
    if (QAction* action = toolbarButton(QStringLiteral("tbrMenu")))
        if (QWidget* button = tbrMain->widgetForAction(action))
            at = button->mapToGlobal(QPoint(0, button->height()));
    QAction* chosen = windowPrompt().popupMenu(*mnuFile, at);
    if (chosen == mnuSave)
        SavePlaylist();
    else if (chosen == mnusSaveAs)
        saveAs();
}

// Starts an empty playlist without a file. An empty list normally needs no question, but one that
// is both saved and changed, such as an opened playlist whose rows were all removed with Delete,
// still prompts.
void ucPlaylistEditor::newPlaylist()
{
    if (lvwPlaylist->count() == 0 && !(m_saved && m_changed))
        return;
    const Answer answer = messageBox(QStringLiteral("Do you want to save the current Playlist?"), Icon::Question,
                                     Buttons::YesNoCancel, QString(), this);
    if (answer == Answer::Cancel)
        return;
    // A save that does not succeed, for instance because the file dialog was cancelled, keeps the
    // list instead of discarding unsaved rows.
    if (answer == Answer::Yes && !SavePlaylist())
        return;
    m_saved = false;
    m_changed = false;
    emptyList();
    m_playlistFile.clear();
}

void ucPlaylistEditor::clearPlaylist()
{
    if (lvwPlaylist->count() == 0)
        return;
    if (messageBox(QStringLiteral("Do you really want to remove all files from the playlist?"), Icon::Question,
                   Buttons::YesNo, QString(), this) == Answer::Yes)
        emptyList();
}

// DeletePlaylist deals only with the file; the list and the page's state are reset here, and only
// after it reports success. A refusal or an error leaves the rows as they were.
void ucPlaylistEditor::deleteCommand()
{
    if (m_playlistFile.isEmpty()) {
        emit ShowMessage(QStringLiteral("No saved Playlist. Please open a Playlist first."), 2);
        return;
    }
    if (!DeletePlaylist())
        return;
    m_saved = false;
    m_changed = true;
    emptyList();
    m_playlistFile.clear();
}

// Clearing m_saved is what makes SavePlaylist ask for a file name. The old flags are kept so that
// cancelling the dialog on a saved, unchanged playlist leaves it saved and unchanged.
void ucPlaylistEditor::saveAs()
{
    const bool saved = m_saved;
    const bool changed = m_changed;
    m_saved = false;
    m_changed = true;
    if (!SavePlaylist()) {
        m_saved = saved;
        m_changed = changed;
    }
}

// A return inside the lambda leaves only the lambda; the method's result is m_saved as it stands
// afterwards. A cancelled dialog therefore gives false, since the dialog appears only while
// m_saved is false.
bool ucPlaylistEditor::SavePlaylist()
{
    reportBranch(QStringLiteral("ucPlaylistEditor::SavePlaylist"), m_error, [this] {
        if (lvwPlaylist->count() == 0) {
            emit ShowMessage(QStringLiteral("No files in Playlist"), 2);
            return;
        }
        if (!m_saved) {
            const QString chosen = prompt().chooseSaveFile(this, QStringLiteral("Save As"), dialogStart(), SaveFilter,
                                                           QStringLiteral("M3U"));
            if (chosen.isEmpty()) {
                emit ShowMessage(CancelText, 4);
                return;
            }
            // Must come before setPlaylistFile: relative entries are resolved against the old
            // m_playlistFile, and once the name has changed they would point into the new folder.
            keepEntriesFor(chosen);
            setPlaylistFile(chosen);
        }
        PlayList playlist;
        playlist.Initialize(m_playlistFile);
        for (const QString& path : Entries())
            playlist.Add(path);
        if (playlist.Save()) {
            emit ShowMessage(QStringLiteral("Playlist saved ('") + m_playlistFile + QStringLiteral("')."), 1);
            m_saved = true;
            m_changed = false;
        } else {
            messageBox(QStringLiteral("Unable to save the Playlist '") + m_playlistFile + QStringLiteral("'.\r\n") +
                           playlist.LastError().Stream(),
                       Icon::Exclamation, Buttons::Ok, QString(), this);
            m_saved = false;
            m_changed = true;
        }
    });
    return m_saved;
}

// Replaces the list with the chosen playlist. The unsaved check comes before the dialog, so the
// user is not asked for a file that would then be refused.
void ucPlaylistEditor::OpenPlaylist()
{
    if (holdsUnsavedRows()) {
        emit ShowMessage(NotSaved, 2);
        return;
    }
    // A cancelled dialog or any other failure ends the command without a word to the user.
    logAndReturn(QStringLiteral("ucPlaylistEditor::OpenPlaylist"), m_error, [this] {
        const QString chosen = prompt().chooseOpenFile(this, QStringLiteral("Open"), dialogStart(), OpenFilter);
        if (chosen.isEmpty())
            return;
        // The name is set before the rows are filled because missingCount below resolves relative
        // entries against it.
        setPlaylistFile(chosen);
        emptyList();
        PlayList playlist;
        playlist.Initialize(m_playlistFile);
        if (!playlist.Read()) {
            // The file chosen is not this page's saved playlist: a later Save asks where to write rather
            // than overwrite a file that may be no playlist at all.
            m_saved = false;
            emit ShowMessage(QStringLiteral("Unable to read Playlist: ") + playlist.LastError().Description, 4);
            return;
        }
        fillRows(playlist);
        m_saved = true;
        m_changed = false;
        // Builds a text such as "Playlist opened (12 Entries, 2 not found)."; the middle part is
        // left out when no file is missing.
        QString opened =
            QStringLiteral("Playlist opened (") + QString::number(playlist.Count()) + QStringLiteral(" Entries");
        if (const int missing = missingCount(); missing > 0)
            opened += QStringLiteral(", ") + QString::number(missing) + QStringLiteral(" not found");
        emit ShowMessage(opened + QStringLiteral(")."), 1);
        modListView::AutoSizeColumns(*lvwPlaylist, -2);
    });
}

// Works on the file alone and leaves the rows and flags to deleteCommand. Errors are caught and
// shown here, so the caller gets a plain false for a refusal, a missing file or a failed removal.
bool ucPlaylistEditor::DeletePlaylist()
{
    const Answer answer =
        messageBox(QStringLiteral("Are you sure you want to delete the playlist?\r\nFilename: ") + m_playlistFile,
                   Icon::Question, Buttons::YesNo, QString(), this);
    if (answer != Answer::Yes) {
        emit ShowMessage(QStringLiteral("Playlist NOT deleted."), 1);
        return false;
    }
    const QFileInfo file(m_playlistFile);
    // QFileInfo::exists follows symbolic links and is false for a link whose target is gone. The
    // second test lets such a link be deleted instead of being reported as not found.
    if (!file.exists() && !file.isSymLink()) {
        emit ShowMessage(QStringLiteral("Playlist '") + m_playlistFile + QStringLiteral("' not found."), 2);
        return false;
    }
    try {
        // A read-only playlist is not forced; root would delete it regardless of its mode.
        if (file.isFile() && !(file.permissions() & QFileDevice::WriteOwner))
            raiseError(70, platformErrorSource(), QStringLiteral("Permission denied"));
        QFile target(m_playlistFile);
        // QFile::remove reports failure only through its result, so it is raised as an error here
        // to share the handler with the permission check.
        if (!target.remove())
            raiseError(ErrorNumbers::FileAccess, platformErrorSource(),
                       QStringLiteral("Cannot delete '") + m_playlistFile + QStringLiteral("': ") +
                           target.errorString());
    } catch (...) {
        m_error.CopyError(std::current_exception());
        m_error.CopyHistoryEx(QStringLiteral("Unable to delete the PlayList."), QStringLiteral(" - "));
        m_error.Show();
        return false;
    }
    emit ShowMessage(QStringLiteral("Playlist deleted."), 1);
    return true;
}

// Moves the selected row by step, so row 3 goes to 2 with -1 and to 4 with +1. Without a selection
// only the focus changes.
void ucPlaylistEditor::moveSelected(int step)
{
    if (QTreeWidgetItem* row = lvwPlaylist->selectedItem()) {
        const int index = lvwPlaylist->indexOf(row);
        modListView::MoveListItem(*lvwPlaylist, index, index + step);
        m_changed = true;
    }
    focusList();
}

// Sorting counts as a change because SavePlaylist writes the rows in list order.
void ucPlaylistEditor::sortRows(int mode)
{
    m_changed = true;
    modListView::SortListView(*lvwPlaylist, 1, mode, modListView::SortText);
    // Rows added later go to the end again.
    lvwPlaylist->setSorted(false);
    focusList();
}

// Sorts the data into three cases: local files, the plain text of a file list, and anything else,
// which is refused. Files are tried first because a drag can offer several formats together. Both
// early returns skip afterDrop, having sent their own counter and message.
void ucPlaylistEditor::OLEDragDrop(const QMimeData* data)
{
    reportBranch(QStringLiteral("ucPlaylistEditor::lvwPlaylist_OLEDragDrop"), m_error, [&] {
        QStringList files;
        bool hasFiles = data && data->hasUrls();
        if (hasFiles) {
            const QList<QUrl> urls = data->urls();
            for (const QUrl& url : urls)
                if (url.isLocalFile())
                    files.append(url.toLocalFile());
            // Addresses that are no local files are no file list.
            hasFiles = urls.isEmpty() || !files.isEmpty();
        }
        if (hasFiles) {
            if (files.isEmpty()) {
                emit ShowCounter(QStringLiteral("0"));
                emit ShowMessage(QStringLiteral("No Data to process."), 0);
                return;
            }
            dropFiles(files);
        } else if (data && data->hasFormat(QStringLiteral("text/plain"))) {
            // Only the plain-text format: Qt would also offer addresses as text.
            dropDragText(data->text());
        } else {
            emit ShowCounter(QStringLiteral("0"));
            emit ShowMessage(QStringLiteral("Wrong data format (Only MP3-Files are valid)."), 0);
            return;
        }
        afterDrop();
    });
}

// Takes the files in the order given, which matters for mixed drops. On an empty list, "a.mp3"
// followed by "b.m3u" adds the song and then refuses the playlist, as the list now holds an
// unsaved row; in the reverse order the playlist is opened and the song is appended. Folders are
// skipped even if named like an MP3 file, and other extensions are ignored.
void ucPlaylistEditor::dropFiles(const QStringList& files)
{
    for (const QString& file : files) {
        if (QFileInfo(file).isDir())
            continue;
        if (hasExtension(file, QStringLiteral(".MP3"))) {
            appendRow(file);
            m_changed = true;
        } else if (hasExtension(file, QStringLiteral(".M3U"))) {
            if (holdsUnsavedRows())
                emit ShowMessage(NotSaved, 0);
            else
                readDroppedPlaylist(file);
        }
    }
}

// Text that Split cannot take apart adds nothing. Only MP3 paths become rows here; a playlist path
// in the text is passed over.
void ucPlaylistEditor::dropDragText(const QString& text)
{
    const std::optional<QStringList> paths = FileListDragText::Split(text);
    if (!paths)
        return;
    for (const QString& path : *paths) {
        if (hasExtension(path, QStringLiteral(".MP3"))) {
            appendRow(path);
            m_changed = true;
        }
    }
}

// The file is read before the list is emptied, so a playlist that cannot be read leaves the
// current rows, file name and flags untouched.
void ucPlaylistEditor::readDroppedPlaylist(const QString& file)
{
    PlayList playlist;
    playlist.Initialize(file);
    if (!playlist.Read()) {
        emit ShowMessage(QStringLiteral("Unable to read dropped Playlist."), 0);
        return;
    }
    emptyList();
    fillRows(playlist);
    // Has to precede missingCount, which resolves relative entries against this file's folder.
    setPlaylistFile(file);
    m_saved = true;
    m_changed = false;
    QString opened = QStringLiteral("Playlist '") + file + QStringLiteral("' opened.");
    if (const int missing = missingCount(); missing > 0)
        opened += QStringLiteral(" ") + QString::number(missing) + QStringLiteral(" of its files not found.");
    emit ShowMessage(opened, 0);
}

// Prefers the playlist file itself, which also suggests its name in the dialog; its folder must
// exist, though the file need not. Otherwise the last known folder is used, and the home folder if
// there is none yet.
QString ucPlaylistEditor::dialogStart() const
{
    // Never the program's working folder, where a dialog given a folder that is not there starts.
    if (!m_playlistFile.isEmpty() && QFileInfo(m_playlistFile).dir().exists())
        return m_playlistFile;
    return m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder;
}

// The name is taken over in any case, but m_lastFolder keeps its earlier value when the new folder
// does not exist. m_lastFolder also survives New and Delete, which clear only m_playlistFile.
void ucPlaylistEditor::setPlaylistFile(const QString& file)
{
    m_playlistFile = file;
    const QFileInfo named(file);
    if (named.dir().exists())
        m_lastFolder = named.absolutePath();
}

// The row shows only the base name; the path goes into the tag, which saving, playing and the
// missing-file count read. m_changed is left to the caller, since filling from a playlist is no
// change by the user.
void ucPlaylistEditor::appendRow(const QString& path)
{
    ListViewItem* row = lvwPlaylist->addItem(QString(), modFileFunction::GetBaseNamePart(path));
    ListView::setTag(row, path);
}

// Appends to the rows already there, so callers empty the list first. The count is sent once,
// after the whole fill.
void ucPlaylistEditor::fillRows(const PlayList& playlist)
{
    lvwPlaylist->beginFill();
    for (const QString& entry : playlist)
        appendRow(entry);
    lvwPlaylist->endFill();
    reportCounter();
}

// Also clears the file field, which would otherwise show the path of a removed row. The flags and
// m_playlistFile are not touched; callers set them to suit their command.
void ucPlaylistEditor::emptyList()
{
    lvwPlaylist->clearItems();
    txtFile->clear();
    reportCounter();
}

// Selects the first row if none is selected, so the file field has an entry to show; an existing
// selection is kept. Its path is shown again because a dropped playlist may have replaced the
// rows.
void ucPlaylistEditor::afterDrop()
{
    if (lvwPlaylist->count() > 0) {
        QTreeWidgetItem* row = lvwPlaylist->selectedItem();
        if (!row) {
            row = lvwPlaylist->item(1);
            lvwPlaylist->setSelectedItem(row);
        }
        showRow(row);
    }
    reportCounter();
    modListView::AutoSizeColumns(*lvwPlaylist, -2);
}

void ucPlaylistEditor::showRow(QTreeWidgetItem* row)
{
    if (row)
        txtFile->setText(fileOf(row));
}

// Acts on the selected row and ends after the wait message when there is none. A missing AudioFile
// is raised as an error instead of being dereferenced.
void ucPlaylistEditor::lvwPlaylist_DblClick()
{
    reportBranch(QStringLiteral("ucPlaylistEditor::lvwPlaylist_DblClick"), m_error, [this] {
        emit ShowMessage(QStringLiteral("Please wait..."), 0);
        QTreeWidgetItem* row = lvwPlaylist->selectedItem();
        if (!row)
            return;
        if (!m_audioFile)
            raiseObjectNotSet(QStringLiteral("ucPlaylistEditor::lvwPlaylist_DblClick"));
        // The name is set before Notify so that observers find the new file when they are told. It
        // is the resolved path, as they do not know the playlist's folder.
        m_audioFile->setName(fileOf(row));
        m_audioFile->Notify();
    });
}

void ucPlaylistEditor::focusList()
{
    lvwPlaylist->setFocus();
}

void ucPlaylistEditor::reportCounter()
{
    emit ShowCounter(QString::number(lvwPlaylist->count()));
}

// An empty list never blocks opening another playlist. With rows, both flags must be right: rows
// dropped into a new list are unsaved, and so is an opened playlist after a move or sort.
bool ucPlaylistEditor::holdsUnsavedRows() const
{
    return lvwPlaylist->count() > 0 && (m_changed || !m_saved);
}

// The result depends on the current m_playlistFile, so the same relative entry names a different
// file once the playlist's folder changes.
QString ucPlaylistEditor::fileOf(const QTreeWidgetItem* row) const
{
    return PlayList::ResolveEntry(m_playlistFile, pathOf(row));
}

// Call it while m_playlistFile still holds the old name. With "/music/a.m3u" open, saving to
// "/lists/b.m3u" turns the entry "song.mp3" into "/music/song.mp3"; saving to "/music/c.m3u"
// leaves it relative.
void ucPlaylistEditor::keepEntriesFor(const QString& playlistFile)
{
    // A relative entry names its file from the playlist's folder; written into another folder, it names the
    // same file in full.
    if (modFileFunction::GetPathPart(playlistFile) == modFileFunction::GetPathPart(m_playlistFile))
        return;
    for (int i = 1; i <= lvwPlaylist->count(); ++i) {
        QTreeWidgetItem* row = lvwPlaylist->item(i);
        ListView::setTag(row, fileOf(row));
    }
}

// Asks the file system once per row, on each call. It is used only for the messages after opening;
// rows whose files are missing stay in the list.
int ucPlaylistEditor::missingCount() const
{
    int missing = 0;
    for (int i = 1; i <= lvwPlaylist->count(); ++i)
        if (!QFileInfo::exists(fileOf(lvwPlaylist->item(i))))
            ++missing;
    return missing;
}
