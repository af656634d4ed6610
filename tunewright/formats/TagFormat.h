#pragma once

#include "formats/TagFormatItem.h"

#include <vector>

// An ordered list of tag-format items: how a file name is made of tag fields and delimiters.
class TagFormat {
public:
    // Appends a copy of the item; no item, nothing.
    void Add(const TagFormatItem* item);
    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    // The item at a position from 1; throws "Subscript out of range" outside 1..Count.
    const TagFormatItem& Item(int index) const;

private:
    std::vector<TagFormatItem> m_items;
};
