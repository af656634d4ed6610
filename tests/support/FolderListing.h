#pragma once

#include <filesystem>
#include <set>
#include <string>

// The names in a folder, to show that an operation left no file behind.
inline std::set<std::string> folderListing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}
