#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class BinaryFile;

// The ID3v2 probe: where a file's ID3v2 tag ends and its audio starts.
namespace modID3v2 {

// Whether the 10 bytes at the start of a file that begins "ID3" form a usable ID3v2 header: revision
// and major version not 255, every size byte below 128.
bool IsID3v2Header(const QByteArray& header);
// The whole tag's size with its 10-byte header (not its footer), from the header's four size bytes.
int32_t TagSize(const QByteArray& header);
// Probes the start of a file for an ID3v2 tag of version 2, 3 or 4. Found: true, `tagSize` the whole
// tag with its header, `tagStart` 1, and `message` "ID3 Tag V2.x.y found (n Bytes).". Otherwise false,
// `tagSize` 0 and `tagStart` 1; `message` becomes "No ID3 Tag V2.x.x found." when the file has no
// valid header, and stays as passed when the file cannot be read or its version is another.
// `tagSize` + `tagStart` is where the audio starts, counted from 1.
bool FindID3v2Tag(const QString& fileName, QString& message, int32_t& tagSize, int32_t& tagStart);
// The same probe on a file the caller has open, so that a list reading several things of a file opens
// it once; a file that is not open counts as unreadable.
bool FindID3v2Tag(BinaryFile& file, QString& message, int32_t& tagSize, int32_t& tagStart);
// The same without the message, which a list of thousands of files would build and throw away.
bool FindID3v2Tag(BinaryFile& file, int32_t& tagSize, int32_t& tagStart);

} // namespace modID3v2
