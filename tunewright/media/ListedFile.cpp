#include "media/ListedFile.h"

#include "core/AppError.h"
#include "core/BinaryFile.h"
#include "media/modID3v2.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <fennick/Error.h>
#include <fennick/FileHandler.h>
#include <fennick/ReadOnlyFile.h>
#include <fennick/Tag.h>
#include <fennick/TagError.h>
#include <optional>

namespace {

constexpr int64_t kTagBlockLength = 128; // the ID3v1 block at the end of the file

// The probe, the frame search and the tail tag of a file that is there.
void readOpened(ListedFile& listed, fennick::FileHandler& handler, const fennick::ReadOnlyFile& opened,
                const QByteArray& head)
{
    listed.exists = true;
    listed.size = opened.size();
    BinaryFile file;
    file.borrow(opened.fd(), opened.size(), head);
    int32_t tagSize = 0;
    int32_t tagStart = 1;
    modID3v2::FindID3v2Tag(file, tagSize, tagStart);
    listed.headerRead = listed.header.ReadHeader(file, tagSize + tagStart);
    const int64_t size = file.size();
    const int64_t count = std::min<int64_t>(size, kTagBlockLength);
    QByteArray tail;
    if (file.read(size - count, count, tail)) {
        listed.hasTag = handler.ReadTagFromTail(reinterpret_cast<const uint8_t*>(tail.constData()),
                                                static_cast<size_t>(tail.size()), size) != fennick::ID3Unknown;
    } else {
        // A file that cannot be read is reported rather than listed as untagged.
        listed.hasTag = handler.ReadTagFrom(opened.fd()) != fennick::ID3Unknown;
        const auto record = handler.LastError();
        if (!listed.hasTag && record->Mode() == fennick::Critical)
            throw AppError(record->Number(), QString::fromStdString(record->Source()),
                           QString::fromStdString(record->Description()));
    }
}

// Reads through the file `open` gives (opened, or its length taken again); every failure, the open's own
// included, becomes the listed file's.
template <typename Open> ListedFile readWith(const QString& path, Open&& open, const QByteArray& head = {})
{
    ListedFile listed;
    listed.path = path;
    fennick::FileHandler handler;
    try {
        const fennick::ReadOnlyFile* opened = nullptr;
        try {
            opened = &open();
        } catch (const fennick::Error& error) {
            throw libraryError(error);
        }
        if (opened->exists())
            readOpened(listed, handler, *opened, head);
    } catch (...) {
        listed.failure = std::current_exception();
    }
    listed.tag = handler.ID3v1xTag();
    return listed;
}

} // namespace

ListedFile ListedFile::read(const QString& path)
{
    // It opens the file as a tag read does: through any link, never waiting on a pipe.
    std::optional<fennick::ReadOnlyFile> opened;
    return readWith(path, [&]() -> const fennick::ReadOnlyFile& {
        opened.emplace(QFile::encodeName(path).toStdString());
        return *opened;
    });
}

ListedFile ListedFile::read(const QString& path, fennick::ReadOnlyFile& opened)
{
    return read(path, opened, QByteArray());
}

ListedFile ListedFile::read(const QString& path, fennick::ReadOnlyFile& opened, const QByteArray& head)
{
    // The library keeps the length of its own writes and cuts through the open: no status call.
    return readWith(
        path, [&]() -> const fennick::ReadOnlyFile& { return opened; }, head);
}
