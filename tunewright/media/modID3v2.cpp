#include "media/modID3v2.h"

#include "core/BinaryFile.h"

namespace modID3v2 {

namespace {

constexpr int kHeaderSize = 10;

uint8_t byteAt(const QByteArray& bytes, int index)
{
    return static_cast<uint8_t>(bytes.at(index));
}

} // namespace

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
    tagSize = TagSize(header);
    message = QStringLiteral("ID3 Tag V2.%1.%2 found (%3 Bytes).").arg(major).arg(byteAt(header, 4)).arg(tagSize);
    return true;
}

int32_t TagSize(const QByteArray& header)
{
    return (byteAt(header, 6) << 21) + (byteAt(header, 7) << 14) + (byteAt(header, 8) << 7) + byteAt(header, 9) +
           kHeaderSize;
}

} // namespace modID3v2
