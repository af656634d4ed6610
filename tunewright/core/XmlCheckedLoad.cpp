#include "core/XmlCheckedLoad.h"

#include "platform/XmlCheck.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::string> readRegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.emplace();
        char buffer[65536];
        // One byte past the largest document the check takes is enough to refuse it: a file of gigabytes
        // would otherwise be read whole first, and hold the start for as long.
        while (bytes->size() <= XmlCheck::MaxBytes) {
            const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, XmlCheck::MaxBytes + 1 - bytes->size()));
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
    }
    ::close(fd);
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
    const std::optional<std::string> bytes = readRegularFile(path);
    return bytes && load(document, bytes->data(), bytes->size(), options);
}

} // namespace XmlCheck
