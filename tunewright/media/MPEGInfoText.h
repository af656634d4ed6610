#pragma once

#include <QString>

class cMPEGHeader;

// The twelve lines of MPEG data the tag editor shows for a file, joined by CR LF.
namespace MPEGInfoText {

// The data of a header that was found.
QString of(const cMPEGHeader& header);
// "No header information available." and the reader's error on a second line.
QString notFound(const cMPEGHeader& header);

} // namespace MPEGInfoText
