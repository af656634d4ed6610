#include "formats/TagFormat.h"

#include "core/AppError.h"

void TagFormat::Add(const TagFormatItem* item)
{
    if (item)
        m_items.push_back(*item);
}

const TagFormatItem& TagFormat::Item(int index) const
{
    if (index < 1 || index > Count())
        raiseError(ErrorNumbers::SubscriptOutOfRange, QStringLiteral("TagFormat::Item"),
                   QStringLiteral("Subscript out of range"));
    return m_items[static_cast<size_t>(index - 1)];
}
