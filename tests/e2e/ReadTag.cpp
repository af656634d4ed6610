// Prints a file's ID3v1 tag as the tag library reads it, one "field=value" line each, for the end-to-end run.
#include <cstdio>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    fennick::FileHandler handler;
    handler.setFileName(argv[1]);
    const fennick::EID3TagConstants type = handler.ReadTag();
    const auto tag = handler.ID3v1xTag();
    std::printf("type=%d\ntitle=%s\nartist=%s\nalbum=%s\nyear=%s\ncomment=%s\ntrack=%d\ngenre=%d\n",
                static_cast<int>(type), tag->Title().c_str(), tag->Artist().c_str(), tag->Album().c_str(),
                tag->Year().c_str(), tag->Comment().c_str(), tag->Track(), tag->Genre());
    return 0;
}
