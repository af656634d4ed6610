#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// What another account leaves under a name the program opens by itself (its error log, its lock), for the
// tests of what the program does when it finds them there. The planting account is the test's own, root.
namespace PlantedNames {

enum class Kind {
    LinkOut,   // a link to a file outside the folder (the user's ~/.bashrc, say)
    Fifo,      // a pipe anyone may open: an open that waits on it waits for good
    OthersFile // a regular file anyone may write, of the planting account
};

inline const char* describe(Kind kind)
{
    switch (kind) {
    case Kind::LinkOut:
        return "a link out of the folder";
    case Kind::Fifo:
        return "a FIFO of mode 0666";
    case Kind::OthersFile:
        return "another user's regular file";
    }
    return "";
}

// Puts the kind under name; target is the file a link leads to. owner: the account it is given to, -1 for
// the planting account. False when it cannot be planted.
inline bool plant(Kind kind, const QString& name, const QString& target, uid_t owner = uid_t(-1))
{
    const QByteArray path = QFile::encodeName(name);
    bool made = false;
    switch (kind) {
    case Kind::LinkOut:
        made = ::symlink(QFile::encodeName(target).constData(), path.constData()) == 0;
        break;
    case Kind::Fifo:
        made = ::mkfifo(path.constData(), 0666) == 0 && ::chmod(path.constData(), 0666) == 0;
        break;
    case Kind::OthersFile: {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        made = fd >= 0 && ::write(fd, "theirs\n", 7) == 7 && ::fchmod(fd, 0666) == 0;
        if (fd >= 0)
            ::close(fd);
        break;
    }
    }
    return made && (owner == uid_t(-1) || ::lchown(path.constData(), owner, owner) == 0);
}

// Runs the call on the caller's thread, with a watch beside it that looks at what the thread waits on in the
// kernel. A call that waits to open the pipe at `fifo` is let go, as often as it takes, by opening the pipe's
// other end: false then, so the test fails instead of hanging. A slow call that never waits there passes; one
// that has not ended after guardMs (a hang the kernel's answer did not show) is let go the same way and fails.
inline bool neverWaitsOn(const QString& fifo, const std::function<void()>& call, int guardMs = 60000)
{
    std::promise<void> done;
    const std::shared_future<void> finished = done.get_future().share();
    std::atomic<bool> waited{false};
    const QString waitChannel = QStringLiteral("/proc/self/task/%1/wchan").arg(::gettid());
    std::thread watch([&, finished] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
        while (finished.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            QFile channel(waitChannel);
            // The kernel's name for an open of a pipe that waits for its other end.
            const bool blocked = channel.open(QIODevice::ReadOnly) && channel.readAll().startsWith("wait_for_partner");
            if (!blocked && std::chrono::steady_clock::now() < deadline)
                continue;
            waited = true;
            // Open for reading and writing, this never waits itself, and an open waiting for the other end goes on
            // once it has been there, even when it is gone again: a read then meets the end of the pipe.
            const int release = fifo.isEmpty() ? -1 : ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
            if (release >= 0)
                ::close(release);
        }
    });
    // Without a pipe to let go, a call that never ends holds the test here, where the test's time limit ends it.
    call();
    done.set_value();
    watch.join();
    return !waited;
}

} // namespace PlantedNames
