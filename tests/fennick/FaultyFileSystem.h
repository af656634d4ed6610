#pragma once

#include "PosixFileSystem.h"

// The real file layer, except that its Nth counted call fails (a failing write first writes half its bytes,
// as a full disk would). Installed for its lifetime.
class FaultyFileSystem : public fennick::detail::PosixFileSystem {
public:
    explicit FaultyFileSystem(int failingCall = 0);
    ~FaultyFileSystem() override;

    // Counted calls so far.
    int calls() const { return m_calls; }
    // Whether the failing call was reached.
    bool failed() const { return m_failed; }

    int open(const std::string& path, int flags) override;
    fennick::detail::FileStatus statFile(int fd) override;
    std::size_t readAt(int fd, std::uint8_t* buffer, std::size_t count, std::int64_t offset) override;
    void writeAt(int fd, const std::uint8_t* bytes, std::size_t count, std::int64_t offset) override;
    void truncate(int fd, std::int64_t size) override;
    void sync(int fd) override;
    void copyOwnerAndMode(int fd, const fennick::detail::FileStatus& from) override;
    void remove(const std::string& path) override;
    void rename(const std::string& from, const std::string& to) override;
    std::pair<std::string, int> createUniqueTemp(const std::string& folder, const std::string& extension) override;
    std::string resolve(const std::string& path) override;

private:
    void step(const char* call);

    int m_failingCall;
    int m_calls = 0;
    bool m_failed = false;
    fennick::detail::FileSystem* m_previous;
};
