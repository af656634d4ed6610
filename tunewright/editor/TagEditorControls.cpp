/*
 * Builds the tag editor page's widgets, icons, actions and popup menus, keeps pointers to them in
 * public members and switches the page's commands on and off. The order of the build matters:
 * actions take their icons from the image hash, and the toolbars and the list then take their
 * actions and pictures from the filled hashes. Both the main toolbar and the small Save and Cancel
 * bars show the same action objects, so one setEnabled reaches every copy of a button. The setters
 * look actions up by key and use the menu pointers, so build has to run before them.
 */
#include "editor/TagEditorControls.h"

#include "browse/ExplorerIcons.h"
#include "browse/ListView.h"
#include "browse/ucPanel.h"
#include "core/Twips.h"
#include "editor/ucID3v1xTag.h"
#include "widgets/LabelPicture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Handed on as plain text in the action's Tag property; buildActions neither parses nor checks it.
const QString kStateTag = QStringLiteral("2+64+2048+65536");
// The counterpart for Save and Cancel, which buildActions picks by key and not by the stateTagged
// flag.
const QString kEditStateTag = QStringLiteral("a512+16384+2");

// One button of the main toolbar.
struct Button {
    // Serves as the action's object name and as its key in the buttons hash. The setters and
    // buildEditPanel repeat these strings, so a key renamed here must change there too: value()
    // returns null for an unknown key, and the setters use the result directly.
    const char* key;
    const char* caption;
    // Empty leaves the tool tip unset, and QAction then offers one made from its text, as for
    // Options.
    const char* toolTip;
    // A key of toolbarIcons. A name that loadImages does not load gives a null icon and so a
    // button without a picture.
    const char* image;
    // True gives the action kStateTag. Options, Play and Refresh end up with no Tag at all; Save
    // and Cancel are false here too but get their own text by key.
    bool stateTagged;
};

// The order here is the order on the toolbar. The hash that holds the actions keeps none, so
// buildControls walks this table again to add them.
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

// The list's pictures in their order: the header takes them by position, 6 and 7 being its sort marks.
const char* const kExplorerImages[] = {"MP3File",   "MP3FileWithoutTag", "File",      "Play",  "Pause", "Remote",
                                       "Ascending", "Descending",        "Removable", "Drive", "CDRom", "Folder",
                                       "Error"};

} // namespace

// The page becomes the parent of everything built, directly or through another widget, so Qt
// deletes it all with the page and the member pointers are dead from then on. The page must come
// without a layout, because buildControls installs one, and one object should build only one page:
// a second call would overwrite the pointers and hashes.
void TagEditorControls::build(QWidget* page)
{
    // Set before the steps below, which take their parent from it.
    m_page = page;
    loadImages();
    buildActions();
    buildControls();
    buildMenus();
}

// Fills both hashes by picture name. Play and MP3File are loaded into each, since the toolbar and
// the list look their pictures up separately.
void TagEditorControls::loadImages()
{
    for (const char* key : {"Activity", "Play", "TagFromFile", "FileFromTag", "DeleteFile", "MP3File", "Properties",
                            "Refresh", "Item", "New", "Rename2", "Edit", "Delete", "Save", "Cancel", "Cancel_red"})
        toolbarIcons.insert(QString::fromLatin1(key), ExplorerIcons::icon(QString::fromLatin1(key)));
    // The hash forgets the order of kExplorerImages, which is why the header images are later set
    // from the array and not from the hash.
    for (const char* key : kExplorerImages)
        explorerIcons.insert(QString::fromLatin1(key), ExplorerIcons::icon(QString::fromLatin1(key)));
}

// Creates one QAction for each row of kButtons and files it under its key. The actions belong to
// the page and not to a toolbar, so several toolbars can show the same one.
void TagEditorControls::buildActions()
{
    for (const Button& button : kButtons) {
        const QString key = QString::fromLatin1(button.key);
        auto* action = new QAction(toolbarIcons.value(QString::fromLatin1(button.image)),
                                   QString::fromLatin1(button.caption), m_page);
        action->setObjectName(key);
        // The toolbar shows the text without "&" and makes no shortcut: Alt keys are the page's own.
        action->setIconText(QString::fromLatin1(button.caption).remove(QLatin1Char('&')));
        if (*button.toolTip)
            action->setToolTip(QString::fromLatin1(button.toolTip));
        if (button.stateTagged)
            action->setProperty("Tag", kStateTag);
        else if (key == QLatin1String("tbrSave") || key == QLatin1String("tbrCancel"))
            action->setProperty("Tag", kEditStateTag);
        buttons.insert(key, action);
    }
}

// Stacks the page from top to bottom: header, delimiter, ucEditPanel, edit panel, warning strip,
// list. Only the list area has a stretch factor, so it takes the height the others leave and
// shrinks first.
void TagEditorControls::buildControls()
{
    auto* page = new QVBoxLayout(m_page);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(2);

    shpHeader = new QWidget(m_page);
    shpHeader->setObjectName(QStringLiteral("shpHeader"));
    // A plain child widget does not paint its background by itself; without this the white palette
    // below would have no effect.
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
        tbrMain->addAction(buttons.value(QString::fromLatin1(button.key)));
    header->addWidget(tbrMain, 1);
    picTitle = new QWidget(shpHeader);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    auto* titleLayout = new QHBoxLayout(picTitle);
    titleLayout->setContentsMargins(4, 0, 4, 0);
    lblHeaderTitle = new QLabel(picTitle);
    lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
    // Starts from the label's own font so that the family stays and only weight and size change.
    QFont bold = lblHeaderTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    lblHeaderTitle->setFont(bold);
    titleLayout->addWidget(lblHeaderTitle);
    header->addWidget(picTitle, 0, Qt::AlignRight | Qt::AlignTop);
    page->addWidget(shpHeader);

    auto* delimiter = new QFrame(m_page);
    delimiter->setObjectName(QStringLiteral("frmDelimiter"));
    delimiter->setFrameShape(QFrame::HLine);
    delimiter->setFrameShadow(QFrame::Sunken);
    // The member is a plain QWidget pointer, so the frame's shape and shadow have to be set
    // through the local one first.
    frmDelimiter = delimiter;
    page->addWidget(frmDelimiter);

    ucEditPanel = new ucPanel(m_page);
    ucEditPanel->setObjectName(QStringLiteral("ucEditPanel"));
    page->addWidget(ucEditPanel);
    page->addWidget(buildEditPanel());

    picWarning = new QWidget(m_page);
    picWarning->setObjectName(QStringLiteral("picWarning"));
    picWarning->setAutoFillBackground(true);
    QPalette tip = picWarning->palette();
    // Borrows the tool tip's background for the strip, so it follows the colour scheme in use
    // instead of a fixed yellow.
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    picWarning->setPalette(tip);
    auto* warning = new QHBoxLayout(picWarning);
    warning->setContentsMargins(4, 2, 4, 2);
    auto* imgWarning = new QLabel(picWarning);
    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    LabelPicture::setOn(imgWarning, m_page->style()->standardIcon(QStyle::SP_MessageBoxWarning), QSize(16, 16));
    lblWarning = new QLabel(
        QStringLiteral("Attention: You have selected more than one file. Changes will affect all marked files!"),
        picWarning);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    // The text is shown literally; the label does not try to detect rich text in it.
    lblWarning->setTextFormat(Qt::PlainText);
    lblWarning->setWordWrap(true);
    warning->addWidget(imgWarning);
    warning->addWidget(lblWarning, 1);
    // Its room is kept while it is hidden: the rows stay where they are as the selection grows or shrinks, so a
    // click aimed at one never lands on another.
    QSizePolicy strip = picWarning->sizePolicy();
    strip.setRetainSizeWhenHidden(true);
    picWarning->setSizePolicy(strip);
    page->addWidget(picWarning);

    auto* listArea = new QWidget(m_page);
    // The list and the wait pane share the one cell of this grid, so either can fill the whole
    // area without the rest of the page moving.
    auto* stack = new QGridLayout(listArea);
    stack->setContentsMargins(0, 0, 0, 0);
    lvwData = new ListView(listArea);
    lvwData->setObjectName(QStringLiteral("lvwData"));
    lvwData->setToolTip(QStringLiteral("Drag and drop MP3-Files."));
    // 1500 twips are 100 pixels at 96 dpi, as a twip is 1/1440 inch.
    lvwData->setMinimumHeight(Twips::toPixels(1500));
    lvwData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A save, a rename or a run refills rows; a new text that no longer fits widens its column.
    lvwData->setColumnsGrow(true);
    // Pictures are registered by key here, so the hash's arbitrary order does no harm.
    for (auto it = explorerIcons.constBegin(); it != explorerIcons.constEnd(); ++it)
        lvwData->setSmallImage(it.key(), it.value());
    int headerImage = 0;
    // The header counts its pictures from 0 in array order, so MP3File is 0 and Ascending is 6.
    // Inserting a name before the sort marks would shift them.
    for (const char* key : kExplorerImages)
        lvwData->setHeaderImage(headerImage++, explorerIcons.value(QString::fromLatin1(key)));
    // Created after the list and with the same parent, so it lies above the list and covers it
    // when shown.
    picData = new QWidget(listArea);
    picData->setObjectName(QStringLiteral("picData"));
    picData->setAutoFillBackground(true);
    QPalette window = picData->palette();
    // Base is the colour item views use behind their rows, so the cover looks like an empty list
    // and not like a grey box.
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

    // On the page, not in the list: the list is disabled while the box is shown.
    txtItemEdit = new QLineEdit(m_page);
    txtItemEdit->setObjectName(QStringLiteral("txtItemEdit"));
    txtItemEdit->hide();
}

// Fills picEditPanel with three frames side by side, with stretch factors of 3, 2 and 2, and
// returns it for buildControls to place. It reads the Save and Cancel actions from the buttons
// hash, so buildActions must have run.
QWidget* TagEditorControls::buildEditPanel()
{
    picEditPanel = new QWidget(m_page);
    picEditPanel->setObjectName(QStringLiteral("picEditPanel"));
    auto* panel = new QHBoxLayout(picEditPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(4);
    // Only the frames' captions are bold: their contents say so explicitly, or they would inherit it.
    QFont bold = m_page->font();
    bold.setBold(true);
    QFont plain = m_page->font();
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
    tagPanel = new ucID3v1xTag(frmEdit);
    tagPanel->setFont(plain);
    tbrSaveBar = new QToolBar(frmEdit);
    tbrSaveBar->setObjectName(QStringLiteral("tbrSave"));
    tbrSaveBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The same action also sits on tbrMain. Enabling, disabling or triggering it counts for both
    // places, and no second connection is needed.
    tbrSaveBar->addAction(buttons.value(QStringLiteral("tbrSave")));
    tbrCancelBar = new QToolBar(frmEdit);
    tbrCancelBar->setObjectName(QStringLiteral("tbrCancel"));
    tbrCancelBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrCancelBar->addAction(buttons.value(QStringLiteral("tbrCancel")));
    // From here to the end of the method this local layout hides the member hash of the same name,
    // so look-ups of actions have to stay above this line.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(tbrSaveBar);
    buttons->addWidget(tbrCancelBar);
    edit->addWidget(lblFormat, 0, 0);
    edit->addWidget(cmbFormat, 0, 1);
    // Spans both columns, as does the row of buttons below it; only the format row is split into
    // label and box.
    edit->addWidget(tagPanel, 1, 0, 1, 2);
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
    // Measured with a sample line in the font set above, so setFont has to come first. The frame
    // on both sides and 8 spare pixels are added. Lines do not wrap, so anything longer than the
    // sample scrolls sideways.
    txtMPEGInfo->setMinimumWidth(
        txtMPEGInfo->fontMetrics().horizontalAdvance(QStringLiteral("Audio size: 00000000 bytes")) +
        txtMPEGInfo->frameWidth() * 2 + 8);
    txtMPEGInfo->setFrameShape(QFrame::NoFrame);
    QPalette face = txtMPEGInfo->palette();
    // Text fields paint their background with the Base role; giving it the button colour makes the
    // read-only text look like part of the panel.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtMPEGInfo->setPalette(face);
    mpeg->addWidget(txtMPEGInfo);
    // The two arrows get no member, no layout and no picture here. They stay hidden and can be
    // reached only by object name, as can the Info button below.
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
    options->addWidget(cmdOverwrite, 0, 1);
    const char* const fields[] = {"Title", "Artist", "Album", "Year", "Genre", "Track", "Comment"};
    // The bound must match both the fields array and the size of chkOverwrite, since the index
    // links a box to its field: 0 is Title and 6 is Comment.
    for (int index = 0; index < 7; ++index) {
        chkOverwrite[index] = new QCheckBox(QString::fromLatin1(fields[index]), Frame1);
        chkOverwrite[index]->setObjectName(QStringLiteral("chkOverwrite%1").arg(index));
        chkOverwrite[index]->setFont(plain);
        // Two boxes to a row below the heading: index 5 (Track) lands in row 3, column 1, and
        // index 6 (Comment) in row 4, column 0.
        options->addWidget(chkOverwrite[index], 1 + index / 2, index % 2);
    }
    chkOverwriteEmpty = new QCheckBox(QStringLiteral("Empty only"), Frame1);
    chkOverwriteEmpty->setObjectName(QStringLiteral("chkOverwriteEmpty"));
    chkOverwriteEmpty->setToolTip(QStringLiteral("Overwrite empty fields only"));
    chkOverwriteEmpty->setFont(plain);
    // Takes the cell that the seven boxes leave free, row 4, column 1. An eighth field would
    // collide with it.
    options->addWidget(chkOverwriteEmpty, 4, 1);
    auto* lblConversion = new QLabel(QStringLiteral("Conversion"), Frame1);
    lblConversion->setFont(plain);
    options->addWidget(lblConversion, 0, 2);
    const char* const conversions[][2] = {{"No conversion", "No conversion"},
                                          {"UPPER CASE", "Upper Case"},
                                          {"lower case", "Lower Case"},
                                          {"Proper Case", "Proper Case"}};
    // Radio buttons with the same parent exclude each other, so no button group is needed. None is
    // checked here; the initial choice has to come from the page.
    for (int index = 0; index < 4; ++index) {
        optConversion[index] = new QRadioButton(QString::fromLatin1(conversions[index][0]), Frame1);
        optConversion[index]->setObjectName(QStringLiteral("optConversion%1").arg(index));
        optConversion[index]->setToolTip(QString::fromLatin1(conversions[index][1]));
        optConversion[index]->setFont(plain);
        options->addWidget(optConversion[index], 1 + index, 2);
    }
    panel->addWidget(Frame1, 2);

    // Outside the layout and hidden: it holds a text without taking up room in the panel.
    txtFile = new QLineEdit(picEditPanel);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->hide();
    return picEditPanel;
}

namespace {

// Adds an entry owned by the menu. The object name lets it be found with findChild even when the
// caller drops the returned pointer, as for the Cancel entry.
QAction* entry(QMenu* menu, const char* name, const char* caption)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A submenu consists of two objects, the menu and the action that stands for it in the parent
// menu. Both get the name, so a search finds either type.
QMenu* subMenu(QMenu* menu, const char* name, const char* caption)
{
    QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

} // namespace

// Builds the file list's popup, the options popup and two further menus, all owned by the page.
// Entries appear in the order of the calls, so moving a line moves the entry. Nothing is connected
// or disabled here.
void TagEditorControls::buildMenus()
{
    mnuFileMenu = new QMenu(QStringLiteral("FileMenu"), m_page);
    mnuFileMenu->setObjectName(QStringLiteral("mnuFileMenu"));
    mnuPlay = entry(mnuFileMenu, "mnuPlay", "Play");
    mnuFileMenu->addSeparator();
    mnuEdit = entry(mnuFileMenu, "mnuEdit", "Edit Tag");
    mnuRename = subMenu(mnuFileMenu, "mnuRename", "Rename");
    mnuRenameFileFromTag = entry(mnuRename, "mnuRenameFileFromTag", "File from Tag");
    mnuRenameFileManually = entry(mnuRename, "mnuRenameFileManually", "File manually [F2]");
    // This submenu has no member. The similarly named mnuRemove is the Tag entry inside it, and
    // that entry is what setRemove switches.
    QMenu* removeMenu = subMenu(mnuFileMenu, "mnuRemoveOld", "Remove");
    mnuRemove = entry(removeMenu, "mnuRemove", "Tag");
    removeMenu->addSeparator();
    mnuRemoveSelected = entry(removeMenu, "mnuRemoveSelected", "Selected Items from List");
    mnuRemoveAll = entry(removeMenu, "mnuRemoveAll", "All Items");
    mnuTrackNumbering = subMenu(mnuFileMenu, "mnuTrackNumbering", "Track Numbering");
    mnuTrackNumberingAutomatically = entry(mnuTrackNumbering, "mnuTrackNumberingAutomatically", "Automatically");
    mnuTrackNumberingFile = entry(mnuTrackNumbering, "mnuTrackNumberingFile", "Automatically from File Track");
    mnuTrackNumberingManually = entry(mnuTrackNumbering, "mnuTrackNumberingManually", "Manually...");
    // Hidden but still created, so the member is never null after build.
    mnuTrackNumberingManually->setVisible(false);
    mnuDelete = entry(mnuFileMenu, "mnuDelete", "Delete File...");
    mnuFileMenu->addSeparator();
    QMenu* exportList = subMenu(mnuFileMenu, "mnuExportList", "Export List...");
    mnuExportHTML = entry(exportList, "mnuExportHTML", "HTML");
    mnuFileMenu->addSeparator();
    QMenu* file = subMenu(mnuFileMenu, "mnuFile", "File");
    mnuFileProperties = entry(file, "mnuFileProperties", "Properties");
    QMenu* folder = subMenu(mnuFileMenu, "mnuFolderOption", "Folder");
    mnuFolderOpen = entry(folder, "mnuFolderOpen", "Open");
    mnuFolderExplore = entry(folder, "mnuFolderExplore", "Explore");
    mnuFileMenu->addSeparator();
    entry(mnuFileMenu, "mnuFileMenuCancel", "Cancel");

    mnuOptions = new QMenu(QStringLiteral("Options"), m_page);
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    QMenu* visibility = subMenu(mnuOptions, "mnuVisibility", "Visibility");
    mnuVisibilityEditPanel = entry(visibility, "mnuVisibilityEditPanel", "Hide Edit Panel");
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut letter.
    QMenu* dropMode = subMenu(mnuOptions, "mnuList", "Drag && Drop");
    mnuAddFiles = entry(dropMode, "mnuAddFiles", "Add new Files to List");
    mnuAddFiles->setCheckable(true);
    mnuReplaceFiles = entry(dropMode, "mnuReplaceFiles", "Replace Files in List");
    mnuReplaceFiles->setCheckable(true);
    // Action groups are exclusive by default, so checking one drop mode unchecks the other.
    // Neither is checked yet.
    auto* group = new QActionGroup(m_page);
    group->addAction(mnuAddFiles);
    group->addAction(mnuReplaceFiles);
    mnuOptions->addSeparator();
    QMenu* exportMenu = subMenu(mnuOptions, "mnuExport", "Export List...");
    mnuHTML = entry(exportMenu, "mnuHTML", "HTML");
    mnuOptions->addSeparator();
    QMenu* services = subMenu(mnuOptions, "mnuServices", "Services");
    entry(services, "mnuService", "No service available");
    entry(mnuOptions, "mnuSettings", "Settings...")->setVisible(false);

    // Carried by the page but shown by nothing; their entries do nothing.
    auto* columnOption = new QMenu(QStringLiteral("Column Option"), m_page);
    columnOption->setObjectName(QStringLiteral("mnuColumnOption"));
    for (const char* caption : {"File name", "Title", "Artist", "Album", "Track", "Year", "Comment", "Genre", "Length",
                                "Folder", "More...", "Cancel"})
        columnOption->addAction(QString::fromLatin1(caption));
    auto* format = new QMenu(QStringLiteral("Format"), m_page);
    format->setObjectName(QStringLiteral("mnuFormat"));
    for (const char* caption : {"First Letter Upper Case", "UPPER CASE", "lower case"})
        format->addAction(QString::fromLatin1(caption));
}

// Switches the button on the main toolbar and the one in tbrSaveBar together, because both show
// this action.
void TagEditorControls::setSave(bool on)
{
    buttons.value(QStringLiteral("tbrSave"))->setEnabled(on);
}

// Reaches the tbrCancelBar button as well as the main toolbar's; the Cancel entry of the file menu
// is a separate action and stays enabled.
void TagEditorControls::setCancel(bool on)
{
    buttons.value(QStringLiteral("tbrCancel"))->setEnabled(on);
}

// The button and the menu entry are two separate actions, so both have to be set or they would
// disagree.
void TagEditorControls::setEdit(bool on)
{
    buttons.value(QStringLiteral("tbrEdit"))->setEnabled(on);
    mnuEdit->setEnabled(on);
}

void TagEditorControls::setParse(bool on)
{
    buttons.value(QStringLiteral("tbrParse"))->setEnabled(on);
}

void TagEditorControls::setRefresh(bool on)
{
    buttons.value(QStringLiteral("tbrRefresh"))->setEnabled(on);
}

// Covers removing the tag only. The entries that take items off the list share the submenu but
// keep their own state.
void TagEditorControls::setRemove(bool on)
{
    buttons.value(QStringLiteral("tbrRemove"))->setEnabled(on);
    mnuRemove->setEnabled(on);
}

// Split from setRenameMenu so that the button and the submenu can differ in state.
void TagEditorControls::setRenameButton(bool on)
{
    buttons.value(QStringLiteral("tbrRename"))->setEnabled(on);
}

// Disabling the submenu's own action greys the Rename line, so neither of its two entries can be
// opened from the file menu.
void TagEditorControls::setRenameMenu(bool on)
{
    mnuRename->menuAction()->setEnabled(on);
}

// Concerns deleting the file, through the button and the Delete File entry; removing a tag is
// switched by setRemove.
void TagEditorControls::setDelete(bool on)
{
    buttons.value(QStringLiteral("tbrDelete"))->setEnabled(on);
    mnuDelete->setEnabled(on);
}
