#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace modRegAPI {

// One value in one call, never raising: text (types 1, 2, 7) with its terminating zero kept and
// nothing expanded, or a 32-bit number (type 4); the empty value of the type asked for when it
// cannot be read. `type` becomes the type found.
QVariant ReadRegistryValue(int32_t root, const QString& keyPath, const QString& valueName, int32_t& type);

} // namespace modRegAPI
