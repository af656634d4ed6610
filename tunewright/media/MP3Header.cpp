/*
 * Finds the first MPEG frame header in a file and decodes its four bytes into the values the
 * getters return. Initialize does it in one run: it checks the size, scans for the sync bytes,
 * splits the header through the tables below, then either ends at a Xing mark or goes on to frame
 * size, audio size and length. A step that fails records its reason through fail() and returns
 * false; the header fields are assigned only once all four bytes have been read.
 */
#include "media/MP3Header.h"

#include "core/BinaryFile.h"
#include "media/cMPEGHeader.h"

#include <QFileInfo>
#include <limits>

namespace {

// Kbit/s by [MPEG 1][layer code][bit-rate index].
constexpr int32_t kBitRates[2][4][16] = {
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};
// Hz by [MPEG 1][sample-rate index]; index 3 is the reserved one and gives 0.
constexpr int32_t kSampleRates[2][4] = {{22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};
const char* const kModes[4] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono"};
const char* const kEmphasis[4] = {"None", "50/15ms", "Unknown", "CCITT j.17"};

constexpr int64_t kMinimumSize = 157;
constexpr int64_t kChunk = 64 * 1024;
constexpr int kTagLength = 128;

// The cast matters where char is signed: a byte of 255 would otherwise compare as -1 and the sync
// search would never match.
uint8_t at(const QByteArray& bytes, int64_t index)
{
    return static_cast<uint8_t>(bytes.at(index));
}

} // namespace

// Only records the error; the caller still has to return false itself.
void MP3Header::fail(const QString& source, const QString& description)
{
    m_lastError.Clear();
    m_lastError.Source = source;
    m_lastError.Description = description;
    m_lastError.Mode = 1;
}

bool MP3Header::Initialize(const QString& fileName)
{
    BinaryFile file;
    if (!file.open(fileName)) {
        if (file.notFound())
            fail(QStringLiteral("Mp3Header::Initialize()"), QStringLiteral("File '%1' does not exist").arg(fileName));
        else
            fail(QStringLiteral("MPEG header"), QStringLiteral("Failed to read MPEG header"));
        return false;
    }
    const int64_t size = file.size();
    // Sizes are kept in 32 bits, so a file above 2147483647 bytes is refused before the cast
    // below.
    if (size > std::numeric_limits<int32_t>::max()) {
        fail(QStringLiteral("MPEG header"), QStringLiteral("Failed to read MPEG header"));
        return false;
    }
    // Set ahead of the minimum check, so FileSize also holds for a file refused as too small.
    m_fileSize = static_cast<int32_t>(size);
    if (size < kMinimumSize) {
        fail(QStringLiteral("MPEG header"),
             QStringLiteral("The file '%1' of the size %2 bytes is not an MPEG file.").arg(fileName).arg(size));
        return false;
    }

    // Byte by byte from the start: 255, then a byte of 224 or more. Chunks overlap by one byte so a
    // pair split between two is found.
    int64_t found = -1;
    QByteArray chunk;
    for (int64_t offset = 0; found < 0 && offset + 1 < size; offset += kChunk) {
        if (!file.read(offset, kChunk + 1, chunk)) {
            fail(QStringLiteral("MPEG header"), QStringLiteral("Failed to read MPEG header"));
            return false;
        }
        for (int64_t i = 0; i + 1 < chunk.size(); ++i) {
            if (at(chunk, i) == 255 && at(chunk, i + 1) >= 224) {
                found = offset + i;
                break;
            }
        }
    }
    if (found < 0) {
        fail(QStringLiteral("MPEG header"), QStringLiteral("No MPEG frame could be found within the file."));
        return false;
    }
    QByteArray bytes;
    // A pair within the last three bytes of the file leaves fewer than four bytes to decode.
    if (!file.read(found, 4, bytes) || bytes.size() < 4) {
        fail(QStringLiteral("MPEG header"), QStringLiteral("Failed to read MPEG header"));
        return false;
    }

    // Bytes FF FB 90 64, for example, give MPEG-1, layer code 1 (layer 3), bit-rate index 9 (128
    // kbit/s), sample index 0 (44100 Hz) and channel mode 1 (Joint Stereo).
    const bool mpeg1 = (at(bytes, 1) & 0x08) != 0;
    const int layerCode = (at(bytes, 1) >> 1) & 3;
    const int bitRateIndex = at(bytes, 2) >> 4;
    const int sampleIndex = (at(bytes, 2) >> 2) & 3;
    const int channelMode = at(bytes, 3) >> 6;
    m_id = mpeg1 ? QStringLiteral("MPEG-1") : QStringLiteral("MPEG-2");
    // Layer codes count backwards: 3 is layer 1 and 1 is layer 3.
    m_layer = layerCode == 0 ? 0 : 4 - layerCode;
    m_protection = (at(bytes, 1) & 1) != 0;
    m_bitRate = kBitRates[mpeg1 ? 1 : 0][layerCode][bitRateIndex];
    m_sampleRate = kSampleRates[mpeg1 ? 1 : 0][sampleIndex];
    m_padding = (at(bytes, 2) & 0x02) != 0;
    m_private = (at(bytes, 2) & 0x01) != 0;
    m_mode = QString::fromLatin1(kModes[channelMode]);
    m_copyright = (at(bytes, 3) & 0x08) != 0;
    m_original = (at(bytes, 3) & 0x04) != 0;
    m_emphasis = QString::fromLatin1(kEmphasis[at(bytes, 3) & 3]);

    // The Xing header sits behind the side information, as cMPEGHeader looks for it.
    const bool single = channelMode == 3;
    // The offset is the 4 header bytes plus the side information: 32 or 17 bytes for MPEG 1, 17 or
    // 9 for MPEG 2, the smaller one for mono.
    const int64_t xing = found + (mpeg1 ? (single ? 21 : 36) : (single ? 13 : 21));
    QByteArray mark;
    if (xing + 4 <= size && file.read(xing, 4, mark) && mark == "Xing") {
        m_vbr = true;
        return true;
    }

    m_frameSize = cMPEGHeader::FrameLength(m_bitRate, m_sampleRate, m_padding ? 1 : 0, mpeg1 ? 3 : 2, layerCode);
    QByteArray tail;
    // The minimum size of 157 keeps this offset from going negative.
    const bool tagged = file.read(size - kTagLength, 3, tail) && tail == "TAG";
    m_audioStreamSize = static_cast<int32_t>(size - found - (tagged ? kTagLength : 0));
    // 4,000,000 bytes at 128 kbit/s give 32,000,000 / 128,000 = 250 seconds, the fraction dropped.
    // The product needs 64 bits, and a bit rate of 0 gives length 0 instead of a division by zero.
    m_length = m_bitRate > 0 ? static_cast<int32_t>(int64_t(m_audioStreamSize) * 8 / (int64_t(m_bitRate) * 1000)) : 0;
    return true;
}
