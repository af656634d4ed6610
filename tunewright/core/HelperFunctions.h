#pragma once

#include <QString>
#include <cstdint>
#include <span>

class QIODevice;

// File, byte and bit probes under the MPEG frame-header reader and the ZIP test. Byte arrays are
// indexed from 0.
namespace HelperFunctions {

// An entry of that name exists (a folder counts); any failure gives False.
bool FileExists(const QString& FileName);
// Count (1 to 4) bytes from Start, most significant first; 4 bytes give the 32-bit two's-complement
// value. 0 when the bytes end before Start + Count - 1; a negative Start raises 9.
int32_t BytesToLong(std::span<const uint8_t> Bytes, int32_t Start, int32_t Count);
// One Latin-1 character per byte from Start; Length 0 or less runs to the end. Any position outside
// the bytes gives "".
QString BytesToString(std::span<const uint8_t> Bytes, int32_t Start, int32_t Length);
// Logical shift: zeros enter at the top, also for a negative value. Bits 0 to 31.
int32_t ShiftRight(int32_t Value, int16_t Bits);
// Value times 2 to the power Bits; a product from 2^31 to 2^32 - 1 gives its two's-complement value.
int32_t ShiftLeft(int32_t Value, int16_t Bits);
// The 32-bit value passes the validity test of an MPEG audio frame header.
bool IsMPEGFrameHeader(int32_t Header);
// The first five bytes of the open device are the ZIP signature "PK" 3 4 20, whatever its position.
bool IsZIPStream(QIODevice& file);
// False for a missing path, else IsZIPStream on the file.
bool IsZIPFile(const QString& Path);
// IsZIPStream on a file the caller holds open for reading (the descriptor stays open): a check made where the
// file is then written or read needs no second open, which another file could meet under the same name.
bool IsZIPDescriptor(int fd);
// The five bytes are the ZIP signature: "PK" 3 4 and the low byte of version 2.0 needed to extract.
bool IsZIPSignature(const char (&bytes)[5]);

} // namespace HelperFunctions
