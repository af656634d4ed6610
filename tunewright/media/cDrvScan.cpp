/*
 * Walks a folder tree by recursion and signals matching entries as it goes. SearchFiles resets the
 * cancel flag and enters ScanFolder, which lists a folder completely, has FindMatchingFiles signal
 * its matches and only then descends. The pump runs between these steps and may let other code set
 * the cancel flag, so the flag is tested after each run.
 */
#include "media/cDrvScan.h"

#include "core/EventPump.h"
#include "media/WildcardMatch.h"

#include <QFile>
#include <QPointer>
#include <algorithm>
#include <system_error>

namespace {

struct Entry {
    std::string bytes; // the name as the file system holds it
    QString name;
    bool folder = false; // a real folder, not a link to one
};

// Without regard to letter case, ties broken by the exact bytes, so the order never depends on the
// file system's own listing order.
bool inNameOrder(const Entry& a, const Entry& b)
{
    const int byCase = a.name.compare(b.name, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a.bytes < b.bytes;
}

// The folder's entries in name order; nothing when it cannot be listed.
std::vector<Entry> listFolder(const QString& folder)
{
    namespace fs = std::filesystem;
    std::vector<Entry> entries;
    std::error_code error;
    // An empty folder is listed as ".", but the paths signalled for it begin directly with the
    // entry's name.
    const fs::path where = folder.isEmpty() ? fs::path(".") : fs::path(QFile::encodeName(folder).toStdString());
    fs::directory_iterator it(where, error);
    if (error)
        return entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        Entry entry;
        entry.bytes = it->path().filename().string();
        entry.name = QFile::decodeName(QByteArray::fromStdString(entry.bytes));
        std::error_code typeError;
        // The link test comes first because is_directory follows links; entering a link to a
        // parent folder would make the recursion endless.
        entry.folder = !it->is_symlink(typeError) && it->is_directory(typeError);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), inNameOrder);
    return entries;
}

} // namespace

cDrvScan::cDrvScan(QObject* parent) : QObject(parent) {}

void cDrvScan::setFileSpec(const QString& pattern)
{
    m_fileSpec = pattern.trimmed();
}

void cDrvScan::setPath(const QString& path)
{
    m_path = path;
    if (m_path.size() >= 2 && !m_path.endsWith(QLatin1Char('/')))
        m_path += QLatin1Char('/');
}

void cDrvScan::SearchFiles()
{
    m_cancel = false;
    m_pump = {};
    ScanFolder(m_path);
}

void cDrvScan::ScanFolder(const QString& folder)
{
    QPointer<cDrvScan> self(this);
    emit Progress(QStringLiteral("Searching ") + folder);
    m_pump.run();
    // The guard is tested before m_cancel, which can't be read once an event has deleted the
    // scanner.
    if (!self || m_cancel)
        return;

    std::vector<QString> subFolders;
    std::vector<QString> matches;
    for (const Entry& entry : listFolder(folder)) {
        if (entry.folder && !entry.name.startsWith(QLatin1Char('.')))
            subFolders.push_back(entry.name);
        // Folders are tested like files, so a sub-folder that matches is both reported and, unless
        // hidden, entered.
        if (m_useFileSpec && WildcardMatch::matches(m_fileSpec, entry.name))
            matches.push_back(entry.name);
    }
    if (m_useFileSpec)
        FindMatchingFiles(folder, matches);
    for (const QString& name : subFolders) {
        if (!self)
            return;
        ScanFolder(folder + name + QLatin1Char('/'));
    }
}

void cDrvScan::FindMatchingFiles(const QString& folder, const std::vector<QString>& matches)
{
    QPointer<cDrvScan> self(this);
    for (const QString& name : matches) {
        m_pump.run();
        if (!self || m_cancel)
            return;
        emit FileFound(folder + name);
    }
}
