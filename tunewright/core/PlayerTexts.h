#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

// The texts the player page shows about the current file and the playing time.
namespace PlayerTexts {

// Milliseconds as minutes (at least two digits) ":" seconds (two digits); below 0 counts as 0.
QString FormatTime(int32_t milliseconds);

struct TitleLine {
    QString text;   // the non-empty fields joined by " - "
    QString format; // their names, joined the same way, in brackets
};
// Of a tag's Artist, Album, Title and Comment, in this order.
TitleLine FromTag(const QString& artist, const QString& album, const QString& title, const QString& comment);

// The genre's description from the tag library's list, "-" when it has none.
QString GenreText(uint8_t genre);
// A tag field, or "-" when it is empty.
QString FieldText(const QString& field);
// "128 kBit/s", or "--- kBit/s" when no frame header was read.
QString BitRateText(bool found, int32_t kbitPerSecond);
// The rate in kHz with at least two digits and one decimal behind the given separator: "44.1 kHz", "08.0 kHz".
QString SamplingRateText(int32_t hertz, QChar decimalPoint);

} // namespace PlayerTexts
