/*
 * Builds the player page's texts from plain values and keeps no state between calls. Missing tag
 * fields and genres both pass through FieldText(), so they show the same "-".
 */
#include "core/PlayerTexts.h"

#include <fennick/Genre.h>
#include <fennick/Genres.h>

#include <algorithm>
#include <string>
#include <utility>

namespace PlayerTexts {

QString FormatTime(int32_t milliseconds)
{
    const int32_t ms = std::max(milliseconds, 0);
    const int32_t minutes = ms / 60000;
    // Takes the whole minutes off the whole seconds: 125999 ms gives 2 minutes and 125 - 120 = 5
    // seconds, "02:05". Hours are not split off, so 3600000 ms reads "60:00".
    const int32_t seconds = ms / 1000 - 60 * minutes;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

TitleLine FromTag(const QString& artist, const QString& album, const QString& title, const QString& comment)
{
    TitleLine line;
    const std::pair<const QString&, QString> fields[] = {{artist, QStringLiteral("Artist")},
                                                         {album, QStringLiteral("Album")},
                                                         {title, QStringLiteral("Title")},
                                                         {comment, QStringLiteral("Comment")}};
    for (const auto& [text, name] : fields) {
        if (text.isEmpty())
            continue;
        // Tested before the field is added, so no separator leads. Both strings grow together:
        // artist "A" and title "T" give "A - T" and "[Artist - Title]", four empty fields "" and
        // "[]".
        if (!line.text.isEmpty()) {
            line.text += QStringLiteral(" - ");
            line.format += QStringLiteral(" - ");
        }
        line.text += text;
        line.format += name;
    }
    line.format = QLatin1Char('[') + line.format + QLatin1Char(']');
    return line;
}

QString GenreText(uint8_t genre)
{
    const fennick::Genres genres;
    // The list is keyed by the number as decimal text.
    const auto entry = genres.Item(std::to_string(genre));
    return FieldText(entry ? QString::fromStdString(entry->Description()) : QString());
}

QString FieldText(const QString& field)
{
    return field.isEmpty() ? QStringLiteral("-") : field;
}

QString BitRateText(bool found, int32_t kbitPerSecond)
{
    return (found ? QString::number(kbitPerSecond) : QStringLiteral("---")) + QStringLiteral(" kBit/s");
}

QString SamplingRateText(int32_t hertz, QChar decimalPoint)
{
    // Width 4 counts the point, so 8000 Hz is padded to "08.0". %1 writes a '.' whatever the
    // locale, which the replacement below relies on.
    QString kHz = QStringLiteral("%1").arg(hertz / 1000.0, 4, 'f', 1, QLatin1Char('0'));
    kHz.replace(QLatin1Char('.'), decimalPoint);
    return kHz + QStringLiteral(" kHz");
}

} // namespace PlayerTexts
