#include "FileRoutines.h"

#include "fennick/Error.h"

#include <cerrno>
#include <sys/stat.h>

namespace fennick::detail {

namespace {

// Passes a failure on under the routine's name, keeping the old source in the description. The empty
// parentheses keep the form callers and their logs know.
Error wrapped(const Error& e)
{
    return Error(e.Number, "CutFileBytes()", e.Source + " - " + e.Description + " ()");
}

} // namespace

Error FileRoutines::readOnly()
{
    return wrapped(Error(EACCES, "File check", "Permission denied"));
}

void FileRoutines::CutFileBytes(int fd, const FileStatus& status, std::int64_t numBytesToCut)
{
    if ((status.mode & S_IWUSR) == 0)
        throw readOnly();
    try {
        m_fs.truncate(fd, status.size - numBytesToCut);
    } catch (const Error& e) {
        throw wrapped(e);
    }
}

} // namespace fennick::detail
