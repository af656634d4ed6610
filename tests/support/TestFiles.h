#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

// Whole-file reads and writes for tests that prepare or inspect files byte for byte. A file that cannot be
// written fails the test.

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    EXPECT_TRUE(out.flush()) << path;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// A fixture's path as the program's text.
inline QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's bytes; empty when it cannot be read (a log not yet written is empty).
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's bytes, or "<unreadable>", so that a file gone missing never passes for one left empty.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
inline QByteArray fileBytes(const std::string& path)
{
    return fileBytes(QString::fromStdString(path));
}
