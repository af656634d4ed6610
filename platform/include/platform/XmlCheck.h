#pragma once

#include <cstddef>

// pugixml, which holds the program's documents, loads much that is not XML (two root elements, text after the
// root, a bare "&", a duplicate attribute, an undeclared entity); every document reader asks here first.
namespace XmlCheck {

// The largest document taken, far beyond any real settings or tag-format document: a reader need read no more.
constexpr std::size_t MaxBytes = std::size_t{1} << 20;

// Whether the bytes are one well-formed XML 1.0 document, checked by libxml2 with network access and entity
// expansion off and its depth limit kept. `utf8`: read them as UTF-8 whatever their declaration says (text
// that was a string in memory before).
bool isWellFormed(const char* data, std::size_t size, bool utf8 = false);

} // namespace XmlCheck
