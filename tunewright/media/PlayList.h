#pragma once

#include "core/cError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

// One M3U playlist file and its entries in order. On disk an entry is one line of file-name bytes ended
// by CR LF (read: CR LF, LF or CR alone): an entry in the playlist's own folder as its bare file name, any
// other entry as it is.
class PlayList {
public:
    // Writes every entry to the playlist file, replacing it whole; false with LastError on failure, the
    // old file then left as it was. An entry holding a line break is refused, not split.
    bool Save();
    // Appends an entry, under `key` when it is not empty; a key in use raises the duplicate-key error.
    QString Add(const QString& entry, const QString& key = QString());
    // Replaces the entries by those of the playlist file; false with LastError, entries unchanged, when
    // the file is missing, unreadable or no playlist (binary data, a line longer than a path).
    bool Read();
    void Clear();
    // The playlist file exists (a folder counts).
    bool FileExists() const;
    // The entries in order.
    const QStringList& NewEnum() const noexcept { return m_entries; }
    QStringList::const_iterator begin() const noexcept { return m_entries.cbegin(); }
    QStringList::const_iterator end() const noexcept { return m_entries.cend(); }
    // The record of the last failed Save or Read.
    const cError& LastError() const noexcept { return m_error; }
    // Names the playlist file; the file is not touched.
    void Initialize(const QString& path) { m_file = path; }
    int32_t Count() const noexcept { return static_cast<int32_t>(m_entries.size()); }
    // The entry at a 1-based index; "" outside 1..Count.
    QString Entry(int32_t index) const;

    // The longest line the reader takes: a Linux path, PATH_MAX bytes.
    static constexpr qsizetype MaxLineBytes = 4096;

    // The file an entry of the playlist in `playlistFile` names: a relative entry lies below the playlist's
    // folder, wherever the program was started. The entry itself stays as it was read, and is written so.
    static QString ResolveEntry(const QString& playlistFile, const QString& entry);

private:
    // The written form of an entry: its bare name when it lies in the playlist's folder.
    QString MakeRelative(const QString& entry) const;
    // The entry a read line stands for: a bare name is joined to the playlist's folder.
    QString MakeAbsolute(const QString& line) const;
    QByteArray fileBytes() const;
    QStringList readEntries() const;

    QString m_file;
    QStringList m_entries;
    QSet<QString> m_keys;
    cError m_error;
};
