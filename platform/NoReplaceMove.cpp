#include "platform/NoReplaceMove.h"

#include "platform/RenameCalls.h"

#include <cerrno>
#include <sys/stat.h>

NoReplaceMove::Result NoReplaceMove::move(RenameCalls& calls, const QByteArray& from, const QByteArray& to)
{
    const auto failed = [](int error) { return Result{Outcome::Failed, error}; };
    int error = calls.renameNoReplace(from, to);
    if (error == 0)
        return {};
    if (error == EEXIST)
        return {Outcome::Taken};
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return failed(error);

    // A hard link refuses a name that is taken, as the flag does.
    error = calls.hardLink(from, to);
    if (error == 0) {
        if (const int removal = calls.removeName(from)) {
            calls.removeName(to);
            return failed(removal);
        }
        return {};
    }
    if (error == EEXIST)
        return {Outcome::Taken};
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK)
        return failed(error);
    // The mount's own lookup (without case on some): this check is all that stands before a rename that replaces.
    struct stat st;
    if (calls.statName(to, st) == 0)
        return {Outcome::Taken};
    if (const int renaming = calls.renameOver(from, to))
        return failed(renaming);
    return {};
}
