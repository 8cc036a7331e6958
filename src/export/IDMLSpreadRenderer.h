#pragma once
#include <render/FVSpreadRenderer.h>

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>

#include <memory>

struct _xmlNode;
struct _xmlDoc;

/// The renderer of IDML packages (export type 4). It draws nothing: every spread adds a
/// "Spread" element with its pages, background frames, image frames and text frames to one
/// intermediate document (root "Album"); `verifyRendering` adds the document-wide sections
/// and turns the document into the package with the program's stylesheet
/// (XSLTBridgeForIDML). Values are child elements whose fixed parts come from the element
/// templates of the resource "IDMLPropertyList". Lengths are points, origin at the top left of
/// the spread. One renderer serves one export, on one thread.
class IDMLSpreadRenderer : public FVSpreadRenderer
{
public:
    IDMLSpreadRenderer(double dpi, bool isCloudProofingVersion);
    ~IDMLSpreadRenderer() override;

    bool initializeTemplateInfoWithSpreadElement(const SpreadElementPtr &spreadElement,
                                                 const QSizeF &exportSize,
                                                 const QString &exportPath) override;
    void renderSpreadElement(const SpreadElementPtr &spreadElement, const QSizeF &exportSize,
                             const QString &path) override;
    using FVSpreadRenderer::renderSpreadElement;
    void drawSpread() override;
    void verifyRendering() override;

    /// The stylesheet container (the program's resource unless set) and the working folder
    /// ("IDML Output" in a new folder of the temporary folder unless set; removed after).
    void setStylesheetPath(const QString &path) { m_stylesheetPath = path; }
    void setWorkingFolder(const QString &path) { m_workingFolder = path; }
    /// The intermediate document as text (header line and document), for the tests.
    QByteArray intermediateDocumentText() const;

    bool currentSpreadIsPage() const;
    QSizeF pageSize() const { return m_pageSize; }
    /// A page as the reader trims it: the page size without the outer and the top and bottom
    /// bleed, which the document's bleed settings carry instead.
    QSizeF trimPageSize() const;
    /// Pixels to points, rounded to 0.001.
    QRectF convertFrameToIDMLUnits(const QRectF &rect) const;
    static QString longUnitsNameFromUnitType(qint32 unitType);
    static QString removeInvalidCharactersFromFontName(const QString &name);
    /// The text shortened in its middle until it fits the width in the label font; stops when
    /// the ellipsis alone does not fit.
    QString stringByTruncatingString(const QString &text, double allowedWidth) const;

private:
    using Node = _xmlNode *;

    QString generateUniqueUUID();
    QString generateUUIDForSpreadElementWithName(const QString &kind);
    QVariantMap scheme(const QString &name) const;
    Node elementFromDictionary(const QVariantMap &dictionary, const QString &name) const;
    Node generateParametersForPage(qint32 pageSide, qint64 pageNumber, bool isMasterSpread);
    void fillMarginPreferencesDictionary(QVariantMap &dictionary) const;
    void fillGuideParametersDictionary(QVariantMap &dictionary, qint64 pageNumber, qint32 pageSide,
                                       int location) const;
    Node generateBackgroundFrameForPage(qint32 pageSide);
    Node generateRectanglePropertiesWithFrame(const QRectF &rect) const;
    QString swatchForColor(const QColor &color);
    QList<Node> drawTimelineElementNodes(const TimelineElement &element, const LayoutFrame &frame,
                                         const LayoutFrame *originalFrame);
    Node generateRectangleElement(const TimelineElement &element, const LayoutFrame &frame,
                                  const LayoutFrame *originalFrame, qint32 cutSide, bool underGutter);
    Node generateFrameFittingOption() const;
    qsizetype generateStoryForTextFrame(const DVTextFrame &textFrame);
    qsizetype generateStoryInformationWithText(const QString &text);
    Node generateTextElementForTextFrame(qsizetype story, const DVTextFrame &textFrame);
    Node generateTextFrameElement(qsizetype story, const QRectF &frame, bool grey);
    Node generateLabelTextFrame(qsizetype story, double margin, const QRectF &parent,
                                bool isSpreadLabel);
    QList<Node> drawMattedLabels(const QList<LayoutFramePtr> &translatedFrames);
    QSizeF labelSize(const QString &text, const QSizeF &bound) const;
    double innerBleedPoints() const;
    double insideBleedPoints() const;
    qint32 frameTypeOf(const LayoutFrame &frame) const;

    // Package (IDMLSpreadRenderer+Package.cpp)
    void generateMetaInformation();
    void generateDesignmapInformation();
    void generatePreferencesInformation();
    void generateGraphicParameters();
    void generateMasterSpreadInformation();
    void generateSpreadsInformation();
    void saveGeneratedXml();

    QVariantMap m_idmlScheme;
    _xmlDoc *m_document = nullptr;
    Node m_root = nullptr;
    QList<Node> m_generatedSpreadElements;
    QStringList m_uniqueIDMLElementsUUIDs;
    QHash<QString, QStringList> m_spreadUUIDs;
    QHash<QString, QStringList> m_masterSpreadUUIDs;
    QStringList m_storiesUUIDs;
    QStringList m_storiesStrings;
    QList<QVariantMap> m_colorSwatches;
    QString m_baseAlternateLayoutUUID;
    QString m_baseItemLayerUUID;
    QString m_baseMasterSpreadUUID;
    QSizeF m_pageSize;
    /// The spread being written begins with a left page (its ruler origin lies past a bleed).
    bool m_spreadStartsWithLeftPage = true;
    qint64 m_spreadsPageCount = 0;
    /// The number of the document's first page (its section's start); 0 before the first spread.
    qint64 m_firstPageNumber = 0;
    qint64 m_matIDsCount = 0;
    QRectF m_spreadLabelRect;
    QString m_stylesheetPath;
    QString m_workingFolder;
};
