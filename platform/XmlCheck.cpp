#include "platform/XmlCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <libxml/parser.h>
#include <optional>
#include <string>

namespace {

// libxml2 compares each attribute of an element with the ones before it, and looks each element and prefixed
// name up among all namespaces in scope, so its time grows with the square of those numbers (80,000
// attributes on one element: 21 s). What it is given is bounded first: far beyond any real settings or
// tag-format document, and small enough that the check ends in a fraction of a second.
constexpr std::uint64_t MaxAttributes = 1024;             // on one element
constexpr std::uint64_t MaxWork = std::uint64_t{1} << 24; // attribute pairs and namespace look-ups, summed

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Encodings in which every character below 128 is that one byte, and no byte below 128 is part of another
// character: the count below reads them byte by byte.
bool isAsciiCompatible(const std::string& name)
{
    const std::string n = lowered(name);
    const auto startsWith = [&n](const char* prefix) { return n.rfind(prefix, 0) == 0; };
    return n == "utf-8" || n == "utf8" || n == "us-ascii" || n == "ascii" || startsWith("iso-8859-") ||
           startsWith("iso8859-") || startsWith("iso_8859-") || startsWith("latin") || startsWith("windows-125") ||
           startsWith("cp125");
}

// The encoding the XML declaration at the start names; empty when it names none.
std::string declaredEncoding(const std::string& text)
{
    if (text.rfind("<?xml", 0) != 0)
        return std::string();
    const std::size_t end = text.find("?>");
    const std::size_t at = text.find("encoding", 0);
    if (at == std::string::npos || (end != std::string::npos && at > end))
        return std::string();
    std::size_t i = text.find_first_not_of(" \t\r\n", at + 8);
    if (i == std::string::npos || text[i] != '=')
        return "?";
    i = text.find_first_not_of(" \t\r\n", i + 1);
    if (i == std::string::npos || (text[i] != '"' && text[i] != '\''))
        return "?";
    const std::size_t close = text.find(text[i], i + 1);
    return close == std::string::npos ? std::string("?") : text.substr(i + 1, close - i - 1);
}

// The text as libxml2 will read it, one byte per character, characters beyond ASCII as 0x80 (which the count
// does not look at); nothing when it is in an encoding the count cannot read that way.
std::optional<std::string> asciiText(const char* data, std::size_t size, bool utf8)
{
    const auto byte = [&](std::size_t i) { return i < size ? static_cast<unsigned char>(data[i]) : 0x100u; };
    // The byte order marks and first characters by which libxml2 tells the encoding.
    unsigned width = 1;
    bool bigEndian = false;
    std::size_t start = 0;
    if (!utf8) {
        if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == '<')
            width = 4, bigEndian = true;
        else if (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0)
            width = 4;
        else if (byte(0) == 0 && byte(1) == '<' && byte(2) == 0 && byte(3) == '?')
            width = 2, bigEndian = true;
        else if (byte(0) == '<' && byte(1) == 0 && byte(2) == '?' && byte(3) == 0)
            width = 2;
        else if (byte(0) == 0xFE && byte(1) == 0xFF)
            width = 2, bigEndian = true, start = 2;
        else if (byte(0) == 0xFF && byte(1) == 0xFE)
            width = 2, start = 2;
        else if (byte(0) == 0 || (byte(0) == 0x4C && byte(1) == 0x6F && byte(2) == 0xA7 && byte(3) == 0x94))
            return std::nullopt; // the other orders of four bytes, EBCDIC
    }
    if (width == 1 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        start = 3;
    std::string text;
    text.reserve((size - start) / width);
    for (std::size_t i = start; i + width <= size; i += width) {
        std::uint32_t unit = 0;
        for (unsigned k = 0; k < width; ++k)
            unit |= static_cast<std::uint32_t>(byte(i + k)) << (8 * (bigEndian ? width - 1 - k : k));
        text += unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    // A forced UTF-8 read ignores the declaration; otherwise a single-byte read follows it.
    if (width == 1 && !utf8) {
        const std::string encoding = declaredEncoding(text);
        if (!encoding.empty() && !isAsciiCompatible(encoding))
            return std::nullopt;
    }
    return text;
}

// Whether libxml2's work on the text stays within the bounds, counted from the characters alone so that no
// markup can hide from the count: each attribute of a start tag needs an '=', and libxml2 ends an attribute list
// at a '<'; each element needs a '<', each prefixed name a ':', each namespace declaration an "xmlns". A document
// type declaration can give elements default attributes and hold markup in its entities, which the count of one
// start tag does not see: in a document that has one, every quote, '=' and reference anywhere counts toward
// every element, and every reference may start an element or declare a namespace.
bool withinBounds(const std::string& text)
{
    const bool declaresType = text.find("<!DOCTYPE") != std::string::npos;
    std::uint64_t elements = 0, colons = 0, references = 0, marks = 0, namespaces = 0;
    for (const char c : text) {
        elements += c == '<';
        colons += c == ':';
        references += c == '&';
        marks += c == '=' || c == '"' || c == '\'';
    }
    for (std::size_t at = text.find("xmlns"); at != std::string::npos; at = text.find("xmlns", at + 1))
        ++namespaces;
    const std::uint64_t everywhere = declaresType ? marks + references : 0;
    std::uint64_t work = 0;
    std::uint64_t inTag = 0;
    bool within = true;
    const auto endTag = [&] {
        const std::uint64_t attributes = inTag + everywhere;
        within = within && attributes <= MaxAttributes;
        work += attributes * attributes;
        inTag = 0;
    };
    for (const char c : text) {
        if (c == '<' || (declaresType && c == '&'))
            endTag();
        else if (c == '=')
            ++inTag;
    }
    endTag();
    if (declaresType) {
        elements += references;
        namespaces += references;
    }
    work += (elements + colons) * namespaces;
    return within && work <= MaxWork;
}

} // namespace

namespace XmlCheck {

bool isWellFormed(const char* data, std::size_t size, bool utf8)
{
    if (!data || size == 0 || size > MaxBytes)
        return false;
    const std::optional<std::string> text = asciiText(data, size, utf8);
    if (!text || !withinBounds(*text))
        return false;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return false;
    // No XML_PARSE_NOENT (entities stay references), no DTD loading, no XML_PARSE_HUGE (the limits stay).
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document =
        xmlCtxtReadMemory(context, data, static_cast<int>(size), nullptr, utf8 ? "UTF-8" : nullptr, options);
    const bool wellFormed = document && context->wellFormed;
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);
    return wellFormed;
}

} // namespace XmlCheck
