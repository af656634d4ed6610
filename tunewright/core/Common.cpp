#include "core/Common.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

namespace {

// The numeric test of a text: a plain decimal number with optional sign, fraction and exponent.
std::optional<double> parseNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Rounds half to even into 32 bits; out of range is a failure, never a wrapped value.
std::optional<int32_t> toLong(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(rounded);
}

std::optional<int32_t> pieceToLong(const QString& piece)
{
    const auto value = parseNumber(piece);
    return value ? toLong(*value) : std::nullopt;
}

} // namespace

namespace Common {

int32_t EvaluateSum(const QString& text)
{
    if (text.isEmpty())
        return -2;
    const QString rest = text.startsWith(QLatin1Char('=')) ? text.mid(1) : text;
    if (const auto whole = parseNumber(rest)) {
        const auto value = toLong(*whole);
        return value ? *value : -1;
    }
    const QStringList pieces = rest.split(QLatin1Char('+'));
    int64_t sum = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        if (pieces[i].isEmpty() && !last)
            continue;
        const auto value = pieceToLong(pieces[i]);
        if (!value)
            return -1;
        sum += *value;
        if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
            return -1;
    }
    return static_cast<int32_t>(sum);
}

QString GetFileVersion(const QString& path)
{
    // A FIFO or device would block or never end; only regular files are read, and only so much of them.
    constexpr qint64 maxBytes = 64 * 1024 * 1024;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(QFile::encodeName(path).toStdString(), ec))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.read(maxBytes);

    // Keys as UTF-16LE bytes, built at run time so this code holds no copy of them. A block that starts
    // with its header is searched from there, so a stray "FileVersion" text elsewhere in a binary is passed.
    auto utf16 = [](const char* text) {
        QByteArray key;
        for (; *text; ++text) {
            key.append(*text);
            key.append('\0');
        }
        return key;
    };
    const qsizetype header = data.indexOf(utf16("VS_VERSION_INFO"));
    const qsizetype at = data.indexOf(utf16("FileVersion"), header < 0 ? 0 : header);
    if (at < 0)
        return QString();
    // Key, its terminating zero and one unit of padding come before the value.
    QString value;
    for (qsizetype i = at + 13 * 2; i + 1 < data.size(); i += 2) {
        const char16_t unit = char16_t(uchar(data[i]) | (uchar(data[i + 1]) << 8));
        if (unit == 0)
            return value;
        value.append(QChar(unit));
    }
    return QString();
}

int32_t TimeToSeconds(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return 0;
    const auto hours = parseNumber(text.left(first));
    const auto minutes = parseNumber(text.mid(first + 1, second - first - 1));
    const auto seconds = parseNumber(text.mid(second + 1));
    if (!hours || !minutes || !seconds)
        return 0;
    const auto total = toLong(*hours * 3600 + *minutes * 60 + *seconds);
    return total ? *total : 0;
}

QString SecondsToTime(int32_t seconds)
{
    if (seconds < 0)
        return QString();
    // Built by hand: every row of a file list has one, and arg() costs more than the rest of the row.
    QString text = QString::number(seconds / 3600);
    const int minutes = seconds % 3600 / 60;
    const int rest = seconds % 60;
    const QChar parts[] = {
        QLatin1Char(':'), QLatin1Char(char('0' + minutes / 10)), QLatin1Char(char('0' + minutes % 10)),
        QLatin1Char(':'), QLatin1Char(char('0' + rest / 10)),    QLatin1Char(char('0' + rest % 10))};
    text.append(parts, 6);
    return text;
}

} // namespace Common
