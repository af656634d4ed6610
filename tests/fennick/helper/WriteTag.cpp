// Writes an ID3v1.1 tag to one file, or to several in a row as a batch run does, in a process of its own, so
// that a test can kill a write part-way.
#include "fennick/FileHandler.h"
#include "fennick/Tag.h"
#include "fennick/TagError.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s FILE TITLE ARTIST TRACK [FILE...]\n", argv[0]);
        return 2;
    }
    auto tag = std::make_shared<fennick::Tag>();
    tag->setTitle(argv[2]);
    tag->setArtist(argv[3]);
    tag->setTrack(static_cast<std::int16_t>(std::atoi(argv[4])));
    tag->setTagType(fennick::ID3V11);
    fennick::FileHandler handler;
    handler.setID3v1xTag(tag);
    for (int file = 1; file < argc; file = file == 1 ? 5 : file + 1) {
        handler.setFileName(argv[file]);
        if (!handler.WriteTag()) {
            std::fprintf(stderr, "%s\n", handler.LastError()->Stream().c_str());
            return 1;
        }
    }
    return 0;
}
