#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

// Whole-file reads and writes for tests that prepare or inspect files byte for byte; a file that cannot
// be read reads as empty, a file that cannot be written fails the test.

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

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
