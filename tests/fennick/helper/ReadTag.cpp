// Reads the ID3v1 tag of one file in a process of its own: a program's next start, after one was killed.
#include "fennick/FileHandler.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    fennick::FileHandler handler;
    handler.setFileName(argv[1]);
    handler.ReadTag();
    return 0;
}
