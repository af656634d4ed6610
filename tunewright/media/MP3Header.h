#pragma once

#include "core/cError.h"

#include <QString>
#include <cstdint>

// The older MPEG frame-header reader: the first byte 255 followed by a byte of 224 or more, searched
// from the file's first byte with no further test. It knows MPEG 1 and MPEG 2 only, stops at a Xing
// header, and leaves the ID3v1 block out of the audio size. Nothing in the program creates one;
// cMPEGHeader reads the lists.
class MP3Header {
public:
    // "MPEG-1" or "MPEG-2".
    QString ID() const { return m_id; }
    // 1, 2 or 3; 0 for the reserved code.
    int Layer() const { return m_layer; }
    // Kbit/s from the bit-rate table.
    int32_t BitRate() const { return m_bitRate; }
    // Hz; 0 for the reserved index.
    int32_t SampleRate() const { return m_sampleRate; }
    bool PaddingBit() const { return m_padding; }
    bool PrivateBit() const { return m_private; }
    bool CopyBit() const { return m_copyright; }
    bool HomeBit() const { return m_original; }
    // "None", "50/15ms", "Unknown" or "CCITT j.17".
    QString Emphasis() const { return m_emphasis; }
    // Bytes per frame.
    int16_t FrameSize() const { return m_frameSize; }
    // "Stereo", "Joint Stereo", "Dual Channel" or "Mono".
    QString Mode() const { return m_mode; }

    // Reads the first header of the file; false with LastError (Mode 1) when the file is missing, not
    // longer than 156 bytes, holds no frame or cannot be read.
    bool Initialize(const QString& fileName);
    const cError& LastError() const { return m_lastError; }

    // A CRC follows the header (protection bit 0).
    bool CRC() const { return !m_protection; }
    bool ProtectionBit() const { return m_protection; }
    // From the header to the end of the file, less an ID3v1 block.
    int32_t AudioStreamSize() const { return m_audioStreamSize; }
    // Whole seconds.
    int32_t Length() const { return m_length; }
    int32_t FileSize() const { return m_fileSize; }
    // A Xing header follows the frame header; nothing behind the header fields is computed then.
    bool VBR() const { return m_vbr; }

private:
    void fail(const QString& source, const QString& description);

    QString m_id;
    int m_layer = 0;
    int32_t m_bitRate = 0;
    int32_t m_sampleRate = 0;
    bool m_padding = false;
    bool m_private = false;
    bool m_copyright = false;
    bool m_original = false;
    QString m_emphasis;
    int16_t m_frameSize = 0;
    QString m_mode;
    bool m_protection = false;
    int32_t m_audioStreamSize = 0;
    int32_t m_length = 0;
    int32_t m_fileSize = 0;
    bool m_vbr = false;
    cError m_lastError;
};
