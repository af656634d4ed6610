#pragma once

#include "media/cMPEGHeader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

namespace fennick {
class ReadOnlyFile;
class Tag;
} // namespace fennick

// What a file list shows of one MP3 file, read through one open: the ID3v2 probe and the frame search
// share the head read, the ID3v1 tag comes from the tail. Reading touches nothing but the file, so
// files can be read on other threads than the one that shows them.
class ListedFile {
public:
    static ListedFile read(const QString& path);
    // The same from the file `path` names, already open (for writing too, when a run changed it through the
    // descriptor with the tag library, which keeps the length it has now; a file changed in another way is
    // restat first).
    static ListedFile read(const QString& path, fennick::ReadOnlyFile& opened);
    // The same with the file's first bytes already read through that open and unchanged since (a run's archive
    // test read them; see BinaryFile::borrow).
    static ListedFile read(const QString& path, fennick::ReadOnlyFile& opened, const QByteArray& head);

    QString path;
    // False when nothing is there by that name or it is no regular file: such a file still gets a row.
    bool exists = false;
    // The length taken at the open; -1 when nothing was opened.
    int64_t size = -1;
    bool headerRead = false;
    cMPEGHeader header;
    bool hasTag = false;
    // The tag as read (empty and of unknown type when the file has none).
    std::shared_ptr<fennick::Tag> tag;
    // Why the file cannot be listed (a refused link, a read failure); the reader of the facts rethrows it.
    std::exception_ptr failure;
};
