#pragma once

#include <QString>
#include <cstddef>
#include <pugixml.hpp>

// The check and the load in one call, so no reader of a document loads one without asking first.
namespace XmlCheck {

// Loads the bytes when they are one well-formed document; false when they are not or pugixml fails.
// pugi::encoding_utf8 reads them as UTF-8 whatever their declaration says.
bool load(pugi::xml_document& document, const char* data, std::size_t size, unsigned options = pugi::parse_default,
          pugi::xml_encoding encoding = pugi::encoding_auto);

// The same for a document the program keeps under a fixed name, read only when it is a regular file of the
// user's own and no link (OwnFile): a pipe, a device, a link or another user's file in its place is refused as
// a document that does not load, and nothing waits on it. No more is read than the check takes.
bool loadFile(pugi::xml_document& document, const QString& path, unsigned options = pugi::parse_default);

} // namespace XmlCheck
