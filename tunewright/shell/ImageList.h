#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

// Pictures under unique keys, as tree nodes and status panels refer to them.
class ImageList {
public:
    // Throws AppError 35602 when the key is already held.
    void add(const QString& key, const QIcon& picture);
    // Throws AppError 35601 when the key is not held.
    QIcon icon(const QString& key) const;
    bool contains(const QString& key) const noexcept { return m_icons.contains(key); }
    int count() const noexcept { return static_cast<int>(m_keys.size()); }
    // Keys in the order they were added.
    const QStringList& keys() const noexcept { return m_keys; }

private:
    QHash<QString, QIcon> m_icons;
    QStringList m_keys;
};
