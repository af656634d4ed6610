#include "core/RunFile.h"

#include "core/HelperFunctions.h"
#include "platform/LinkOwnerRule.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fennick/Error.h>
#include <fennick/ReadWriteFile.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The bytes the archive test needs.
constexpr qint64 kProbeLength = 5;

// The system refused the open for writing: the user may not write the file (or its mount is read-only).
bool refusedForWriting(int number)
{
    return number == EACCES || number == EPERM || number == EROFS || number == ETXTBSY;
}

// Why a run leaves a file: as its result row says it, and as a list of names says it.
struct Texts {
    const char* refusal;
    const char* kind;
};

Texts textsOf(RunFile::Verdict verdict)
{
    switch (verdict) {
    case RunFile::Verdict::Archive:
        return {"This is a ZIP-Archive", "a ZIP-Archive"};
    case RunFile::Verdict::ReadOnly:
    case RunFile::Verdict::OwnReadOnly:
        return {"The file is read-only.", "read-only"};
    case RunFile::Verdict::NotAFile:
        return {"The file is gone or is no regular file.", "gone or no regular file"};
    case RunFile::Verdict::Go:
    case RunFile::Verdict::FlagCleared:
        break;
    }
    return {"", ""};
}

} // namespace

RunFile::Rule::Rule(Access access_, OwnFlag ownFlag_) : access(access_), ownFlag(ownFlag_), user(::geteuid()) {}

RunFile::RunFile(const QString& path, const Rule& rule) : m_name(QFile::encodeName(path).toStdString())
{
    switch (rule.access) {
    case Access::Write:
        openForWrite(m_name, rule);
        break;
    case Access::Read:
        openForRead(m_name, rule);
        break;
    case Access::Name:
        checkName(m_name, rule);
        break;
    }
    // A file the run leaves alone is not held open; one the user is asked about stays open for the answer.
    if (!mayChange() && m_verdict != Verdict::OwnReadOnly) {
        m_file.reset();
        m_head.clear();
    }
}

RunFile::~RunFile() = default;

fennick::ReadWriteFile* RunFile::writable() const
{
    return m_forWrite && mayChange() ? static_cast<fennick::ReadWriteFile*>(m_file.get()) : nullptr;
}

QString RunFile::refusalOf(Verdict verdict)
{
    return QString::fromLatin1(textsOf(verdict).refusal);
}

QString RunFile::kindOf(Verdict verdict)
{
    return QString::fromLatin1(textsOf(verdict).kind);
}

void RunFile::openForWrite(const std::string& name, const Rule& rule)
{
    bool refused = false;
    try {
        m_file = std::make_unique<fennick::ReadWriteFile>(name);
        m_forWrite = true;
    } catch (const fennick::Error& error) {
        if (error.Number == EISDIR || error.Number == ENXIO) {
            m_verdict = Verdict::NotAFile; // a folder, or a device or socket that opens for nobody
            return;
        }
        // A refused link is no read-only file: the run reports the library's refusal.
        if (!refusedForWriting(error.Number) || error.Source == "Link check") {
            m_failure = libraryError(error);
            return;
        }
        refused = true;
        m_file = tryOpen();
    }
    if (!m_file || !isPlainFile(rule))
        return;
    // The read open follows every link: the file it holds counts only as the one the write's rule reaches.
    if (refused && !reachedByLinkRule()) {
        m_verdict = Verdict::NotAFile;
        return;
    }
    // Open for writing, only the owner's write bit can stand in the way (root opens any file so); refused, the
    // user's own file with its flag set, or a file not theirs to write.
    if (!refused && !m_file->readOnly())
        return;
    if (rule.ownFlag == OwnFlag::Keep || !onlyOwnFlag(rule)) {
        m_verdict = Verdict::ReadOnly;
        return;
    }
    m_verdict = Verdict::OwnReadOnly;
    if (rule.ownFlag == OwnFlag::Clear)
        clearOwnFlag();
}

bool RunFile::clearOwnFlag()
{
    if (m_verdict != Verdict::OwnReadOnly)
        return m_verdict == Verdict::FlagCleared;
    if (!clearFlag())
        m_verdict = Verdict::ReadOnly;
    else
        m_verdict = reopenForWrite() ? Verdict::FlagCleared : Verdict::NotAFile;
    if (m_verdict != Verdict::FlagCleared) {
        m_file.reset();
        m_head.clear();
    }
    return m_verdict == Verdict::FlagCleared;
}

bool RunFile::reopenForWrite()
{
    if (m_forWrite)
        return true;
    struct stat first {};
    if (::fstat(m_file->fd(), &first) != 0)
        return false;
    // The one file of a run that takes a second open, by its name: kept only if the name still leads to it.
    std::unique_ptr<fennick::ReadWriteFile> again;
    try {
        again = std::make_unique<fennick::ReadWriteFile>(m_name);
    } catch (const fennick::Error&) {
        return false; // another file took the name, one the user may not write
    }
    struct stat second {};
    if (!again->exists() || ::fstat(again->fd(), &second) != 0 || second.st_dev != first.st_dev ||
        second.st_ino != first.st_ino)
        return false;
    m_file = std::move(again);
    m_forWrite = true;
    return true;
}

bool RunFile::reachedByLinkRule() const
{
    LinkOwnerRule::PosixSteps steps;
    try {
        const auto walk = LinkOwnerRule::follow(steps, m_name);
        if (walk.outcome != LinkOwnerRule::Outcome::Reached)
            return false;
        struct stat end {};
        struct stat held {};
        const bool same = walk.allowed && ::fstatat(walk.folder, walk.name.c_str(), &end, AT_SYMLINK_NOFOLLOW) == 0 &&
                          ::fstat(m_file->fd(), &held) == 0 && end.st_dev == held.st_dev && end.st_ino == held.st_ino;
        ::close(walk.folder);
        return same;
    } catch (const std::system_error&) {
        return false; // a folder on the way cannot be looked through: no write reaches the file either
    }
}

std::unique_ptr<fennick::ReadOnlyFile> RunFile::tryOpen()
{
    try {
        return std::make_unique<fennick::ReadOnlyFile>(m_name);
    } catch (const fennick::Error& error) {
        m_failure = libraryError(error);
        return nullptr;
    }
}

void RunFile::openForRead(const std::string& name, const Rule& rule)
{
    m_file = tryOpen();
    if (!m_file || !isPlainFile(rule))
        return;
    // An ordinary user is also held to what the system lets them write; root only to the owner's bit.
    const bool readOnly =
        m_file->readOnly() || (rule.user != 0 && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0);
    if (!readOnly)
        return;
    // A run that clears the user's own flag will make the file writable.
    if (rule.ownFlag != OwnFlag::Clear || !onlyOwnFlag(rule))
        m_verdict = Verdict::ReadOnly;
}

void RunFile::checkName(const std::string& name, const Rule& rule)
{
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        m_verdict = Verdict::NotAFile;
        return;
    }
    const bool readOnly = (status.st_mode & S_IWUSR) == 0 ||
                          (rule.user != 0 && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0);
    if (readOnly)
        m_verdict = Verdict::ReadOnly;
}

bool RunFile::isPlainFile(const Rule& rule)
{
    if (!m_file->exists())
        m_verdict = Verdict::NotAFile;
    else if (isArchive(rule))
        m_verdict = Verdict::Archive;
    return m_verdict == Verdict::Go;
}

bool RunFile::onlyOwnFlag(const Rule& rule) const
{
    struct stat status {};
    return ::fstat(m_file->fd(), &status) == 0 && (rule.user == 0 || rule.user == status.st_uid) &&
           (status.st_mode & S_IWUSR) == 0;
}

bool RunFile::isArchive(const Rule& rule)
{
    char probe[kProbeLength] = {0, 0, 0, 0, 0}; // a shorter file leaves the rest 0
    const qint64 length = std::max<qint64>(kProbeLength, std::min<qint64>(rule.headLength, m_file->size()));
    char* into = probe;
    if (length > kProbeLength) {
        m_head.resize(length);
        into = m_head.data();
    }
    ssize_t got;
    do {
        got = ::pread(m_file->fd(), into, static_cast<size_t>(length), 0);
    } while (got < 0 && errno == EINTR);
    if (length > kProbeLength) {
        m_head.resize(got > 0 ? got : 0);
        std::copy_n(m_head.constData(), std::min<qsizetype>(kProbeLength, m_head.size()), probe);
    }
    // A file that cannot be read is no archive here: the run's own read of it says why it fails.
    return got > 0 && HelperFunctions::IsZIPSignature(probe);
}

bool RunFile::clearFlag()
{
    struct stat status {};
    const int fd = m_file->fd();
    if (::fstat(fd, &status) != 0 || ::fchmod(fd, (status.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    m_file->restat(); // the run's write goes by the mode the file has now
    return !m_file->readOnly();
}
