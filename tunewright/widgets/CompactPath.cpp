#include "widgets/CompactPath.h"

#include <QFontMetrics>
#include <QStringList>

namespace modFileFunction {

QString CompactPath(const QString& path, int widthPx, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(path) <= widthPx)
        return path;
    // Keep the first part and the file name; drop folders after the first one until it fits.
    const QStringList parts = path.split(QLatin1Char('/'));
    for (qsizetype keepFrom = 2; keepFrom < parts.size(); ++keepFrom) {
        const QString candidate = parts.first() + QStringLiteral("/.../") + parts.mid(keepFrom).join(QLatin1Char('/'));
        if (candidate.size() < path.size() && metrics.horizontalAdvance(candidate) <= widthPx)
            return candidate;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, widthPx);
}

} // namespace modFileFunction
