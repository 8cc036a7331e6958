#pragma once
#include "IDMLPackage.h"

#include <templates/TemplateSpace.h>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct FVError;
class IDMLDocument;

/// Turns a set of IDML packages into the description of one template library ("Templates",
/// "Properties", "SourceFiles"), the form `DBLibraryWrapper::createLibraryAtPath` writes:
/// spread- and page-based templates with their frames, mirrored variants, the library's sizes,
/// its properties and ruleset read beside the packages, and the duplicates and warnings
/// reports. Template geometry is in template units: a spread is 2,048 wide, a page 1,024.
///
/// One importer serves one library: its lists and reports only grow. Everything runs
/// synchronously on the caller's thread.
class IDMLImporter
{
public:
    static constexpr const char *kErrorDomain = "IDMLImporter";
    enum ErrorCode : qint64 {
        ProportionsDisagree = 2,
        MissingCategoryLetter = 4,
        RulesetUnreadable = 5,
        LibraryPropertiesUnreadable = 6,
        /// Our own: a package that was refused or could not be read, or has no page size.
        PackageUnusable = 7,
        /// A package without a spread (or master spread) to read, or a build that made no
        /// template at all.
        NoTemplates = 8,
    };
    static constexpr double kSpreadUnits = TemplateSpace::kWidth;
    static constexpr double kPageUnits = 1024.0;
    /// Page side of a template: the whole spread, the left page (or the one page of a
    /// single-page package), the right page.
    enum PageSide : qint32 { PageSideSpread = 0, PageSideLeft = 1, PageSideRight = 2 };

    IDMLImporter();
    ~IDMLImporter();

    bool isDuplicatesScanningDisabled() const { return m_isDuplicatesScanningDisabled; }
    void setIsDuplicatesScanningDisabled(bool disabled) { m_isDuplicatesScanningDisabled = disabled; }
    bool parceMasterSpreads() const { return m_parceMasterSpreads; }
    void setParceMasterSpreads(bool master) { m_parceMasterSpreads = master; }
    bool parseAllTextStories() const { return m_parseAllTextStories; }
    void setParseAllTextStories(bool all) { m_parseAllTextStories = all; }
    /// The bounds each package must keep (IDMLPackage).
    void setPackageLimits(const IDMLPackageLimits &limits) { m_packageLimits = limits; }

    const QSizeF &physicalSpreadSize() const { return m_physicalSpreadSize; }
    const QSizeF &spreadSize() const { return m_spreadSize; }
    const QSizeF &pageSize() const { return m_pageSize; }
    void setSizes(const QSizeF &spreadSize, const QSizeF &pageSize, const QSizeF &physicalSize);
    const QVariantMap &currentlibraryProperties() const { return m_currentlibraryProperties; }
    void setCurrentlibraryProperties(const QVariantMap &properties)
    {
        m_currentlibraryProperties = properties;
    }
    QList<QVariantMap> &pageBasedTemplates() { return m_pageBasedTemplates; }
    QList<QVariantMap> &spreadBasedTemplates() { return m_spreadBasedTemplates; }
    const QString &authorProperties() const { return m_authorProperties; }
    const QString &csvString() const { return m_csvString; }
    const QString &warnings() const { return m_warnings; }

    /// Does nothing.
    void createProjectFromIDMLFile(const QString &path);

    /// The entry point: the packages read in the order given and built into a library
    /// description. std::nullopt with *error on a failure; std::nullopt without an error for
    /// an empty list of paths.
    std::optional<QVariantMap> templateLibraryFromIDMLFiles(const QStringList &paths,
                                                            const QString &author,
                                                            FVError *error = nullptr);
    std::optional<std::vector<std::unique_ptr<IDMLDocument>>> parseIDMLDocumentsWithPaths(
        const QStringList &paths, FVError *error = nullptr);
    std::optional<QVariantMap> buildLibraryWithParsedIDMLDocuments(
        const std::vector<std::unique_ptr<IDMLDocument>> &documents, FVError *error = nullptr);

    // Spread and page templates

    void addTemplatesFromIDMLDocument(IDMLDocument *document, qint64 &startSpreadNumber,
                                      qint64 &startPageNumber, qint64 categoryType);
    QList<QVariantMap> transformRectangles(const QVariantList &rectangles, double deltaX,
                                           double deltaY, double widthRatio) const;
    QList<QVariantMap> scanSpreadForPages(const QVariantMap &spreadTemplate, bool leftPage) const;
    void addPageBasedTemplate(QVariantMap pageTemplate, qint64 templateNumber,
                              qint64 parentTemplateID);

    // Template records and frame analysis

    std::optional<QVariantMap> createTemplateFromRectangles(const QList<QVariantMap> &frames,
                                                            const QVariantMap &parentSpread,
                                                            qint32 pageSide, qint64 categoryType,
                                                            bool builtUsingFacingPages) const;
    bool isFullSpreadLayout(const QList<QVariantMap> &frames) const;
    bool isFullBleedLayout(const QList<QVariantMap> &frames, bool isPageBased) const;
    static qint64 scanRectaglesForRatio(const QList<QVariantMap> &frames);
    /// Origin: the smallest x and y; size fields: the largest x + width and y + height.
    static QRectF boundingBoxFromRectangles(const QList<QVariantMap> &frames);
    /// {"bounds", "ContentID"} records from left to right (a stable sort; x values less than
    /// 20.48 apart compare equal).
    static QVariantList sortedRectangles(const QList<QVariantMap> &frames);
    using SpreadInfoCompletion = std::function<void(const QString &nameString,
                                                    const QString &contentsString,
                                                    const QString &expandedString)>;
    static void getSpreadInfoStringsWithRectagles(const QList<QVariantMap> &frames,
                                                  qint32 spreadBackgroundType,
                                                  const SpreadInfoCompletion &completionBlock);
    static QString contentHashFromRectangles(const QList<QVariantMap> &frames);
    static std::optional<qint64> usageWithRectangles(const QList<QVariantMap> &frames,
                                                     qint32 pageSide);
    void findAndWriteConnectionsForRectangles(QList<QVariantMap> &frames) const;
    /// "{{x, y}, {w, h}}" with one decimal each.
    static QString stringFromRect(const QRectF &rect);
    /// "{w, h}" with one decimal each.
    static QString stringFromSize(const QSizeF &size);

    // Library-wide files and names

    /// 1 to 26 for a name ending in a blank or underscore and a letter A to Z (either case).
    static std::optional<qint64> templateCategoryTypeWithFileName(const QString &fileName);
    static std::optional<QString> readRulesetFileAtPath(const QString &folder);
    static bool isNeedToParceFrameIDs(const QString &folder);
    static bool isNeedToParceMasterSpreads(const QString &folder);
    /// std::nullopt for a missing file or bytes that are no JSON object; an empty file gives
    /// an empty dictionary.
    static std::optional<QVariantMap> readLibraryPropertiesAtPath(const QString &folder);
    static QSizeF calculatePhysicalSpreadSizeFromIDMLSpreadSize(const QSizeF &size);

    // Mirrored templates

    void createFlipedTemplates(QList<QVariantMap> &templates, const QSizeF &templateSize,
                               bool flipHorizontal, bool flipVertical, bool isPageBase,
                               const QVariantMap *ruleset);
    QVariantMap createFlipedTemplate(const QVariantMap &templateRecord, const QSizeF &templateSize,
                                     bool flipHorizontal, bool flipVertical,
                                     bool flipRoundBoundingBox) const;
    static QString flipRectString(const QString &rectString, const QRectF &flipBoxRect,
                                  bool flipHorizontal, bool flipVertical);

    // Duplicates and reports

    /// Tests the new template against the first `count` templates of the list (all when
    /// negative); on a duplicate a report line is added and the earlier template's number
    /// stored in *templateID.
    bool scanTemplates(const QList<QVariantMap> &templates, const QVariantMap &newTemplate,
                       qint64 *templateID, qsizetype count = -1);
    void addDuplicateWithSourceSpread(const QVariantMap &sourceSpread,
                                      const QVariantMap &destinationSpread);
    /// "duplicates_report.csv" in the folder, replacing an earlier one, written even empty.
    void writeCSVReportToPath(const QString &folder) const;
    /// "warnings.csv" in the folder when there are warnings.
    void writeWarningsToPath(const QString &folder) const;

private:
    QSizeF m_physicalSpreadSize;
    QSizeF m_spreadSize;
    QSizeF m_pageSize;
    QVariantMap m_currentlibraryProperties;
    QList<QVariantMap> m_pageBasedTemplates;
    QList<QVariantMap> m_spreadBasedTemplates;
    QString m_authorProperties;
    QString m_csvString;
    QString m_warnings;
    bool m_isDuplicatesScanningDisabled = false;
    bool m_parceMasterSpreads = false;
    bool m_parseAllTextStories = false;
    IDMLPackageLimits m_packageLimits;
};
