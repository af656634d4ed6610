/*
 * Turns processor text in the "key : value" form into display strings. The constructor parses the
 * first block into a table, then derives type, level, revision and clock speed from it. Fields
 * that are missing fall back to 0 or a fixed text, so construction needs no complete input.
 */
#include "shell/CPUInformation.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace {

// "key<tabs>: value" lines of the first processor's block.
QHash<QString, QString> firstProcessor(const QString& text)
{
    QHash<QString, QString> fields;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            // Blank lines before the first block are skipped; the first one after it ends the
            // reading, so later processors never count.
            if (!fields.isEmpty())
                break;
            continue;
        }
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        // The first value of a repeated key wins, and only the first colon splits, so a value may
        // hold colons itself.
        if (!fields.contains(key))
            fields.insert(key, line.mid(colon + 1).trimmed());
    }
    return fields;
}

} // namespace

CPUInformation::CPUInformation(const QString& cpuInfo, int32_t processors, const QString& maxFrequencyKHz)
    : m_processors(processors)
{
    const auto fields = firstProcessor(cpuInfo);
    const int family = fields.value(QStringLiteral("cpu family")).toInt();
    // Family 4 gives 386 + 1 * 100 = 486; family 6 is outside the range and gives 0.
    m_type = family >= 3 && family <= 5 ? 386 + (family - 3) * 100 : 0;
    switch (family) {
    case 3:
        m_level = QStringLiteral("Intel 80386");
        break;
    case 4:
        m_level = QStringLiteral("Intel 80486");
        break;
    case 5:
        m_level = QStringLiteral("Intel Pentium");
        break;
    case 6:
        m_level = QStringLiteral("Intel Pentium Pro or Pentium II");
        break;
    default:
        m_level = QStringLiteral("None");
    }
    m_revision = QStringLiteral("Model %1, Stepping %2")
                     .arg(fields.value(QStringLiteral("model")).toInt())
                     .arg(fields.value(QStringLiteral("stepping")).toInt());

    bool ok = false;
    const double mhz = fields.value(QStringLiteral("cpu MHz")).toDouble(&ok);
    const qint64 khz = maxFrequencyKHz.toLongLong();
    // The measured speed goes first: "2893.202" gives "2893". Without it the maximum is used,
    // 3600000 kHz giving "3600"; unreadable text converts to 0 and falls through.
    if (ok && mhz > 0)
        m_clockSpeed = QString::number(static_cast<qint64>(std::floor(mhz)));
    else if (khz > 0)
        m_clockSpeed = QString::number(khz / 1000);
    else
        m_clockSpeed = QStringLiteral("Could not be determined");
}
