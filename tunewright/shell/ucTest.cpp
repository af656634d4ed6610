/*
 * Builds a page with a button and a list of sample rows, and wires each to one experiment. A
 * header click sorts the list and moves the sort image to the clicked column; the button renames
 * testFilePath to a name built from the file's tag. A missing file or a failed tag read is raised
 * as an error that the click handler turns into a message box, while failures of the renamer are
 * shown where they occur. The constructor creates the controls first, since the handlers and
 * AppImage use those pointers unchecked.
 */
#include "shell/ucTest.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/modListView.h"
#include "core/Prompt.h"
#include "core/Twips.h"
#include "formats/BatchTag2File.h"
#include "formats/TagFormat.h"
#include "formats/modTagFormat.h"
#include "shell/FrameMessages.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <fennick/TagError.h>

namespace {

constexpr int32_t FileNotFound = 53;

// Joins the three parts into one line, for example "53 - ucTest::Command1_Click - File '...' not
// found". Raised errors and the renamer's own failures both go through it, so they look alike.
QString failureText(int32_t number, const QString& source, const QString& description)
{
    return QString::number(number) + QStringLiteral(" - ") + source + QStringLiteral(" - ") + description;
}

} // namespace

ucTest::ucTest(QWidget* parent) : QWidget(parent)
{
    resize(Twips::toPixels(5085), Twips::toPixels(3600));
    setProperty("Tag", QStringLiteral("Frame"));
    const QStyle* look = style();

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(Twips::toRect(240, 120, 240, 240));
    imgIcon->setPixmap(look->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));

    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::toRect(1200, 120, 1215, 375));
    connect(Command1, &QPushButton::clicked, this, &ucTest::Command1_Click);

    ListView1 = new ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::toRect(0, 480, 5055, 1935));
    // ImageList1, in its order: the header images go by position.
    const std::pair<const char*, QStyle::StandardPixmap> pictures[] = {
        {"Question", QStyle::SP_MessageBoxQuestion},
        {"Critical", QStyle::SP_MessageBoxCritical},
        {"Exclamation", QStyle::SP_MessageBoxWarning},
        {"Information", QStyle::SP_MessageBoxInformation},
        {"lt", QStyle::SP_ArrowLeft}};
    // Counts from 0 in table order, so "Question" becomes header image 0 and "Critical" image 1.
    // The click handler passes the sort order, 0 or 1, as the image index, so moving the first two
    // entries changes the sort images.
    int position = 0;
    for (const auto& [key, picture] : pictures) {
        const QIcon icon = look->standardIcon(picture);
        ListView1->setSmallImage(QString::fromLatin1(key), icon);
        ListView1->setHeaderImage(position++, icon);
    }
    for (int column = 1; column <= 3; ++column) {
        ListView1->addColumnHeader(QStringLiteral("Column %1").arg(column));
        // Header data is indexed from 0 while the captions count from 1: "Column 1" keeps "x1" at
        // index 0.
        ListView1->headerItem()->setData(column - 1, Qt::UserRole, QStringLiteral("x%1").arg(column));
        ListView1->setColumnWidth(column - 1, Twips::toPixels(1520));
    }
    for (int row = 1; row <= 9; ++row) {
        ListViewItem* item = ListView1->addItem(QStringLiteral("key%1").arg(row), QStringLiteral("Item %1").arg(row));
        ListView::setSubItem(item, 1, QStringLiteral("Subitem %1").arg(row));
        ListView::setSubItem(item, 2, QStringLiteral("Subitem %1").arg(row));
    }
    // Only the image is set here; no sort is requested until the first header click.
    ShowHeaderIcon_(*ListView1, 0, 0, true);
    connect(ListView1, &ListView::ColumnClick, this, &ucTest::ListView1_ColumnClick);
}

void ucTest::ShowHeaderIcon_(ListView& list, int column, int image, bool show)
{
    modListView::SetColumnSortImage(list, column, image, show ? 1 : 0, true);
}

QIcon ucTest::AppImage() const
{
    return QIcon(imgIcon->pixmap());
}

QVariant ucTest::SelectedApplicationNode(QTreeWidgetItem* selectedNode)
{
    FrameMessages::showNodeSelected(AppNodeText(), selectedNode);
    return {};
}

// Every click flips the one flag, so the order alternates whichever column is clicked.
void ucTest::ListView1_ColumnClick(int column)
{
    // The flag starts false, so the first click sorts with order 1. If that click is on column 2,
    // sortKey is 1, header 1 shows image 1 and headers 0 and 2 have theirs hidden.
    m_sortDescending = !m_sortDescending;
    const int sortKey = column - 1;
    const int sortOrder = m_sortDescending ? 1 : 0;
    ListView1->sortBy(sortKey, sortOrder);
    ListView1->setSorted(true);
    for (int other = 0; other < ListView1->columnHeaderCount(); ++other)
        ShowHeaderIcon_(*ListView1, other, sortOrder, other == sortKey);
}

void ucTest::Command1_Click()
{
    // Qt does not support exceptions that leave a slot, so whatever the rename throws is caught
    // here and converted to an AppError for display.
    try {
        renameTestFile();
    } catch (...) {
        const AppError failure = errorFrom(std::current_exception());
        messageBox(failureText(failure.Number, failure.Source, failure.Description), PromptTypes::Icon::Critical);
    }
}

void ucTest::renameTestFile()
{
    auto format = std::make_shared<TagFormat>();
    // Items are added in the order they take in the name: album, " - ", artist, " - ", track, "."
    // and title.
    format->Add(modTagFormat::CreateAlbumItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 1).get());
    format->Add(modTagFormat::CreateArtistItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 2).get());
    format->Add(modTagFormat::CreateTrackItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral("."), 1).get());
    format->Add(modTagFormat::CreateTitleItem().get());

    // The tag library answers "no tag" for a missing file; that is a failure here, not a silent stop.
    if (!QFileInfo(testFilePath).isFile())
        raiseError(FileNotFound, QStringLiteral("ucTest::Command1_Click"),
                   QStringLiteral("File '") + testFilePath + QStringLiteral("' not found"));
    fennick::FileHandler handler;
    handler.setFileName(testFilePath.toStdString());
    // A file without a tag ends the rename with no message and keeps its name.
    if (!handler.HasTag())
        return;
    // ID3Unknown is treated as a failed read. The library's error is raised again as an
    // application error, so Command1_Click reports it the same way as a missing file.
    if (handler.ReadTag() == fennick::ID3Unknown) {
        const auto failure = handler.LastError();
        raiseError(failure->Number(), QString::fromStdString(failure->Source()),
                   QString::fromStdString(failure->Description()));
    }

    BatchTag2File renamer;
    renamer.Initialize(handler.ID3v1xTag(), format);
    // Checked before the rename: with an empty name the renamer's own error is shown and
    // RenameFile is not called.
    if (renamer.FileName().isEmpty()) {
        renamer.LastError().Show(QString());
        return;
    }
    QString newPath;
    if (!renamer.RenameFile(testFilePath, newPath)) {
        const cError& failure = renamer.LastError();
        messageBox(failureText(failure.Number, failure.Source, failure.Description), PromptTypes::Icon::Critical);
    }
}
