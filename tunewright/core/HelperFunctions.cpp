/*
 * Tests files for a ZIP signature and 32-bit values for an MPEG frame header, on top of small byte
 * and shift helpers. BytesToLong builds its value with ShiftLeft, and the header test takes its
 * bit fields out with ShiftRight, so both depend on how these two treat the sign bit. The ZIP
 * tests by path, device and descriptor end in the same five-byte comparison, and their read
 * failures leave through zipProbe as one kind of error.
 */
#include "core/HelperFunctions.h"

#include "core/AppError.h"
#include "core/BinaryFile.h"
#include "core/ErrorBranches.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>
#include <filesystem>
#include <optional>

namespace HelperFunctions {

namespace {

const QString ZipSource = QStringLiteral("HelperFunctions::IsZIPFile()");

[[noreturn]] void raisePlatform(int32_t number, const QString& description)
{
    raiseError(number, QCoreApplication::applicationName(), description);
}

// Both ZIP probes pass their failures on under one source.
template <typename Fn> bool zipProbe(Fn&& fn)
{
    // The caught number is replaced by CustomBase, so a caller can tell a bad file mode from a
    // failed read only by the text.
    return passOnBranch(ZipSource, ErrorNumbers::CustomBase, ErrorBranches::PassOnForm::SourceDescription,
                        std::forward<Fn>(fn));
}

// The file's first five bytes are the ZIP signature; nothing, with `why` saying why, when it cannot be read.
std::optional<bool> startsWithZIPSignature(const QString& Path, QString& why)
{
    // Only a regular file is read, and opening a FIFO does not wait for a writer.
    BinaryFile binary;
    if (!binary.open(Path)) {
        why = binary.errorText();
        return std::nullopt;
    }
    QFile file;
    char buffer[5] = {0, 0, 0, 0, 0}; // a shorter file leaves the rest 0
    // QFile only borrows the descriptor: DontCloseHandle keeps it open when file is destroyed,
    // which happens before binary is.
    if (!file.open(binary.handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ||
        file.read(buffer, sizeof buffer) < 0) {
        why = file.errorString();
        return std::nullopt;
    }
    return IsZIPSignature(buffer);
}

} // namespace

bool FileExists(const QString& FileName)
{
    if (FileName.isEmpty())
        return false;
    // With an error code, exists answers false instead of throwing, for example when a folder on
    // the way may not be searched.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(QFile::encodeName(FileName).toStdString()), ec);
}

int32_t BytesToLong(std::span<const uint8_t> Bytes, int32_t Start, int32_t Count)
{
    if (Start < 0)
        raisePlatform(ErrorNumbers::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    // Computed in 64 bits, as Start + Count could overflow 32. A Count of 0 puts last before
    // Start, so the loop does not run and the result is 0.
    const int64_t last = int64_t(Start) + Count - 1;
    if (last >= int64_t(Bytes.size()))
        return 0;
    int32_t value = 0;
    // The bytes 1 and 2 give 1 * 256 + 2 = 258. For FF FB 90 00 the last shift turns the value
    // negative; its low eight bits are then 0, so adding the byte cannot overflow.
    for (int64_t i = Start; i <= last; ++i)
        value = ShiftLeft(value, 8) + Bytes[size_t(i)];
    return value;
}

QString BytesToString(std::span<const uint8_t> Bytes, int32_t Start, int32_t Length)
{
    // For the bytes of "ABC", Start 1 and Length 0 give last = 2 and the text "BC".
    const int64_t last = Length > 0 ? int64_t(Start) + Length - 1 : int64_t(Bytes.size()) - 1;
    if (Start < 0 || last >= int64_t(Bytes.size()))
        return QString();
    QString text;
    for (int64_t i = Start; i <= last; ++i)
        text += QChar(Bytes[size_t(i)]);
    return text;
}

int32_t ShiftRight(int32_t Value, int16_t Bits)
{
    if (Bits < 0 || Bits > 31)
        raisePlatform(ErrorNumbers::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    // The unsigned cast keeps the sign bit from being copied down: -1 shifted by 28 gives 15,
    // where a signed shift would give -1.
    return static_cast<int32_t>(static_cast<uint32_t>(Value) >> Bits);
}

int32_t ShiftLeft(int32_t Value, int16_t Bits)
{
    if (Bits < 0 || Bits > 31)
        raisePlatform(ErrorNumbers::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    // The product is at most 2^62 in size, so it fits 64 bits for every permitted Bits.
    const int64_t product = int64_t(Value) * (int64_t(1) << Bits);
    if (product >= INT32_MIN && product <= INT32_MAX)
        return static_cast<int32_t>(product);
    // Only a negative product raises here; a positive one past INT32_MAX wraps below. 3 shifted by
    // 30 is 3221225472 and becomes -1073741824, the same bits as 0xC0000000.
    if (product < 0)
        raisePlatform(ErrorNumbers::Overflow, QStringLiteral("Overflow"));
    // Taking 2^31 away until the value is negative.
    return static_cast<int32_t>(product % (int64_t(1) << 31) - (int64_t(1) << 31));
}

bool IsMPEGFrameHeader(int32_t Header)
{
    if ((ShiftRight(Header, 21) & 0x7FF) != 0x7FF)
        return false;
    const int32_t bitRate = ShiftRight(Header, 12) & 0xF;
    const int32_t version = ShiftRight(Header, 19) & 0x3;
    const int32_t layer = ShiftRight(Header, 17) & 0x3;
    const int32_t sampleRate = ShiftRight(Header, 10) & 0x3;
    const int32_t emphasis = Header & 0x3;
    // Reserved field values fail, and so does bit rate index 0, the free format, although the
    // standard allows it. 0xFFFB9000 passes with bit rate 9, version 3, layer 1, sample rate 0 and
    // emphasis 0.
    return bitRate != 15 && version != 1 && bitRate != 0 && layer != 0 && sampleRate != 3 && emphasis != 2;
}

bool IsZIPStream(QIODevice& file)
{
    return zipProbe([&] {
        if (!file.isOpen() || !file.isReadable())
            raisePlatform(ErrorNumbers::FileAccess, QStringLiteral("Bad file mode"));
        const qint64 position = file.pos();
        if (!file.seek(0))
            raisePlatform(ErrorNumbers::FileAccess, file.errorString());
        char buffer[5] = {0, 0, 0, 0, 0}; // a shorter file leaves the rest 0
        const qint64 got = file.read(buffer, sizeof buffer);
        // The position is put back before the read result is tested, so a caller in the middle of
        // the device keeps its place after a failed read too.
        file.seek(position);
        if (got < 0)
            raisePlatform(ErrorNumbers::FileAccess, file.errorString());
        return IsZIPSignature(buffer);
    });
}

bool IsZIPFile(const QString& Path)
{
    // Tested outside the probe, so a missing file is a plain false and not an error.
    if (!FileExists(Path))
        return false;
    return zipProbe([&] {
        QString why;
        const std::optional<bool> zip = startsWithZIPSignature(Path, why);
        if (!zip)
            raisePlatform(ErrorNumbers::FileAccess, why);
        return *zip;
    });
}

bool IsZIPDescriptor(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return zipProbe([&]() -> bool { raisePlatform(ErrorNumbers::FileAccess, file.errorString()); });
    // IsZIPStream wraps its own failures; a second zipProbe around it would put the source into
    // the description twice.
    return IsZIPStream(file);
}

bool IsZIPSignature(const char (&bytes)[5])
{
    return std::memcmp(bytes, "PK\x03\x04\x14", 5) == 0;
}

} // namespace HelperFunctions
