#pragma once

#include "core/AppError.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace fennick {
class ReadOnlyFile;
class ReadWriteFile;
} // namespace fennick

// One file of a run (a save of one or several files, tags from names, a removal, a rename, a deletion, track
// numbers), looked at once: opened the way the run needs it, and from that open's status and first bytes the
// one answer to whether the run may change the file. A ZIP archive named like an MP3 file, a file the user
// cannot write (or may, by the run's rule, not make writable) and anything but a regular file are left as
// they are and named by the texts below. The run then reads, writes or cuts through the same open.
class RunFile {
public:
    // How the run reaches the file.
    enum class Access {
        Write, // reads and writes its bytes
        Read,  // reads its bytes only; the run changes the file by its name (a rename)
        Name,  // reads nothing; its status alone (a deletion): no archive test, since no bytes are read
    };
    // What the run does with a read-only flag the user may take off (their own file's, or any file's as root).
    enum class OwnFlag {
        Clear, // taken off without a question, and the file changed
        Keep,  // the file is left as it is, as read-only
        Ask,   // the file is held open for the caller to ask the user, then clearOwnFlag()
    };
    enum class Verdict {
        Go,
        FlagCleared, // the user's own flag was taken off for the run
        Archive,
        ReadOnly,
        NotAFile,    // gone, a folder, a FIFO, a device
        OwnReadOnly, // OwnFlag::Ask: the user's own flag is all that stands in the way; said as ReadOnly
    };

    // A run's way with its files, taken once for the whole run (the running user included).
    struct Rule {
        Rule(Access access, OwnFlag ownFlag);
        Access access;
        OwnFlag ownFlag;
        uid_t user;
        // How many of the file's first bytes the archive test reads and the run keeps (head()); the test itself
        // needs 5. A run that reads the file's head after the test asks for it here: one read serves both.
        qint64 headLength = 5;
    };

    RunFile(const QString& path, const Rule& rule);
    ~RunFile();
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;

    Verdict verdict() const { return m_verdict; }
    // Go or FlagCleared.
    bool mayChange() const { return m_verdict == Verdict::Go || m_verdict == Verdict::FlagCleared; }
    // Why the run leaves the file, as a result row says it ("This is a ZIP-Archive"); empty when it may change it.
    QString refusal() const { return refusalOf(m_verdict); }
    // The same as a list of skipped files names it ("a ZIP-Archive", "read-only").
    QString kind() const { return kindOf(m_verdict); }
    static QString refusalOf(Verdict verdict);
    static QString kindOf(Verdict verdict);

    // The open file, for reading (and writing, with Access::Write). Null with Access::Name, for a file left
    // alone (one the user is asked about stays open until clearOwnFlag()), and when the open failed in another
    // way (a refused link): failure() then says why, as the run's steps by the name would.
    fennick::ReadOnlyFile* file() const { return m_file.get(); }
    // The file's first bytes as the archive test read them, when the rule asked for more than the test needs:
    // up to its head length, fewer for a shorter file; empty otherwise.
    const QByteArray& head() const { return m_head; }
    // The same file as opened for writing; null unless Access::Write and the file may be changed.
    fennick::ReadWriteFile* writable() const;
    // Why the open failed when the verdict lets the run change a file it holds no open of.
    const std::optional<AppError>& failure() const { return m_failure; }

    // After OwnReadOnly, the user agreed: the flag goes through the open the verdict came from, and the run
    // writes through the same file. False, with the verdict ReadOnly (the mode stays) or NotAFile (another file
    // took the name), when it cannot.
    bool clearOwnFlag();

private:
    void openForWrite(const std::string& name, const Rule& rule);
    void openForRead(const std::string& name, const Rule& rule);
    void checkName(const std::string& name, const Rule& rule);
    // The open found a regular file that is no archive; else the verdict says what it found.
    bool isPlainFile(const Rule& rule);
    bool isArchive(const Rule& rule);
    // The one thing between the user and a write is a read-only flag they may take off (their own file's).
    bool onlyOwnFlag(const Rule& rule) const;
    bool clearFlag();
    // The name, under the link rule of a write, leads to the file held open.
    bool reachedByLinkRule() const;
    // The file the system refused to open for writing, opened so now that its flag is gone: the same file or none.
    bool reopenForWrite();
    std::unique_ptr<fennick::ReadOnlyFile> tryOpen();

    std::string m_name;
    std::unique_ptr<fennick::ReadOnlyFile> m_file;
    QByteArray m_head;
    bool m_forWrite = false;
    Verdict m_verdict = Verdict::Go;
    std::optional<AppError> m_failure;
};
