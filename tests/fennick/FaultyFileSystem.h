#pragma once

#include "PosixFileSystem.h"

#include <functional>

// The real file layer, except that its Nth counted call fails (a failing write first writes half its bytes,
// as a full disk would), and that an action may run just before a chosen call (to change the folder between
// two steps, as a racing process would). Installed for its lifetime.
class FaultyFileSystem : public fennick::detail::PosixFileSystem {
public:
    explicit FaultyFileSystem(int failingCall = 0);
    ~FaultyFileSystem() override;

    // Runs `action` once, right before the counted call number `call`.
    void before(int call, std::function<void()> action);
    // Counted calls so far.
    int calls() const { return m_calls; }
    // Whether the failing call was reached.
    bool failed() const { return m_failed; }
    // Whether the action ran.
    bool acted() const { return m_acted; }

    int openAt(int folder, const std::string& name, int flags) override;
    int openNoLinks(int folder, const std::string& path, int flags) override;
    fennick::detail::FileStatus statFile(int fd) override;
    std::string readLink(int fd) override;
    std::size_t readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset) override;
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override;
    void truncate(int fd, std::int64_t size) override;
    void remove(const std::string& path) override;

private:
    void step(const char* call);

    int m_failingCall;
    int m_calls = 0;
    bool m_failed = false;
    int m_actionCall = 0;
    std::function<void()> m_action;
    bool m_acted = false;
    fennick::detail::FileSystem* m_previous;
};
