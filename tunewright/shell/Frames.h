#pragma once

#include "shell/FrameItem.h"

#include <QHash>
#include <QString>
#include <deque>
#include <vector>

// The module list: pages in registration order, under case-sensitive unique keys. References to items
// stay valid while items are added.
class Frames {
public:
    // Stores a new item holding frame's control under key (no key when empty); returns it.
    // Throws AppError 457 when the key is already held.
    FrameItem& Add(const FrameItem& frame, const QString& key);
    // 1-based position; throws AppError 9 outside 1..Count.
    FrameItem& Item(int index);
    // Throws AppError 5 when the key is not held.
    FrameItem& Item(const QString& key);
    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    void Remove(int index);
    void Remove(const QString& key);
    bool HasFrame(const QString& key) const noexcept;
    // The key an item was added under, by 1-based position; "" for an item without one.
    QString KeyAt(int index) const;

    std::deque<FrameItem>::iterator begin() noexcept { return m_items.begin(); }
    std::deque<FrameItem>::iterator end() noexcept { return m_items.end(); }
    std::deque<FrameItem>::const_iterator begin() const noexcept { return m_items.begin(); }
    std::deque<FrameItem>::const_iterator end() const noexcept { return m_items.end(); }

private:
    void checkIndex(int index, const char* source) const;

    std::deque<FrameItem> m_items;
    std::vector<QString> m_keys;
    QHash<QString, int> m_positions; // key -> 0-based position
};
