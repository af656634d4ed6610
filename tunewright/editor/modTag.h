#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class BinaryFile;
class ListView;
class ucID3v1xTag;

// The tag probes and list helpers the file lists share.
namespace modTag {

// Reads a file's ID3v1 tag into the panel (cleared first) and says what it found: "ID3 Tag V1.0 found.",
// "ID3 Tag V1.1 found." or, for a file without a readable tag, "There's no Tag available.".
QString LoadTag(const QString& fileName, ucID3v1xTag& panel);

// Whether the 10 bytes at the start of a file that begins "ID3" form a usable ID3v2 header: revision
// and major version not 255, every size byte below 128.
bool IsID3v2Header(const QByteArray& header);
// Probes the start of a file for an ID3v2 tag of version 2, 3 or 4. Found: true, `tagSize` the whole
// tag with its header, `tagStart` 1, and `message` "ID3 Tag V2.x.y found (n Bytes).". Otherwise false,
// `tagSize` 0 and `tagStart` 1; `message` becomes "No ID3 Tag V2.x.x found." when the file has no
// valid header, and stays as passed when the file cannot be read or its version is another.
// `tagSize` + `tagStart` is where the audio starts, counted from 1.
bool FindID3v2Tag(const QString& fileName, QString& message, int32_t& tagSize, int32_t& tagStart);
// The same probe on a file the caller has open, so that a list reading several things of a file opens
// it once; a file that is not open counts as unreadable.
bool FindID3v2Tag(BinaryFile& file, QString& message, int32_t& tagSize, int32_t& tagStart);
// Sets a column's width (column from 1): pixels, -1 to fit the contents, -2 to fit contents and header.
// A column outside the list's headers is left alone.
void SetColumnWidth(ListView& list, int column, int width);
// SetColumnWidth for every column.
void AutoSizeColumns(ListView& list, int width);

} // namespace modTag
