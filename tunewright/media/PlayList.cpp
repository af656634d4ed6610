#include "media/PlayList.h"

#include "core/AppError.h"
#include "core/ErrorBranches.h"
#include "core/HelperFunctions.h"
#include "core/basUtilities.h"
#include "media/modFileFunction.h"
#include "platform/SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString ReadSource = QStringLiteral("PlayListEditor::Read()");
const QString SaveSource = QStringLiteral("PlayListEditor::Save()");
const QString ExtendedMark = QStringLiteral("#EXT");
const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

[[noreturn]] void raiseFileError(const QString& description)
{
    raiseError(ErrorNumbers::FileAccess, platformErrorSource(), description);
}

// The line breaks of a name made visible, for a message about it.
QString visibleBreaks(QString text)
{
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// The whole playlist goes through the one safe save: a failed write, flush or sync leaves the old
// playlist as it was.
void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const SafeSave::Result saved = SafeSave::write(path, bytes);
    if (!saved)
        raiseFileError(QStringLiteral("Cannot write '") + path + QStringLiteral("': ") + saved.message);
}

} // namespace

bool PlayList::Save()
{
    try {
        writeWholeFile(m_file, fileBytes());
        return true;
    } catch (...) {
        m_error.CopyError(std::current_exception());
        m_error.CopyHistoryEx(SaveSource, QStringLiteral("- "));
        basUtilities::LogError(m_error);
        return false;
    }
}

QByteArray PlayList::fileBytes() const
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes;
    for (const QString& entry : m_entries) {
        if (entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r')))
            raiseError(ErrorNumbers::CustomBase, platformErrorSource(),
                       QStringLiteral("The file name '") + visibleBreaks(entry) +
                           QStringLiteral("' holds a line break and cannot be written as one playlist entry."));
        const QByteArray line = encoder.encode(MakeRelative(entry));
        // Never write a line the reader refuses.
        if (line.size() > MaxLineBytes)
            raiseError(ErrorNumbers::CustomBase, platformErrorSource(),
                       QStringLiteral("The file name '") + entry.left(80) + QStringLiteral("...' is longer than ") +
                           QString::number(MaxLineBytes) +
                           QStringLiteral(" bytes and cannot be written as one playlist entry."));
        bytes += line;
        bytes += LineEnd;
    }
    // The reader drops one byte order mark at the start; a first name that begins with one keeps it.
    if (bytes.startsWith(ByteOrderMark))
        bytes.prepend(ByteOrderMark);
    return bytes;
}

QString PlayList::Add(const QString& entry, const QString& key)
{
    if (!key.isEmpty()) {
        if (m_keys.contains(key))
            raiseError(ErrorNumbers::DuplicateKey, platformErrorSource(),
                       QStringLiteral("This key is already associated with an element of this collection"));
        m_keys.insert(key);
    }
    m_entries.append(entry);
    return entry;
}

bool PlayList::Read()
{
    if (!FileExists()) {
        m_error.Clear();
        m_error.Mode = 1;
        m_error.Source = ReadSource;
        m_error.Description = QStringLiteral("File '") + m_file + QStringLiteral("' does not exist.");
        return false;
    }
    return logAndReturn(ReadSource, m_error, false, [this] {
        // Read whole before anything is replaced: a playlist that fails part-way costs no entries.
        QStringList entries = readEntries();
        m_entries = std::move(entries);
        m_keys.clear();
        return true;
    });
}

QStringList PlayList::readEntries() const
{
    // A pipe or a device would block or never end; only a regular file is a playlist.
    if (!QFileInfo(m_file).isFile())
        raiseFileError(QStringLiteral("'") + m_file + QStringLiteral("' is not a file."));
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        raiseFileError(QStringLiteral("Cannot open '") + m_file + QStringLiteral("': ") + file.errorString());

    const auto notAPlaylist = [this](int lineNumber, const QString& reason) {
        raiseError(ErrorNumbers::CustomBase, platformErrorSource(),
                   QStringLiteral("File '") + m_file + QStringLiteral("' is no M3U playlist: line ") +
                       QString::number(lineNumber) + reason);
    };

    // File names are UTF-8 bytes here; a name may begin with U+FEFF, which a default decoder would drop.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QStringList entries;
    int lineNumber = 0;
    const auto take = [&](QByteArray line) {
        ++lineNumber;
        if (line.size() > MaxLineBytes)
            notAPlaylist(lineNumber, QStringLiteral(" is longer than ") + QString::number(MaxLineBytes) +
                                         QStringLiteral(" bytes."));
        if (line.contains('\0'))
            notAPlaylist(lineNumber, QStringLiteral(" holds binary data."));
        if (lineNumber == 1 && line.startsWith(ByteOrderMark))
            line.remove(0, ByteOrderMark.size());
        // A blank line names no file.
        if (line.isEmpty())
            return;
        const QString text = decoder.decode(line);
        if (text.startsWith(ExtendedMark))
            return;
        entries.append(MakeAbsolute(text));
    };

    // Lines end in CR LF, LF or CR alone. Read in blocks, so that an overlong line is seen without reading it
    // all.
    QByteArray pending;
    qsizetype start = 0; // the first byte of `pending` not taken yet
    bool atEnd = false;
    for (;;) {
        qsizetype end = start;
        while (end < pending.size() && pending[end] != '\n' && pending[end] != '\r')
            ++end;
        // A line without its end yet, or a CR whose LF may come with the next block.
        const bool needMore = end == pending.size() || (pending[end] == '\r' && end + 1 == pending.size());
        if (needMore && !atEnd) {
            if (end - start > MaxLineBytes) {
                take(pending.mid(start, end - start));
                break;
            }
            pending.remove(0, start);
            start = 0;
            const QByteArray block = file.read(65536);
            if (block.isEmpty() && file.error() != QFileDevice::NoError)
                break;
            atEnd = block.isEmpty();
            pending += block;
            continue;
        }
        if (end == pending.size()) {
            if (end > start)
                take(pending.mid(start, end - start));
            break;
        }
        take(pending.mid(start, end - start));
        start = end + (pending[end] == '\r' && end + 1 < pending.size() && pending[end + 1] == '\n' ? 2 : 1);
    }
    if (file.error() != QFileDevice::NoError)
        raiseFileError(QStringLiteral("Cannot read '") + m_file + QStringLiteral("': ") + file.errorString());
    return entries;
}

void PlayList::Clear()
{
    m_entries.clear();
    m_keys.clear();
}

bool PlayList::FileExists() const
{
    return HelperFunctions::FileExists(m_file);
}

QString PlayList::Entry(int32_t index) const
{
    if (index < 1 || index > Count())
        return QString();
    return m_entries.at(index - 1);
}

QString PlayList::MakeRelative(const QString& entry) const
{
    // Folders compare exactly: names are bytes on Linux, /Music/ and /music/ are two folders.
    if (modFileFunction::GetPathPart(entry) != modFileFunction::GetPathPart(m_file))
        return entry;
    const QString name = modFileFunction::GetFileNamePart(entry);
    // A bare name the reader would skip or join differently is written in full.
    if (name.isEmpty() || name.startsWith(ExtendedMark))
        return entry;
    return name;
}

QString PlayList::MakeAbsolute(const QString& line) const
{
    if (!modFileFunction::GetPathPart(line).isEmpty())
        return line;
    return modFileFunction::GetPathPart(m_file) + modFileFunction::GetFileNamePart(line);
}

QString PlayList::ResolveEntry(const QString& playlistFile, const QString& entry)
{
    if (entry.isEmpty() || QFileInfo(entry).isAbsolute())
        return entry;
    return modFileFunction::GetPathPart(playlistFile) + entry;
}
