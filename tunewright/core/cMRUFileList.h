#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class cRegistry;

// Recently used paths, newest first, kept in the registry as "MaxCount", "Count" and "File1" on.
// Positions count from 1; a position outside 1 to MaxFileCount raises "Subscript out of range".
class cMRUFileList {
public:
    int32_t MaxFileCount() const { return static_cast<int32_t>(m_files.size()); }
    // Keeps the entries that still fit; the count shrinks with the list.
    void setMaxFileCount(int32_t count);
    int32_t FileCount() const { return m_count; }
    QString File(int32_t position) const;
    bool FileExists(int32_t position) const;
    // "&", the position, ")  " and the entry, shortened to its last folders when long.
    QString MenuCaption(int32_t position) const;
    // Puts the path at position 1; an equal entry (compared exactly) moves up instead of repeating.
    void AddFile(const QString& path);
    bool Save(cRegistry& registry) const;
    // False, keeping what was read, when the stored count exceeds the maximum; false with the list
    // unchanged when the stored maximum exceeds kMaxStoredCount.
    bool Load(cRegistry& registry);

    static constexpr int32_t kMaxStoredCount = 1000;

private:
    const QString& at(int32_t position) const;

    QStringList m_files; // one slot per position up to the maximum
    int32_t m_count = 0;
};
