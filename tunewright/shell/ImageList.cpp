/*
 * Stores icons under unique keys, with the keys also listed in the order they were added. Both
 * failures use the tree's error numbers.
 */
#include "shell/ImageList.h"

#include "core/AppError.h"
#include "shell/KeyedTree.h"

void ImageList::add(const QString& key, const QIcon& picture)
{
    // A second icon under a held key is refused, so the first one stays.
    if (m_icons.contains(key))
        raiseError(KeyedTree::KeyNotUnique, QStringLiteral("ImageList::add"),
                   QStringLiteral("Key is not unique in collection"));
    m_icons.insert(key, picture);
    m_keys.append(key);
}

QIcon ImageList::icon(const QString& key) const
{
    const auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        raiseError(KeyedTree::ElementNotFound, QStringLiteral("ImageList::icon"), QStringLiteral("Element not found"));
    return *found;
}
