#pragma once

#include <QString>

// File-name patterns: "*" any run, "?" any one character, letter case ignored; "*.*" matches every
// name, also one without a dot.
namespace WildcardMatch {

bool matches(const QString& pattern, const QString& name);

} // namespace WildcardMatch
