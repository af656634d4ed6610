/*
 * Shows one row per media file in a ListView, keyed by the file's path, and keeps a running total
 * of the rows' seconds. Initialize comes first, as it sets the list and the column order; without
 * a list, the members that go through list() raise an error. A file's data comes from the
 * read-ahead or a fresh read, cellsOf turns it into texts in column order, and a row is added or
 * refilled with them. Adding a row stores in it the seconds it counted, and removing it takes the
 * same number off.
 */
#include "browse/MP3List.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/modListView.h"
#include "core/AppError.h"
#include "core/Common.h"
#include "core/NumberText.h"
#include "media/ListedFile.h"
#include "media/ListedFileReadAhead.h"
#include "media/cMPEGHeader.h"
#include "media/modFileFunction.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <fennick/Genre.h>
#include <fennick/Genres.h>
#include <fennick/Tag.h>
#include <functional>
#include <iterator>
#include <optional>

namespace {

// The seconds a row added to the total.
constexpr int kCountedRole = Qt::UserRole + 0x7C02;

// The columns from left to right. HasTag reads the first cell, so ColTag has to stay in front.
const MP3List::Column kDisplayOrder[] = {
    MP3List::ColTag,   MP3List::ColFileName, MP3List::ColTitle,   MP3List::ColArtist,
    MP3List::ColAlbum, MP3List::ColTrack,    MP3List::ColYear,    MP3List::ColComment,
    MP3List::ColGenre, MP3List::ColLength,   MP3List::ColBitRate, MP3List::ColFolder,
};

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The tag's cell for a kind, or nothing when the tag rules do not handle the kind.
std::optional<QString> tagCell(const fennick::Tag& tag, const std::function<QString(uint8_t)>& genreText,
                               MP3List::Column kind)
{
    switch (kind) {
    case MP3List::ColArtist:
        return text(tag.Artist());
    case MP3List::ColAlbum:
        return text(tag.Album());
    case MP3List::ColYear:
        return text(tag.Year());
    case MP3List::ColGenre:
        return genreText(tag.Genre());
    case MP3List::ColTrack:
        // The empty text for other tag types is still an answer; only nothing at all lets cellsOf
        // try its other sources.
        return tag.TagType() == fennick::ID3V11 ? QString::number(tag.Track()) : QString();
    case MP3List::ColComment:
        return text(tag.Comment());
    case MP3List::ColTitle:
        return text(tag.Title());
    case MP3List::ColTag:
        return tag.TagType() != fennick::ID3Unknown ? QStringLiteral("Y") : QStringLiteral("N");
    default:
        return std::nullopt;
    }
}

} // namespace

void MP3List::Initialize(ListView* list)
{
    m_totalDuration = 0;
    m_list = list;
    // Columns already in place raise the error, so no kind is ever appended twice.
    if (!m_columns.isEmpty())
        raiseError(ErrorNumbers::DuplicateKey, QCoreApplication::applicationName(),
                   QStringLiteral("This key is already associated with an element of this collection"));
    for (Column kind : kDisplayOrder)
        m_columns.append({Column2String(kind), kind});
    buildColumnHeaders();
}

void MP3List::addItem(const QString& path, const QString& imageKey, const QString& noTagImageKey)
{
    updateItem(nullptr, path, imageKey, noTagImageKey);
}

void MP3List::updateItem(QTreeWidgetItem* row, const QString& path, const QString& imageKey,
                         const QString& noTagImageKey)
{
    // Called for its check alone: without a list the error comes before a read-ahead result is
    // used up or a file is read.
    list();
    std::optional<ListedFile> ahead = m_readAhead ? m_readAhead->take(path) : std::nullopt;
    updateItem(row, ahead ? std::move(*ahead) : ListedFile::read(path), imageKey, noTagImageKey);
}

void MP3List::updateItem(QTreeWidgetItem* row, const ListedFile& listed, const QString& imageKey,
                         const QString& noTagImageKey)
{
    ListView& view = list();
    Refresh();
    int32_t duration = -1;
    bool tagless = true;
    // A failed read is thrown again in here, before a row is added or changed.
    const QStringList cells = cellsOf(listed, duration, tagless);
    const QString icon = chooseIcon(tagless, imageKey, noTagImageKey);
    if (!row) {
        // The key is checked before the total moves, so a duplicate leaves the total as it was.
        ListViewItem* added = view.addItem(listed.path, cells, icon);
        // A negative duration counts as 0, so adding a row never lowers the total.
        const int32_t counted = std::max<int32_t>(duration, 0);
        m_totalDuration += counted;
        // What the row added to the total, which its removal takes off: its cells may be refilled meanwhile
        // (emptied when its file is gone).
        if (added)
            added->setData(0, kCountedRole, counted);
        return;
    }
    // Re-keyed first: a key another row holds leaves this row as it was, never with another file's texts.
    view.setKey(row, listed.path);
    // Without an icon key the row keeps the icon it has; passing the empty key on would remove it.
    if (!icon.isEmpty())
        view.setSmallIcon(row, icon);
    // A ListViewItem takes all its texts with one notice to the view; another kind of row is set
    // column by column.
    if (auto* item = dynamic_cast<ListViewItem*>(row)) {
        item->updateCells(cells);
    } else {
        for (int column = 0; column < cells.size(); ++column)
            row->setText(column, cells.at(column));
    }
}

void MP3List::Clear()
{
    list().clearItems();
    // The rows went without passing through removeItem, so the total is reset here.
    m_totalDuration = 0;
}

QString MP3List::SelectedItemFileName() const
{
    if (!m_list)
        return QString();
    const QTreeWidgetItem* row = m_list->selectedItem();
    return row ? getFileName(row) : QString();
}

QString MP3List::getFileName(const QTreeWidgetItem* row) const
{
    return ListView::key(row);
}

// Builds the tag from the selected row's cells, not from the file. Without a selection it is a
// newly made tag, and genre, length and the other kinds not handled below are not carried over.
std::shared_ptr<fennick::Tag> MP3List::getTag() const
{
    auto tag = std::make_shared<fennick::Tag>();
    const QTreeWidgetItem* row = list().selectedItem();
    if (!row)
        return tag;
    // Positions count from 1 while cells and m_columns count from 0. Both bounds are needed, since
    // the headers and the known columns may differ in number.
    for (int position = 1; position <= list().columnHeaderCount() && position <= m_columns.size(); ++position) {
        const std::string cell = row->text(position - 1).toStdString();
        switch (m_columns.at(position - 1).second) {
        case ColAlbum:
            tag->setAlbum(cell);
            break;
        case ColArtist:
            tag->setArtist(cell);
            break;
        case ColComment:
            tag->setComment(cell);
            break;
        case ColTitle:
            tag->setTitle(cell);
            break;
        case ColYear:
            tag->setYear(cell);
            break;
        case ColTrack:
            tag->setTrack(NumberText::toInt16(row->text(position - 1)));
            break;
        default:
            break;
        }
    }
    return tag;
}

void MP3List::Refresh()
{
    if (list().columnHeaderCount() == 0)
        buildColumnHeaders();
}

void MP3List::removeItem(QTreeWidgetItem* row)
{
    ListView& view = list();
    const int index = view.indexOf(row);
    // The seconds are read while the row still exists. A row of another list has index 0: the
    // total stays as it is and the removal below throws.
    if (m_totalDuration > 0 && index > 0) {
        const QVariant counted = row->data(0, kCountedRole);
        const int position = displayPosition(ColLength);
        // The stored number wins over the Length cell. With rows of 200 and 100 seconds, removing
        // the first leaves 100 even if its cell was emptied meanwhile; the cell is parsed only for
        // a row without a stored number.
        const int32_t seconds = counted.isValid() ? counted.toInt()
                                : position > 0    ? Common::TimeToSeconds(row->text(position - 1))
                                                  : 0;
        if (seconds > 0)
            m_totalDuration -= seconds;
    }
    view.removeItem(index);
}

QTreeWidgetItem* MP3List::ListItem(const QString& key) const
{
    return m_list ? m_list->findKey(key) : nullptr;
}

QString MP3List::formatDuration(int32_t seconds)
{
    return Common::SecondsToTime(seconds);
}

int32_t MP3List::Count() const
{
    return list().count();
}

bool MP3List::HasTag(const QTreeWidgetItem* row) const
{
    return row && row->text(0) == QLatin1String("Y");
}

bool MP3List::Exists(const QString& path) const
{
    return m_list && m_list->containsKey(path);
}

QString MP3List::Column2String(int kind)
{
    // Header texts by column kind.
    static const char* const headers[] = {"File Name", "Artist", "Album",  "Year",     "Genre", "Track",
                                          "Comment",   "Length", "Folder", "Bit Rate", "Title", "Tag"};
    // The kind indexes the table directly, so the table follows the numbers of the kinds, not the
    // display order, and a number outside 0 to 11 is refused before the access.
    if (kind < 0 || kind >= int(std::size(headers)))
        raiseError(ErrorNumbers::CustomBase, QStringLiteral("MP3List::Column2String()"),
                   QStringLiteral("Unknown column '%1'!").arg(kind));
    return QString::fromLatin1(headers[kind]);
}

ListView& MP3List::list() const
{
    if (!m_list)
        raiseObjectNotSet(QStringLiteral("MP3List"));
    return *m_list;
}

void MP3List::buildColumnHeaders()
{
    ListView& view = list();
    // Old headers go first, so a rebuild does not append a second set.
    view.clearColumnHeaders();
    for (const auto& column : m_columns)
        view.addColumnHeader(column.first);
    modListView::AutoSizeColumns(view, -2);
}

QStringList MP3List::cellsOf(const ListedFile& listed, int32_t& duration, bool& tagless) const
{
    const QString& path = listed.path;
    // Set before the failure is thrown again, so it also holds the size recorded for a file that
    // failed to read.
    m_lastFileSize = listed.size;
    if (listed.failure)
        std::rethrow_exception(listed.failure);
    // What is not there, or is no regular file, still gets a row: the name and the folder, no tag.
    const cMPEGHeader& header = listed.header;
    const bool headerRead = listed.headerRead;
    const bool hasTag = listed.hasTag;
    duration = headerRead ? header.Duration() : 0;

    const fennick::Tag& tag = *listed.tag;
    // The genre list of the first tag that gives one serves the later files too.
    if (!m_genres)
        m_genres = tag.GenreList();
    tagless = tag.TagType() == fennick::ID3Unknown;

    // A genre's text is looked up once per list: the genre list answers by text key, which costs.
    const auto genreText = [this](uint8_t number) {
        // 256 places cover every value of the 8-bit genre number, so the index below needs no
        // range check.
        if (m_genreTexts.isEmpty())
            m_genreTexts.resize(256);
        std::optional<QString>& known = m_genreTexts[number];
        if (!known) {
            const std::shared_ptr<fennick::Genre> genre = m_genres->Item(std::to_string(number));
            // An unknown genre is remembered as an empty text and so is not looked up again
            // either.
            known = genre ? text(genre->Description()) : QString();
        }
        return *known;
    };
    QStringList cells;
    cells.reserve(m_columns.size());
    for (const auto& column : m_columns) {
        const Column kind = column.second;
        // The first source that answers wins: the tag, then the header, then the path. A file
        // without a tag but with a readable header thus gets its length and bit rate, while its
        // artist stays empty. ColTag is asked in either case, because "N" is an answer too.
        std::optional<QString> cell;
        if (hasTag || kind == ColTag)
            cell = tagCell(tag, genreText, kind);
        if (!cell && headerRead && kind == ColLength)
            cell = formatDuration(header.Duration()); // "" when unknown
        // A negative bit rate gives an empty cell instead of a number.
        if (!cell && headerRead && kind == ColBitRate)
            cell = header.BitRate() >= 0 ? QString::number(header.BitRate()) : QString();
        if (!cell && kind == ColFileName)
            cell = modFileFunction::GetBaseNamePart(path);
        if (!cell && kind == ColFolder)
            cell = modFileFunction::GetPathPart(path);
        // A kind without an answer still adds an empty text, which keeps the cells in step with
        // the columns.
        cells << cell.value_or(QString());
    }
    return cells;
}

QString MP3List::chooseIcon(bool tagless, const QString& imageKey, const QString& noTagImageKey)
{
    // The no-tag icon needs both a tagless file and a key for it; otherwise the normal key is
    // used, even when that one is empty.
    if (!noTagImageKey.isEmpty() && tagless)
        return noTagImageKey;
    return imageKey;
}

// Counts from 1, with 0 for a kind not shown, so callers test for 0 before they subtract 1.
// ColLength stands tenth in the display order: the result is 10 and its cell is column 9.
int MP3List::displayPosition(Column kind) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).second == kind)
            return i + 1;
    }
    return 0;
}
