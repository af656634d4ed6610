#include "core/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// The handler may use nothing but this: it runs between any two instructions of the program.
volatile sig_atomic_t g_writeEnd = -1;
} // namespace

ExitSignals::ExitSignals(std::initializer_list<int> signalNumbers, QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    m_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readPipe);
    for (const int number : signalNumbers) {
        struct sigaction previous {};
        // Ignored when the program started (nohup, a background job): whoever started it asked for that.
        if (::sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = &ExitSignals::handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(number, &action, nullptr) == 0)
            m_previous.emplace_back(number, previous);
    }
}

ExitSignals::~ExitSignals()
{
    for (const auto& [number, previous] : m_previous)
        ::sigaction(number, &previous, nullptr);
    if (m_readEnd < 0)
        return;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(m_readEnd);
}

void ExitSignals::handler(int signalNumber)
{
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a signal the loop has not read: this one may be dropped.
    [[maybe_unused]] const auto written = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}

void ExitSignals::readPipe()
{
    unsigned char bytes[16];
    for (;;) {
        const auto got = ::read(m_readEnd, bytes, sizeof bytes);
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            emit received(bytes[i]);
    }
}
