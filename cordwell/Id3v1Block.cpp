/*
 * Takes the last 128 bytes of a file and decodes fields from them. read() is the way in: it
 * returns nothing where there is no tag, throws an Error where the file is there but cannot be
 * read, and otherwise wraps the bytes in a block. text() and genre() then work on that stored copy
 * without touching the file again, and rely on its being exactly 128 bytes long.
 */
#include "Id3v1Block.h"

#include "cordwell/Error.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace cordwell::detail {

namespace {

// The library's own genre list, numbers 0 to 124.
constexpr std::array<const char*, 125> kGenres = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk/Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "Acapella",
    "Euro-House",
};
// A list with fewer than 125 names would still compile, its tail filled with null pointers;
// checking the last entry catches that.
static_assert(kGenres.back() != nullptr, "every genre number up to 124 has its name");

// Code points of the bytes 0x80..0x9F in Windows-1252; the five bytes it leaves undefined keep their own
// value, as the tag library maps them. Every other byte is its own code point.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives one character, zero bytes included: 0x80 takes kHigh[0], the euro sign U+20AC,
// while 0xE9 stays U+00E9.
QString fromCp1252(const char* bytes, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Where char is signed, 0x80 would otherwise read as -128 and miss the range test below.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += (byte >= 0x80 && byte <= 0x9F) ? QChar(kHigh[byte - 0x80]) : QChar(byte);
    }
    return text;
}

Error readFailure(const QString& path, const QString& why)
{
    return Error(Error::FileAccess, QStringLiteral("Cordwell.API"),
                 QStringLiteral("Path/File access error: \"%1\" (%2)").arg(path, why));
}

} // namespace

std::optional<Id3v1Block> Id3v1Block::read(const QString& path)
{
    const QFileInfo info(path);
    // Checked before opening, so that a missing file counts as having no tag rather than as a
    // failure.
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    QFile file(path);
    // Read-only: a missing file is never created. A folder opens on some systems, so it is refused here.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw readFailure(path, file.errorString().isEmpty() ? QStringLiteral("not a file") : file.errorString());
    const qint64 size = file.size();
    // This also keeps the seek offset below from going negative; a file of exactly 128 bytes is
    // read from offset 0.
    if (size < Size)
        return std::nullopt;
    if (!file.seek(size - Size))
        throw readFailure(path, file.errorString());
    QByteArray bytes = file.read(Size);
    // A short read, as when the file shrinks after its size was taken, must not become a block:
    // genre() reads byte 127 without checking the length.
    if (bytes.size() != Size)
        throw readFailure(path, file.errorString());
    if (!bytes.startsWith("TAG"))
        return std::nullopt;
    return Id3v1Block(std::move(bytes));
}

// The caller keeps offset + length within the block. With offset 3, length 5 and the bytes " ab
// ", first moves to 4 and end to 6, so "ab" is decoded; in an all-blank field first meets end and
// the text is empty.
QString Id3v1Block::text(int offset, int length) const
{
    int first = offset;
    int end = offset + length;
    while (first < end && m_bytes[first] == ' ')
        ++first;
    while (end > first && m_bytes[end - 1] == ' ')
        --end;
    return fromCp1252(m_bytes.constData() + first, end - first);
}

QString Id3v1Block::genre() const
{
    // The block's last byte. Unsigned, 200 stays 200 and fails the range test instead of turning
    // into a negative index.
    const auto number = static_cast<unsigned char>(m_bytes[127]);
    if (number < kGenres.size())
        return QString::fromLatin1(kGenres[number]);
    return QStringLiteral("Kein Genre");
}

} // namespace cordwell::detail
