/*
 * Finds the first MPEG audio frame of a file and derives its properties, playing time and frame
 * size. ReadHeader loads a block at the start position, passes over further tags, lets FindHeader
 * choose a frame and has Decode split its header. A Xing or VBRI block may then replace the audio
 * size and supply a frame count, which is why Calculate runs last. Positions count from 1, file
 * and block offsets from 0. Errors raised on the way are kept in m_lastError and answered with
 * false.
 */
#include "media/cMPEGHeader.h"

#include "core/AppError.h"
#include "core/BinaryFile.h"
#include "core/HelperFunctions.h"
#include "media/MPEGBitRates.h"
#include "media/modID3v2.h"

#include <QBuffer>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

namespace {

// Hz by [version code][sampling-rate index].
constexpr int32_t kFrequencies[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

// Indexed by the raw two-bit fields of the frame header, whose codes are not the numbers
// themselves: layer code 3 is Layer 1 and code 1 is Layer 3.
const char* const kVersions[4] = {"MPEG 2.5", "Reserved", "MPEG 2.0", "MPEG 1.0"};
const char* const kLayers[4] = {"Reserved", "3", "2", "1"};
const char* const kModes[4] = {"Stereo", "Joint Stereo", "Dual Channel", "Single Channel"};

constexpr int kSearchPositions = 15001;
constexpr int kID3v2HeaderSize = 10;
constexpr int kLayerI = 3;
constexpr int kLayerII = 2;
constexpr int kVersion1 = 3;
constexpr int kSingleChannel = 3;

[[noreturn]] void raisePlatform(int32_t number, const QString& description)
{
    raiseError(number, QCoreApplication::applicationName(), description);
}

[[noreturn]] void raiseOverflow()
{
    raisePlatform(ErrorNumbers::Overflow, QStringLiteral("Overflow"));
}

// A whole number that must fit the target type; out of range is the overflow failure, never a wrap.
template <typename T> T checked(double value)
{
    // The range is tested before the cast, because casting a double that doesn't fit is undefined.
    // NaN passes both comparisons, so it needs the isfinite test.
    if (!std::isfinite(value) || value < double(std::numeric_limits<T>::min()) ||
        value > double(std::numeric_limits<T>::max()))
        raiseOverflow();
    return static_cast<T>(value);
}

// A view, not a copy: the byte array must outlive it and stay unchanged while it is used.
std::span<const uint8_t> bytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())};
}

int field(int32_t header, int shift, int mask)
{
    // The mask removes everything above the wanted bits, so the header's set top bit, which makes
    // it a negative number, does no harm.
    return HelperFunctions::ShiftRight(header, static_cast<int16_t>(shift)) & mask;
}

} // namespace

cMPEGHeader::cMPEGHeader() = default;

QString cMPEGHeader::Version() const
{
    return QString::fromLatin1(kVersions[m_version]);
}

QString cMPEGHeader::Layer() const
{
    return QString::fromLatin1(kLayers[m_layer]);
}

QString cMPEGHeader::Mode() const
{
    return QString::fromLatin1(kModes[m_mode]);
}

int32_t cMPEGHeader::Frequency() const
{
    return kFrequencies[m_version][m_frequencyIndex];
}

int32_t cMPEGHeader::NumFrames() const
{
    // A count from the Xing or VBRI block goes first. Otherwise the number is an estimate that
    // takes all frames to be as long as the first.
    if (m_xingFrames > 0)
        return m_xingFrames;
    return m_frameSize > 0 ? m_audioSize / m_frameSize : 0;
}

bool cMPEGHeader::ReadHeader(const QString& path, int32_t start)
{
    BinaryFile file;
    // A missing file is an answer, not a failure.
    if (!file.open(path) && file.notFound())
        return false;
    // A file that exists but can't be opened gets here too; the overload records the error and
    // returns false.
    return ReadHeader(file, start);
}

bool cMPEGHeader::ReadHeader(BinaryFile& file, int32_t start)
{
    try {
        if (!file.isOpen())
            raisePlatform(ErrorNumbers::FileAccess, file.errorText());
        // Positions and sizes are kept in 32 bits, so a file above 2147483647 bytes is refused
        // before anything is narrowed.
        if (file.size() > std::numeric_limits<int32_t>::max())
            raiseOverflow();
        const int64_t length = file.size();
        m_fileSize = static_cast<int32_t>(length);
        if (start < 1)
            raisePlatform(63, QStringLiteral("Bad record number"));

        // The probe's five bytes, like the search block behind a small ID3v2 tag, come from the open file's
        // head buffer: a listed file costs one read for both.
        QByteArray head;
        if (!file.read(0, 5, head))
            raisePlatform(ErrorNumbers::FileAccess, file.errorText());
        QBuffer device(&head);
        device.open(QIODevice::ReadOnly);
        if (HelperFunctions::IsZIPStream(device))
            raiseError(ErrorNumbers::CustomBase, QStringLiteral("Read MPEG Header"),
                       QStringLiteral("This is a ZIP-Archive"));

        // One block holds every candidate position and the four bytes at each.
        QByteArray block;
        int64_t blockStart = int64_t(start) - 1;
        const auto readBlock = [&] {
            // The 3 extra bytes complete the last candidate: offset 15000 needs bytes 15000 to
            // 15003, which makes 15004 in all. With a start behind the end of the file the size is
            // not positive, the block stays empty and FindHeader finds nothing.
            const int64_t blockSize = std::min<int64_t>(kSearchPositions + 3, length - blockStart);
            block.clear();
            if (blockSize > 0 && !file.read(blockStart, blockSize, block))
                raisePlatform(ErrorNumbers::FileAccess, file.errorText());
        };
        readBlock();
        // A further ID3v2 tag right behind the one the caller skipped (some taggers wrote a second) is
        // not audio either. The caller's tag size leaves out a v2.4 footer ("3DI"), so one may come first.
        const auto isFooter = [&block] {
            return block.startsWith("3DI") && static_cast<uint8_t>(block.at(3)) == 4 &&
                   modID3v2::IsID3v2Header(block.left(kID3v2HeaderSize));
        };
        const auto isTag = [&block] {
            return block.startsWith("ID3") && modID3v2::IsID3v2Header(block.left(kID3v2HeaderSize));
        };
        // The ten bytes must be present before isFooter and isTag look at byte 3. The block is
        // loaded again after each tag, so the test always sees the bytes at the new start.
        while (start > 1 && block.size() >= kID3v2HeaderSize) {
            const bool footer = isFooter();
            if (!footer && !isTag())
                break;
            // A footer is just these ten bytes; only a tag has a size to be read.
            int64_t tagSize = kID3v2HeaderSize;
            if (!footer) {
                tagSize = modID3v2::TagSize(block.left(kID3v2HeaderSize));
                if (static_cast<uint8_t>(block.at(3)) == 4 && (static_cast<uint8_t>(block.at(5)) & 0x10))
                    tagSize += kID3v2HeaderSize; // the footer
            }
            // Added in 64 bits, so that a huge tag size ends the search instead of wrapping start.
            if (int64_t(start) + tagSize > std::numeric_limits<int32_t>::max())
                return false;
            start = static_cast<int32_t>(start + tagSize);
            blockStart = int64_t(start) - 1;
            readBlock();
        }
        int32_t header = 0;
        const int32_t found = FindHeader(file, block, blockStart, start, length, header);
        // Positions begin at 1, which leaves 0 free to say that no frame was found.
        if (found == 0)
            return false;

        m_position = found;
        Decode(header);
        m_audioSize = checked<int32_t>(double(length - found - 1));

        const bool mpeg1 = m_version == kVersion1;
        const bool single = m_mode == kSingleChannel;
        bool xingFound = false;
        // The block follows the 4 header bytes and the Layer III side information: 32 bytes, or 17
        // for a single channel, in MPEG 1, and 17 or 9 in the other versions. In a stereo MPEG 1
        // frame at position 1 it begins at position 37, which is offset 36 in the file.
        const int64_t xing = found + (mpeg1 ? (single ? 21 : 36) : (single ? 13 : 21));
        if (xing + 12 < length) {
            // The Xing header lies in the block unless the frame was found at its very end.
            const int64_t inBlock = xing - 1 - blockStart;
            QByteArray xingBytes;
            if (inBlock + 16 <= block.size())
                xingBytes = block.mid(inBlock, 16);
            else if (!file.read(xing - 1, 16, xingBytes))
                raisePlatform(ErrorNumbers::FileAccess, file.errorText());
            xingBytes.resize(16, '\0'); // a short read at the end gives zero bytes
            const std::span<const uint8_t> x = bytesOf(xingBytes);
            if (HelperFunctions::BytesToString(x, 0, 4) == QLatin1String("Xing")) {
                const int32_t flags = HelperFunctions::BytesToLong(x, 4, 4);
                if (flags & 1) {
                    m_xingFrames = HelperFunctions::BytesToLong(x, 8, 4);
                    // The byte count is taken only together with a frame count, because it stands
                    // at byte 12 only when the frame count fills bytes 8 to 11 before it.
                    if (flags & 2)
                        m_audioSize = HelperFunctions::BytesToLong(x, 12, 4);
                }
                // Set even when the block brings no frame count; Calculate has no average to work
                // with then and gives the bit rate as -1.
                m_vbr = true;
                xingFound = true;
            }
        }
        // Other encoders put a VBRI header 32 bytes behind the frame header instead: version, delay and
        // quality, then the byte and the frame count.
        const int64_t vbri = found + 36;
        if (!xingFound && vbri + 17 < length) {
            const int64_t inBlock = vbri - 1 - blockStart;
            QByteArray vbriBytes;
            if (inBlock + 18 <= block.size())
                vbriBytes = block.mid(inBlock, 18);
            else if (!file.read(vbri - 1, 18, vbriBytes))
                raisePlatform(ErrorNumbers::FileAccess, file.errorText());
            vbriBytes.resize(18, '\0');
            const std::span<const uint8_t> v = bytesOf(vbriBytes);
            if (HelperFunctions::BytesToString(v, 0, 4) == QLatin1String("VBRI")) {
                // Three two-byte fields follow the four letters, so the byte count begins at 4 + 6
                // = 10 and the frame count at 14.
                m_audioSize = HelperFunctions::BytesToLong(v, 10, 4);
                m_xingFrames = HelperFunctions::BytesToLong(v, 14, 4);
                m_vbr = true;
            }
        }
        Calculate();
        return true;
    } catch (...) {
        // An overflow in Calculate also ends here, after Decode has run, so members may have
        // changed although the result is false.
        m_lastError.CopyError(std::current_exception());
        return false;
    }
}

int32_t cMPEGHeader::FindHeader(BinaryFile& file, const QByteArray& block, int64_t blockStart, int32_t start,
                                int64_t length, int32_t& header)
{
    const std::span<const uint8_t> bytes = bytesOf(block);
    int32_t first = 0;
    int32_t firstHeader = 0;
    // Both limits keep the four bytes at i inside the block. With start 1 and length 100 the last
    // i is 94, which reads bytes 94 to 97 of 100.
    for (int i = 0; i < kSearchPositions && int64_t(start) + i + 4 < length; ++i) {
        const int32_t candidate = HelperFunctions::BytesToLong(bytes, i, 4);
        if (!HelperFunctions::IsMPEGFrameHeader(candidate))
            continue;
        // Junk before the audio (a broken tag, padding) may pass the header test; a real frame is
        // followed by another. Without any confirmed one the first that passed stands.
        if (IsConfirmed(file, block, blockStart, start + i, candidate, length)) {
            header = candidate;
            return start + i;
        }
        if (first == 0) {
            first = start + i;
            firstHeader = candidate;
        }
    }
    // When no candidate passed the header test, both the header and the returned position are 0.
    header = firstHeader;
    return first;
}

bool cMPEGHeader::IsConfirmed(BinaryFile& file, const QByteArray& block, int64_t blockStart, int32_t position,
                              int32_t header, int64_t length)
{
    const int version = field(header, 19, 3);
    const int layer = field(header, 17, 3);
    const int frequencyIndex = field(header, 10, 3);
    const int32_t bitRate = kMPEGBitRates[version == kVersion1 ? 1 : 0][layer][field(header, 12, 15)];
    const int16_t frameLength =
        FrameLength(bitRate, kFrequencies[version][frequencyIndex], field(header, 9, 1), version, layer);
    // Without a known frame length there is no place to look for the next frame. The candidate
    // stays unconfirmed, but FindHeader may still fall back on it.
    if (frameLength <= 0)
        return false;
    const int64_t next = int64_t(position) + frameLength; // counted from 1
    // A frame of 417 bytes at position 1 of a 417-byte file gives next = 418, one past the end.
    if (next == length + 1)
        return true; // the last frame of the file
    // Fewer than four bytes are left, too few for another header.
    if (next + 3 > length)
        return false;
    QByteArray bytes;
    const int64_t inBlock = next - 1 - blockStart;
    // The next frame may begin behind the block, above all for late candidates; only then is the
    // file read again.
    if (inBlock + 4 <= block.size())
        bytes = block.mid(inBlock, 4);
    else if (!file.read(next - 1, 4, bytes) || bytes.size() < 4)
        return false;
    // The ID3v1 block right behind the last frame.
    if (bytes.startsWith("TAG") && next + 127 == length)
        return true;
    const int32_t following = HelperFunctions::BytesToLong(bytesOf(bytes), 0, 4);
    // Version, layer and sampling rate must agree. Bit rate and padding are left out because they
    // may differ from one frame to the next.
    return HelperFunctions::IsMPEGFrameHeader(following) && field(following, 19, 3) == version &&
           field(following, 17, 3) == layer && field(following, 10, 3) == frequencyIndex;
}

void cMPEGHeader::Decode(int32_t header)
{
    // For the header 0xFFFB9064 this gives version 3, layer 1, bit rate index 9, sampling-rate
    // index 0, padding 0 and mode 1, which is MPEG 1.0, Layer 3, 44100 Hz, Joint Stereo.
    m_version = field(header, 19, 3);
    m_layer = field(header, 17, 3);
    m_protection = field(header, 16, 1);
    m_bitRateIndex = field(header, 12, 15);
    m_frequencyIndex = field(header, 10, 3);
    m_padding = field(header, 9, 1);
    m_private = field(header, 8, 1);
    m_mode = field(header, 6, 3);
    m_copyright = field(header, 3, 1);
    m_original = field(header, 2, 1);
    m_emphasis = header & 3;
    m_emphasisText = EmphasisText(m_emphasis);
}

int32_t cMPEGHeader::SamplesFactor() const
{
    // Samples per frame, divided by 8 and multiplied by 1000 for kilobits: 384 samples give 48000,
    // 1152 give 144000 and 576 give 72000. FrameLength uses the same factors, so a change must be
    // made in both.
    if (m_layer == kLayerI)
        return 4 * 12000;
    if (m_layer == kLayerII || m_version == kVersion1)
        return 144000;
    return 72000;
}

void cMPEGHeader::Calculate()
{
    const double frequency = Frequency();
    const double averageFrame = m_xingFrames > 0 ? double(m_audioSize) / m_xingFrames : 0.0;
    // The frame length formula solved for the bit rate: an average frame of 480 bytes at 44100 Hz
    // with factor 144000 gives 147 kbit/s.
    if (m_vbr && m_xingFrames > 0)
        m_bitRate = frequency * averageFrame / SamplesFactor();
    else if (m_vbr)
        m_bitRate = -1;
    else
        m_bitRate = kMPEGBitRates[m_version == kVersion1 ? 1 : 0][m_layer][m_bitRateIndex];

    // Bits divided by kilobits per second are milliseconds: 3200000 bytes at 128 give 200000, so
    // 200 seconds. A rate of 0 or -1 must not reach the division and makes the duration -1.
    if (m_bitRate > 0) {
        // Milliseconds rounded half to even, then whole seconds.
        const int32_t milliseconds = checked<int32_t>(std::nearbyint(double(m_audioSize) * 8 / m_bitRate));
        m_duration = milliseconds / 1000;
    } else {
        m_duration = -1;
    }
    m_bitRateWhole = checked<int32_t>(std::floor(m_bitRate));

    // With a frame count the size is the rounded average over the file, otherwise the length of
    // the found frame. A bit rate of -1 gives 0 here, and NumFrames then answers 0 instead of
    // dividing by it.
    if (m_xingFrames > 0)
        m_frameSize = checked<int16_t>(std::nearbyint(averageFrame));
    else
        m_frameSize = FrameLength(m_bitRateWhole, Frequency(), m_padding, m_version, m_layer);
}

QString cMPEGHeader::EmphasisText(int value)
{
    static const char* const texts[4] = {"None", "50/15ms", "Unknown", "CCITT j.17"};
    // The mask keeps the index inside the four texts for whatever value is passed.
    return QString::fromLatin1(texts[value & 3]);
}

int16_t cMPEGHeader::FrameLength(int32_t bitRate, int32_t frequency, int padding, int version, int layer)
{
    // An unknown bit rate has no frame length; the formula would give a negative one.
    if (bitRate <= 0 || frequency <= 0)
        return 0;
    if (layer == kLayerI)
        return checked<int16_t>(4.0 * (std::trunc(12000.0 * bitRate / frequency) + padding));
    const double factor = (layer == kLayerII || version == kVersion1) ? 144000.0 : 72000.0;
    // Here padding is a single byte: 128 kbit/s at 44100 Hz with factor 144000 gives 417.96, cut
    // to 417, or 418 with padding.
    return checked<int16_t>(std::trunc(factor * bitRate / frequency) + padding);
}
