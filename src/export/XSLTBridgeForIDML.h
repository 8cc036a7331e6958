#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

/// Turns the intermediate document of an IDML export into the package: the program's
/// stylesheet (kept enciphered among the resources) writes the package's files into a folder
/// beside the intermediate file, which is then zipped into the destination.
///
/// The XML libraries are set up once per process and cleaned up only at exit. The
/// intermediate file is parsed without network access, entity substitution or DTD loading,
/// and the stylesheet may write only below the package folder and read nothing else.
/// One package at a time per working folder; any thread.
class XSLTBridgeForIDML
{
public:
    /// The stylesheet container at `stylesheetPath` (the resource "XSLTIDMLParser" when empty).
    explicit XSLTBridgeForIDML(QString stylesheetPath = QString());

    /// Builds the package at `destination` from the intermediate file; false with a message
    /// (and no destination file) when the stylesheet cannot be opened or applied, or the
    /// archive cannot be written.
    bool generateIDMLDocumentAtPath(const QString &destination, const QString &xmlTemplatePath,
                                    QString *errorMessage);
    /// The stylesheet text; none when the container cannot be read or opened.
    std::optional<QByteArray> getDecryptedXSLTScript(QString *errorMessage) const;
    static void createSubDirectoriesAtPath(const QString &packageFolder);

private:
    bool generateIDMLDocument(const QString &xmlTemplatePath, const QByteArray &stylesheet,
                              const QString &packageFolder, QString *errorMessage);

    QString m_stylesheetPath;
};
