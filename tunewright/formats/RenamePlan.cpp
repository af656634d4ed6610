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
    std::vector<char> state(static_cast<std::size_t>(count), 0); // 0 new, 1 on the current chain, 2 placed
    for (int start = 0; start < count; ++start) {
        // Follow the chain of holders from this file; each file waits for at most one other.
        std::vector<int> chain;
        int at = start;
        while (at >= 0 && state[at] == 0) {
            state[at] = 1;
            chain.push_back(at);
            const QString target = at < targets.size() ? targets[at] : QString();
            const auto found = holder.constFind(target);
            at = (found != holder.constEnd() && found.value() != at) ? found.value() : -1;
        }
        // The chain's last file has a free target (or closes a cycle): it goes first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            state[*it] = 2;
            result.push_back(*it);
        }
    }
    return result;
}

} // namespace RenamePlan
