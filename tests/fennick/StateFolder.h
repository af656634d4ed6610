#pragma once

#include "HelperProcess.h"
#include "TempDir.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// A record folder of the tag library private to one test, named in the environment that its helper
// processes (and the library's default) take it from; the old environment comes back with it.
class StateFolder {
public:
    StateFolder()
    {
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            m_old = old;
        ::setenv("XDG_STATE_HOME", m_dir.path().c_str(), 1);
    }
    ~StateFolder()
    {
        if (m_old)
            ::setenv("XDG_STATE_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    // The folder of the library's record file, and the file.
    std::string folder() const { return m_dir.file("fennick"); }
    std::string recordFile() const { return m_dir.file("fennick/tag-writes"); }

    // The program's next start: a process that reads one tag, which first applies what killed writes left.
    static void nextStart(const std::string& path)
    {
        HelperProcess reader({FENNICK_READ_TAG, path});
        ASSERT_TRUE(reader.ended(std::chrono::seconds(10)));
        const int status = reader.reap();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

private:
    TempDir m_dir;
    std::optional<std::string> m_old;
};
