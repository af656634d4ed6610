// modID3v2::FindID3v2Tag on arbitrary file contents, then the MPEG header read behind the tag it found on
// the same open file, as the file list does.
#include "FuzzFile.h"

#include "core/BinaryFile.h"
#include "media/cMPEGHeader.h"
#include "media/modID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile::write(data, size);
    BinaryFile file;
    if (!file.open(QString::fromStdString(FuzzFile::path())))
        __builtin_trap();
    QString message;
    int32_t tagSize = -1;
    int32_t tagStart = -1;
    const bool found = modID3v2::FindID3v2Tag(file, message, tagSize, tagStart);
    // A found tag always lies past its own header: the audio cannot start before byte 11.
    if (found && (tagStart != 1 || tagSize < 10))
        __builtin_trap();
    cMPEGHeader header;
    if (header.ReadHeader(file, tagSize + tagStart)) {
        volatile int32_t sink = header.Duration() + header.BitRate() + header.NumFrames();
        (void)sink;
    }
    return 0;
}
