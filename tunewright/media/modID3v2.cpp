/*
 * Tells from a file's first ten bytes whether an ID3v2 tag of version 2 to 4 stands there and how
 * long it is. Both overloads that take an open file rest on probe, whose result means unreadable,
 * absent or the major version; the overload with a file name opens the file and hands it on. The
 * header bytes are used only after a positive result.
 */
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
    // A failed open needs no branch here, since probe reports a file that is not open as
    // unreadable.
    file.open(fileName);
    return FindID3v2Tag(file, message, tagSize, tagStart);
}

namespace {

// The probe itself: -1 when the file cannot be read or its version is another, 0 without a valid header,
// else the tag's major version with `header` its ten bytes.
int probe(BinaryFile& file, QByteArray& header)
{
    if (!file.isOpen())
        return -1;
    bool valid = false;
    if (file.size() > 11) {
        if (!file.read(0, kHeaderSize, header))
            return -1;
        // IsID3v2Header does not look at the letters, so they are tested here.
        valid = header.startsWith("ID3") && IsID3v2Header(header);
    }
    if (!valid)
        return 0;
    const int major = byteAt(header, 3);
    return major < 2 || major > 4 ? -1 : major;
}

} // namespace

bool FindID3v2Tag(BinaryFile& file, QString& message, int32_t& tagSize, int32_t& tagStart)
{
    QByteArray header;
    const int major = probe(file, header);
    tagSize = 0;
    tagStart = 1;
    if (major == 0)
        message = QStringLiteral("No ID3 Tag V2.x.x found.");
    if (major <= 0)
        return false;
    tagSize = TagSize(header);
    message = QStringLiteral("ID3 Tag V2.%1.%2 found (%3 Bytes).").arg(major).arg(byteAt(header, 4)).arg(tagSize);
    return true;
}

bool FindID3v2Tag(BinaryFile& file, int32_t& tagSize, int32_t& tagStart)
{
    QByteArray header;
    const int major = probe(file, header);
    tagSize = major > 0 ? TagSize(header) : 0;
    tagStart = 1;
    return major > 0;
}

int32_t TagSize(const QByteArray& header)
{
    // Each byte carries seven bits: 0, 0, 2, 1 give 256 + 1, and with the header 267.
    return (byteAt(header, 6) << 21) + (byteAt(header, 7) << 14) + (byteAt(header, 8) << 7) + byteAt(header, 9) +
           kHeaderSize;
}

} // namespace modID3v2
