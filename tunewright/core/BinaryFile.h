#pragma once

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdint>

// A regular file opened for reading only, closed with the object. Other kinds of file are refused
// without blocking: opening a FIFO named *.mp3 would otherwise wait for a writer forever.
class BinaryFile {
public:
    // Reads that lie within the file's first HeadSize bytes are served from one buffer, filled by the
    // first of them: the probes run on each file of a list (ID3v2 header, ZIP mark, frame search) then
    // cost one system call together.
    static constexpr int64_t HeadSize = 20 * 1024;

    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens the file; false with `errorText()` set when it is missing, not a regular file or unreadable.
    bool open(const QString& path);
    // Reads from a regular file of `size` bytes that the caller opened and keeps open; close() forgets the
    // descriptor without closing it.
    void borrow(int fd, int64_t size);
    // The same with the file's first bytes already read through that descriptor: they serve the head reads
    // when they are the whole head (HeadSize bytes, or all `size` of a shorter file).
    void borrow(int fd, int64_t size, const QByteArray& head);
    bool isOpen() const { return m_fd >= 0; }
    // The open descriptor (-1 when closed); it stays owned by this object.
    int handle() const { return m_fd; }
    void close();
    // The file's length in bytes, taken when it was opened.
    int64_t size() const { return m_size; }
    // Up to `count` bytes from the 0-based `offset`; fewer at the end of the file (as long as it was
    // when opened). False on a read failure, with `errorText()` set.
    bool read(int64_t offset, int64_t count, QByteArray& bytes);
    const QString& errorText() const { return m_error; }
    int errorNumber() const { return m_errno; }
    // The last open failed because nothing is there by that name.
    bool notFound() const { return m_errno == ENOENT || m_errno == ENOTDIR; }

private:
    bool readDirect(int64_t offset, int64_t count, QByteArray& bytes);

    int m_fd = -1;
    bool m_owned = false;
    QByteArray m_head;
    bool m_headRead = false;
    int64_t m_size = 0;
    int m_errno = 0;
    QString m_error;
};
