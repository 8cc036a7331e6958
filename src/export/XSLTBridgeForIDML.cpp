/*
 * Deciphers the stylesheet, applies it to the intermediate XML with libxslt and zips the files it
 * wrote. The package comes from documents the stylesheet writes during the run, while the result
 * tree itself is discarded. Success is therefore judged by the error count, the context's final
 * state and the presence of designmap.xml. The write callback learns the permitted folder through
 * the transformation context's `_private` pointer, which must be set before the run.
 */
#include "XSLTBridgeForIDML.h"

#include "ZipFolderWriter.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <platform/FVError.h>
#include <platform/ResourceLocator.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdlib>
#include <mutex>

namespace {

void setUpXmlLibrariesOnce()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the setup is complete. Registering the exit handler
    // inside the block makes the cleanup run once too.
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        std::atexit([] {
            // libxslt is built on libxml2, so its globals are released first.
            xsltCleanupGlobals();
            xmlCleanupParser();
        });
    });
}

/// The package folder the running transformation may write below (its context's user data).
bool xsltPathInsidePackage(xsltTransformContextPtr context, const char *value)
{
    if (!context || !context->_private || !value)
        return false;
    // Points to the `folder` string local to generateIDMLDocument, which outlives the
    // transformation.
    const QString &folder = *static_cast<const QString *>(context->_private);
    QString path = QString::fromUtf8(value);
    // The target can arrive as a file URL or as a plain path; both are brought to one form before
    // the comparison.
    if (path.startsWith(QLatin1String("file://")))
        path = QUrl(path).toLocalFile();
    // Collapses ".." before comparing: "/w/IDML Document/../a.xml" becomes "/w/a.xml" and is
    // refused.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps out siblings with the same beginning, such as "IDML Document 2". The
    // folder path must itself be absolute and clean, as generateIDMLDocumentAtPath makes it.
    return clean.startsWith(folder + QLatin1Char('/'));
}

int xsltAllowWriteInPackage(xsltSecurityPrefsPtr, xsltTransformContextPtr context,
                            const char *value)
{
    return xsltPathInsidePackage(context, value) ? 1 : 0;
}

// libxslt takes 0 as a refusal. Serves for file reads and for network access in both directions.
int xsltDenyAccess(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char *)
{
    return 0;
}

/// Counts the transformation's errors (a refused read or write among them).
void xsltCountError(void *counter, const char *, ...)
{
    // The message text is dropped; the caller only needs to know whether the count is above zero.
    ++*static_cast<int *>(counter);
}

} // namespace

XSLTBridgeForIDML::XSLTBridgeForIDML(QString stylesheetPath)
    : m_stylesheetPath(std::move(stylesheetPath))
{
    if (m_stylesheetPath.isEmpty())
        m_stylesheetPath = ResourceLocator::pathForResource(QStringLiteral("XSLTIDMLParser"),
                                                            QStringLiteral("xsl"));
}

void XSLTBridgeForIDML::createSubDirectoriesAtPath(const QString &packageFolder)
{
    // mkpath also creates missing parents, so the first name brings the package folder into being.
    // Folders left empty still get an entry in the archive.
    for (const char *name : {"MasterSpreads", "Spreads", "XML", "META-INF", "Resources", "Stories"})
        QDir().mkpath(QDir(packageFolder).filePath(QString::fromLatin1(name)));
}

std::optional<QByteArray> XSLTBridgeForIDML::getDecryptedXSLTScript(QString *errorMessage) const
{
    QFile file(m_stylesheetPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The IDML stylesheet cannot be read: %1").arg(file.errorString());
        return std::nullopt;
    }
    FVError error;
    std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        file.readAll(), BuiltInPasswords::password(PasswordRole::Stylesheet), &error);
    // An empty text counts as a failure, so the parser is not handed an empty buffer.
    if (!plain || plain->isEmpty()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The IDML stylesheet cannot be opened.");
        return std::nullopt;
    }
    return plain;
}

bool XSLTBridgeForIDML::generateIDMLDocumentAtPath(const QString &destination,
                                                   const QString &xmlTemplatePath,
                                                   QString *errorMessage)
{
    // The working folder has a fixed name beside the intermediate file: "/w/doc.xml" gives
    // "/w/IDML Document". Two runs on files in the same folder would share it, and the first to
    // finish would delete it.
    const QString packageFolder = QDir::cleanPath(
        QDir(QFileInfo(xmlTemplatePath).absolutePath()).filePath(QStringLiteral("IDML Document")));
    createSubDirectoriesAtPath(packageFolder);
    bool ok = false;
    // When deciphering fails, the message is already set and `ok` stays false, leaving just the
    // cleanup.
    if (const std::optional<QByteArray> stylesheet = getDecryptedXSLTScript(errorMessage)) {
        ok = generateIDMLDocument(xmlTemplatePath, *stylesheet, packageFolder, errorMessage);
        if (ok)
            ok = ZipFolderWriter::zipFolder(packageFolder, destination, errorMessage);
    }
    // Runs after success and failure alike, and must follow the zipping, which reads from this
    // folder.
    QDir(packageFolder).removeRecursively();
    return ok;
}

bool XSLTBridgeForIDML::generateIDMLDocument(const QString &xmlTemplatePath,
                                             const QByteArray &stylesheet,
                                             const QString &packageFolder, QString *errorMessage)
{
    setUpXmlLibrariesOnce();
    const auto fail = [errorMessage](const QString &message) {
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    // The name given here serves messages and as the base for relative references; the text itself
    // comes from memory.
    xmlDocPtr styleDocument = xmlReadMemory(stylesheet.constData(), int(stylesheet.size()),
                                            "XSLTIDMLParser.xsl", "UTF-8", XML_PARSE_NONET);
    if (!styleDocument)
        return fail(QStringLiteral("The IDML stylesheet is not well-formed XML."));
    xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDocument); // owns the document
    if (!style) {
        // Ownership passes to the stylesheet only on success, so the document is freed by hand
        // here; later xsltFreeStylesheet releases both.
        xmlFreeDoc(styleDocument);
        return fail(QStringLiteral("The IDML stylesheet does not compile."));
    }
    xmlDocPtr input = xmlReadFile(QFile::encodeName(xmlTemplatePath).constData(), "UTF-8",
                                  XML_PARSE_NONET);
    if (!input) {
        xsltFreeStylesheet(style);
        return fail(QStringLiteral("The intermediate IDML document cannot be read."));
    }
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_FILE, xsltDenyAccess);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltDenyAccess);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltDenyAccess);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltAllowWriteInPackage);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltAllowWriteInPackage);
    xsltTransformContextPtr context = xsltNewTransformContext(style, input);
    // A copy that stays alive until the function returns, because the context keeps a bare pointer
    // to it.
    QString folder = packageFolder;
    context->_private = &folder;
    xsltSetCtxtSecurityPrefs(prefs, context);
    // libxslt can report an error and still return a result, so errors are counted in addition to
    // checking for null.
    int errors = 0;
    xsltSetTransformErrorFunc(context, &errors, xsltCountError);
    xmlDocPtr result = xsltApplyStylesheetUser(style, input, nullptr, nullptr, nullptr, context);
    // Worked out before the cleanup, since it reads the context's state.
    const bool failed = !result || errors > 0 || context->state == XSLT_STATE_ERROR
                        || context->state == XSLT_STATE_STOPPED;
    if (result)
        xmlFreeDoc(result);
    // The context refers to the stylesheet and the input, so it is freed before them.
    xsltFreeTransformContext(context);
    xsltFreeSecurityPrefs(prefs);
    xmlFreeDoc(input);
    xsltFreeStylesheet(style);
    if (failed)
        return fail(QStringLiteral("The IDML stylesheet failed on the intermediate document."));
    // A run without errors may still have written nothing, for instance when no template matched
    // the input.
    if (!QFileInfo::exists(QDir(packageFolder).filePath(QStringLiteral("designmap.xml"))))
        return fail(QStringLiteral("The IDML stylesheet wrote no document map."));
    return true;
}
