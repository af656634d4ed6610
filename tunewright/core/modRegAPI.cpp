/*
 * Reads one registry value and returns it in the form the caller's `type` asks for.
 */
#include "core/modRegAPI.h"

#include "platform/Registry.h"

#include <QtEndian>

namespace modRegAPI {

QVariant ReadRegistryValue(int32_t root, const QString& keyPath, const QString& valueName, int32_t& type)
{
    // Both flags are fixed before `type` is overwritten with the type found, so asking for 4 takes
    // the number path even when text is stored.
    const bool text = type == Registry::Sz || type == Registry::ExpandSz || type == Registry::MultiSz;
    const bool number = type == Registry::Dword;
    if (!text && !number)
        return {};
    Registry& store = Registry::instance();
    const auto stored = store.queryValue(static_cast<uint32_t>(root), keyPath, valueName);
    if (stored)
        type = static_cast<int32_t>(stored->type);
    if (text) {
        // Text values are read through a 4096-byte buffer: a longer one reads as empty.
        if (!stored || stored->data.size() > 4096)
            return QString();
        return QString::fromUtf8(stored->data);
    }
    if (!stored || stored->data.size() > 4)
        return 0;
    // Missing high bytes count as zero: 2C 01 gives 300.
    char bytes[4] = {};
    std::copy(stored->data.cbegin(), stored->data.cend(), bytes);
    return qFromLittleEndian<qint32>(bytes);
}

} // namespace modRegAPI
