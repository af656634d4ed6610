// Writes a small folder of MP3 files for the end-to-end run: tagged and untagged, ID3v1.0 and 1.1,
// with and without an ID3v2 header, and a file name outside ASCII.
#include "Mp3Fixture.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);

        Mp3Fixture::Recipe tagged;
        tagged.frames = 40;
        tagged.withId3v1 = true;
        tagged.tag = {"Harbour Lights", "The Tin Sailors", "Low Tide", "1998", "first pressing", 1, 12};
        Mp3Fixture::write((folder / "01 - Harbour Lights.mp3").string(), tagged);

        Mp3Fixture::Recipe withV2 = tagged;
        withV2.id3v2Size = 2048;
        withV2.tag = {"Salt Road", "The Tin Sailors", "Low Tide", "1998", "", 2, 12};
        Mp3Fixture::write((folder / "02 - Salt Road.mp3").string(), withV2);

        Mp3Fixture::Recipe version10;
        version10.frames = 25;
        version10.withId3v1 = true;
        version10.tag = {"Caf\xE9 Nights",
                         "Mar\xED"
                         "a Quill",
                         "Evenings",
                         "2004",
                         "ID3v1.0 comment of 30 chars!",
                         -1,
                         8};
        Mp3Fixture::write((folder / "Caf\xC3\xA9 Nights.mp3").string(), version10);

        Mp3Fixture::Recipe untagged;
        untagged.frames = 15;
        untagged.junk = {0x00, 0x00, 0x00, 0x00};
        Mp3Fixture::write((folder / "untagged.mp3").string(), untagged);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
