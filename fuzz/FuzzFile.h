#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The one file a fuzz target reads: it lives in a private temporary folder and every input overwrites it.
namespace FuzzFile {

// The private folder; made on first use, removed at exit.
const std::string& folder();
// The file's path inside it.
const std::string& path();
// Replaces the file's contents with the input.
void write(const uint8_t* data, size_t size);

} // namespace FuzzFile
