#include "formats/RenamePlan.h"

#include <QHash>

namespace RenamePlan {

std::vector<int> order(const QStringList& sources, const QStringList& targets)
{
    const int count = static_cast<int>(sources.size());
    QHash<QString, int> holder; // current path -> the file of the set that moves away from it
    for (int i = 0; i < count; ++i) {
        if (i < targets.size() && !targets[i].isEmpty() && targets[i] != sources[i])
            holder.insert(sources[i], i);
    }
    std::vector<int> result;
    result.reserve(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (int start = 0; start < count; ++start) {
        // Follow the chain of holders from this file; each file waits for at most one other.
        std::vector<int> chain;
        int at = start;
        while (at >= 0 && !seen[at]) {
            seen[at] = true;
            chain.push_back(at);
            const QString target = at < targets.size() ? targets[at] : QString();
            const auto found = holder.constFind(target);
            at = (found != holder.constEnd() && found.value() != at) ? found.value() : -1;
        }
        // The chain's last file has a free target (or closes a cycle): it goes first.
        result.insert(result.end(), chain.rbegin(), chain.rend());
    }
    return result;
}

} // namespace RenamePlan
