/*
 * Turns the bytes of an XML part into a libxml2 tree and reads elements, attributes and text out
 * of it. Parsing refuses document type declarations, counts the nesting of elements while libxml2
 * builds the tree, and hands a well-formed result to a Document, which owns it. The lookups return
 * bare xmlNode pointers into that tree, so they are valid only while the Document lives. A null
 * node gives an empty, null or false answer, which lets lookups be nested without a check at each
 * step.
 */
#include "IDMLXml_p.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace IDMLXml {

namespace {

// Only options that take something away: no network, no error output. Entities are not
// substituted and no DTD is loaded (those options are simply not given).
constexpr int kIdmlParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void initialiseXmlParserOnce()
{
    // libxml2's global set-up has to be complete before threads parse side by side; call_once
    // makes concurrent callers wait for it.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The elements open while the tree is built: libxml2 ends a document past its depth limit as
// malformed, and only the depth at that moment tells the two apart.
struct ElementDepth
{
    int open = 0;
    int deepest = 0;
    startElementNsSAX2Func start = nullptr;
    endElementNsSAX2Func end = nullptr;
};

// Counts the element, then calls libxml2's own handler, which builds the tree. Counting comes
// first so that deepest includes the element being opened: a root with two childless children
// takes open through 1, 2, 1, 2, 1, 0 and leaves deepest at 2.
void startElementCounted(void *context, const xmlChar *localName, const xmlChar *prefix,
                         const xmlChar *uri, int namespaceCount, const xmlChar **namespaces,
                         int attributeCount, int defaultedCount, const xmlChar **attributes)
{
    auto *depth = static_cast<ElementDepth *>(static_cast<xmlParserCtxtPtr>(context)->_private);
    depth->deepest = std::max(depth->deepest, ++depth->open);
    depth->start(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                 defaultedCount, attributes);
}

void endElementCounted(void *context, const xmlChar *localName, const xmlChar *prefix,
                       const xmlChar *uri)
{
    auto *depth = static_cast<ElementDepth *>(static_cast<xmlParserCtxtPtr>(context)->_private);
    --depth->open;
    depth->end(context, localName, prefix, uri);
}

} // namespace

// Takes ownership of the tree: the destructor frees it, so the caller must not.
Document::Document(xmlDocPtr document)
    : m_document(document)
{
}

Document::~Document()
{
    // The XPath context refers to the document and is therefore freed first.
    if (m_context)
        xmlXPathFreeContext(m_context);
    xmlFreeDoc(m_document);
}

xmlNode *Document::root() const
{
    return xmlDocGetRootElement(m_document);
}

std::vector<xmlNode *> Document::evaluate(xmlNode *node, const char *path) const
{
    std::vector<xmlNode *> nodes;
    if (!node)
        return nodes;
    // Created on first use and kept for later calls. Because this const method changes it, one
    // Document must not be evaluated from two threads at once. No namespace prefixes are
    // registered, so a path that uses its own prefix matches nothing.
    if (!m_context) {
        m_context = xmlXPathNewContext(m_document);
        if (!m_context)
            return nodes;
    }
    xmlXPathObjectPtr result =
        xmlXPathNodeEval(node, reinterpret_cast<const xmlChar *>(path), m_context);
    if (!result)
        return nodes;
    // A path that yields a number, text or boolean, such as count(Page), gives an empty list.
    if (result->type == XPATH_NODESET && result->nodesetval) {
        const xmlNodeSetPtr set = result->nodesetval;
        nodes.reserve(size_t(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) {
            if (set->nodeTab[i] && set->nodeTab[i]->type == XML_ELEMENT_NODE)
                nodes.push_back(set->nodeTab[i]);
        }
    }
    // Frees the result and its node set, not the nodes, which belong to the document.
    xmlXPathFreeObject(result);
    return nodes;
}

// The outcome pointer must not be null, since it is written on success and on failure alike. Empty
// input ends as Unparsable.
std::unique_ptr<Document> parse(const QByteArray &bytes, ParseOutcome *outcome)
{
    initialiseXmlParserOnce();
    // A document type declaration is refused before the parser sees its entities.
    if (bytes.contains("<!DOCTYPE")) {
        *outcome = ParseOutcome::Refused;
        return nullptr;
    }
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!context) {
        *outcome = ParseOutcome::Unparsable;
        return nullptr;
    }
    xmlCtxtUseOptions(context, kIdmlParseOptions);
    // The handlers reach this local through the context's _private, so it has to outlive the
    // context, which is freed below.
    ElementDepth depth;
    // When the handlers cannot be wrapped, the depth stays 0 and a failed parse counts as
    // Unparsable.
    if (context->sax && context->sax->initialized == XML_SAX2_MAGIC
        && context->sax->startElementNs && context->sax->endElementNs) {
        depth.start = context->sax->startElementNs;
        depth.end = context->sax->endElementNs;
        context->sax->startElementNs = startElementCounted;
        context->sax->endElementNs = endElementCounted;
        context->_private = &depth;
    }
    xmlParseDocument(context);
    // Freeing the context does not free the tree, so from here it must be freed or handed to a
    // Document. The wellFormed flag has to be read before the context goes.
    xmlDocPtr document = context->myDoc;
    context->myDoc = nullptr;
    const bool wellFormed = context->wellFormed != 0;
    xmlFreeParserCtxt(context);
    if (!wellFormed || !document) {
        // A failed parse can leave a partial tree behind; xmlFreeDoc also accepts null.
        xmlFreeDoc(document);
        *outcome = depth.deepest >= maxElementDepth() ? ParseOutcome::TooDeep
                                                      : ParseOutcome::Unparsable;
        return nullptr;
    }
    // Catches a declaration that the byte search does not match, as in a UTF-16 part.
    if (document->intSubset || document->extSubset) {
        xmlFreeDoc(document);
        *outcome = ParseOutcome::Refused;
        return nullptr;
    }
    *outcome = ParseOutcome::Parsed;
    return std::make_unique<Document>(document);
}

int maxElementDepth()
{
    return int(xmlParserMaxDepth);
}

bool isElement(const xmlNode *node, const char *name)
{
    // The type is tested as well because libxml2 names its text nodes "text", which would
    // otherwise match an element of that name.
    return node && node->type == XML_ELEMENT_NODE
           && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

std::vector<xmlNode *> children(xmlNode *node, const char *name)
{
    std::vector<xmlNode *> found;
    if (!node)
        return found;
    for (xmlNode *child = node->children; child; child = child->next) {
        if (isElement(child, name))
            found.push_back(child);
    }
    return found;
}

xmlNode *firstChild(xmlNode *node, const char *name)
{
    if (!node)
        return nullptr;
    for (xmlNode *child = node->children; child; child = child->next) {
        if (isElement(child, name))
            return child;
    }
    return nullptr;
}

std::optional<QString> attribute(const xmlNode *node, const char *name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return std::nullopt;
    for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
        if (std::strcmp(reinterpret_cast<const char *>(attr->name), name) != 0)
            continue;
        QString value;
        // libxml2 can hold one value as several child nodes, so their contents are joined. An
        // attribute that is present but empty returns an empty string, not nullopt.
        for (const xmlNode *child = attr->children; child; child = child->next) {
            if (child->content)
                value += QString::fromUtf8(reinterpret_cast<const char *>(child->content));
        }
        return value;
    }
    return std::nullopt;
}

QString attributeText(const xmlNode *node, const char *name)
{
    return attribute(node, name).value_or(QString());
}

QString text(const xmlNode *node)
{
    if (!node)
        return {};
    xmlChar *content = xmlNodeGetContent(node);
    if (!content)
        return {};
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(content));
    // xmlNodeGetContent returns a copy that the caller has to release with xmlFree.
    xmlFree(content);
    return value;
}

} // namespace IDMLXml
