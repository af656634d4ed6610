#pragma once

#include <QString>

class QFontMetrics;

namespace modFileFunction {

// The path shortened with "..." in its leading folders until it fits the width in that font; never
// longer than the path.
QString CompactPath(const QString& path, int widthPx, const QFontMetrics& metrics);

} // namespace modFileFunction
