#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace cordwell::detail {

// The 128-byte ID3v1 block at the end of a file, read without the tag library.
class Id3v1Block {
public:
    static constexpr int Size = 128;

    // The block, or nothing when the file is missing, shorter than a block or has no "TAG" there.
    // Never creates the file; throws Error when the file exists but cannot be read.
    static std::optional<Id3v1Block> read(const QString& path);

    // `length` bytes from `offset` as Windows-1252 text, blanks (only) removed at both ends; zero bytes stay.
    QString text(int offset, int length) const;
    // The genre byte's name in the library's list, "Kein Genre" outside it.
    QString genre() const;

private:
    explicit Id3v1Block(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QByteArray m_bytes;
};

} // namespace cordwell::detail
