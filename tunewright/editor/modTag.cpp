#include "editor/modTag.h"

#include "browse/ListView.h"
#include "core/BinaryFile.h"
#include "editor/ucID3v1xTag.h"

#include <QFile>
#include <fennick/FileHandler.h>

namespace modTag {

namespace {

constexpr int kHeaderSize = 10;

uint8_t byteAt(const QByteArray& bytes, int index)
{
    return static_cast<uint8_t>(bytes.at(index));
}

} // namespace

QString LoadTag(const QString& fileName, ucID3v1xTag& panel)
{
    fennick::FileHandler handler;
    handler.setFileName(QFile::encodeName(fileName).toStdString());
    const fennick::EID3TagConstants found = handler.ReadTag();
    panel.Clear();
    panel.setTagType(found);
    if (found == fennick::ID3Unknown)
        return QStringLiteral("There's no Tag available.");
    panel.setID3v1xTag(handler.ID3v1xTag());
    panel.Show();
    return found == fennick::ID3V1 ? QStringLiteral("ID3 Tag V1.0 found.") : QStringLiteral("ID3 Tag V1.1 found.");
}

bool IsID3v2Header(const QByteArray& header)
{
    if (header.size() < kHeaderSize)
        return false;
    if (byteAt(header, 3) == 255 || byteAt(header, 4) == 255)
        return false;
    for (int i = 6; i < kHeaderSize; ++i) {
        if (byteAt(header, i) >= 128)
            return false;
    }
    return true;
}

bool FindID3v2Tag(const QString& fileName, QString& message, int32_t& tagSize, int32_t& tagStart)
{
    BinaryFile file;
    file.open(fileName);
    return FindID3v2Tag(file, message, tagSize, tagStart);
}

bool FindID3v2Tag(BinaryFile& file, QString& message, int32_t& tagSize, int32_t& tagStart)
{
    tagSize = 0;
    tagStart = 1;
    if (!file.isOpen())
        return false;
    QByteArray header;
    bool valid = false;
    if (file.size() > 11) {
        if (!file.read(0, kHeaderSize, header))
            return false;
        valid = header.startsWith("ID3") && IsID3v2Header(header);
    }
    if (!valid) {
        message = QStringLiteral("No ID3 Tag V2.x.x found.");
        return false;
    }
    const int major = byteAt(header, 3);
    if (major < 2 || major > 4)
        return false;
    tagSize = (byteAt(header, 6) << 21) + (byteAt(header, 7) << 14) + (byteAt(header, 8) << 7) + byteAt(header, 9) +
              kHeaderSize;
    message = QStringLiteral("ID3 Tag V2.%1.%2 found (%3 Bytes).").arg(major).arg(byteAt(header, 4)).arg(tagSize);
    return true;
}

void SetColumnWidth(ListView& list, int column, int width)
{
    if (column < 1 || column > list.columnHeaderCount())
        return;
    if (width == -1 || width == -2) {
        list.fitColumn(column - 1, width == -2);
    } else {
        list.setColumnWidth(column - 1, width);
    }
}

void AutoSizeColumns(ListView& list, int width)
{
    for (int column = 1; column <= list.columnHeaderCount(); ++column)
        SetColumnWidth(list, column, width);
}

} // namespace modTag
