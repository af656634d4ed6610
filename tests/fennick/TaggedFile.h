#pragma once

#include "Mp3Fixture.h"

#include <string>
#include <vector>

// Writes an MP3 of `frames` frames ending in the block of `tag`, and returns its bytes.
inline std::vector<uint8_t> writeTagged(const std::string& path, const Mp3Fixture::Id3v1& tag = {}, int frames = 10)
{
    Mp3Fixture::Recipe recipe;
    recipe.frames = frames;
    recipe.withId3v1 = true;
    recipe.tag = tag;
    auto bytes = Mp3Fixture::build(recipe);
    Mp3Fixture::write(path, bytes);
    return bytes;
}
