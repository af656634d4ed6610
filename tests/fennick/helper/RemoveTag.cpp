// Removes the ID3v1 tag of one file in a process of its own, so that a test can kill a removal part-way.
#include "fennick/FileHandler.h"
#include "fennick/TagError.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    fennick::FileHandler handler;
    handler.setFileName(argv[1]);
    if (handler.RemoveTag())
        return 0;
    std::fprintf(stderr, "%s\n", handler.LastError()->Stream().c_str());
    return 1;
}
