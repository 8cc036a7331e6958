#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

/// Values filled into a name template: key -> value text.
using PackageFilenameData = QMap<QString, QString>;

/// Fills the name templates of album companies: texts in which "<key>" stands for the value of
/// the key. Serves the lab package name and the file-naming scheme of an album specification
/// (JSON with "individual_images", "spreads" and "pages" sections, each with a
/// "file_name_format" and a "path" template). Class operations only; any thread.
///
/// The results are names as the templates make them: they may hold anything the catalogue
/// says. Whoever writes files under them makes them safe first (see OutputPathGuard).
class PackageFilenameManager
{
public:
    /// Scheme sections by output kind.
    enum ExportKind : qint32 {
        IndividualImages = 0,
        Spreads = 1,
        Pages = 2,
    };

    /// The lab package name: every placeholder with data is replaced by its value with special
    /// characters replaced; then the path extension of the result is removed.
    static QString createPageFoleTemplatesingTemplate(const QString &nameTemplate,
                                                      const PackageFilenameData &data);
    /// Every character other than a-z, A-Z, 0-9 and "_" becomes one "_".
    static QString replaceSprecialCharactersFromName(const QString &name);

    // The file-naming scheme (PackageFilenameManager+Brackwell.cpp)

    /// The section's "file_name_format"; none for another kind, a missing section or key, or a
    /// scheme that is no JSON object.
    static std::optional<QString> getCorrectFilenameTemplateForExportType(qint32 exportType,
                                                                          const QByteArray &scheme);
    /// The section's "path", under the same rules.
    static std::optional<QString> getCorrectPathForExportType(qint32 exportType,
                                                              const QByteArray &scheme);
    /// Placeholders replaced by their values as they are; one trailing "-" of a non-empty
    /// result removed; "." and the extension appended when one is given.
    static QString createFilenameUsingScheme(const QString &nameTemplate,
                                             const PackageFilenameData &data,
                                             const std::optional<QString> &fileExtension);
    /// The number in decimal; zero-filled to the digit count of the total when padded.
    static QString generateCorrectNumber(qint64 number, qint64 totalCount,
                                         bool usedPaddedFunctionality);
    /// One identifier as it is; the first and the last joined by "_" for two or more; empty
    /// for none.
    static QString generateCorrectMatIDStringForArray(const QStringList &matIds);
    /// Smaller side first, each rounded to one decimal, "%gX%g"; with the flag only digits and
    /// "X" are kept.
    static QString generateCorectFramePrintSizeString(double width, double height,
                                                      bool replaceDepricatedCharacters);
    /// "S" for a width / height ratio in [0.9, 1.1], else "V" when taller, else "H".
    static QString generateCorrectFrameOrientationString(double width, double height);
    /// Every character other than the digits and "X" removed.
    static QString replaceSprecialCharactersFromPrintSizeName(const QString &name);
};
