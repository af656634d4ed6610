/*
 * Lists dropped MP3 files with the name each would carry on a disc, in the format chosen by the
 * option buttons. A drop on the list comes through eventFilter to OLEDragDrop, which reduces it to
 * local paths and hands them one by one to addFile. The format is read as each file is added, so
 * rows already listed keep their names when the option changes. m_viewMode decides whether the
 * header and the further columns show and whether fitColumns does anything: a folder sets the
 * small-icon view, and showing the page sets report view again.
 */
#include "shell/ucCDMastering.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/modListView.h"
#include "core/Twips.h"
#include "shell/FrameMessages.h"
#include "shell/Joilet.h"
#include "widgets/DeferredIconEngine.h"
#include "widgets/DropFilter.h"

#include <QButtonGroup>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QRadioButton>
#include <QStyle>
#include <QUrl>

namespace {

// A frame whose caption is bold in the highlight colour while its options stay plain.
QGroupBox* captionFrame(const QString& objectName, const QString& caption, const QRect& geometry, QWidget* parent)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(objectName);
    frame->setGeometry(geometry);
    // Children inherit the frame's font and palette, so whatever is set here also reaches the
    // options; option() undoes it for each button.
    QFont font = frame->font();
    font.setBold(true);
    frame->setFont(font);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    frame->setPalette(palette);
    return frame;
}

// Makes one button of an exclusive group. The index becomes the button's id, which addFile
// compares with checkedId, and also the end of its object name, as in "optCDFormat_1"; the group
// must therefore be named before its buttons are made.
QRadioButton* option(QGroupBox* frame, QButtonGroup* group, int index, const QString& caption, const QRect& geometry)
{
    auto* button = new QRadioButton(caption, frame);
    button->setObjectName(group->objectName() + QLatin1Char('_') + QString::number(index));
    button->setGeometry(geometry);
    QFont font = button->font();
    font.setBold(false);
    button->setFont(font);
    // Taken from the frame's parent, because the frame's own palette holds the caption's highlight
    // colour. The frame must have a parent widget.
    button->setPalette(frame->parentWidget()->palette());
    group->addButton(button, index);
    return button;
}

} // namespace

ucCDMastering::ucCDMastering(QWidget* parent) : QWidget(parent)
{
    resize(Twips::toPixels(6555), Twips::toPixels(4365));

    Frame1 =
        captionFrame(QStringLiteral("Frame1"), QStringLiteral("CD Format"), Twips::toRect(120, 120, 1455, 855), this);
    optCDFormat = new QButtonGroup(this);
    optCDFormat->setObjectName(QStringLiteral("optCDFormat"));
    option(Frame1, optCDFormat, 0, QStringLiteral("ISO 9660"), Twips::toRect(240, 240, 1095, 255));
    option(Frame1, optCDFormat, 1, QStringLiteral("Joilet"), Twips::toRect(240, 480, 1095, 255));

    Frame2 = captionFrame(QStringLiteral("Frame2"), QStringLiteral("CD Writer Software"),
                          Twips::toRect(1680, 120, 2175, 855), this);
    optWriterSoftware = new QButtonGroup(this);
    optWriterSoftware->setObjectName(QStringLiteral("optWriterSoftware"));
    optWriterSoftware0 =
        option(Frame2, optWriterSoftware, 0, QStringLiteral("Adaptec CD Creator"), Twips::toRect(240, 240, 1815, 255));

    lvwFiles = new ListView(this);
    lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    lvwFiles->setGeometry(Twips::toRect(120, 1080, 5655, 3135));
    lvwFiles->setToolTip(QStringLiteral("Drag and drop Folders and/or MP3-Files."));
    DropFilter::takeDropsOn(lvwFiles, this);
    setUpColumns();
    connect(lvwFiles, &ListView::ColumnClick, this, [this](int column) {
        modListView::SortListView(*lvwFiles, column, modListView::SortToggle, modListView::SortText);
    });

    const QStyle* look = style();
    imgFiles.add(QStringLiteral("Ok"), look->standardIcon(QStyle::SP_DialogApplyButton));
    imgFiles.add(QStringLiteral("Exclamation"), look->standardIcon(QStyle::SP_MessageBoxWarning));
    imgFiles.add(QStringLiteral("Info"), look->standardIcon(QStyle::SP_MessageBoxInformation));
    imgFiles.add(QStringLiteral("Error"), look->standardIcon(QStyle::SP_MessageBoxCritical));
    imgFiles.add(QStringLiteral("ClsdFolder"), look->standardIcon(QStyle::SP_DirClosedIcon));
    imgFiles.add(QStringLiteral("lt"), look->standardIcon(QStyle::SP_ArrowLeft));

    m_appImage = DeferredIconEngine::atSize(look->standardIcon(QStyle::SP_DriveCDIcon), 16);

    // Comes last because it checks buttons and sets a caption that must exist by then.
    UserControl_Initialize();
}

void ucCDMastering::UserControl_Initialize()
{
    emit ShowMessage(AppTitle() + QStringLiteral(": Initializing..."));
    const CDREasyCDCreator writer;
    optWriterSoftware0->setText(writer.Name());
    // Selects ISO 9660, id 0. With one button always checked, addFile can treat any id but 1 as
    // this format.
    optCDFormat->button(0)->setChecked(true);
    optWriterSoftware0->setChecked(true);
    emit ShowMessage(QString());
}

QIcon ucCDMastering::AppImage() const
{
    return m_appImage;
}

QVariant ucCDMastering::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    FrameMessages::showNodeSelected(AppNodeText(), selectedNode);
    return {};
}

void ucCDMastering::setUpColumns()
{
    // Cleared first, because the constructor and each showing both run this; without it every
    // showing would add three more columns.
    lvwFiles->clearColumnHeaders();
    lvwFiles->addColumnHeader(QStringLiteral("Files"));
    lvwFiles->addColumnHeader(QStringLiteral("Resulting FileName"));
    lvwFiles->addColumnHeader(QStringLiteral("Message"));
}

// Column widths follow the contents only in report view; the small-icon view has no columns to fit.
void ucCDMastering::fitColumns()
{
    if (m_viewMode == ViewMode::Report)
        modListView::AutoSizeColumns(*lvwFiles, -2);
}

void ucCDMastering::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list control already selects whole rows, the display options the program's lists use.
    lvwFiles->move(0, lvwFiles->y());
    // The order counts: setViewMode shows or hides the columns that exist at that moment, and
    // fitColumns does nothing until the mode is Report.
    setUpColumns();
    setViewMode(ViewMode::Report);
    fitColumns();
}

// The small-icon view shows each row as its text alone, without header or other columns.
void ucCDMastering::setViewMode(ViewMode mode)
{
    m_viewMode = mode;
    const bool report = mode == ViewMode::Report;
    lvwFiles->setHeaderHidden(!report);
    // Starts at 1 because column 0 holds the row's text, the full path, which both views show.
    for (int column = 1; column < lvwFiles->columnCount(); ++column)
        lvwFiles->setColumnHidden(column, !report);
}

void ucCDMastering::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QPoint at = lvwFiles->pos();
    // Stretches the list from its own corner to the page's right and bottom edges. The lower bound
    // covers a page smaller than the list's offset: a height of 50 with the list at y = 72 gives 0
    // instead of -22.
    lvwFiles->resize(std::max(0, width() - at.x()), std::max(0, height() - at.y()));
}

bool ucCDMastering::eventFilter(QObject* watched, QEvent* event)
{
    if (DropFilter::handleList(lvwFiles, watched, event, [this](QDropEvent* drop) { OLEDragDrop(drop->mimeData()); }))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Accepts a drop if at least one local file is in it and skips the other addresses. Two web
// addresses alone give the wrong-data message, as does null data; a web address with one local
// file goes on with the file; an address list that is present but empty gives "No Data to
// process."
void ucCDMastering::OLEDragDrop(const QMimeData* data)
{
    QStringList files;
    bool hasUrls = data && data->hasUrls();
    if (hasUrls) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl& url : urls) {
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
        // Addresses that are no local files are no file list either.
        hasUrls = urls.isEmpty() || !files.isEmpty();
    }
    if (!hasUrls) {
        emit ShowMessage(QStringLiteral("Wrong data fromat (Only Files are valid)."));
        return;
    }
    if (files.isEmpty()) {
        emit ShowMessage(QStringLiteral("No Data to process."));
        return;
    }

    for (const QString& path : std::as_const(files))
        addFile(path);

    emit ShowMessage(QString::number(lvwFiles->count()) + QStringLiteral(" Item(s) added."));
    // Guards item(1), the first row: a drop of folders or other file types may leave the list
    // empty.
    if (lvwFiles->count() > 0)
        lvwFiles->setSelectedItem(lvwFiles->item(1));
    // Runs after the rows are in, so that their texts count towards the widths. If a folder in the
    // drop has switched the view, it does nothing.
    fitColumns();
}

void ucCDMastering::addFile(const QString& path)
{
    const QFileInfo file(path);
    // Tested before the suffix, so a folder named "Live.mp3" still counts as a folder. A folder
    // adds no row and its contents are not read; it only switches the view.
    if (file.isDir()) {
        emit ShowMessage(QStringLiteral("Folder added"));
        setViewMode(ViewMode::SmallIcon);
        return;
    }
    // suffix() is the part after the last dot, so "a.b.Mp3" passes and a name without a dot does
    // not. Other files are passed over without a message.
    if (file.suffix().compare(QStringLiteral("MP3"), Qt::CaseInsensitive) != 0)
        return;

    const QString name = file.fileName();
    ListViewItem* row = lvwFiles->addItem(QString(), path);
    // Id 1 is the Joilet option. The converted name goes to column 1, while the check runs on the
    // file's own name, and column 2 is filled only when that check fails.
    if (optCDFormat->checkedId() == 1) {
        ListView::setSubItem(row, 1, Joilet::FileName(name));
        QString description;
        if (!Joilet::IsValidName(name, description))
            ListView::setSubItem(row, 2, QStringLiteral("Not a valid Joilet Name: ") + description);
    } else {
        ListView::setSubItem(row, 1, CDREasyCDCreator::ISO9660FileName(name));
        ListView::setSubItem(row, 2, QStringLiteral("Ok"));
    }
}
