#pragma once

#include <QStringList>
#include <vector>

// The order in which a set of files is renamed, so that a file whose new name is still held by
// another file of the set waits until that file has moved away (a chain 01 -> 02 -> 03 goes back to
// front). Renames never replace a file, so a cycle or two files with one target cannot lose a file;
// they only fail for one of them.
namespace RenamePlan {
// Positions into sources, each once; targets[i] is the new full path of sources[i] ("" = no rename).
std::vector<int> order(const QStringList& sources, const QStringList& targets);
} // namespace RenamePlan
