#pragma once
// libxml2 behind small helpers for the package's parts: parsed from memory with no network,
// no DTD loading and no entity substitution; a part that carries a DTD is refused.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace IDMLXml {

enum class ParseOutcome {
    Parsed,
    Unparsable, ///< not well-formed XML: read as a missing part
    Refused,    ///< a DTD (and with it entity declarations): the package is refused
    TooDeep,    ///< elements nested deeper than the parser's limit (`maxElementDepth`)
};

/// The deepest nesting of elements the parser reads (libxml2's own limit without its "huge"
/// option); a deeper part ends as `ParseOutcome::TooDeep`.
int maxElementDepth();

class Document
{
public:
    Document(xmlDocPtr document);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    xmlNode *root() const;
    /// An XPath 1.0 location path evaluated relative to `node`; the element nodes it matches
    /// in document order.
    std::vector<xmlNode *> evaluate(xmlNode *node, const char *path) const;

private:
    xmlDocPtr m_document = nullptr;
    mutable xmlXPathContextPtr m_context = nullptr;
};

std::unique_ptr<Document> parse(const QByteArray &bytes, ParseOutcome *outcome);

/// The element's local name is `name` (namespace prefixes are not compared).
bool isElement(const xmlNode *node, const char *name);
/// Direct child elements named `name`, in order.
std::vector<xmlNode *> children(xmlNode *node, const char *name);
/// The first direct child element named `name`, or nullptr.
xmlNode *firstChild(xmlNode *node, const char *name);
/// The attribute's value; std::nullopt when the element has no such attribute.
std::optional<QString> attribute(const xmlNode *node, const char *name);
/// The attribute's value, or the empty text.
QString attributeText(const xmlNode *node, const char *name);
/// The text content of the node and its descendants.
QString text(const xmlNode *node);

} // namespace IDMLXml
