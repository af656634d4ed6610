#pragma once

#include "HelperProcess.h"
#include "Mp3Fixture.h"
#include "ScopedEnvironment.h"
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
// processes (and the library's default) take it from, and a runtime folder of its own for the record to fall
// back to; the old environment comes back with them.
class StateFolder {
public:
    StateFolder() = default;
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    // The folder of the library's record file, and the file.
    std::string folder() const { return m_dir.file("fennick"); }
    std::string recordFile() const { return m_dir.file("fennick/tag-writes"); }
    // The same in the runtime folder, where the record goes when the state folder cannot keep it.
    std::string runtimeFolder() const { return m_runtime.path().string(); }
    std::string runtimeRecordFile() const { return m_runtime.file("fennick/tag-writes"); }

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
    TempDir m_runtime; // made private to the user, as a runtime folder is
    ScopedEnvironment m_state{"XDG_STATE_HOME", m_dir.path().c_str()};
    ScopedEnvironment m_runtimeVariable{"XDG_RUNTIME_DIR", m_runtime.path().c_str()};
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
