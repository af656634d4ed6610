/*
 * Keeps the pages in a sequence, with a parallel list of their keys and a hash from key to
 * position. Add and Remove must change all three together, since lookups by key go through the
 * hash straight into the sequence. Callers count from 1, the containers from 0.
 */
#include "shell/Frames.h"

#include "core/AppError.h"

FrameItem& Frames::Add(const FrameItem& frame, const QString& key)
{
    // Checked before anything is stored, so a refused key leaves the list unchanged. Empty keys
    // are exempt and may repeat.
    if (!key.isEmpty() && m_positions.contains(key))
        raiseError(ErrorNumbers::DuplicateKey, QStringLiteral("Frames::Add"),
                   QStringLiteral("This key is already associated with an element of this collection"));
    m_items.emplace_back(frame.Frame());
    m_keys.push_back(key);
    // The item is already in, so Count() - 1 is its own position: the third item is stored as 2.
    if (!key.isEmpty())
        m_positions.insert(key, Count() - 1);
    return m_items.back();
}

void Frames::checkIndex(int index, const char* source) const
{
    if (index < 1 || index > Count())
        raiseError(ErrorNumbers::SubscriptOutOfRange, QString::fromLatin1(source),
                   QStringLiteral("Subscript out of range"));
}

FrameItem& Frames::Item(int index)
{
    checkIndex(index, "Frames::Item");
    return m_items[static_cast<size_t>(index - 1)];
}

FrameItem& Frames::Item(const QString& key)
{
    const auto found = m_positions.constFind(key);
    // Items without a key are not in the hash and can be reached by position only.
    if (key.isEmpty() || found == m_positions.constEnd())
        raiseError(ErrorNumbers::InvalidCall, QStringLiteral("Frames::Item"),
                   QStringLiteral("Invalid procedure call or argument"));
    return m_items[static_cast<size_t>(*found)];
}

void Frames::Remove(int index)
{
    checkIndex(index, "Frames::Remove");
    const auto at = static_cast<size_t>(index - 1);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(at));
    // Every item behind the removed one moves down, so the stored positions are rebuilt: removing
    // index 2 of A, B, C turns C's position from 2 into 1.
    m_positions.clear();
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (!m_keys[i].isEmpty())
            m_positions.insert(m_keys[i], static_cast<int>(i));
}

void Frames::Remove(const QString& key)
{
    const auto found = m_positions.constFind(key);
    if (key.isEmpty() || found == m_positions.constEnd())
        raiseError(ErrorNumbers::InvalidCall, QStringLiteral("Frames::Remove"),
                   QStringLiteral("Invalid procedure call or argument"));
    // From 0-based to the 1-based index the other overload expects.
    Remove(*found + 1);
}

bool Frames::HasFrame(const QString& key) const noexcept
{
    return !key.isEmpty() && m_positions.contains(key);
}

QString Frames::KeyAt(int index) const
{
    checkIndex(index, "Frames::KeyAt");
    return m_keys[static_cast<size_t>(index - 1)];
}
