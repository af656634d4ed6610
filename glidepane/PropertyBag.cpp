/*
 * Keeps named values in a list searched from the front; WriteProperty replaces an existing entry,
 * so a name is held once.
 */
#include "glidepane/PropertyBag.h"

#include <algorithm>

namespace GlidepaneLib {

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    return it == m_entries.end() ? defaultValue : it->second;
}

// Writing the default also erases an older entry: with 5 stored, writing 2 with default 2 leaves
// nothing, so 5 cannot come back. An invalid default means the value is stored whatever it is.
void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
    // A value equal to its default is not stored; reading gives the default back anyway.
    if (defaultValue.isValid() && value == defaultValue) {
        if (it != m_entries.end())
            m_entries.erase(it);
        return;
    }
    if (it != m_entries.end())
        it->second = value;
    else
        m_entries.emplace_back(name, value);
}

bool PropertyBag::contains(const QString& name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == name; });
}

} // namespace GlidepaneLib
