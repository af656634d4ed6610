#include "browse/FolderContent.h"

#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "browse/modListView.h"
#include "core/AppError.h"
#include "core/FileFailure.h"
#include "core/basUtilities.h"
#include "media/FileListDragText.h"
#include "media/ListedFileReadAhead.h"
#include "media/modFileFunction.h"

#include <QMimeData>
#include <QUrl>
#include <optional>

namespace {

const QString kMP3File = QStringLiteral("MP3File");
const QString kMP3FileWithoutTag = QStringLiteral("MP3FileWithoutTag");
const QString kFile = QStringLiteral("File");
const QString kError = QStringLiteral("Error");
const QString kCounting = QStringLiteral("Counting files...");
const QString kGetting = QStringLiteral("Getting files...");

constexpr int kAscendingImage = 6;
// Files read ahead of the row being built: enough to keep the workers busy, few enough to cost no memory.
constexpr int kReadAhead = 24;
constexpr int kDescendingImage = 7;

} // namespace

FolderContent::FolderContent(QObject* parent) : QObject(parent) {}

FolderContent::~FolderContent() = default;

void FolderContent::Create(FolderExplorer* explorer, ListView* list)
{
    if (!list)
        raiseObjectNotSet(QStringLiteral("FolderContent::Create()"));
    m_explorer = explorer;
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    connect(list, &ListView::ColumnClick, this, &FolderContent::onColumnClick);
    connect(list, &ListView::KeyDown, this, &FolderContent::onKeyDown);
    // Rows are dragged out; whether the list takes drops stays its owner's choice (a drag-only mode would
    // turn drops off).
    list->setDragEnabled(true);
    list->setDragHook([](const QList<QTreeWidgetItem*>& rows, QMimeData& data) {
        QStringList keys;
        QList<QUrl> files;
        keys.reserve(rows.size());
        for (const QTreeWidgetItem* row : rows) {
            keys << ListView::key(row);
            if (!keys.constLast().isEmpty())
                files << QUrl::fromLocalFile(keys.constLast());
        }
        // Readers take the files from their addresses, which hold any name whole; the text stays for
        // readers that know only the text.
        if (!files.isEmpty())
            data.setUrls(files);
        data.setText(FileListDragText::Build(keys));
    });
    makeSearch();
    m_mp3List = m_factory ? m_factory() : std::make_unique<MP3List>();
    m_mp3List->Initialize(list);
    list->clearItems();
}

void FolderContent::Show()
{
    // The search pumps messages; a second listing started from inside one would corrupt both.
    if (m_inProgress)
        return;
    if (!m_list || !m_mp3List || !m_search)
        raiseObjectNotSet(QStringLiteral("FolderContent::Show()"));
    if (!m_explorer)
        raiseObjectNotSet(QStringLiteral("FolderContent::Show()"));

    m_cancel = false;
    m_failed = false;
    m_failure.Clear();
    m_mp3List->Clear();
    m_search->Create(m_explorer->Path());
    m_search->setSearchSubfolders(m_explorer->SearchSubfolders());
    m_search->setFileSpec(QStringLiteral("*.") + m_filter);
    const bool countFiles = m_explorer->CountFiles();

    m_countedTotal = 0;
    m_inProgress = true;
    QPointer<ListView> list = m_list;
    list->beginFill();
    bool begun = false;
    // MP3 files are read on worker threads a few entries ahead of the rows being built.
    std::optional<ListedFileReadAhead> readAhead;
    if (m_filter == QLatin1String("MP3")) {
        readAhead.emplace();
        m_mp3List->setReadAhead(&*readAhead);
        m_search->setLookAhead([&readAhead](const QString& path) { readAhead->queue(path); }, kReadAhead);
    }
    // A failure reaches the caller, but never leaves the list hidden or the lister busy.
    struct Restore {
        FolderContent* self;
        QPointer<ListView> list;
        bool& begun;
        ~Restore()
        {
            if (self->m_mp3List)
                self->m_mp3List->setReadAhead(nullptr);
            if (self->m_search)
                self->m_search->setLookAhead({}, 0);
            if (list && list->filling())
                list->endFill();
            if (self->m_inProgress) {
                self->m_inProgress = false;
                self->m_cancel = false;
                self->m_countedTotal = 0;
                if (begun)
                    emit self->EndProgress();
            }
        }
    } restore{this, list, begun};

    emit BeginProgress();
    begun = true;
    emit ProgressMessage(kCounting);
    emit TrackProgress(0, 0);
    if (countFiles)
        m_countedTotal = m_search->CountFiles();
    emit ProgressMessage(kGetting);
    emit TrackProgress(0, m_countedTotal);
    m_search->StartSearch();

    if (!list)
        return;
    if (m_failed) {
        const QString text =
            QStringLiteral("%1 - %2 - %3").arg(m_failure.Number).arg(m_failure.Source, m_failure.Description);
        list->addItem(QString(), text, kError);
    }
    list->endFill(); // sorts once, so the first row is the first in sort order
    if (list->count() > 0) {
        QTreeWidgetItem* first = list->item(1);
        emit ItemClick(first);
        if (list && list->indexOf(first) > 0)
            list->setSelectedItem(first);
    }
    m_countedTotal = 0;
    emit ProgressMessage(QString());
    if (list)
        modListView::AutoSizeColumns(*list, -2);
    m_cancel = false;
    m_inProgress = false;
    emit EndProgress();
}

void FolderContent::Cancel()
{
    m_cancel = true;
    if (m_search)
        m_search->Cancel();
}

bool FolderContent::MultipleItemsSelected() const
{
    return m_list && modListView::GetSelectedCount(*m_list) > 1;
}

int32_t FolderContent::NumSelected() const
{
    if (!m_list)
        raiseObjectNotSet(QStringLiteral("FolderContent::NumSelected()"));
    return modListView::GetSelectedCount(*m_list);
}

QString FolderContent::Path() const
{
    if (!m_explorer)
        raiseObjectNotSet(QStringLiteral("FolderContent::Path()"));
    return m_explorer->Path();
}

int32_t FolderContent::TotalMP3Duration() const
{
    return m_mp3List ? m_mp3List->TotalDuration() : 0;
}

int32_t FolderContent::Count() const
{
    return m_mp3List ? m_mp3List->Count() : 0;
}

void FolderContent::setPump(cFindFiles::Pump pump)
{
    m_pump = std::move(pump);
    if (m_search && m_pump)
        m_search->setPump(m_pump);
}

void FolderContent::setClock(cFindFiles::Clock clock)
{
    m_clock = std::move(clock);
    if (m_search && m_clock)
        m_search->setClock(m_clock);
}

void FolderContent::AddFile(const QString& path)
{
    const QString extension = modFileFunction::FindExtension(path).toUpper();
    const QString name = modFileFunction::FindFileName(path);
    const bool mp3 = extension == QLatin1String(".MP3");
    if (m_filter.isEmpty()) {
        m_list->addItem(QString(), name, mp3 ? kMP3File : kFile);
        return;
    }
    if (extension != QLatin1Char('.') + m_filter)
        return;
    if (mp3) {
        m_mp3List->addItem(path, kMP3File, kMP3FileWithoutTag);
        // The list opened the file: its length spares the search a look-up by name.
        if (m_mp3List->LastFileSize() >= 0 && m_search)
            m_search->FoundFileSize(m_mp3List->LastFileSize());
    } else
        m_list->addItem(QString(), name, kFile);
}

void FolderContent::onFileFound(const QString& path)
{
    if (m_cancel)
        m_search->Cancel();
    if (!m_list)
        return;
    try {
        AddFile(path);
    } catch (...) {
        // One file that cannot be listed does not end the listing; the last failure gets a row, which names it.
        m_failure.CopyError(std::current_exception());
        m_failure = FileFailure::named(path, m_failure);
        m_failed = true;
        basUtilities::LogError(m_failure);
    }
}

void FolderContent::onColumnClick(int column)
{
    if (!m_autoSort || !m_list)
        return;
    try {
        modListView::SortListView(*m_list, column, modListView::SortToggle, modListView::SortText);
        for (int index = 0; index < m_list->columnHeaderCount(); ++index) {
            if (index != m_list->sortKey())
                modListView::SetColumnSortImage(*m_list, index, 0, 0, false);
            else if (m_list->sortOrder() == 0)
                modListView::SetColumnSortImage(*m_list, index, kAscendingImage, 1, m_sortImageOnRight);
            else
                modListView::SetColumnSortImage(*m_list, index, kDescendingImage, 1, true);
        }
    } catch (...) {
        // A header click is a user action with nobody above it to report to: log it.
        cError record;
        record.CopyError(std::current_exception());
        basUtilities::LogError(record);
    }
}

void FolderContent::onKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_A && modifiers == Qt::ControlModifier && m_list)
        modListView::SelectAllItems(*m_list);
}

void FolderContent::makeSearch()
{
    m_search = std::make_unique<cFindFiles>();
    if (m_pump)
        m_search->setPump(m_pump);
    if (m_clock)
        m_search->setClock(m_clock);
    connect(m_search.get(), &cFindFiles::FileFound, this, &FolderContent::onFileFound);
    connect(m_search.get(), &cFindFiles::FileCountProgress, this, [this](int32_t count) {
        emit ProgressMessage(kCounting + QString::number(count));
        emit TrackProgress(0, count);
    });
    connect(m_search.get(), &cFindFiles::SearchFilesProgress, this, [this](int32_t, int32_t matched, qint64) {
        emit ProgressMessage(kGetting + QString::number(matched));
        emit TrackProgress(matched, m_countedTotal);
    });
}
