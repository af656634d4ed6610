#pragma once

#include <string>
#include <vector>

namespace fennick::detail {

// One place the user's record file of tag writes can be kept in, and the rules that make it trusted: the
// record puts bytes back into the user's files, so only a private file of the user's own, in a folder of the
// user's own that nobody else may change, is used. Folders are made only inside a folder of the user's own or
// the system's, never inside another user's home.
class RecordPlace {
public:
    static constexpr const char* FileName = "tag-writes";

    // The state folder: `folder` when the program set one, else $XDG_STATE_HOME/fennick or
    // ~/.local/state/fennick.
    static RecordPlace state(const std::string& folder);
    // The user's runtime folder's: $XDG_RUNTIME_DIR/fennick, or /run/user/<uid>/fennick; the runtime folder
    // itself must be the user's own and private.
    static RecordPlace runtime();
    // Where there is no usable runtime folder: a private folder of the user's in the temporary folder, made and
    // checked as the program's lock folder is (platform/PrivateFolder.h). When another user holds its name, a
    // private folder beside it under a name nobody can take first (fennick-<uid>-XXXXXX): one an earlier start
    // made, else a new one.
    static RecordPlace temporary();
    // Every private folder of the user's in the temporary folder that a record may have been kept in.
    static std::vector<RecordPlace> temporaries();

    // The folder of the record file; empty when there is none to name.
    const std::string& folder() const { return m_folder; }
    // The record file's full name, or a description of the place when it has no folder.
    std::string file() const;
    // The record file opened for reading and writing, close-on-exec (made, with the folders it needs, when
    // `create`); -1 with `reason` set when this place cannot be used.
    int open(bool create, std::string& reason) const;

private:
    RecordPlace() = default;
    // The folder opened (made where missing, when `create`); -1 with `reason` set when it cannot be.
    int openFolder(bool create, std::string& reason) const;

    std::string m_folder;
    std::string m_base;     // a folder that must already be there, the user's own and private
    std::string m_problem;  // why there is no folder
    bool m_private = false; // the folder itself is made and checked as a private folder
};

} // namespace fennick::detail
