#pragma once

#include "glidepane/GlidepaneExport.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace GlidepaneLib {

// The saved properties of a placed control: named values in the order they were written.
class GLIDEPANE_EXPORT PropertyBag {
public:
    using Entry = std::pair<QString, QVariant>;

    // The stored value, or defaultValue when the key is missing.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    // Stores the value; when a default is given and the value equals it, the key is left out (and removed).
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool contains(const QString& name) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

} // namespace GlidepaneLib
