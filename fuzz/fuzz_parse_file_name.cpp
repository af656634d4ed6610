// The file-name parser on an arbitrary format and name. The input is the format, a zero byte, then
// the name (UTF-8). The format is tokens split by '|': "1".."5" a field (Album, Artist, Year, Track,
// Title), "%<n>" a field of any other code, anything else a delimiter, ending "@<digit>" for an
// occurrence other than the first.
#include "core/AppError.h"
#include "formats/TagFormat.h"
#include "formats/TagFormatItem.h"
#include "formats/modTagFormat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <cstdlib>
#include <fennick/EID3TagConstants.h>
#include <fennick/Tag.h>

namespace {

std::shared_ptr<TagFormatItem> itemFor(const QString& token)
{
    if (token.size() == 1 && token[0] >= QLatin1Char('1') && token[0] <= QLatin1Char('5')) {
        switch (token[0].unicode() - '0') {
        case TagFormatItem::Album:
            return modTagFormat::CreateAlbumItem();
        case TagFormatItem::Artist:
            return modTagFormat::CreateArtistItem();
        case TagFormatItem::Year:
            return modTagFormat::CreateYearItem();
        case TagFormatItem::Track:
            return modTagFormat::CreateTrackItem();
        default:
            return modTagFormat::CreateTitleItem();
        }
    }
    if (token.startsWith(QLatin1Char('%'))) {
        auto item = modTagFormat::CreateTitleItem();
        item->setValue(token.mid(1).toInt());
        return item;
    }
    int32_t occurrence = 1;
    QString text = token;
    if (text.size() >= 2 && text[text.size() - 2] == QLatin1Char('@') && text.back().isDigit()) {
        occurrence = text.back().digitValue();
        text.chop(2);
    }
    return modTagFormat::CreateDelimiterItem(text, occurrence);
}

bool hasField(const TagFormat& format, int32_t field)
{
    for (int32_t n = 1; n <= format.Count(); ++n) {
        const auto item = format.ItemByIndex(n);
        if (item->FormatType() == TagFormatItem::Attribute && item->Value().toInt() == field)
            return true;
    }
    return false;
}

// A text field holds a piece of the name, or nothing when the format has no such field.
void checkField(const std::string& value, const QString& name, bool present)
{
    if (value.empty())
        return;
    if (!present || !name.contains(QString::fromStdString(value)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString formatText = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString name = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    TagFormat format;
    const QList<QStringView> tokens = QStringView(formatText).split(QLatin1Char('|'));
    for (const QStringView token : tokens)
        format.Add(itemFor(token.toString()).get());

    std::shared_ptr<fennick::Tag> tag;
    bool failed = false;
    try {
        failed = modTagFormat::ParseFileName(format, name, tag);
    } catch (const AppError& error) {
        // A track number outside 16 bits is the one failure the parser raises.
        if (error.Number != ErrorNumbers::Overflow || !hasField(format, TagFormatItem::Track))
            std::abort();
        return 0;
    }
    if (!tag)
        std::abort();

    checkField(tag->Artist(), name, hasField(format, TagFormatItem::Artist));
    checkField(tag->Album(), name, hasField(format, TagFormatItem::Album));
    checkField(tag->Title(), name, hasField(format, TagFormatItem::Title));
    checkField(tag->Year(), name, hasField(format, TagFormatItem::Year));

    // A track is either read (v1.1 tag) or reported missing; a format without one never fails.
    const bool withTrack = hasField(format, TagFormatItem::Track);
    if (!withTrack && (failed || tag->Track() != 0 || tag->TagType() != fennick::ID3Unknown))
        std::abort();
    if (withTrack && failed == (tag->TagType() == fennick::ID3V11))
        std::abort();
    if (failed && tag->Track() != 0)
        std::abort();

    // The same input parses the same way again.
    std::shared_ptr<fennick::Tag> again;
    if (modTagFormat::ParseFileName(format, name, again) != failed || again->Artist() != tag->Artist() ||
        again->Album() != tag->Album() || again->Title() != tag->Title() || again->Year() != tag->Year() ||
        again->Track() != tag->Track())
        std::abort();
    return 0;
}
