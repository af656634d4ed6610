/*
 * Searches a folder in one of two passes that share the recursive searchFolder: StartSearch
 * signals and measures the matches, CountFiles only counts them. Both forget the visited folders
 * first, and the counters are members so that all levels of the recursion add to the same totals.
 * Each level reads and sorts its entries before it handles the first one. A false result carries a
 * cancel up through the levels above.
 */
#include "media/cFindFiles.h"

#include "core/EventPump.h"
#include "media/WildcardMatch.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <deque>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

enum class EntryKind { Folder, File, Other };

// The type is only what readdir tells; for links and unknown types kindOf has to look the entry
// up.
struct Entry {
    std::string name;
    unsigned char type;
    signed char matched = -1; // the pattern's answer once asked: -1 not yet
};

// Whether the name matches, asked once per entry.
bool matchesOnce(Entry& entry, const QString& pattern, const QString& name)
{
    if (entry.matched < 0)
        entry.matched = WildcardMatch::matches(pattern, name) ? 1 : 0;
    return entry.matched == 1;
}

// Links are followed; only regular files count as files (opening a FIFO would block for ever).
EntryKind kindOf(int dirFd, const Entry& entry, struct stat& st, bool& haveStat)
{
    // st holds data only when haveStat comes back true. The caller then reuses it for the inode or
    // the size instead of looking the entry up again.
    haveStat = false;
    if (entry.type == DT_DIR)
        return EntryKind::Folder;
    if (entry.type == DT_REG)
        return EntryKind::File;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return EntryKind::Other;
    // Flags of 0 make fstatat follow a link; a link without a target fails here and counts as
    // Other.
    if (::fstatat(dirFd, entry.name.c_str(), &st, 0) != 0)
        return EntryKind::Other;
    haveStat = true;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

} // namespace

cFindFiles::cFindFiles(QObject* parent)
    : QObject(parent), m_pump([throttle = EventPump::Throttle()]() mutable { throttle.run(); }), m_clock([] {
          using namespace std::chrono;
          return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
      })
{
}

void cFindFiles::Create(const QString& StartPath)
{
    m_startPath = StartPath.endsWith(QLatin1Char('/')) ? StartPath : StartPath + QLatin1Char('/');
}

void cFindFiles::StartSearch()
{
    m_filesSearched = m_filesMatched = m_directoriesSearched = 0;
    m_fileSize = 0;
    m_cancel = false;
    // Without this a second pass would skip the sub-folders that the first one entered.
    m_visited.clear();
    searchFolder(m_startPath, false);
    // Sent after a cancelled pass too, with the totals reached so far.
    emit SearchFilesProgress(m_filesSearched, m_filesMatched, m_fileSize);
}

int32_t cFindFiles::CountFiles()
{
    m_cancel = false;
    m_count = 0;
    m_visited.clear();
    searchFolder(m_startPath, true);
    emit FileCountProgress(m_count);
    return m_count;
}

void cFindFiles::raiseProgress(bool counting)
{
    if (counting)
        emit FileCountProgress(m_count);
    else
        emit SearchFilesProgress(m_filesSearched, m_filesMatched, m_fileSize);
}

bool cFindFiles::searchFolder(const QString& folder, bool counting)
{
    int64_t lastProgress = m_clock();
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that can't be opened counts as finished, not as cancelled, so the walk goes on with
    // its neighbours.
    if (!dir)
        return true;
    // The descriptor belongs to dir, which therefore stays open until the loop ends, also while
    // sub-folders are searched.
    const int dirFd = ::dirfd(dir);
    struct stat self;
    if (::fstat(dirFd, &self) == 0)
        m_visited.insert({uint64_t(self.st_dev), uint64_t(self.st_ino)});

    // readdir order is arbitrary; name order makes every pass the same.
    std::vector<Entry> entries;
    while (const dirent* d = ::readdir(dir))
        entries.push_back({d->d_name, d->d_type});
    // Names are compared byte by byte, so "B.mp3" comes before "a.mp3".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });

    bool result = true;
    const bool lookAhead = !counting && m_lookAhead && m_lookAheadDistance > 0;
    std::size_t told = 0;          // entries up to here were looked at for the look-ahead
    std::deque<QString> toldPaths; // paths told and not reported yet, in report order
    for (std::size_t index = 0; index < entries.size(); ++index) {
        Entry& entry = entries[index];
        if (lookAhead) {
            // With a distance of 3, index 0 looks at entries 0 to 2 and index 1 adds only entry 3.
            // An entry that stopped the window is stepped over at the next index, because told is
            // then below index.
            while (told < entries.size() && told < index + std::size_t(m_lookAheadDistance)) {
                Entry& next = entries[told];
                // Past a folder not yet entered, the next files reported would be the folder's.
                if (next.type != DT_REG && m_searchSubfolders && told >= index)
                    break;
                if (next.type == DT_REG) {
                    const QString name = QFile::decodeName(next.name.c_str());
                    if (matchesOnce(next, m_fileSpec, name)) {
                        toldPaths.push_back(folder + name);
                        m_lookAhead(toldPaths.back());
                    }
                }
                ++told;
            }
        }
        m_pump();
        if (m_cancel) {
            // The flag is used up here; from now on the false result alone ends the pass.
            m_cancel = false;
            result = false;
            break;
        }
        const int64_t now = m_clock();
        // A clock that has gone backwards also raises progress, which starts the interval again
        // from the new time.
        if (now - lastProgress > m_updateIntervall || now < lastProgress) {
            raiseProgress(counting);
            lastProgress = m_clock();
        }

        struct stat st;
        bool haveStat = false;
        const EntryKind kind = kindOf(dirFd, entry, st, haveStat);
        if (kind == EntryKind::Folder) {
            // This also drops "." and "..", which readdir lists with the other entries.
            if (entry.name[0] == '.')
                continue;
            // Counted before the test below, so a sub-folder counts even when it is not entered.
            if (!counting)
                ++m_directoriesSearched;
            if (!m_searchSubfolders)
                continue;
            // A folder met again through a link is not entered twice: no endless loop.
            if (!haveStat && ::fstatat(dirFd, entry.name.c_str(), &st, 0) != 0)
                continue;
            if (m_visited.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}))
                continue;
            if (!searchFolder(folder + QFile::decodeName(entry.name.c_str()) + QLatin1Char('/'), counting)) {
                result = false;
                break;
            }
        } else if (kind == EntryKind::File) {
            if (!counting)
                ++m_filesSearched;
            // Every regular file was looked at for the look-ahead before its turn: its path, when it
            // matches, waits in toldPaths.
            const bool told = lookAhead && entry.type == DT_REG;
            const QString name = told ? QString() : QFile::decodeName(entry.name.c_str());
            if (!(told ? entry.matched == 1 : matchesOnce(entry, m_fileSpec, name)))
                continue;
            if (counting) {
                ++m_count;
                continue;
            }
            ++m_filesMatched;
            // -1 means that no length was given. A FileFound handler may replace it through
            // FoundFileSize, and 0 is then a valid length.
            m_foundSize = -1;
            QString path;
            if (told) {
                // The front path is this entry's own: paths were added in entry order, and each
                // matching regular file takes exactly one out. Leaving one behind would shift all
                // later reports.
                path = std::move(toldPaths.front());
                toldPaths.pop_front();
            } else {
                path = folder + name;
            }
            emit FileFound(path);
            if (m_foundSize >= 0)
                m_fileSize += m_foundSize;
            else if (haveStat || ::fstatat(dirFd, entry.name.c_str(), &st, 0) == 0)
                m_fileSize += st.st_size;
        }
    }
    ::closedir(dir);
    return result;
}
