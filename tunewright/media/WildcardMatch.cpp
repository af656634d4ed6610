/*
 * Compares a file name with a wildcard pattern by walking both strings once and going back only to
 * the latest star.
 */
#include "media/WildcardMatch.h"

namespace WildcardMatch {

bool matches(const QString& pattern, const QString& name)
{
    if (pattern == QLatin1String("*.*"))
        return true;
    // Greedy match with one backtrack point: linear in practice, no recursion on long names.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') ||
                    QStringView(pattern).mid(p, 1).compare(QStringView(name).mid(n, 1), Qt::CaseInsensitive) == 0)) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last star takes one more character: "*ab" on "aab" fails at n = 1, restarts
            // there and matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace WildcardMatch
