#include "core/XmlCheckedLoad.h"

#include "platform/OwnFile.h"
#include "platform/XmlCheck.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::optional<std::string> readOwnFile(const QString& path)
{
    const OwnFile::Result opened = OwnFile::open(path, O_RDONLY);
    if (!opened)
        return std::nullopt;
    std::optional<std::string> bytes(std::in_place);
    char buffer[65536];
    // One byte past the largest document the check takes is enough to refuse it: a file of gigabytes
    // would otherwise be read whole first, and hold the start for as long.
    while (bytes->size() <= XmlCheck::MaxBytes) {
        const ssize_t got = ::read(opened.fd, buffer, std::min(sizeof buffer, XmlCheck::MaxBytes + 1 - bytes->size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.reset();
            break;
        }
        if (got == 0)
            break;
        bytes->append(buffer, static_cast<size_t>(got));
    }
    ::close(opened.fd);
    return bytes;
}

} // namespace

namespace XmlCheck {

bool load(pugi::xml_document& document, const char* data, std::size_t size, unsigned options,
          pugi::xml_encoding encoding)
{
    return isWellFormed(data, size, encoding == pugi::encoding_utf8) &&
           document.load_buffer(data, size, options, encoding);
}

bool loadFile(pugi::xml_document& document, const QString& path, unsigned options)
{
    const std::optional<std::string> bytes = readOwnFile(path);
    return bytes && load(document, bytes->data(), bytes->size(), options);
}

} // namespace XmlCheck
