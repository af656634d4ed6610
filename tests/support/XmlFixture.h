#pragma once

#include <string>

// Documents built to press on the XML check's bounds: many attributes, many namespaces in scope.
namespace XmlFixture {

// `part` `count` times.
inline std::string repeated(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// `before` + number + `after` for the numbers 0 to count - 1: " a0=\"\" a1=\"\"" from (" a", "=\"\"", 2).
inline std::string numbered(const std::string& before, const std::string& after, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += before + std::to_string(i) + after;
    return text;
}

// One element with `count` attributes.
inline std::string element(int count)
{
    return "<a" + numbered(" a", "=\"\"", count) + "/>";
}

// Namespaces declared in `levels` nested elements of `each`, then `uses` elements named with the outermost prefix.
inline std::string namespacesInScope(int levels, int each, int uses)
{
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += "<a" + numbered(" xmlns:p" + std::to_string(level) + "_", "=\"u\"", each) + ">";
    return text + repeated("<p0_0:b/>", uses) + repeated("</a>", levels);
}

} // namespace XmlFixture
