#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// A helper program run in a process of its own, so a test can kill it part-way; its end shows as the
// end of its output pipe, so waiting for it needs no sleep.
class HelperProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit HelperProcess(const std::vector<std::string>& arguments)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        started = Clock::now();
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_end = ends[0];
        if (spawned != 0)
            throw std::runtime_error("posix_spawn failed");
    }
    ~HelperProcess()
    {
        if (!m_reaped) {
            ::kill(pid, SIGKILL);
            reap();
        }
        ::close(m_end);
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits for the process to end, at most `limit`; true when it did.
    bool ended(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0)
                return false;
            pollfd end{m_end, POLLIN, 0};
            if (::poll(&end, 1, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR)
                return false;
            char byte;
            if (end.revents != 0 && ::read(m_end, &byte, 1) == 0)
                return true;
        }
    }
    // The wait status of the ended process.
    int reap()
    {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        return status;
    }

    pid_t pid = -1;
    Clock::time_point started;

private:
    int m_end = -1;
    bool m_reaped = false;
};
