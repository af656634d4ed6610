#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dlfcn.h>

// What the tests of a shared library read from its built file.
namespace LibraryFile {

// The file the symbol was loaded from; empty when the loader does not know it.
inline QString holding(const void* symbol)
{
    Dl_info where{};
    if (dladdr(symbol, &where) == 0 || !where.dli_fname)
        return {};
    return QString::fromLocal8Bit(where.dli_fname);
}

// The UTF-16 value that follows "FileVersion" in the file's version block; empty when the file cannot
// be read or has no such block.
inline QString fileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QString key = QStringLiteral("FileVersion");
    const QByteArray needle(reinterpret_cast<const char*>(key.utf16()), key.size() * 2);
    const qsizetype at = bytes.indexOf(needle);
    if (at < 0)
        return {};
    const auto* value = reinterpret_cast<const char16_t*>(bytes.constData() + at + 13 * 2);
    return QString::fromUtf16(value);
}

} // namespace LibraryFile
