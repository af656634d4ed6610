// FileHandler.ReadTag and HasTag on arbitrary file contents.
#include "FuzzFile.h"

#include "fennick/Error.h"
#include "fennick/FileHandler.h"
#include "fennick/Tag.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFile::write(data, size);
    fennick::FileHandler handler;
    handler.setFileName(FuzzFile::path());
    handler.setID3v1xTag(std::make_shared<fennick::Tag>());
    const auto kind = handler.ReadTag();
    const auto tag = handler.ID3v1xTag();
    // Every field, so a bad length or index shows up under the sanitizers.
    volatile size_t sink = tag->Title().size() + tag->Artist().size() + tag->Album().size() + tag->Year().size() +
                           tag->Comment().size() + static_cast<size_t>(tag->Track()) + tag->Genre() +
                           static_cast<size_t>(tag->TagType()) + static_cast<size_t>(kind);
    (void)sink;
    bool hasTag = false;
    try {
        hasTag = handler.HasTag();
    } catch (const fennick::Error&) {
        hasTag = false; // an unreadable file has no tag to find
    }
    // The file list takes a tag that was read as the answer to the probe: the two must agree.
    if (kind != fennick::ID3Unknown && !hasTag)
        __builtin_trap();
    return 0;
}
