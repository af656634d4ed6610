/*
 * Keeps a fixed number of path slots with the used ones at the front, and stores them through a
 * cRegistry whose root and section the caller has already set. m_files holds one slot for each
 * allowed position, while m_count says how many are in use, so the count must never pass the
 * list's size. Reads by position go through at(), which checks against the maximum and not the
 * count: an unused slot reads as an empty path.
 */
#include "core/cMRUFileList.h"

#include "core/AppError.h"
#include "core/cRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

namespace {

constexpr qsizetype ShownTail = 32;

} // namespace

void cMRUFileList::setMaxFileCount(int32_t count)
{
    count = std::max(count, 0);
    if (count == MaxFileCount())
        return;
    // Slots added by growing are empty and stay outside m_count until AddFile or Load fills them.
    m_files.resize(count);
    m_count = std::min(m_count, count);
}

const QString& cMRUFileList::at(int32_t position) const
{
    if (position < 1 || position > MaxFileCount())
        raiseError(ErrorNumbers::SubscriptOutOfRange, QCoreApplication::applicationName(),
                   QStringLiteral("Subscript out of range"));
    return m_files[position - 1];
}

QString cMRUFileList::File(int32_t position) const
{
    return at(position);
}

bool cMRUFileList::FileExists(int32_t position) const
{
    return !at(position).isEmpty();
}

QString cMRUFileList::MenuCaption(int32_t position) const
{
    const QString& entry = at(position);
    QString shown = entry;
    if (entry.size() > ShownTail) {
        const QChar separator = QDir::separator();
        qsizetype leftmost = -1;
        qsizetype tail = -1; // leftmost separator with at most 32 characters after it
        bool tooLong = false;
        // With 50 characters and separators at 0, 10, 20 and 40, those at 0 and 10 have 49 and 39
        // characters after them, so the tail starts at 20 and the last 30 characters are shown.
        for (qsizetype i = 0; i < entry.size(); ++i) {
            if (entry[i] != separator)
                continue;
            if (leftmost < 0)
                leftmost = i;
            if (entry.size() - i - 1 > ShownTail)
                tooLong = true;
            else if (tail < 0)
                tail = i;
        }
        // When the last name alone is over 32 characters no tail is found, and the cut falls back
        // to the first separator.
        if (tooLong)
            shown = QStringLiteral("...") + entry.mid(tail >= 0 ? tail : leftmost);
    }
    // The path goes in last, so a "%1" or "%2" inside it is not taken for a placeholder.
    return QStringLiteral("&%1)  %2").arg(position).arg(shown);
}

void cMRUFileList::AddFile(const QString& path)
{
    // Linux file names differ by case, so an entry matches only exactly.
    int32_t found = 0;
    for (int32_t i = 1; i <= m_count; ++i) {
        if (m_files[i - 1] == path) {
            found = i;
            break;
        }
    }
    if (found == 0) {
        // In a full list the new path takes over the last slot: A, B, C with a maximum of 3
        // becomes D, A, B.
        if (m_count < MaxFileCount())
            ++m_count;
        found = m_count;
    }
    at(1); // an empty list has no position 1
    for (int32_t i = found; i > 1; --i)
        m_files[i - 1] = m_files[i - 2];
    m_files[0] = path;
}

bool cMRUFileList::Save(cRegistry& registry) const
{
    try {
        // setValue chooses its format by the value type, so type 4 must be set before the two
        // numbers.
        registry.setValueType(4);
        registry.setValueKey(QStringLiteral("MaxCount"));
        registry.setValue(MaxFileCount());
        registry.setValueKey(QStringLiteral("Count"));
        registry.setValue(m_count);
        // Folder names are stored as written: a "%" in one is part of the name.
        registry.setValueType(1);
        for (int32_t i = 1; i <= m_count; ++i) {
            registry.setValueKey(QStringLiteral("File%1").arg(i));
            registry.setPlainText(m_files[i - 1]);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool cMRUFileList::Load(cRegistry& registry)
{
    try {
        registry.setValueKey(QStringLiteral("MaxCount"));
        if (!registry.KeyExists())
            return true;
        const int32_t max = registry.Value().toInt();
        // A damaged or hand-edited maximum must not size the list beyond any menu's use.
        if (max > kMaxStoredCount)
            return false;
        setMaxFileCount(max);
        if (MaxFileCount() > 0) {
            registry.setValueKey(QStringLiteral("Count"));
            const int32_t stored = std::max(registry.Value().toInt(), 0);
            // A count beyond the maximum: the entries that have a place are read, the load fails.
            const int32_t count = std::min(stored, MaxFileCount());
            m_count = 0;
            for (int32_t i = 1; i <= count; ++i) {
                registry.setValueKey(QStringLiteral("File%1").arg(i));
                m_files[i - 1] = registry.PlainText();
                // The count follows each entry read, so an exception midway leaves only entries
                // that were loaded.
                m_count = i;
            }
            if (stored > count)
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}
