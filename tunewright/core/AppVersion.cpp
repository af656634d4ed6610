/*
 * Assembles the version texts at compile time and serves them to the program. The padded version
 * string is built from the three build numbers, placed with the other texts in a UTF-16 block
 * inside the binary, and read back from that block by FileVersion. The other getters use the
 * constants directly.
 */
#include "core/AppVersion.h"

#include <platform/VersionBlock.h>

#include <array>
#include <cstddef>

namespace {

constexpr int kMajor = TW_VERSION_MAJOR;
constexpr int kMinor = TW_VERSION_MINOR;
constexpr int kRevision = TW_VERSION_PATCH;
constexpr const char* kComments = "Golden Release (Build 113)";
constexpr const char* kTitle = "Tunewright";
constexpr const char* kCopyright = "Copyright (C) 2003-2026 The Tunewright developers";

struct VersionText {
    // Zero-filled, so the text stays terminated whatever its length up to 15 characters.
    std::array<char, 16> text{};
};

// "1.05.0001": minor in two digits, revision in four.
constexpr VersionText fileVersionText()
{
    VersionText v;
    std::size_t n = 0;
    // Digits are collected lowest first and then written in reverse; the loop runs on past zero
    // until the width is reached. Value 5 with width 2 collects '5', '0' and writes "05"; a value
    // wider than its width is written whole.
    auto digits = [&](int value, int width) {
        char tmp[12]{};
        int count = 0;
        do {
            tmp[count++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0 || count < width);
        while (count > 0)
            v.text[n++] = tmp[--count];
    };
    digits(kMajor, 1);
    v.text[n++] = '.';
    digits(kMinor, 2);
    v.text[n++] = '.';
    digits(kRevision, 4);
    return v;
}

constexpr VersionText kFileVersion = fileVersionText();

constexpr VersionBlock::Entry kEntries[] = {
    {"FileVersion", kFileVersion.text.data()},
    {"ProductVersion", kFileVersion.text.data()},
    {"Comments", kComments},
    {"FileDescription", kTitle},
    {"ProductName", kTitle},
    {"LegalCopyright", kCopyright},
};

} // namespace

// Kept in the binary even though nothing reads it through a symbol: GetFileVersion finds it in the file.
extern "C" {
// A const object has internal linkage by default; this declaration gives the block an external
// symbol.
extern const std::array<char16_t, 512> twVersionBlock;
[[gnu::used]] constinit const std::array<char16_t, 512> twVersionBlock = VersionBlock::make<512>(kEntries);
}

namespace AppVersion {

int Major()
{
    return kMajor;
}
int Minor()
{
    return kMinor;
}
int Revision()
{
    return kRevision;
}
// The value starts after the header (15 characters and a zero, 16 units) and the key "FileVersion"
// (11 characters, a zero and one padding unit, 13 units). FileVersion must therefore stay the
// first entry of kEntries.
QString FileVersion()
{
    // Reading through the block keeps it referenced from code the program always links.
    return QString::fromUtf16(twVersionBlock.data() + 16 + 13);
}
QString Comments()
{
    return QString::fromLatin1(kComments);
}
QString FileDescription()
{
    return QString::fromLatin1(kTitle);
}
QString ProductName()
{
    return QString::fromLatin1(kTitle);
}
QString LegalCopyright()
{
    return QString::fromLatin1(kCopyright);
}
// Unpadded, unlike FileVersion: 1, 5 and 1 give "1.5.1", not "1.05.0001".
QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

} // namespace AppVersion
