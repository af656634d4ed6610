#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A child node of an element, as far as a page reader needs it: an element's "name" and "content"
// attributes (empty for text and comment nodes, and for elements without them).
struct HtmlNode {
    bool isElement = false;
    QString name;
    QString content;
};

struct HtmlElement {
    QString tag;
    // Child nodes with whitespace-only text left out: indentation is not content.
    QList<HtmlNode> children;
};

// Reads an HTML page with libxml2's forgiving parser; it never fetches anything from the network.
namespace HtmlDocument {

// Every element of the page, depth first in document order (an ordinary page: html, head, ...).
QList<HtmlElement> elementsInDocumentOrder(const QByteArray& page);

// The parser library's version and an address inside it, for the information window.
QString parserVersion();
const void* parserAddress();

} // namespace HtmlDocument
