#pragma once

#include "core/cError.h"

#include <QString>
#include <cstdint>

// The first MPEG audio frame header of a file, decoded, with the Xing header behind it, the bit rate,
// the playing time, the frame size and the number of frames. One object reads one file.
class BinaryFile;

class cMPEGHeader {
public:
    cMPEGHeader();

    // "MPEG 1.0", "MPEG 2.0", "MPEG 2.5" ("Reserved" never passes the header test).
    QString Version() const;
    // "1", "2" or "3".
    QString Layer() const;
    // "Stereo", "Joint Stereo", "Dual Channel" or "Single Channel".
    QString Mode() const;
    // Kbit/s rounded down; -1 when unknown (a Xing header without a frame count).
    int32_t BitRate() const { return m_bitRateWhole; }
    // Sampling rate in Hz.
    int32_t Frequency() const;
    // Whole seconds; -1 when unknown.
    int32_t Duration() const { return m_duration; }
    // A CRC follows the header (protection bit 0).
    bool CRC() const { return m_protection == 0; }
    bool Copyright() const { return m_copyright != 0; }
    bool Original() const { return m_original != 0; }
    // A Xing header was found.
    bool VBR() const { return m_vbr; }
    // File length less the header's position less 1, or the Xing byte count.
    int32_t AudioSize() const { return m_audioSize; }
    // Bytes per frame; 0 when the bit rate is unknown.
    int16_t FrameSize() const { return m_frameSize; }
    // "None", "50/15ms", "Unknown" or "CCITT j.17".
    QString Emphasis() const { return m_emphasisText; }
    int32_t FileSize() const { return m_fileSize; }
    bool PaddingBit() const { return m_padding != 0; }
    bool PrivateBit() const { return m_private != 0; }
    // The protection bit itself: true without CRC.
    bool ProtectionBit() const { return m_protection != 0; }
    // The Xing frame count when above 0, else AudioSize / FrameSize (0 without a frame size).
    int32_t NumFrames() const;
    // The last failure of ReadHeader; a missing file or a file without header leaves it as it was.
    const cError& LastError() const { return m_lastError; }

    // Finds the first valid header at most 15000 bytes behind `start` (counted from 1) and reads it.
    // True when a header was found and everything computed; never throws. A reading does not reset
    // the VBR flag, the frame count or LastError of an earlier one.
    bool ReadHeader(const QString& path, int32_t start);
    // The same on a file the caller has open; a file that failed to open is a failure.
    bool ReadHeader(BinaryFile& file, int32_t start);

    // Frame length from the bit rate (kbit/s), sampling rate, padding bit, version and layer codes; 0 for
    // an unknown bit rate. Shared with MP3Header.
    static int16_t FrameLength(int32_t bitRate, int32_t frequency, int padding, int version, int layer);

private:
    // The first header at most 15000 bytes behind `start` (1-based index `start` into `block`, which
    // starts at file position `blockStart` + 1) that the next frame confirms; else the first that passes
    // the header test. 0 when none passes.
    static int32_t FindHeader(BinaryFile& file, const QByteArray& block, int64_t blockStart, int32_t start,
                              int64_t length, int32_t& header);
    // Whether the header at `position` is followed, one frame length on, by a header of the same
    // version, layer and sampling rate, or its frame reaches the end of the audio.
    static bool IsConfirmed(BinaryFile& file, const QByteArray& block, int64_t blockStart, int32_t position,
                            int32_t header, int64_t length);
    void Decode(int32_t header);
    void Calculate();
    static QString EmphasisText(int value);
    // The D of the standard: samples per frame times 125.
    int32_t SamplesFactor() const;

    int m_version = 0;
    int m_layer = 0;
    int m_protection = 0;
    int m_bitRateIndex = 0;
    int m_frequencyIndex = 0;
    int m_padding = 0;
    int m_private = 0;
    int m_mode = 0;
    int m_copyright = 0;
    int m_original = 0;
    int m_emphasis = 0;

    int32_t m_position = 0;
    int32_t m_fileSize = 0;
    int32_t m_audioSize = 0;
    int32_t m_xingFrames = 0;
    bool m_vbr = false;
    double m_bitRate = 0;
    int32_t m_bitRateWhole = 0;
    int32_t m_duration = 0;
    int16_t m_frameSize = 0;
    QString m_emphasisText;
    cError m_lastError;
};
