/*
 * Parses an HTML page with libxml2 and flattens its tree into a list of elements, each with its
 * tag and a summary of its direct children. The tree is walked depth first, and what is kept is
 * copied into Qt strings, so the list outlives the parsed document, which is freed before
 * returning.
 */
#include "platform/HtmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/xmlversion.h>

namespace {

QString attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    // xmlGetProp hands over an allocated copy, which must be released here; the QString has its
    // own by now.
    xmlFree(value);
    return text;
}

bool whitespaceOnly(xmlNode* node)
{
    return node->type == XML_TEXT_NODE && xmlIsBlankNode(node);
}

void collect(xmlNode* node, QList<HtmlElement>& out)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        HtmlElement element;
        element.tag = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        for (xmlNode* child = node->children; child; child = child->next) {
            if (whitespaceOnly(child))
                continue;
            HtmlNode entry;
            entry.isElement = child->type == XML_ELEMENT_NODE;
            if (entry.isElement) {
                entry.name = attribute(child, "name");
                entry.content = attribute(child, "content");
            }
            element.children.append(entry);
        }
        // Appended before the descent, so a parent precedes its descendants: a title inside head
        // comes after head and before body.
        out.append(element);
        collect(node->children, out);
    }
}

} // namespace

namespace HtmlDocument {

QList<HtmlElement> elementsInDocumentOrder(const QByteArray& page)
{
    QList<HtmlElement> elements;
    if (page.isEmpty())
        return elements;
    htmlDocPtr doc = htmlReadMemory(page.constData(), static_cast<int>(page.size()), nullptr, nullptr,
                                    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc)
        return elements;
    // A document without a root gives null here, which ends the loop in collect at once and leaves
    // the list empty.
    collect(xmlDocGetRootElement(doc), elements);
    xmlFreeDoc(doc);
    return elements;
}

QString parserVersion()
{
    return QStringLiteral(LIBXML_DOTTED_VERSION);
}

const void* parserAddress()
{
    return reinterpret_cast<const void*>(&htmlReadMemory);
}

} // namespace HtmlDocument
