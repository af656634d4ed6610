// The file-list drag text reader on arbitrary text.
#include "media/FileListDragText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto paths = FileListDragText::Split(text)) {
        volatile qsizetype sink = paths->size();
        (void)sink;
    }
    return 0;
}
