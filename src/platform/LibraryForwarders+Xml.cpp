// The functions of libxml2, libxslt and libexslt the program calls, defined here in place of the
// libraries' own: the export of IDML packages is their only user, so they are opened with its
// first call instead of at start-up.
#include "SharedModule.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace {
// Passes XML tree, stylesheet and extension calls to the function of the same name in one of three
// libraries, chosen by the constant given to the macro. Trees built or parsed through kLibxml2 go
// as xmlDocPtr into the kLibxslt functions, and the result documents come back to be dumped and
// freed through kLibxml2. Arguments and results are unchanged, so the libraries' ownership rules
// hold for callers.
constexpr const char *kLibxml2 = FOLVARA_LIBXML2_SONAME;
constexpr const char *kLibxslt = FOLVARA_LIBXSLT_SONAME;
constexpr const char *kLibexslt = FOLVARA_LIBEXSLT_SONAME;
} // namespace

// The parent takes over p2. A text node may be merged into its neighbour and freed, so go on with
// the returned pointer.
xmlNodePtr xmlAddChild(xmlNodePtr p1, xmlNodePtr p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlAddChild)(p1, p2);
}

// The content belongs to the buffer and goes with xmlBufferFree.
const xmlChar *xmlBufferContent(const xmlBuffer *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlBufferContent)(p1);
}

xmlBufferPtr xmlBufferCreate()
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlBufferCreate)();
}

void xmlBufferFree(xmlBufferPtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlBufferFree)(p1);
}

int xmlBufferLength(const xmlBuffer *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlBufferLength)(p1);
}

// Meant for the end of all libxml2 use in the process, after xsltCleanupGlobals.
void xmlCleanupParser()
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlCleanupParser)();
}

// Returns the replaced root, which is unlinked but not freed, or null if there was none.
xmlNodePtr xmlDocSetRootElement(xmlDocPtr p1, xmlNodePtr p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlDocSetRootElement)(p1, p2);
}

xmlNodePtr xmlFirstElementChild(xmlNodePtr p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlFirstElementChild)(p1);
}

void xmlFreeDoc(xmlDocPtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlFreeDoc)(p1);
}

// Frees the children too but does not detach the node: call xmlUnlinkNode first when it sits in a
// tree.
void xmlFreeNode(xmlNodePtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlFreeNode)(p1);
}

xmlNodePtr xmlGetLastChild(const xmlNode *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlGetLastChild)(p1);
}

void xmlInitParser()
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlInitParser)();
}

// p4 is parsed for entity references, so a literal "&" must arrive as "&amp;"; xmlNodeAddContent
// takes raw text.
xmlNodePtr xmlNewChild(xmlNodePtr p1, xmlNsPtr p2, const xmlChar *p3, const xmlChar *p4)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlNewChild)(p1, p2, p3, p4);
}

xmlDocPtr xmlNewDoc(const xmlChar *p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlNewDoc)(p1);
}

xmlNodePtr xmlNewNode(xmlNsPtr p1, const xmlChar *p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlNewNode)(p1, p2);
}

xmlNodePtr xmlNextElementSibling(xmlNodePtr p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlNextElementSibling)(p1);
}

void xmlNodeAddContent(xmlNodePtr p1, const xmlChar *p2)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlNodeAddContent)(p1, p2);
}

// Appends to the buffer and returns the number of bytes written, or -1 on error. p4 is the
// indentation level, p5 switches formatting on.
int xmlNodeDump(xmlBufferPtr p1, xmlDocPtr p2, xmlNodePtr p3, int p4, int p5)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlNodeDump)(p1, p2, p3, p4, p5);
}

xmlDocPtr xmlReadFile(const char *p1, const char *p2, int p3)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlReadFile)(p1, p2, p3);
}

// p2 is the length of p1 in bytes; the result is null when parsing fails.
xmlDocPtr xmlReadMemory(const char *p1, int p2, const char *p3, const char *p4, int p5)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlReadMemory)(p1, p2, p3, p4, p5);
}

int xmlStrcmp(const xmlChar *p1, const xmlChar *p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlStrcmp)(p1, p2);
}

void xmlUnlinkNode(xmlNodePtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxml2, xmlUnlinkNode)(p1);
}

// p3 alternates names and values and ends with null. Values are XPath expressions, so a string
// needs inner quotes: "'A4'". The caller frees the returned document.
xmlDocPtr xsltApplyStylesheetUser(xsltStylesheetPtr p1, xmlDocPtr p2, const char **p3,
                                  const char *p4, FILE *p5, xsltTransformContextPtr p6)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltApplyStylesheetUser)(p1, p2, p3, p4, p5, p6);
}

void xsltCleanupGlobals()
{
    FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltCleanupGlobals)();
}

void xsltFreeSecurityPrefs(xsltSecurityPrefsPtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltFreeSecurityPrefs)(p1);
}

// Frees the stylesheet's document as well, so that must not also go to xmlFreeDoc.
void xsltFreeStylesheet(xsltStylesheetPtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltFreeStylesheet)(p1);
}

void xsltFreeTransformContext(xsltTransformContextPtr p1)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltFreeTransformContext)(p1);
}

xsltSecurityPrefsPtr xsltNewSecurityPrefs()
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltNewSecurityPrefs)();
}

xsltTransformContextPtr xsltNewTransformContext(xsltStylesheetPtr p1, xmlDocPtr p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltNewTransformContext)(p1, p2);
}

// On success the stylesheet owns p1; on a null result the caller still has to free it.
xsltStylesheetPtr xsltParseStylesheetDoc(xmlDocPtr p1)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltParseStylesheetDoc)(p1);
}

// The context does not take over the preferences: they must outlive it and be freed separately.
int xsltSetCtxtSecurityPrefs(xsltSecurityPrefsPtr p1, xsltTransformContextPtr p2)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltSetCtxtSecurityPrefs)(p1, p2);
}

int xsltSetSecurityPrefs(xsltSecurityPrefsPtr p1, xsltSecurityOption p2, xsltSecurityCheck p3)
{
    return FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltSetSecurityPrefs)(p1, p2, p3);
}

void xsltSetTransformErrorFunc(xsltTransformContextPtr p1, void *p2, xmlGenericErrorFunc p3)
{
    FOLVARA_REQUIRED_FUNCTION(kLibxslt, xsltSetTransformErrorFunc)(p1, p2, p3);
}

// Registers the EXSLT extensions globally, so it belongs before the transformations that use them.
void exsltRegisterAll()
{
    FOLVARA_REQUIRED_FUNCTION(kLibexslt, exsltRegisterAll)();
}
