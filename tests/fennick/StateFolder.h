#pragma once

#include "HelperProcess.h"
#include "Mp3Fixture.h"
#include "TempDir.h"
#include "WriteJournal.h"

#include "fennick/FileHandler.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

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

// This process keeps its records in the folder as well, from its next use of the library on (which applies
// what is there), and in the default folder again afterwards, however the test leaves.
class ThisProcessRecordsIn {
public:
    explicit ThisProcessRecordsIn(const std::string& folder) { fennick::FileHandler::setRollbackFolder(folder); }
    explicit ThisProcessRecordsIn(const StateFolder& state) : ThisProcessRecordsIn(state.folder()) {}
    ~ThisProcessRecordsIn() { fennick::FileHandler::setRollbackFolder(""); }
    ThisProcessRecordsIn(const ThisProcessRecordsIn&) = delete;
    ThisProcessRecordsIn& operator=(const ThisProcessRecordsIn&) = delete;
};

// Audio of `frames` frames that ends `shortBy` bytes before a page boundary: a block appended to it, or
// written over a block there, lies on both pages. Small files: where the block lies is what matters, not the
// file's size.
inline std::vector<std::uint8_t> audioEndingShortOfPage(std::size_t shortBy, int frames = Mp3Fixture::Recipe{}.frames)
{
    Mp3Fixture::Recipe recipe;
    recipe.frames = frames;
    std::vector<std::uint8_t> audio = Mp3Fixture::build(recipe);
    audio.resize(static_cast<std::size_t>(2 * fennick::detail::WriteJournal::PageSize) - shortBy, 0);
    return audio;
}

// True when the first slot of the record file holds no record.
inline bool firstSlotCleared(const StateFolder& state)
{
    const std::vector<std::uint8_t> record = Mp3Fixture::read(state.recordFile());
    return record.size() >= 4 &&
           std::vector<std::uint8_t>(record.begin(), record.begin() + 4) == std::vector<std::uint8_t>(4, 0);
}
