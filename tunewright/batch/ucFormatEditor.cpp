/*
 * Lets the user put a tag format together from four toggles and the delimiters between them, keep
 * formats in a list and try one on a test string. A toggle changes the order held in m_order and
 * m_count, the delimiter boxes are adjusted to it, and BuildTagFormat reads both to make the
 * format that is shown, tested or saved. Selecting a list row goes the other way: its format is
 * played back into the toggles, whose signals rebuild the order. The form state (browse, edit or
 * new) decides what saving does, and ResetBuilder follows each change of it. Start-up loads the
 * list before the page attaches to it; Terminate detaches and writes it back.
 */
#include "batch/ucFormatEditor.h"

#include "batch/frmFormatEditorHelp.h"
#include "batch/frmFormatEditorOptions.h"
#include "browse/ExplorerIcons.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ChangeManager.h"
#include "core/ErrorBranches.h"
#include "core/Prompt.h"
#include "core/PropertyBag.h"
#include "core/SettingsKeptAside.h"
#include "core/SettingsRead.h"
#include "core/Twips.h"
#include "core/XMLIniFile.h"
#include "core/XmlCheckedLoad.h"
#include "core/basUtilities.h"
#include "formats/FEDSettings.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "media/modFileFunction.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>
#include <pugixml.hpp>

namespace {

// These strings are put on toggles, delimiter boxes and toolbar actions as their "Tag" property. A
// delimiter box made later takes its tag from box 0, so all boxes carry the same one.
const char* const ToggleTag = "2+512+16384";
const char* const BrowseTag = "16+64+2048+65536";
const char* const EditTag = "512+16384+2";
// The three modes passed to m_formState. saveFormat stores something in edit and new mode only; in
// any other mode it just returns the page to browsing.
constexpr int32_t BrowseState = 0;
constexpr int32_t EditState = 32;
constexpr int32_t NewState = 1024;

// A settings file of the older layout is itself a tag-format document: XML without the settings
// document's "Sections".
bool isOlderLayout(const QString& file)
{
    // A file that is no XML is no older layout either: it is a settings file that does not load, left alone.
    pugi::xml_document document;
    // The search covers every depth, so a "Sections" element anywhere in the file makes it count
    // as today's layout.
    return XmlCheck::loadFile(document, file) && !document.select_node("//Sections");
}

// What a load of the formats that failed part-way says: the formats it could not read and why.
QString unreadFormatsText(const FEDSettings& document, const AppError& error)
{
    return SettingsRead::formatsText(document.unreadFormats(),
                                     error.Source + QStringLiteral(" - ") + error.Description);
}

// Drawn in code, so the page needs no image file. A one-pixel pen makes the rectangle one pixel
// larger than its given size: it covers x 1 to 14 and y 3 to 12 of the 16 by 16 picture.
QPixmap formatEditorImage()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(QColor(255, 192, 128));
    painter.drawRect(1, 3, 13, 9);
    painter.drawLine(4, 6, 11, 6);
    painter.drawLine(4, 9, 9, 9);
    return picture;
}

} // namespace

// The controls exist from here on even if the start is put off, but they have no list, delimiter
// entries or form state until Start has run.
ucFormatEditor::ucFormatEditor(QWidget* parent, PageStart start) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucFormatEditor"));
    buildControls();
    if (start == PageStart::Now)
        Start();
}

void ucFormatEditor::Start()
{
    if (m_started)
        return;
    // Set before the start-up runs, so one that fails is not tried again, and Terminate can tell a
    // page that was started from one that was only built.
    m_started = true;
    UserControl_Initialize();
}

ucFormatEditor::~ucFormatEditor()
{
    // A page dropped without its end must not stay behind in the change manager.
    if (m_attached && m_formats && !m_terminated)
        logAndReturn(QStringLiteral("ucFormatEditor::UserControl_Terminate"), m_error,
                     [this] { m_formats->Detach(this); });
}

void ucFormatEditor::buildControls()
{
    // Sizes are given in twips, 1440 to the inch: at 96 pixels per inch 15 twips make a pixel, so
    // this is 431 by 384.
    resize(Twips::toPixels(6465), Twips::toPixels(5760));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(4);

    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct Button {
        const char* caption;
        const char* key;
        const char* tip;
        const char* image;
        const char* tag;
    };
    // The letter after "&" is the page's Alt shortcut, and eventFilter lists the same letters
    // again: N, E, D, S, C and L (for "He&lp"). A changed caption letter must be changed there
    // too. A null tip, image or tag leaves that property unset.
    const Button buttons[] = {
        {"&Activity", "tbrActivity", "Activity", nullptr, nullptr},
        {"&Item", "tbrItem", "Item", nullptr, nullptr},
        {"Options", "tbrOptions", nullptr, "Properties", nullptr},
        {"&New", "tbrNew", "New", "New", BrowseTag},
        {"&Edit", "tbrEdit", "Edit", "Edit", BrowseTag},
        {"&Delete", "tbrDelete", "Delete", "Delete", BrowseTag},
        {"&Save", "tbrSave", "Ok", "Save", EditTag},
        {"&Cancel", "tbrCancel", "Cancel", "Cancel", EditTag},
        {"He&lp", "tbrHelp", "Show help", "Help", nullptr},
    };
    for (const Button& b : buttons) {
        // Activity and Item have no command: they stand as separators.
        QAction* action = QString::fromLatin1(b.key).startsWith(QLatin1String("tbrA")) ||
                                  QString::fromLatin1(b.key) == QLatin1String("tbrItem")
                              ? tbrMain->addSeparator()
                              : tbrMain->addAction(QString::fromLatin1(b.caption));
        // The object name is the command's key: tbrMain_ButtonClick finds the action by it to see
        // whether it is enabled.
        action->setObjectName(QString::fromLatin1(b.key));
        if (b.tip)
            action->setToolTip(QString::fromLatin1(b.tip));
        if (b.image)
            action->setIcon(ExplorerIcons::icon(QString::fromLatin1(b.image)));
        if (b.tag)
            action->setProperty("Tag", QString::fromLatin1(b.tag));
        const QString key = QString::fromLatin1(b.key);
        connect(action, &QAction::triggered, this, [this, key] { tbrMain_ButtonClick(key); });
    }
    page->addWidget(tbrMain);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("shpHeader"));
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    header->setPalette(white);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addStretch(1);
    lblHeaderTitle = new QLabel(QStringLiteral("Format Editor"), header);
    lblHeaderTitle->setObjectName(QStringLiteral("lblHeaderTitle"));
    lblHeaderTitle->setTextFormat(Qt::PlainText);
    QFont bold = lblHeaderTitle->font();
    bold.setBold(true);
    lblHeaderTitle->setFont(bold);
    headerLayout->addWidget(lblHeaderTitle);
    page->addWidget(header);
    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("frmDelimiter"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    page->addWidget(separator);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 8);
    page->addLayout(body, 1);

    auto* Frame3 = new QGroupBox(QStringLiteral("Format Builder"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    QFont captionFont = Frame3->font();
    captionFont.setBold(true);
    Frame3->setFont(captionFont);
    auto* builder = new QVBoxLayout(Frame3);
    auto* toggles = new QHBoxLayout;
    QFont plain = font();
    // Set, not inherited: the frame's bold caption font would reach its children.
    plain.setBold(false);
    // The code is this page's own number for the attribute. It is what m_order holds, it picks the
    // label in toggleClicked (code - 1) and the case in BuildTagFormat, so the three places must
    // agree. It is not the number a TagFormatItem carries: ArrangeBuilderLabels finds the title at
    // 5, while its code here is 3.
    const auto makeToggle = [&](const char* name, const char* text, const char* tip, int code) {
        auto* toggle = new QPushButton(QString::fromLatin1(text), Frame3);
        toggle->setObjectName(QString::fromLatin1(name));
        toggle->setFont(plain);
        toggle->setCheckable(true);
        toggle->setToolTip(QString::fromLatin1(tip));
        toggle->setProperty("Tag", QString::fromLatin1(ToggleTag));
        // The toggled signal also comes when the code calls setChecked, which clicked would not.
        // LoadFormatIntoBuilder and ResetBuilder depend on that to change the order through the
        // toggles.
        connect(toggle, &QPushButton::toggled, this, [this, code](bool on) { toggleClicked(code, on); });
        toggles->addWidget(toggle);
        return toggle;
    };
    chkAlbum = makeToggle("chkAlbum", "Album", "Album", 1);
    chkArtist = makeToggle("chkArtist", "Artist", "Artist", 2);
    chkTitle = makeToggle("chkTitle", "Title", "Title", 3);
    chkTrack = makeToggle("chkTrack", "Track", "Track number", 4);
    auto* box0 = new QComboBox(Frame3);
    box0->setObjectName(QStringLiteral("cmbDelimiter_0"));
    box0->setFont(plain);
    box0->setEditable(true);
    box0->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the delimiter: an inline completion would make a typed blank " - ".
    box0->setCompleter(nullptr);
    box0->setToolTip(QStringLiteral("Default delimiter"));
    box0->setMinimumWidth(Twips::toPixels(900));
    box0->setProperty("Tag", QString::fromLatin1(ToggleTag));
    connect(box0, &QComboBox::editTextChanged, this, [this] { delimiterTyped(); });
    connect(box0, &QComboBox::activated, this, [this] { delimiterPicked(); });
    // Box 0 is the template: new boxes copy its entries, text, font and enabled state. It stands
    // beside the toggles and never between two labels; the delimiters of the format are read from
    // box 1 onwards.
    cmbDelimiter.push_back(box0);
    toggles->addWidget(box0);
    toggles->addStretch(1);
    builder->addLayout(toggles);

    m_builderRow = new QHBoxLayout;
    m_builderRow->setSpacing(0);
    const auto makeLabel = [&](const char* name, const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), Frame3);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(plain);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setMargin(2);
        label->setAutoFillBackground(true);
        QPalette orange = label->palette();
        orange.setColor(QPalette::Window, QColor(255, 192, 128));
        label->setPalette(orange);
        label->hide();
        return label;
    };
    lblAlbumTag = makeLabel("lblAlbumTag", "Album");
    lblArtistTag = makeLabel("lblArtistTag", "Artist");
    lblTitleTag = makeLabel("lblTitleTag", "Title");
    lblTrackTag = makeLabel("lblTrackTag", "Track");
    auto* row = new QWidget(Frame3);
    row->setObjectName(QStringLiteral("builderRow"));
    row->setFont(plain);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addLayout(m_builderRow);
    rowLayout->addStretch(1);
    // With nothing chosen all labels are hidden and the row would shrink to nothing; the height of
    // a delimiter box keeps the frame steady as parts come and go.
    row->setMinimumHeight(box0->sizeHint().height());
    builder->addWidget(row);
    body->addWidget(Frame3);

    auto* Frame2 = new QGroupBox(QStringLiteral("Defined Formats"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* defined = new QGridLayout(Frame2);
    txtFormatString = new QLineEdit(Frame2);
    txtFormatString->setObjectName(QStringLiteral("txtFormatString"));
    txtFormatString->setReadOnly(true);
    txtFormatString->setToolTip(QStringLiteral("Resulting format string"));
    QPalette face = txtFormatString->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtFormatString->setPalette(face);
    lstTagFormats = new QListWidget(Frame2);
    lstTagFormats->setObjectName(QStringLiteral("lstTagFormats"));
    lstTagFormats->setSelectionMode(QAbstractItemView::SingleSelection);
    defined->addWidget(new QLabel(QStringLiteral("Format"), Frame2), 0, 0);
    defined->addWidget(txtFormatString, 0, 1);
    defined->addWidget(new QLabel(QStringLiteral("Formats"), Frame2), 1, 0, Qt::AlignTop);
    defined->addWidget(lstTagFormats, 1, 1);
    // Both signals lead to one handler: the row change serves the keyboard and setCurrentRow, the
    // click also a click on the row that is already current. When both come, the second run builds
    // the same thing again.
    connect(lstTagFormats, &QListWidget::itemClicked, this, [this] { lstTagFormats_Click(); });
    connect(lstTagFormats, &QListWidget::currentRowChanged, this, [this] { lstTagFormats_Click(); });
    body->addWidget(Frame2, 1);

    auto* Frame1 = new QGroupBox(QStringLiteral("Format Test"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* test = new QGridLayout(Frame1);
    cmbFormatTest = new QComboBox(Frame1);
    cmbFormatTest->setObjectName(QStringLiteral("cmbFormatTest"));
    cmbFormatTest->setEditable(true);
    cmbFormatTest->setInsertPolicy(QComboBox::NoInsert);
    cmdResult = new QPushButton(QStringLiteral("Parse"), Frame1);
    cmdResult->setObjectName(QStringLiteral("cmdResult"));
    cmdResult->setAutoDefault(false);
    txtResult = new QLineEdit(Frame1);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    txtResult->setReadOnly(true);
    test->addWidget(new QLabel(QStringLiteral("Teststring"), Frame1), 0, 0);
    test->addWidget(cmbFormatTest, 0, 1);
    test->addWidget(cmdResult, 0, 2);
    test->addWidget(txtResult, 1, 1, 1, 2);
    test->setColumnStretch(1, 1);
    connect(cmdResult, &QPushButton::clicked, this, [this] { cmdResult_Click(); });
    body->addWidget(Frame1);

    // A hidden label that only holds the picture for AppImage.
    imgAppImage = new QLabel(this);
    imgAppImage->setObjectName(QStringLiteral("imgAppImage"));
    imgAppImage->setPixmap(formatEditorImage());
    imgAppImage->hide();
    cmbFormats = new QComboBox(this);
    cmbFormats->setObjectName(QStringLiteral("cmbFormats"));
    cmbFormats->hide();
    cmdTest = new QPushButton(QStringLiteral("Test"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdTest->hide();
    connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });

    // Must stay the last step: it reaches only widgets that exist by now. A delimiter box made
    // later is passed to watchKeys on its own.
    watchKeys(this);
}

// Covers the widget and all its descendants, since a key event goes to the widget with the focus,
// such as the line edit inside a combo box, and not first to the page.
void ucFormatEditor::watchKeys(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void ucFormatEditor::UserControl_Initialize()
{
    // The order matters: the form state is created over the finished controls, the document must
    // exist before Load fills it, and the list must be loaded before the page can attach to it. If
    // Load leaves no list, formats() raises below and the remaining steps are skipped.
    logAndReportBranch(QStringLiteral("ucFormatEditor::UserControl_Initialize"), m_error, [this] {
        m_error.Clear();
        m_announced = false;
        emit ShowMessage(AppTitle() + QStringLiteral(": Initializing..."));

        for (QLabel* label : {lblAlbumTag, lblArtistTag, lblTitleTag, lblTrackTag})
            label->setFixedHeight(cmbDelimiter[0]->sizeHint().height());
        // An index into the entries added below, so the page starts with " - ". delimiterPicked
        // moves it when the user picks another entry in box 0, and ResetBuilder goes back to it.
        m_defaultDelimiterIndex = 0;
        lblHeaderTitle->setText(AppTitle());
        cmbFormatTest->clear();

        m_formState.Create(this);

        // Box 0 is already connected, so filling it runs delimiterTyped before any list is loaded;
        // BuildTagFormat therefore has to cope with a null m_formats.
        cmbDelimiter[0]->addItems(
            {QStringLiteral(" - "), QStringLiteral("."), QStringLiteral(" "), QStringLiteral("_")});
        cmbDelimiter[0]->setCurrentIndex(m_defaultDelimiterIndex);
        m_count = 0;

        m_document = std::make_unique<FEDSettings>();

        emit ShowMessage(AppTitle() + QStringLiteral(": Loading settings..."));
        Load(nullptr);

        if (!g_pChangeManager) {
            FillFormatList();
        } else {
            TagFormats& list = formats();
            // Attached first, then notified: the notification comes back through Update, which
            // fills the list box. m_attached is set only after Attach has succeeded, so the end
            // never detaches a page that was not attached.
            list.Attach(this);
            m_attached = true;
            list.Notify();
        }

        ResetBuilder();
        emit ShowMessage(QString());
    });
}

// ---- IFrame

QIcon ucFormatEditor::AppImage() const
{
    return QIcon(imgAppImage->pixmap());
}

QObject* ucFormatEditor::AppToolbar() const
{
    return tbrMain;
}

QVariant ucFormatEditor::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    const QString nodeText = selectedNode ? selectedNode->text(0) : QString();
    messageBox(AppNodeText() + QStringLiteral("\r\nNode '") + nodeText + QStringLiteral("' selected."),
               PromptTypes::Icon::Information);
    return {};
}

void ucFormatEditor::Initialize()
{
    // With PageStart::Now the start-up's own message is sent inside the constructor, before a
    // caller can connect to the signal. This one goes to whoever is connected by then, and only
    // once: the flag stays set afterwards.
    if (m_announced)
        return;
    emit ShowMessage(AppTitle() + QStringLiteral(": Initializing..."));
    m_announced = true;
}

// ---- the list

TagFormats& ucFormatEditor::formats() const
{
    // The one check for a missing list. Callers use the returned reference without testing it, and
    // the error ends the branch they run in.
    if (!m_formats)
        raiseObjectNotSet(QStringLiteral("ucFormatEditor"));
    return *m_formats;
}

int32_t ucFormatEditor::selectedPosition() const
{
    // A row can be current without being selected, for instance after the view has only taken the
    // focus, so both are asked. The result is the 1-based position stored by FillFormatList; 0
    // means that no row is selected.
    const QListWidgetItem* row = lstTagFormats->currentItem();
    return row && row->isSelected() ? row->data(Qt::UserRole).toInt() : 0;
}

std::shared_ptr<TagFormat> ucFormatEditor::selectedFormat() const
{
    const int32_t position = selectedPosition();
    // Position 0 gives null without touching the list, so callers test the pointer and not the
    // position.
    return position > 0 ? formats().Item(position) : nullptr;
}

void ucFormatEditor::notifyFormats()
{
    // Without a change manager the page was never attached, so no notification would come back to
    // it and it refills its list box itself.
    if (g_pChangeManager)
        formats().Notify();
    else
        FillFormatList();
}

void ucFormatEditor::selectRowWithText(const QString& text)
{
    // The first of several equal texts wins, and without a match the selection stays as it is.
    // Selecting a row also runs lstTagFormats_Click through the row signal.
    for (int row = 0; row < lstTagFormats->count(); ++row) {
        if (lstTagFormats->item(row)->text() == text) {
            lstTagFormats->setCurrentRow(row);
            return;
        }
    }
}

void ucFormatEditor::FillFormatList()
{
    TagFormats& list = formats();
    lstTagFormats->clear();
    int32_t position = 0;
    for (const auto& format : list) {
        auto* row = new QListWidgetItem(format->Serialize());
        // Positions count from 1, as formats().Item and Remove are called with them: the first row
        // carries 1. They hold only until the list changes, so each change must be followed by
        // notifyFormats to number the rows anew.
        row->setData(Qt::UserRole, ++position);
        lstTagFormats->addItem(row);
    }
}

void ucFormatEditor::Update(const std::shared_ptr<ISubject>& theChangedSubject)
{
    logAndReportBranch(QStringLiteral("ucFormatEditor::IObserver_Update"), m_error, [&] {
        // Other subjects are ignored. The list that comes with the notification replaces the one
        // held, so later saves and deletions go to the list that is on display.
        if (auto list = std::dynamic_pointer_cast<TagFormats>(theChangedSubject)) {
            m_formats = list;
            FillFormatList();
        }
    });
}

// ---- the builder

void ucFormatEditor::toggleClicked(int code, bool on)
{
    reportBranch(QStringLiteral("ucFormatEditor::chkAttribute_Click"), m_error, [&] {
        QLabel* labels[] = {lblAlbumTag, lblArtistTag, lblTitleTag, lblTrackTag};
        // Codes run from 1 to 4 in the order of this array: code 3 is the title at index 2.
        QLabel* label = labels[code - 1];
        if (on) {
            label->show();
            // m_order keeps the attributes in the order they were switched on; only its first
            // m_count entries count. The bound keeps a further code from being written past its
            // end.
            if (m_count < static_cast<int>(m_order.size()))
                m_order[static_cast<size_t>(m_count++)] = code;
        } else {
            label->hide();
            const auto end = m_order.begin() + m_count;
            const auto found = std::find(m_order.begin(), end, code);
            if (found != end) {
                // Closes the gap and keeps the order: with codes 1, 3, 4 and the title (3)
                // switched off, 4 moves down, the order becomes 1, 4 and m_count falls from 3 to
                // 2.
                std::move(found + 1, end, found);
                --m_count;
            }
        }
        // The boxes come first, because BuildTagFormat reads a delimiter only from a box that
        // exists. The argument is the highest box needed: three attributes have two gaps, so boxes
        // 1 and 2.
        AdjustDelimiterCombos(m_count - 1);
        const std::shared_ptr<TagFormat> built = BuildTagFormat();
        txtFormatString->setText(built->Serialize());
        ArrangeBuilderLabels(*built);
    });
}

// Keeps one box for each gap between attributes, besides box 0. From two attributes to three, n is
// 2 and the highest box 1, so box 2 is made. With one attribute or none, only box 0 remains.
void ucFormatEditor::AdjustDelimiterCombos(int n)
{
    const int highest = static_cast<int>(cmbDelimiter.size()) - 1;
    // A toggle changes the count by one, so taking away one box is enough. It is the last box,
    // whichever attribute went: with Album " - " Artist "." Title, switching Artist off drops the
    // "." and leaves Album " - " Title.
    if (n >= 0 && n < highest) {
        QComboBox* box = cmbDelimiter.back();
        cmbDelimiter.pop_back();
        m_builderRow->removeWidget(box);
        // Out of the page at once: the form state must not show it again before it is deleted.
        box->hide();
        box->setParent(nullptr);
        box->deleteLater();
        return;
    }
    QComboBox* box0 = cmbDelimiter[0];
    for (int index = highest + 1; index <= n; ++index) {
        auto* box = new QComboBox(box0->parentWidget());
        box->setObjectName(QStringLiteral("cmbDelimiter_%1").arg(index));
        box->setFont(box0->font());
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        // The new box starts as a copy of box 0 as it stands now. LoadFormatIntoBuilder uses this:
        // it puts a delimiter into box 0 just before the next toggle makes the box for it.
        for (int entry = 0; entry < box0->count(); ++entry)
            box->addItem(box0->itemText(entry));
        box->setCurrentIndex(box0->currentIndex());
        // Typed text is not an entry, and must come along too.
        box->setEditText(box0->currentText());
        box->setToolTip(QStringLiteral("Delimiter"));
        box->setMinimumWidth(box0->minimumWidth());
        box->setProperty("Tag", box0->property("Tag"));
        box->setEnabled(box0->isEnabled());
        // Stays hidden until ArrangeBuilderLabels gives it a place in the row.
        box->hide();
        // Connected after the box is filled, so that the copying above does not rebuild the format
        // while the boxes are still incomplete.
        connect(box, &QComboBox::editTextChanged, this, [this] { delimiterTyped(); });
        connect(box, &QComboBox::activated, this, [this] { delimiterPicked(); });
        watchKeys(box);
        cmbDelimiter.push_back(box);
    }
}

void ucFormatEditor::ArrangeBuilderLabels(const TagFormat& built)
{
    // An empty format needs no arranging: toggleClicked has already hidden the label just switched
    // off, and no box is left but box 0.
    if (built.Serialize().isEmpty())
        return;
    // Deletes only the layout's entries. The labels and boxes belong to their parent widget, live
    // on and are placed again below.
    while (QLayoutItem* item = m_builderRow->takeAt(0))
        delete item;
    // Indexed by the attribute's value less 1, which is not the order of the toggle codes: track
    // is 4 and title 5 here. Value 3 has no label on this page and is passed over.
    QLabel* labels[] = {lblAlbumTag, lblArtistTag, nullptr, lblTrackTag, lblTitleTag};
    for (QLabel* label : labels)
        if (label)
            label->hide();
    for (size_t box = 1; box < cmbDelimiter.size(); ++box)
        cmbDelimiter[box]->hide();
    // Delimiters take the boxes in the order in which BuildTagFormat read them, so each box
    // returns to the gap its text belongs to.
    size_t nextBox = 1;
    for (int32_t position = 1; position <= built.Count(); ++position) {
        const auto item = built.ItemByIndex(position);
        if (item->FormatType() == TagFormatItem::Attribute) {
            const int attribute = item->Value().toInt();
            QLabel* label = attribute >= 1 && attribute <= 5 ? labels[attribute - 1] : nullptr;
            if (label) {
                m_builderRow->addWidget(label);
                label->show();
            }
        } else if (nextBox < cmbDelimiter.size()) {
            QComboBox* box = cmbDelimiter[nextBox++];
            m_builderRow->addWidget(box);
            box->show();
        }
    }
}

// Makes a new format from the first m_count entries of m_order, with the text of box i + 1 between
// attributes i and i + 1 and none after the last. It reads the widgets and changes nothing, so it
// can be called at any time; with no toggle on, the format has no items.
std::shared_ptr<TagFormat> ucFormatEditor::BuildTagFormat()
{
    auto format = std::make_shared<TagFormat>();
    for (int i = 0; i < m_count; ++i) {
        std::shared_ptr<TagFormatItem> attribute;
        switch (m_order[static_cast<size_t>(i)]) {
        case 1:
            attribute = modTagFormat::CreateAlbumItem();
            break;
        case 2:
            attribute = modTagFormat::CreateArtistItem();
            break;
        case 3:
            attribute = modTagFormat::CreateTitleItem();
            break;
        case 4:
            attribute = modTagFormat::CreateTrackItem();
            break;
        default:
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("ucFormatEditor:BuildTagFormat()"),
                       QStringLiteral("Unknown Tag Format"));
        }
        format->Add(attribute.get());
        const size_t box = static_cast<size_t>(i) + 1;
        if (i < m_count - 1 && box < cmbDelimiter.size()) {
            const QString text = cmbDelimiter[box]->currentText();
            // Says which of several equal delimiters this is, counted from the left. With the
            // boxes " - ", "." and " - " the numbers are 1, 1 and 2, so the second " - " is told
            // from the first.
            int32_t occurrence = 1;
            for (size_t earlier = 1; earlier < box; ++earlier)
                if (cmbDelimiter[earlier]->currentText() == text)
                    ++occurrence;
            format->Add(modTagFormat::CreateDelimiterItem(text, occurrence).get());
        }
    }
    // Shown with the names in force, as the list will show it once stored.
    if (m_formats) {
        QString names[5];
        m_formats->getVisualization(names[0], names[1], names[2], names[3], names[4]);
        format->setVisualization(names[0], names[1], names[2], names[3], names[4]);
    }
    return format;
}

void ucFormatEditor::LoadFormatIntoBuilder(const std::shared_ptr<TagFormat>& format)
{
    if (!format)
        return;
    // All toggles go off first, because setChecked sends no signal for a toggle already on and its
    // attribute would keep its old place in the order. From here the attributes enter the order as
    // the format lists them.
    for (QPushButton* toggle : {chkAlbum, chkArtist, chkTitle, chkTrack})
        toggle->setChecked(false);
    for (int32_t position = 1; position <= format->Count(); ++position) {
        const auto item = format->ItemByIndex(position);
        if (item->FormatType() == TagFormatItem::Attribute) {
            switch (item->Value().toInt()) {
            case TagFormatItem::Album:
                chkAlbum->setChecked(true);
                break;
            case TagFormatItem::Artist:
                chkArtist->setChecked(true);
                break;
            case TagFormatItem::Title:
                chkTitle->setChecked(true);
                break;
            case TagFormatItem::Track:
                chkTrack->setChecked(true);
                break;
            default:
                break;
            }
        } else if (item->FormatType() == TagFormatItem::Delimiter) {
            // Goes into box 0, from where the next toggle's new box copies it. For Artist " - "
            // Title "." Track, box 1 is made with " - " and box 2 with "."; box 0 is left showing
            // the last delimiter.
            cmbDelimiter[0]->setEditText(item->Value().toString());
        }
    }
}

void ucFormatEditor::ResetBuilder()
{
    // Each toggle that goes off removes its own code from the order and its label from view, so
    // after the loop m_count is 0 and the format box has been rewritten. Callers that want to show
    // a format must load it after this call.
    for (QPushButton* toggle : {chkAlbum, chkArtist, chkTitle, chkTrack})
        toggle->setChecked(false);
    // Applies the mode the caller has just set, so setState has to come before ResetBuilder.
    m_formState.ApplyState();
    QComboBox* box0 = cmbDelimiter[0];
    if (box0->count() > 0) {
        // Playing back a format leaves its last delimiter in box 0; here both index and text
        // return to the default, so the next format starts from that.
        box0->setCurrentIndex(m_defaultDelimiterIndex);
        box0->setEditText(box0->itemText(m_defaultDelimiterIndex));
    }
}

void ucFormatEditor::delimiterTyped()
{
    reportBranch(QStringLiteral("ucFormatEditor::cmbDelimiter_Change"), m_error,
                 [this] { txtFormatString->setText(BuildTagFormat()->Serialize()); });
}

void ucFormatEditor::delimiterPicked()
{
    reportBranch(QStringLiteral("ucFormatEditor::cmbDelimiter_Click"), m_error, [this] {
        txtFormatString->setText(BuildTagFormat()->Serialize());
        // Any box can bring us here, but only the entry current in box 0 becomes the default. With
        // no current entry (-1) the previous default stays.
        if (cmbDelimiter[0]->currentIndex() >= 0)
            m_defaultDelimiterIndex = cmbDelimiter[0]->currentIndex();
    });
}

// ---- list, commands and test

void ucFormatEditor::lstTagFormats_Click()
{
    reportBranch(QStringLiteral("ucFormatEditor::lstTagFormats_Click"), m_error, [this] {
        // With no row selected there is nothing to show.
        const std::shared_ptr<TagFormat> format = selectedFormat();
        if (!format)
            return;
        const QString text = format->Serialize();
        cmbFormatTest->setEditText(text);
        LoadFormatIntoBuilder(format);
        // After the builder, whose toggles show what they build: the box shows the row itself.
        txtFormatString->setText(text);
    });
}

void ucFormatEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (selectedPosition() == 0 && lstTagFormats->count() > 0) {
        // The handler is also called directly, since setCurrentRow sends no signal when row 0 is
        // already current.
        lstTagFormats->setCurrentRow(0);
        lstTagFormats_Click();
    }
}

void ucFormatEditor::tbrMain_ButtonClick(const QString& key)
{
    const QAction* button = tbrMain->findChild<QAction*>(key);
    // A disabled action does not trigger by mouse, but eventFilter calls this method directly for
    // the keyboard, so the state has to be checked here.
    if (button && !button->isEnabled())
        return;
    reportBranch(QStringLiteral("ucFormatEditor::tbrMain_ButtonClick"), m_error, [&] {
        if (key == QLatin1String("tbrOptions")) {
            showOptions();
        } else if (key == QLatin1String("tbrHelp")) {
            showHelp();
        } else if (key == QLatin1String("tbrNew")) {
            // New and edit both set the mode first and then reset the builder, which applies that
            // mode.
            txtFormatString->clear();
            m_formState.setState(NewState);
            ResetBuilder();
        } else if (key == QLatin1String("tbrEdit")) {
            const std::shared_ptr<TagFormat> format = selectedFormat();
            if (!format) {
                emit ShowMessage(QStringLiteral("No format selected"));
                return;
            }
            // Closed while editing, so that no click on another row can replace the format in the
            // builder. Save and cancel open it again.
            lstTagFormats->setEnabled(false);
            m_formState.setState(EditState);
            ResetBuilder();
            // Only after ResetBuilder, which would switch the toggles off again and put the
            // default delimiter back.
            LoadFormatIntoBuilder(format);
            // Kept as a pointer and not as a position, which may change before the save;
            // saveFormat looks for this very object in the list.
            m_editing = format;
        } else if (key == QLatin1String("tbrDelete")) {
            const int32_t position = selectedPosition();
            if (position == 0) {
                emit ShowMessage(QStringLiteral("No format selected"));
                return;
            }
            PromptRequest question;
            question.text = QStringLiteral("Do you really want to delete the format '") +
                            formats().Item(position)->Serialize() + QStringLiteral("'?");
            question.title = AppTitle() + QStringLiteral(" : Delete Fromat");
            question.icon = PromptTypes::Icon::Question;
            question.buttons = PromptTypes::Buttons::YesNo;
            // No is the default answer, so pressing Enter without reading deletes nothing.
            question.defaultAnswer = PromptTypes::Answer::No;
            if (prompt().ask(this, question) == PromptTypes::Answer::Yes) {
                formats().Remove(position);
                notifyFormats();
            }
            // Runs for either answer: the page returns to browsing and the builder is emptied even
            // if the format was kept.
            m_formState.setState(BrowseState);
            ResetBuilder();
        } else if (key == QLatin1String("tbrSave")) {
            saveFormat();
        } else if (key == QLatin1String("tbrCancel")) {
            lstTagFormats->setEnabled(true);
            m_formState.setState(BrowseState);
            ResetBuilder();
            // With the action off, another Escape ends at the check at the top of this method and
            // does not reset the page again.
            if (QAction* cancel = tbrMain->findChild<QAction*>(QStringLiteral("tbrCancel")))
                cancel->setEnabled(false);
            m_editing.reset();
            // ResetBuilder has emptied the builder, so the selected format is shown in it again
            // and what was typed is dropped.
            lstTagFormats_Click();
        }
    });
}

void ucFormatEditor::saveFormat()
{
    const int32_t state = m_formState.state();
    if (state == EditState) {
        const std::shared_ptr<TagFormat> built = BuildTagFormat();
        // The page stays in edit mode here, with the list still closed and the original format
        // untouched, so the user can go on or cancel.
        if (built->Serialize().isEmpty()) {
            emit ShowMessage(QStringLiteral("Format is empty"));
            return;
        }
        lstTagFormats->setEnabled(true);
        TagFormats& list = formats();
        // The format being edited goes wherever it stands now: Options may have refilled the list since.
        int32_t position = 0;
        for (const auto& format : list) {
            ++position;
            if (format == m_editing) {
                // The loop must end here, because the removal changes the list it runs over. If
                // the format is no longer in the list, the loop finds nothing and the built one is
                // simply added.
                list.Remove(position);
                break;
            }
        }
        m_editing.reset();
        list.Add(built);
        notifyFormats();
        // Added, so it shows the list's display names as its row does.
        selectRowWithText(built->Serialize());
    } else if (state == NewState) {
        const std::shared_ptr<TagFormat> built = BuildTagFormat();
        // An empty new format is dropped without a message and the page still goes back to
        // browsing, unlike an empty edit.
        if (!built->Serialize().isEmpty()) {
            formats().Add(built);
            notifyFormats();
            selectRowWithText(built->Serialize());
        }
    }
    // Shared by all modes. The reset clears the builder, then the handler fills it again from the
    // selected row, which is the format just saved if there was one.
    m_formState.setState(BrowseState);
    ResetBuilder();
    lstTagFormats_Click();
}

void ucFormatEditor::showOptions()
{
    // Called only for its check: without a list it raises before the dialog is built.
    formats();
    const int32_t shown = selectedPosition();
    frmFormatEditorOptions dialog(this);
    dialog.setFormats(m_formats);
    windowPrompt().runDialog(dialog);
    // New names refill the list, which drops its selection: the row being looked at is selected again and its
    // box reads the new names. A dialog that changed nothing leaves the page, and a typed test string, alone.
    if (shown > 0 && selectedPosition() == 0 && m_formState.state() == BrowseState && shown <= lstTagFormats->count()) {
        // Positions count from 1 and rows from 0: position 3 is row 2.
        lstTagFormats->setCurrentRow(shown - 1);
        lstTagFormats_Click();
    }
}

void ucFormatEditor::showHelp()
{
    // Loaded once and then used again, so a second call brings the window already open to the
    // front instead of opening another.
    if (!m_help) {
        m_help = new frmFormatEditorHelp(this);
        m_help->load();
        m_help->setWindowTitle(AppTitle() + QStringLiteral(" Help"));
        m_help->setTitle(AppTitle() + QStringLiteral(" Help"));
    }
    if (m_help->isMinimized())
        m_help->showNormal();
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void ucFormatEditor::cmdResult_Click()
{
    reportBranch(QStringLiteral("ucFormatEditor::cmdResult_Click"), m_error, [this] {
        std::shared_ptr<TagFormat> format = BuildTagFormat();
        // What is in the builder goes first, even if it has not been saved; the selected row
        // serves only when the builder is empty.
        if (format->Serialize().isEmpty()) {
            format = selectedFormat();
            if (!format) {
                emit ShowMessage(QStringLiteral("Nothing to parse. Please select a Format from the list."));
                return;
            }
        }
        const QString name = cmbFormatTest->currentText();
        QString result;
        const struct {
            int32_t attribute;
            const char* caption;
        } fields[] = {{TagFormatItem::Album, "Album: "},
                      {TagFormatItem::Artist, " Artist: "},
                      {TagFormatItem::Track, " Track: "},
                      {TagFormatItem::Title, " Title: "}};
        for (const auto& field : fields) {
            // Declared anew for each field, so that one missing attribute does not mark those
            // after it.
            bool missing = false;
            result += QString::fromLatin1(field.caption) + format->TagAttributeString(field.attribute, name, missing);
            if (missing)
                result += QStringLiteral("missing");
        }
        txtResult->setText(result);
    });
}

void ucFormatEditor::cmdTest_Click()
{
    reportBranch(QStringLiteral("ucFormatEditor::cmdTest_Click"), m_error, [this] {
        // Sends a fixed format through Save, a property bag and Load. The two boxes should show
        // the same text; a difference means that something was lost on the way.
        TagFormat format;
        format.Add(modTagFormat::CreateArtistItem().get());
        format.Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 1).get());
        format.Add(modTagFormat::CreateTitleItem().get());
        messageBox(format.Serialize(), PromptTypes::Icon::None);
        PropertyBag bag;
        bag.WriteProperty(QStringLiteral("fmt"), format.Save());
        TagFormat copy;
        copy.Load(bag.ReadProperty(QStringLiteral("fmt"), QByteArray()).toByteArray());
        messageBox(copy.Serialize(), PromptTypes::Icon::None);
    });
}

bool ucFormatEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The page acts on the release: the press must neither type its letter into a field nor open the
    // main window's menu of that letter.
    if (m_altKeys.keepForPage(*event))
        return true;
    if (event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QString command;
    // Gives the key of a finished Alt shortcut, or 0, in which case only Escape is left to check.
    if (const int shortcut = m_altKeys.completed(*event)) {
        switch (shortcut) {
        case Qt::Key_N:
            command = QStringLiteral("tbrNew");
            break;
        case Qt::Key_E:
            command = QStringLiteral("tbrEdit");
            break;
        case Qt::Key_D:
            command = QStringLiteral("tbrDelete");
            break;
        case Qt::Key_S:
            command = QStringLiteral("tbrSave");
            break;
        case Qt::Key_C:
            command = QStringLiteral("tbrCancel");
            break;
        case Qt::Key_L:
            command = QStringLiteral("tbrHelp");
            break;
        default:
            break;
        }
    } else if (key->key() == Qt::Key_Escape && !(modifiers & Qt::AltModifier)) {
        command = QStringLiteral("tbrCancel");
    }
    if (command.isEmpty())
        return QWidget::eventFilter(watched, event);
    // Taken here, so a parent that also watches does not act on it a second time.
    tbrMain_ButtonClick(command);
    // The release is taken even when the command's button is disabled and nothing was done.
    return true;
}

// ---- settings

bool ucFormatEditor::Load(pugi::xml_node*)
{
    bool loaded = false;
    // The flag is set only after loadSettings has come to its end, so an error leaves it false.
    // The caller learns only that the load failed; the error itself is dealt with by the branch.
    logAndReportBranch(QStringLiteral("ucFormatEditor::ISettings_Load()"), m_error, [this, &loaded] {
        loadSettings();
        loaded = true;
    });
    return loaded;
}

// Fills m_formats from one of three places: the format document stored as text inside the
// settings, the file itself when it is of the older layout or its formats value is empty, or the
// built-in formats when neither yields any.
void ucFormatEditor::loadSettings()
{
    const QString file = AppPaths::settingsFile(Key());
    const QString source = QStringLiteral("ucFormatEditor::ISettings_Load()");
    QString names[5];
    QString parsingFormats;
    XMLIniFile settings;
    bool olderLayout = false;
    bool loaded = true;
    try {
        settings.Initialize(file);
    } catch (const AppError&) {
        // A settings document refuses a file without its "Sections"; the older layout is such a file.
        // Any other file that does not load is kept aside, and the page starts on the built-in formats.
        olderLayout = isOlderLayout(file);
        if (!olderLayout)
            loaded = settings.InitializeOrNew(file);
    }
    if (!olderLayout) {
        const QString section = QStringLiteral("Visibility");
        // This order is that of the arguments of setVisualization and getVisualization.
        // saveSettings repeats it; if the two lists differed, names would change places with each
        // save and load.
        const char* const keys[] = {"Title", "Artist", "Album", "Track", "Year"};
        for (int i = 0; i < 5; ++i)
            names[i] = settings.getSectionValue(section, QString::fromLatin1(keys[i]), QString());
        parsingFormats =
            settings.getSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), QString());
    }

    // What does not load keeps the page from nothing: the formats that load stay in the list (the built-in ones
    // where none does), and the file is kept aside before the end writes the list in its place.
    QString failed;
    if (!parsingFormats.isEmpty()) {
        try {
            if (!m_document->LoadFromXML(parsingFormats))
                failed = QStringLiteral("Load Parsing-Formats - LoadFromXML failed");
        } catch (const AppError& error) {
            failed = unreadFormatsText(*m_document, error);
        }
    } else if (loaded) {
        // The document now reads the settings file itself instead of a text held in it.
        m_document->setFileName(file);
        m_document->setName(Key());
        bool taken = false;
        try {
            taken = m_document->Load();
        } catch (const AppError& error) {
            failed = unreadFormatsText(*m_document, error);
        }
        if (taken) {
            // The formats taken stay, whether or not the file can be moved aside: the save at the end keeps them
            // in today's layout.
            const QString notMoved =
                QStringLiteral("Backup old settings - renameFromTo: Unable to rename the old file");
            cError record;
            record.Number = ErrorNumbers::CustomBase;
            record.Source = source;
            try {
                QString refused;
                // A true result means that the file was not moved. This is only logged, since the
                // formats are already in memory.
                if (modFileFunction::renameFromTo(file, file + QStringLiteral(".old"), refused))
                    record.Description = notMoved;
            } catch (const AppError& error) {
                record.Description =
                    notMoved + QStringLiteral(": ") + error.Source + QStringLiteral(" - ") + error.Description;
            }
            if (!record.Description.isEmpty())
                basUtilities::LogError(record);
        } else if (failed.isEmpty() && QFileInfo::exists(file)) {
            failed = QStringLiteral("Settings - Unable to load the old settings");
        }
    }
    if (!failed.isEmpty())
        SettingsKeptAside::keep(file, source, failed);

    // The list may be partly filled even after a failure above; the built-in formats are used only
    // when it holds nothing.
    if (m_document->tagFormats()->Count() > 0) {
        m_formats = m_document->tagFormats();
    } else {
        QStringList displayStrings;
        std::shared_ptr<TagFormats> builtIn;
        modTagFormat::LoadDefaultTagFormats(builtIn, &displayStrings);
        cmbFormats->addItems(displayStrings);
        m_formats = builtIn;
    }
    // Set last, so the names reach whichever list was chosen, and before the page fills its list
    // box with the texts they affect.
    m_formats->setVisualization(names[0], names[1], names[2], names[3], names[4]);
}

bool ucFormatEditor::Save(pugi::xml_document* document)
{
    bool saved = false;
    // The result is true only if every step went through, the copy into the caller's document
    // included.
    logAndReportBranch(QStringLiteral("ucFormatEditor::ISettings_Save()"), m_error, [this, document, &saved] {
        saveSettings(document);
        saved = true;
    });
    return saved;
}

void ucFormatEditor::saveSettings(pugi::xml_document* document)
{
    const QString file = AppPaths::settingsFile(Key());
    XMLIniFile settings;
    // An older layout still in place (its move aside failed) gave its formats to the list, which replaces it.
    if (isOlderLayout(file))
        settings.InitializeNew(file);
    else
        settings.InitializeOrNew(file);
    TagFormats& list = formats();
    QString names[5];
    list.getVisualization(names[0], names[1], names[2], names[3], names[4]);
    const QString section = QStringLiteral("Visibility");
    const char* const keys[] = {"Title", "Artist", "Album", "Track", "Year"};
    for (int i = 0; i < 5; ++i)
        settings.writeOrRaise(section, QString::fromLatin1(keys[i]), names[i]);

    m_document->setName(Key());
    m_document->setTitle(AppTitle());
    m_document->setFileName(file);
    m_document->Initialize();
    for (const auto& format : list) {
        const QString displayString = format->Serialize();
        // A format without a display text is left out of the stored list.
        if (!displayString.isEmpty())
            m_document->AddTagFormat(displayString, *format);
    }
    // The whole format document becomes the text of a single settings value, which loadSettings
    // hands to LoadFromXML.
    const QString xml = m_document->XML();
    settings.writeOrRaise(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), xml);

    // Null, as Terminate passes it, means the file alone. Otherwise the caller gets the same XML
    // parsed into its document; the file is already written by then, so a failure here does not
    // undo that.
    if (document) {
        const QByteArray bytes = xml.toUtf8();
        if (!document->load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())))
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Settings"),
                       QStringLiteral("Unable to store settings in XML"));
    }
}

void ucFormatEditor::Terminate()
{
    // A page that never started has nothing to save.
    if (m_terminated || !m_started)
        return;
    // Set before the work starts, so a second call does nothing even if this one fails part-way.
    m_terminated = true;
    logAndReportBranch(QStringLiteral("ucFormatEditor::UserControl_Terminate"), m_error, [this] {
        emit ShowMessage(AppTitle() + QStringLiteral(": Saving settings..."));
        // After a failed load the page holds no list: nothing is saved, the file stays as it was.
        TagFormats& list = formats();
        if (m_attached) {
            // Cleared before the call, so the detaching is tried only once. It comes before the
            // save, after which the page no longer needs to hear of changes.
            m_attached = false;
            list.Detach(this);
        }
        Save(nullptr);
        emit ShowMessage(QString());
    });
}
