// The tag editor page's runs over several selected files, each confirmed in and reported by a batch view.
#include "editor/ucTagEditor.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "browse/modListView.h"
#include "core/BinaryFile.h"
#include "core/FileFailure.h"
#include "core/RunFile.h"
#include "core/ScopeExit.h"
#include "core/Twips.h"
#include "core/basUtilities.h"
#include "editor/frmBatchView.h"
#include "editor/modTag.h"
#include "formats/BatchTag2File.h"
#include "formats/RenamePlan.h"
#include "formats/TagFormats.h"
#include "media/ListedFile.h"
#include "media/OrderedReads.h"
#include "media/modFileFunction.h"
#include "widgets/WindowPrompt.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPalette>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <algorithm>
#include <fennick/Error.h>
#include <fennick/FileHandler.h>
#include <fennick/ReadWriteFile.h>
#include <fennick/Tag.h>
#include <fennick/TagError.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

void setColumns(ListView& list, const QStringList& headers)
{
    list.clearColumnHeaders();
    for (const QString& header : headers)
        list.addColumnHeader(header);
}

void fitAndCount(frmBatchView& view)
{
    modListView::AutoSizeColumns(*view.List(), -2);
    view.setListNumEntries(view.List()->count());
}

QString trackText(const fennick::Tag& tag)
{
    return QString::number(tag.Track());
}

// A result row of a run over whole files: what came of it, then the file's name and folder.
void addFileResult(ListView& list, bool ran, int errorMode, const QString& message, const QString& path)
{
    const QString icon = !ran             ? frmBatchView::IconCriticalKey()
                         : errorMode == 0 ? frmBatchView::IconOkKey()
                                          : frmBatchView::IconExclamationKey();
    list.addItem(QString(), {message, modFileFunction::GetFileNamePart(path), modFileFunction::GetPathPart(path)},
                 icon);
}

// Rows added meanwhile go into the list together, and what is set on them before costs no view update: one
// update per cell of tens of thousands of rows would cost more than their files.
class Filling {
public:
    explicit Filling(ListView& list) : m_list(list) { m_list.beginFill(); }
    ~Filling() { m_list.endFill(); }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    ListView& m_list;
};

// Rows of a list changed one by one while no events run: the view hears of the changes once, at the end. A
// view told of each change looks the row up in the whole list, which for tens of thousands of rows costs more
// than their files. Changes to texts and icons are held back by the list, any other (a colour) by the model.
class QuietRows {
public:
    explicit QuietRows(ListView& list) : m_list(list), m_blocker(list.model()) { m_list.beginQuietChanges(); }
    ~QuietRows()
    {
        m_list.endQuietChanges(); // heard by no one: the notice below covers every row
        m_blocker.unblock();
        QAbstractItemModel& model = *m_list.model();
        const int rows = model.rowCount();
        const int columns = model.columnCount();
        if (rows > 0 && columns > 0)
            emit model.dataChanged(model.index(0, 0), model.index(rows - 1, columns - 1));
    }
    QuietRows(const QuietRows&) = delete;
    QuietRows& operator=(const QuietRows&) = delete;

private:
    ListView& m_list;
    QSignalBlocker m_blocker;
};

// Shows the question with its rows; true when the user goes on.
bool askToGoOn(frmBatchView& view)
{
    fitAndCount(view);
    windowPrompt().runDialog(view);
    return view.OkPressed();
}

// The question of a run over whole files: each file's name and folder, a row keyed by its file when
// `keyed`; true when the user goes on.
bool askFileRun(frmBatchView& view, const QString& title, const QString& caption,
                const QList<QTreeWidgetItem*>& pageRows, bool keyed)
{
    view.setWindowTitle(title);
    view.setListCaption(caption);
    ListView& list = *view.List();
    setColumns(list, {QStringLiteral("File Name"), QStringLiteral("Path")});
    {
        const Filling filling(list);
        for (QTreeWidgetItem* pageRow : pageRows) {
            const QString path = ListView::key(pageRow);
            list.addItem(keyed ? path : QString(),
                         {modFileFunction::GetFileNamePart(path), modFileFunction::GetPathPart(path)},
                         frmBatchView::IconInformationKey());
        }
    }
    return askToGoOn(view);
}

// The file's tag, read through the run's open of it; null when it has none. A file that cannot be read throws, as
// the test for a tag always did; one the run could not open is read by its name, which says why.
std::shared_ptr<fennick::Tag> tagOf(const QString& path, const RunFile& run)
{
    fennick::FileHandler handler;
    if (const fennick::ReadOnlyFile* file = run.file()) {
        // One read of the block: its first bytes say whether there is a tag.
        if (handler.ReadTagFrom(*file) != fennick::ID3Unknown)
            return handler.ID3v1xTag();
        const std::shared_ptr<fennick::TagError> failure = handler.LastError();
        if (failure->Mode() == fennick::Critical)
            throw fennick::Error(failure->Number(), failure->Source(), failure->Description());
        return nullptr;
    }
    handler.setFileName(modTag::EncodedPath(path));
    if (!handler.HasTag())
        return nullptr;
    handler.ReadTag();
    return handler.ID3v1xTag();
}

// The file's tag as a question shows it, read through the run's open of it; null when it has none or cannot be
// read, which the run itself then meets and reports.
std::shared_ptr<fennick::Tag> shownTagOf(const QString& path, const RunFile& run)
{
    fennick::FileHandler handler;
    const fennick::ReadOnlyFile* file = run.file();
    if (!file)
        handler.setFileName(modTag::EncodedPath(path));
    return (file ? handler.ReadTagFrom(*file) : handler.ReadTag()) != fennick::ID3Unknown ? handler.ID3v1xTag()
                                                                                          : nullptr;
}

// A row of a batch view for a file the run leaves as it is: why, as a warning.
void markLeft(ListView& list, QTreeWidgetItem* row, const QString& refusal)
{
    row->setText(0, refusal);
    list.setSmallIcon(row, frmBatchView::IconExclamationKey());
}

// What the question of a run learns of a file through its one open: whether the run may change it (why not), and
// its tag (null when it has none, or when the run leaves the file).
struct Looked {
    bool mayChange = false;
    QString refusal;
    std::shared_ptr<fennick::Tag> tag;
};

QStringList pathsOf(const QList<QTreeWidgetItem*>& rows)
{
    QStringList paths;
    paths.reserve(rows.size());
    for (const QTreeWidgetItem* row : rows)
        paths << ListView::key(row);
    return paths;
}

// A file of a run opened on a worker thread ahead of the run's step on it, with the tag read through that open
// (null when it has none, or there is no open to read through).
struct OpenedAhead {
    std::unique_ptr<RunFile> run;
    std::shared_ptr<fennick::Tag> tag;

    static OpenedAhead open(const QString& path, const RunFile::Rule& rule)
    {
        OpenedAhead opened{std::make_unique<RunFile>(path, rule), nullptr};
        opened.readTag();
        return opened;
    }
    // The user's own read-only flag is taken off only when the run comes to the file, not while it is opened
    // ahead: a run that ends early leaves the files after it as they were.
    void clearOwnFlag()
    {
        if (run->verdict() == RunFile::Verdict::OwnReadOnly && run->clearOwnFlag())
            readTag();
    }

private:
    void readTag()
    {
        if (fennick::ReadWriteFile* file = run->writable()) {
            fennick::FileHandler handler;
            if (handler.ReadTagFrom(*file) != fennick::ID3Unknown)
                tag = handler.ID3v1xTag();
        }
    }
};

// The page's list stays out of use while a run changes its files, and comes back however the run ends.
class ListBusy {
public:
    explicit ListBusy(QWidget& list) : m_list(list) { m_list.setEnabled(false); }
    ~ListBusy() { m_list.setEnabled(true); }
    ListBusy(const ListBusy&) = delete;
    ListBusy& operator=(const ListBusy&) = delete;

private:
    QWidget& m_list;
};

// The result view of a run: no question, Ok alone, its own caption and columns, no rows yet.
void turnIntoResultView(frmBatchView& view, const QString& caption, const QStringList& columns)
{
    view.setWindowTitle(caption);
    view.setListCaption(QStringLiteral("Results:"));
    view.setShowListCaptionIcon(false);
    view.showOkButtonOnly(true);
    view.List()->clearItems();
    setColumns(*view.List(), columns);
}

} // namespace

void ucTagEditor::applyBatchSize(QWidget& window) const
{
    const int width = m_batchWidth > 0 ? Twips::toPixels(m_batchWidth) : window.width();
    const int height = m_batchHeight > 0 ? Twips::toPixels(m_batchHeight) : window.height();
    window.resize(width, height);
}

void ucTagEditor::storeBatchSize(const QWidget& window)
{
    m_batchWidth = Twips::fromPixels(window.width());
    m_batchHeight = Twips::fromPixels(window.height());
}

QList<QTreeWidgetItem*> ucTagEditor::selectedRowsInOrder() const
{
    QList<QTreeWidgetItem*> rows = m_ui.lvwData->selectedRows();
    rows.removeIf([](const QTreeWidgetItem* row) { return row->type() != ListViewItem::Type; });
    return rows;
}

void ucTagEditor::GenerateTags()
{
    auto view = std::make_unique<frmBatchView>(this);
    // The page's columns follow the rows the run changes, and only ever widen.
    const ScopeExit sizeKept([this, &view] { storeBatchSize(*view); });
    // The result fits the question's rows again: of most cells the size is known by then.
    view->List()->keepMeasuredSizes(true);
    view->setWindowTitle(QStringLiteral("Generate Tags"));
    view->setListCaption(QStringLiteral("Are you sure you want to GENERATE NEW TAGs for the following files?"));
    ListView& list = *view->List();
    setColumns(list, {QStringLiteral("Result"), QStringLiteral("Artist"), QStringLiteral("Title"),
                      QStringLiteral("Album"), QStringLiteral("Track"), QStringLiteral("New Artist"),
                      QStringLiteral("New Title"), QStringLiteral("New Album"), QStringLiteral("New Track"),
                      QStringLiteral("File Name"), QStringLiteral("Path")});
    applyBatchSize(*view);
    if (!m_tagFormats)
        raiseObjectNotSet(QStringLiteral("ucTagEditor::GenerateTags"));
    const std::shared_ptr<TagFormat> format = m_tagFormats->Item(m_ui.cmbFormat->currentIndex() + 1);
    const QColor red(Qt::red);
    // The rows go in together; the run changes them quietly, so no change looks a row up in the list.
    // The run clears the user's own read-only flag: the question names only what it will leave alone.
    const RunFile::Rule preview(RunFile::Access::Read, RunFile::OwnFlag::Clear);
    {
        const Filling filling(list);
        // The files are looked at on worker threads while the rows of those before are made.
        OrderedReads<Looked> looks(pathsOf(selectedRowsInOrder()), [preview](const QString& path) {
            const RunFile file(path, preview);
            return Looked{file.mayChange(), file.refusal(), file.mayChange() ? shownTagOf(path, file) : nullptr};
        });
        for (int index = 0; index < looks.count(); ++index) {
            const Looked file = looks.take();
            const QString& path = looks.path(index);
            auto parsed = std::make_shared<fennick::Tag>();
            ParseTag(path, *format, *parsed);
            QString icon = frmBatchView::IconInformationKey();
            QString result = QStringLiteral("Ok");
            const bool parseError = m_error.Mode != 0;
            if (parseError) {
                icon = m_error.Mode == 1 ? frmBatchView::IconExclamationKey() : frmBatchView::IconCriticalKey();
                result = m_error.Source + QStringLiteral(", ") + m_error.Description;
            }
            // The row's cells: the result, the old Artist, Title, Album and Track, the new ones, name and folder.
            QStringList cells(11);
            cells[0] = result;
            if (const std::shared_ptr<fennick::Tag>& found = file.tag) {
                const fennick::Tag& existing = *found;
                cells[1] = QString::fromStdString(existing.Artist());
                cells[2] = QString::fromStdString(existing.Title());
                cells[3] = QString::fromStdString(existing.Album());
                cells[4] = trackText(existing);
                MergeTag(existing, *parsed, ConversionMode());
            } else {
                // Without a tag the parse merges with itself: only the tag type and the case conversion act.
                MergeTag(*parsed, *parsed, ConversionMode());
            }
            cells[5] = QString::fromStdString(parsed->Artist());
            cells[6] = QString::fromStdString(parsed->Title());
            cells[7] = QString::fromStdString(parsed->Album());
            cells[8] = trackText(*parsed);
            cells[9] = modFileFunction::GetFileNamePart(path);
            cells[10] = modFileFunction::GetPathPart(path);
            QTreeWidgetItem* row = list.addItem(path, cells, icon);
            ListView::setTag(row, parseError ? 1 : 0);
            for (int column = 1; column <= 4; ++column) {
                const QString& before = cells.at(column);
                const QString& after = cells.at(column + 4);
                if (before.isEmpty() || before == after)
                    continue;
                row->setForeground(column + 4, red);
                list.setSmallIcon(row, frmBatchView::IconExclamationKey());
                if (after.isEmpty())
                    row->setForeground(column, red);
            }
            if (!file.mayChange)
                markLeft(list, row, file.refusal);
        }
    }
    list.clearSelection();
    view->showRemoveWarningsButton(true);
    if (!askToGoOn(*view)) {
        ShowStatus(QStringLiteral("Operation cancelled."), 1, 1);
        return;
    }

    ShowStatus(QStringLiteral("Generating tags..."), 1, 0);
    const int count = list.count();
    // The run lets no events through: both lists show their rows anew once it has ended, and hear of their
    // rows' changes once.
    {
        const QuietRows quiet(list);
        m_ui.lvwData->beginQuietChanges();
        const ScopeExit quietEnd([this] { m_ui.lvwData->endQuietChanges(); });
        const QBrush text = list.palette().brush(QPalette::Text);
        // The user's own read-only flag goes without a question, as the run reaches the file.
        const RunFile::Rule rule(RunFile::Access::Write, RunFile::OwnFlag::Ask);
        // One open for the decision, the read, the write and the row's refresh; a file that could not be opened
        // takes the steps by its name, which report why. The open and the read happen on a worker thread a few
        // files ahead of the write here.
        QStringList paths;
        for (int index = 1; index <= count; ++index)
            paths << ListView::key(list.row(index));
        OrderedReads<OpenedAhead> opens(paths, [rule](const QString& path) { return OpenedAhead::open(path, rule); });
        for (int index = 1; index <= count; ++index) {
            QTreeWidgetItem* row = list.row(index);
            const QString path = ListView::key(row);
            ShowStatus(QStringLiteral("Generating tags...(") + path + QLatin1Char(')'), 1, 0);
            OpenedAhead opened = opens.take();
            opened.clearOwnFlag();
            const RunFile& run = *opened.run;
            if (!run.mayChange()) {
                markLeft(list, row, run.refusal());
                continue;
            }
            fennick::ReadWriteFile* file = run.writable();
            QString note;
            fennick::FileHandler handler;
            if (!file)
                handler.setFileName(modTag::EncodedPath(path));
            if (run.verdict() == RunFile::Verdict::FlagCleared)
                note = QStringLiteral("read-only flag removed. ");
            list.setSmallIcon(row, frmBatchView::IconOkKey());
            std::shared_ptr<fennick::Tag> tag = opened.tag;
            if (!tag)
                tag = !file && handler.ReadTag() != fennick::ID3Unknown ? handler.ID3v1xTag()
                                                                        : std::make_shared<fennick::Tag>();
            tag->setAlbum(ListView::subItem(row, 7).toStdString());
            tag->setArtist(ListView::subItem(row, 5).toStdString());
            tag->setTitle(ListView::subItem(row, 6).toStdString());
            tag->setTrack(static_cast<std::int16_t>(ListView::subItem(row, 8).toInt()));
            tag->setTagType(tag->Track() > 0 ? fennick::ID3V11 : fennick::ID3V1);
            handler.setID3v1xTag(tag);
            if (!(file ? handler.WriteTagTo(*file) : handler.WriteTag())) {
                const cError failure = FileFailure::ofLibrary(path, handler);
                basUtilities::LogError(failure);
                note += failure.Stream();
                list.setSmallIcon(row, frmBatchView::IconCriticalKey());
            }
            // Only a red column changes its look; the others already show the list's text colour.
            for (int column = 5; column <= 8; ++column)
                if (row->foreground(column).color() == red)
                    row->setForeground(column, text);
            row->setText(0, note.isEmpty() ? QStringLiteral("Ok") : note);
            updateRow(m_mp3List->ListItem(path), path, file, QStringLiteral("ucTagEditor::GenerateTags"));
        }
    }
    followSelection();
    if (count == 0) {
        ShowStatus(QStringLiteral("No files to process."), 1, 2);
        return;
    }
    ShowStatus(QStringLiteral("Operation finished."), 1, 1);
    view->showQuestionIcon(false);
    view->showOkButtonOnly(true);
    view->setListCaption(QStringLiteral("Results."));
    view->showRemoveWarningsButton(false);
    modListView::AutoSizeColumns(list, -2);
    // The result window has no owner.
    view->setParent(nullptr, view->windowFlags());
    view->setWindowModality(Qt::ApplicationModal);
    windowPrompt().runDialog(*view);
}

void ucTagEditor::RemoveTags()
{
    auto view = std::make_unique<frmBatchView>(this);
    const ScopeExit sizeKept([this, &view] { storeBatchSize(*view); });
    if (!askFileRun(*view, QStringLiteral("Removing Tags"),
                    QStringLiteral("Are you sure you want to REMOVE the TAG from the following files?"),
                    selectedRowsInOrder(), true)) {
        ShowStatus(QStringLiteral("Operation cancelled."), 1, 1);
        return;
    }
    {
        const ListBusy listBusy(*m_ui.lvwData);
        ShowStatus(QStringLiteral("Removing Tags ..."), 1, 0);
        turnIntoResultView(*view, QStringLiteral("Removing Tags result"),
                           {QStringLiteral("Result"), QStringLiteral("File"), QStringLiteral("Path")});
        {
            const Filling filling(*view->List());
            m_ui.lvwData->beginQuietChanges(); // the run lets no events through: the list hears of its rows at its end
            const ScopeExit quietEnd([this] { m_ui.lvwData->endQuietChanges(); });
            // A removal never takes a read-only flag off.
            const RunFile::Rule rule(RunFile::Access::Write, RunFile::OwnFlag::Keep);
            // Each file is opened on a worker thread a few files ahead of its removal here, through that open.
            const QList<QTreeWidgetItem*> pageRows = selectedRowsInOrder();
            OrderedReads<std::unique_ptr<RunFile>> opens(
                pathsOf(pageRows), [rule](const QString& path) { return std::make_unique<RunFile>(path, rule); });
            for (QTreeWidgetItem* pageRow : pageRows) {
                const QString path = ListView::key(pageRow);
                const std::unique_ptr<RunFile> opened = opens.take();
                const RunFile& run = *opened;
                if (!run.mayChange()) {
                    addFileResult(*view->List(), true, 1, run.refusal(), path);
                    continue;
                }
                const bool ran = removeTag(pageRow, run.writable());
                addFileResult(*view->List(), ran, m_error.Mode, m_error.Stream(), path);
            }
        }
        modListView::AutoSizeColumns(*view->List(), -2);
    }
    // The commands follow the rows as the run left them.
    followSelection();
    applyBatchSize(*view);
    windowPrompt().runDialog(*view);
}

void ucTagEditor::DeleteFiles()
{
    auto view = std::make_unique<frmBatchView>(this);
    const ScopeExit sizeKept([this, &view] { storeBatchSize(*view); });
    if (!askFileRun(*view, QStringLiteral("Deleting Files"),
                    QStringLiteral("Are you sure you want to DELETE the following files?"), selectedRowsInOrder(),
                    false)) {
        ShowStatus(QStringLiteral("Operation cancelled."), 1, 1);
        return;
    }
    {
        const ListBusy listBusy(*m_ui.lvwData);
        ShowStatus(QStringLiteral("Deleting Files ..."), 1, 0);
        turnIntoResultView(*view, QStringLiteral("Deleting Files result"),
                           {QStringLiteral("Result"), QStringLiteral("File"), QStringLiteral("Path")});
        // The count is read anew at every step; a deleted row's place is taken by the next row.
        for (int index = 1; index <= m_ui.lvwData->count();) {
            QTreeWidgetItem* pageRow = m_ui.lvwData->item(index);
            if (!pageRow->isSelected()) {
                ++index;
                continue;
            }
            const QString path = ListView::key(pageRow);
            const int before = m_ui.lvwData->count();
            const bool ran = DeleteFile(pageRow, false);
            addFileResult(*view->List(), ran, m_error.Mode, m_error.Stream(), path);
            if (m_ui.lvwData->count() == before)
                ++index;
        }
        modListView::AutoSizeColumns(*view->List(), -2);
    }
    // The deleted rows left the selection: the page shows what is still selected, or no file.
    followSelection();
    applyBatchSize(*view);
    windowPrompt().runDialog(*view);
}

void ucTagEditor::RenameFiles()
{
    auto view = std::make_unique<frmBatchView>(this);
    const ScopeExit sizeKept([this, &view] { storeBatchSize(*view); });
    view->setWindowTitle(QStringLiteral("Renaming Files"));
    view->setListCaption(QStringLiteral("Are you sure you want to RENAME the following files?"));
    const QStringList columns = {QStringLiteral("New File Name"), QStringLiteral("Old File Name"),
                                 QStringLiteral("Path")};
    setColumns(*view->List(), columns);
    applyBatchSize(*view);
    if (!m_tagFormats)
        raiseObjectNotSet(QStringLiteral("ucTagEditor::RenameFiles"));
    const std::shared_ptr<TagFormat> format = m_tagFormats->Item(m_ui.cmbFormat->currentIndex() + 1);
    const QString noTag = QStringLiteral("File has no ID3v1x Tag");
    BatchTag2File renamer;
    // A rename never takes a read-only flag off.
    const RunFile::Rule rule(RunFile::Access::Read, RunFile::OwnFlag::Keep);
    {
        const Filling filling(*view->List());
        // The files are looked at on worker threads while the rows of those before are made.
        // A file's new name, or why it has none, as the question shows it.
        struct Proposed {
            Looked file;
            QString name, why;
        };
        OrderedReads<Proposed> looks(pathsOf(selectedRowsInOrder()), [rule, format](const QString& path) {
            const RunFile file(path, rule);
            Proposed proposed{
                {file.mayChange(), file.refusal(), file.mayChange() ? tagOf(path, file) : nullptr}, {}, {}};
            if (proposed.file.tag) {
                BatchTag2File naming;
                naming.Initialize(proposed.file.tag, format);
                proposed.name = naming.FileName();
                if (proposed.name.isEmpty())
                    proposed.why = naming.LastError().Stream();
            }
            return proposed;
        });
        for (int index = 0; index < looks.count(); ++index) {
            const Proposed proposed = looks.take();
            const Looked& file = proposed.file;
            const QString& path = looks.path(index);
            // The row goes in whole: its new name (or why there is none), the old name and the folder.
            QString text;
            QString icon = frmBatchView::IconExclamationKey();
            if (!file.mayChange) {
                text = file.refusal;
            } else if (file.tag) {
                text = proposed.name.isEmpty() ? proposed.why : proposed.name;
                if (!proposed.name.isEmpty())
                    icon = frmBatchView::IconInformationKey();
            } else {
                text = noTag;
            }
            view->List()->addItem(
                QString(), {text, modFileFunction::GetBaseNamePart(path), modFileFunction::GetPathPart(path)}, icon);
        }
    }
    if (!askToGoOn(*view)) {
        ShowStatus(QStringLiteral("Operation cancelled."), 1, 1);
        return;
    }
    {
        const ListBusy listBusy(*m_ui.lvwData);
        ShowStatus(QStringLiteral("Renaming Files ..."), 1, 0);
        turnIntoResultView(*view, QStringLiteral("Renaming Files result"), columns);

        // Every target is known before the first file moves, so a chain goes back to front. Each file is opened
        // once, here: what its row shows after the rename is read now, since a rename changes no byte of it.
        struct File {
            QTreeWidgetItem* pageRow;
            QString path;
            std::shared_ptr<fennick::Tag> tag;
            QString text, icon, current;
            std::optional<ListedFile> listed;
        };
        std::vector<File> files;
        QStringList sources, targets;
        // The archive test reads the head the row's read needs.
        RunFile::Rule listing = rule;
        listing.headLength = BinaryFile::HeadSize;
        // What each file's one open tells: read on worker threads while the targets of those before are made.
        struct Opened {
            std::optional<QString> refusal;
            std::shared_ptr<fennick::Tag> tag;
            std::optional<ListedFile> listed;
            QString target; // empty without a name
        };
        const QList<QTreeWidgetItem*> pageRows = selectedRowsInOrder();
        OrderedReads<Opened> opens(pathsOf(pageRows), [listing, format](const QString& path) {
            Opened read;
            const RunFile run(path, listing);
            if (!run.mayChange()) {
                read.refusal = run.refusal();
            } else if (fennick::ReadOnlyFile* opened = run.file()) {
                read.listed = ListedFile::read(path, *opened, run.head());
                // Only a file with a tag moves; one that could not be read is tested for a tag as always.
                if (read.listed->failure)
                    read.tag = tagOf(path, run);
                else if (read.listed->hasTag)
                    read.tag = read.listed->tag;
                if (!read.tag || read.listed->failure)
                    read.listed.reset();
            } else {
                read.tag = tagOf(path, run);
            }
            if (read.tag) {
                BatchTag2File naming;
                naming.Initialize(read.tag, format);
                const QString name = naming.FileName();
                if (!name.isEmpty())
                    read.target =
                        modFileFunction::GetPathPart(path) + name + QLatin1Char('.') + QFileInfo(path).suffix();
            }
            return read;
        });
        files.reserve(std::size_t(pageRows.size()));
        for (QTreeWidgetItem* pageRow : pageRows) {
            File file{pageRow, ListView::key(pageRow), nullptr, noTag, frmBatchView::IconExclamationKey(), {}, {}};
            file.current = file.path;
            Opened read = opens.take();
            if (read.refusal)
                file.text = *read.refusal;
            file.tag = std::move(read.tag);
            file.listed = std::move(read.listed);
            sources << file.path;
            targets << read.target;
            files.push_back(std::move(file));
        }
        m_ui.lvwData->beginQuietChanges(); // the run lets no events through: the list hears of its rows at its end
        const ScopeExit quietEnd([this] { m_ui.lvwData->endQuietChanges(); });
        for (const int index : RenamePlan::order(sources, targets)) {
            File& file = files[static_cast<std::size_t>(index)];
            if (!file.tag)
                continue;
            renamer.Initialize(file.tag, format);
            QString newPath;
            // Whether the file is there and may change was looked at when it was opened.
            if (renamer.RenameFile(file.path, newPath, /*checked=*/true)) {
                file.text = modFileFunction::GetFileNamePart(newPath);
                file.icon = frmBatchView::IconOkKey();
                file.current = newPath;
            } else {
                const cError failure = FileFailure::named(file.path, renamer.LastError());
                basUtilities::LogError(failure);
                file.text = failure.Stream();
                file.icon = frmBatchView::IconCriticalKey();
            }
            // Re-keyed in the same order, so a row never takes a key another row still holds. A row that
            // cannot take its new key (a stale row holds it) is that file's failure, not the run's end.
            try {
                if (file.listed) {
                    file.listed->path = file.current;
                    updateRow(file.pageRow, *file.listed);
                } else {
                    updateRow(file.pageRow, file.current);
                }
            } catch (...) {
                cError failure;
                failure.CopyError(std::current_exception());
                file.text = failure.Stream();
                file.icon = frmBatchView::IconCriticalKey();
                if (file.current != file.path) {
                    // The file did move: its result names the new name, no row stays for the old one, and
                    // the row that holds the new name shows the file now under it.
                    file.text = modFileFunction::GetFileNamePart(file.current) + QStringLiteral(": ") + file.text;
                    m_mp3List->removeItem(file.pageRow);
                    try {
                        if (QTreeWidgetItem* holder = m_mp3List->ListItem(file.current))
                            updateRow(holder, file.current);
                    } catch (...) {
                        // Only that row's texts stay stale; the run goes on.
                        basUtilities::LogUnhandled(QStringLiteral("ucTagEditor::RenameFiles"));
                    }
                }
            }
        }
        {
            const Filling filling(*view->List());
            for (const File& file : files)
                view->List()->addItem(
                    file.path,
                    {file.text, modFileFunction::GetFileNamePart(file.path), modFileFunction::GetPathPart(file.path)},
                    file.icon);
        }
        modListView::AutoSizeColumns(*view->List(), -2);
        view->setListNumEntries(static_cast<int32_t>(files.size()));
    }
    followSelection();
    windowPrompt().runDialog(*view);
}
