// modTag.FindID3v2Tag on arbitrary file contents.
#include "FuzzFile.h"

#include "editor/modTag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile::write(data, size);
    QString message;
    int32_t tagSize = -1;
    int32_t tagStart = -1;
    const bool found = modTag::FindID3v2Tag(QString::fromStdString(FuzzFile::path()), message, tagSize, tagStart);
    // A found tag always lies past its own header: the audio cannot start before byte 11.
    if (found && (tagStart != 1 || tagSize < 10))
        __builtin_trap();
    return 0;
}
