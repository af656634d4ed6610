#pragma once

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Named values in the order they were first written: the one rule of the property bags, the
// scrolling container's and the program's. Header only and free of widgets, so both share it
// without a library between them.
class PropertyValues {
public:
    using Entry = std::pair<QString, QVariant>;

    // The stored value, or defaultValue when the key is missing.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const
    {
        const std::size_t at = position(name);
        return at == m_entries.size() ? defaultValue : m_entries[at].second;
    }

    // Stores the value; an empty value, or one equal to a given default, is left out (and removed).
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant())
    {
        const std::size_t at = position(name);
        // Reading gives the default back for a value left out. Without a default (an invalid one) there
        // is nothing to compare with.
        if (!value.isValid() || (defaultValue.isValid() && value == defaultValue)) {
            if (at != m_entries.size())
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
            return;
        }
        if (at != m_entries.size())
            m_entries[at].second = value;
        else
            m_entries.emplace_back(name, value);
    }

    bool contains(const QString& name) const { return position(name) != m_entries.size(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    // The entry's place, or the number of entries when the name is not stored.
    std::size_t position(const QString& name) const
    {
        const auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
        return static_cast<std::size_t>(it - m_entries.begin());
    }

    std::vector<Entry> m_entries;
};
