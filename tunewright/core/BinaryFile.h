#pragma once

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cstdint>

// A regular file opened for reading only, closed with the object. Other kinds of file are refused
// without blocking: opening a FIFO named *.mp3 would otherwise wait for a writer forever.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens the file; false with `errorText()` set when it is missing, not a regular file or unreadable.
    bool open(const QString& path);
    bool isOpen() const { return m_fd >= 0; }
    // The open descriptor (-1 when closed); it stays owned by this object.
    int handle() const { return m_fd; }
    void close();
    // The file's length in bytes, taken when it was opened.
    int64_t size() const { return m_size; }
    // Up to `count` bytes from the 0-based `offset`; fewer at the end of the file. False on a read
    // failure, with `errorText()` set.
    bool read(int64_t offset, int64_t count, QByteArray& bytes);
    const QString& errorText() const { return m_error; }
    int errorNumber() const { return m_errno; }
    // The last open failed because nothing is there by that name.
    bool notFound() const { return m_errno == ENOENT || m_errno == ENOTDIR; }

private:
    int m_fd = -1;
    int64_t m_size = 0;
    int m_errno = 0;
    QString m_error;
};
