#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class ListView;
class ListedFile;
class ListedFileReadAhead;
class QTreeWidgetItem;
namespace fennick {
class Genres;
class Tag;
} // namespace fennick

// The model behind a list of MP3 files: twelve columns filled from each file's ID3v1 tag and first
// MPEG frame header, one row per file keyed by its full path, and the running total of the playing
// times. The list is the store; every question is answered from it.
class MP3List {
public:
    // Column kinds.
    enum Column : int16_t {
        ColFileName = 0,
        ColArtist = 1,
        ColAlbum = 2,
        ColYear = 3,
        ColGenre = 4,
        ColTrack = 5,
        ColComment = 6,
        ColLength = 7,
        ColFolder = 8,
        ColBitRate = 9,
        ColTitle = 10,
        ColTag = 11,
    };

    MP3List() = default;
    virtual ~MP3List() = default;
    MP3List(const MP3List&) = delete;
    MP3List& operator=(const MP3List&) = delete;

    // Binds the list, sets the total to 0 and builds the column headers. A second call on the same
    // object fails (the column order exists already).
    void Initialize(ListView* list);
    // Adds a row for the file at the end (in its place when the list is sorted) and adds its playing
    // time to the total. A path that is already a row's key throws the list's duplicate-key error.
    virtual void addItem(const QString& path, const QString& imageKey, const QString& noTagImageKey);
    // Refills a row from the file (adds one when `row` is null); the total stays.
    void updateItem(QTreeWidgetItem* row, const QString& path, const QString& imageKey, const QString& noTagImageKey);
    // The same from a file already read (a run that holds the file open reads it through its descriptor).
    void updateItem(QTreeWidgetItem* row, const ListedFile& listed, const QString& imageKey,
                    const QString& noTagImageKey);
    // Removes every row; the total becomes 0.
    void Clear();
    // The selected row's key; "" when none is selected.
    QString SelectedItemFileName() const;
    // The row's key; "" when it cannot be read.
    QString getFileName(const QTreeWidgetItem* row) const;
    // A tag filled from the selected row's text cells; throws a type mismatch for a Track cell that is
    // not a number.
    std::shared_ptr<fennick::Tag> getTag() const;
    // Builds the column headers when the list has none.
    void Refresh();
    // Takes the row's playing time off the total, then removes the row.
    void removeItem(QTreeWidgetItem* row);
    // The row with that key; null when there is none.
    QTreeWidgetItem* ListItem(const QString& key) const;
    int32_t TotalDuration() const { return m_totalDuration; }
    // Replaces the total (the tag editor copies the lister's total this way).
    void setTotalDuration(int32_t seconds) { m_totalDuration = seconds; }
    // "h:mm:ss"; "" for an unknown (negative) time.
    static QString formatDuration(int32_t seconds);
    // The number of rows in the list, whatever added them.
    int32_t Count() const;
    // The row's first cell reads "Y".
    bool HasTag(const QTreeWidgetItem* row) const;
    // A row has that key.
    bool Exists(const QString& path) const;
    // The length of the file the last addItem or updateItem opened; -1 when it opened none.
    int64_t LastFileSize() const { return m_lastFileSize; }
    // Files read ahead for the rows about to be added; null reads each file when its row is added.
    void setReadAhead(ListedFileReadAhead* readAhead) { m_readAhead = readAhead; }
    // The header text of a column kind; fails outside 0-11.
    static QString Column2String(int kind);

private:
    ListView& list() const;
    void buildColumnHeaders();
    // The cells of a file, in display order; `duration` its playing time (-1 unknown), `tagless` true
    // when it has no tag.
    QStringList cellsOf(const ListedFile& listed, int32_t& duration, bool& tagless) const;
    static QString chooseIcon(bool tagless, const QString& imageKey, const QString& noTagImageKey);
    int displayPosition(Column kind) const;

    QPointer<ListView> m_list;
    QList<QPair<QString, Column>> m_columns; // display order, keyed by header text
    int32_t m_totalDuration = 0;
    mutable int64_t m_lastFileSize = -1;
    // One genre list for every row: building one per file costs more than reading the file.
    mutable std::shared_ptr<fennick::Genres> m_genres;
    mutable QList<std::optional<QString>> m_genreTexts; // by genre number, filled as met
    ListedFileReadAhead* m_readAhead = nullptr;
};
