#include "platform/XmlCheck.h"

#include <climits>
#include <libxml/parser.h>

namespace XmlCheck {

bool isWellFormed(const char* data, std::size_t size, bool utf8)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX))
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
