// Writes a small folder of MP3 files for the end-to-end runs. The plain collection: tagged and untagged,
// ID3v1.0 and 1.1, with and without an ID3v2 header, and a file name outside ASCII. "rename": files whose
// names differ from what their tags give, one whose tag names a file outside its folder, and one without a tag.
// "album": tagged files whose track numbers are off, one of them with markup in its title.
#include "Mp3Fixture.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

namespace {

Mp3Fixture::Recipe taggedRecipe(int frames, Mp3Fixture::Id3v1 tag)
{
    Mp3Fixture::Recipe recipe;
    recipe.frames = frames;
    recipe.withId3v1 = true;
    recipe.tag = std::move(tag);
    return recipe;
}

void writeRenameCollection(const std::filesystem::path& folder)
{
    Mp3Fixture::write((folder / "track a.mp3").string(),
                      taggedRecipe(20, {"Night Train", "The Tin Sailors", "Low Tide", "1998", "", 3, 12}));
    Mp3Fixture::Recipe withV2 = taggedRecipe(30, {"Morning", "Ana Reed", "First Light", "2001", "", 11, 8});
    withV2.id3v2Size = 512;
    Mp3Fixture::write((folder / "track b.mp3").string(), withV2);
    // Its tag would name a file two folders up.
    Mp3Fixture::write((folder / "track c.mp3").string(),
                      taggedRecipe(15, {"../../Out", "Ana Reed", "First Light", "2001", "", 5, 8}));
    Mp3Fixture::Recipe untagged;
    untagged.frames = 12;
    Mp3Fixture::write((folder / "no tag.mp3").string(), untagged);
}

void writeAlbumCollection(const std::filesystem::path& folder)
{
    Mp3Fixture::write((folder / "Harbour Lights.mp3").string(),
                      taggedRecipe(20, {"Harbour Lights", "The Tin Sailors", "Low Tide", "1998", "", 7, 12}));
    // ID3v1.0: numbering makes it a 1.1 tag.
    Mp3Fixture::write((folder / "Markup.mp3").string(),
                      taggedRecipe(25, {"<b>B</b> & <script>x</script>", "Tag & <i>Co</i>", "Low Tide", "1998",
                                        "a comment of 30 characters ok", -1, 12}));
    Mp3Fixture::Recipe withV2 = taggedRecipe(30, {"Salt Road", "The Tin Sailors", "Low Tide", "1998", "", 0, 12});
    withV2.id3v2Size = 1024;
    Mp3Fixture::write((folder / "Salt Road.mp3").string(), withV2);
}

void writePlainCollection(const std::filesystem::path& folder)
{
    const Mp3Fixture::Recipe tagged =
        taggedRecipe(40, {"Harbour Lights", "The Tin Sailors", "Low Tide", "1998", "first pressing", 1, 12});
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
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string collection = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 || !(collection.empty() || collection == "rename" || collection == "album")) {
        std::fprintf(stderr, "usage: %s FOLDER [rename|album]\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        if (collection == "rename")
            writeRenameCollection(folder);
        else if (collection == "album")
            writeAlbumCollection(folder);
        else
            writePlainCollection(folder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
