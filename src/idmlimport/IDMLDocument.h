#pragma once
#include "IDMLPackage.h"
#include "ObjectStyle.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVariantMap>

#include <memory>
#include <optional>

struct FVError;
struct _xmlNode;
namespace IDMLXml {
class Document;
}

/// A colour swatch of a package: device RGB (red, green, blue) or device CMYK (cyan, magenta,
/// yellow, black), each component a fraction, alpha always 1.
struct IDMLColor
{
    enum class Space { DeviceRGB, DeviceCMYK };
    Space space = Space::DeviceRGB;
    QList<float> components;
    float alpha = 1.0f;
    friend bool operator==(const IDMLColor &, const IDMLColor &) = default;
};

/// Frame tag types: the "XMLTag/..." names a designer attaches to page items.
enum IDMLFrameTag : qint64 {
    IDMLFrameTagNone = -1,
    IDMLFrameTagPriority = 0,          ///< "frame-priority"
    IDMLFrameTagPageCompatible = 1,    ///< "template-page-compatible"
    IDMLFrameTagLeftSideOnly = 2,      ///< "template-left-side-only"
    IDMLFrameTagRightSideOnly = 3,     ///< "template-right-side-only"
};

/// One IDML package read into memory: page size, facing pages, swatches, object styles,
/// frame tags and the spreads (or master spreads) as spread records whose frames are rectangle
/// records. Lengths are points as the package stores them.
///
/// The package's parts are read from memory and never unpacked to disk; story identifiers
/// name a part of this package only. A package is refused (with an error naming the part)
/// when it is not a zip archive within the limits of IDMLPackage, when one of its parts
/// carries a DTD or is not well-formed XML, when a spread holds more than kMaxFramesPerSpread
/// frames, or when a frame's rectangle is not finite or lies far outside the page (beyond
/// kFarOutsidePages page sizes). Missing parts read as empty.
class IDMLDocument
{
public:
    /// Real templates hold tens of frames; a spread past this is no template.
    static constexpr qint64 kMaxFramesPerSpread = 300;
    /// How many page sizes (at least 1,000 points each) a frame may lie from the origin.
    static constexpr double kFarOutsidePages = 100.0;

    /// `init`: an empty document.
    IDMLDocument();
    ~IDMLDocument();

    /// `initWithContentsOfFile:parseMasterSpreads:parseAllTextStories:`: the whole package
    /// read before returning; nullptr with *error for a refused package.
    static std::unique_ptr<IDMLDocument> documentWithContentsOfFile(
        const QString &path, bool parseMasterSpreads, bool parseAllTextStories,
        FVError *error = nullptr, const IDMLPackageLimits &limits = {});
    /// The same over a package already read (its file path only names it).
    static std::unique_ptr<IDMLDocument> documentWithPackage(IDMLPackage package,
                                                             const QString &path,
                                                             bool parseMasterSpreads,
                                                             bool parseAllTextStories,
                                                             FVError *error = nullptr);

    const QString &filePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    double pageWidth() const { return m_pageWidth; }
    double pageHeight() const { return m_pageHeight; }
    QList<QVariantMap> &spreads() { return m_spreads; }
    const QList<QVariantMap> &spreads() const { return m_spreads; }
    QList<QVariantMap> &masterPageBaseSpreads() { return m_masterPageBaseSpreads; }
    const QList<QVariantMap> &masterPageBaseSpreads() const { return m_masterPageBaseSpreads; }
    QList<QVariantMap> &masterFullSpreads() { return m_masterFullSpreads; }
    const QList<QVariantMap> &masterFullSpreads() const { return m_masterFullSpreads; }
    /// Image frame UUID -> the image link's resource URI.
    QHash<QString, QString> &dictImageResources() { return m_dictImageResources; }
    const QHash<QString, QString> &dictImageResources() const { return m_dictImageResources; }
    QVariantMap &dictMasterSpreads() { return m_dictMasterSpreads; }
    QHash<QString, IDMLColor> &dictColorsPalette() { return m_dictColorsPalette; }
    const QHash<QString, IDMLColor> &dictColorsPalette() const { return m_dictColorsPalette; }
    QHash<QString, ObjectStyle> &dictAppliedObjectStyles() { return m_dictAppliedObjectStyles; }
    const QHash<QString, ObjectStyle> &dictAppliedObjectStyles() const
    {
        return m_dictAppliedObjectStyles;
    }
    /// Tag type by the identifier of the tagged page item.
    QHash<QString, qint64> &dictFrameTags() { return m_dictFrameTags; }
    const QHash<QString, qint64> &dictFrameTags() const { return m_dictFrameTags; }
    qint64 numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(qint64 count) { m_numberOfPages = count; }
    bool builtUsingFacingPages() const { return m_builtUsingFacingPages; }
    void setBuiltUsingFacingPages(bool facing) { m_builtUsingFacingPages = facing; }
    bool parcedMasterFrames() const { return m_parcedMasterFrames; }
    void setParcedMasterFrames(bool master) { m_parcedMasterFrames = master; }
    /// One line per problem found in a master spread.
    const QStringList &warnings() const { return m_warnings; }
    const IDMLPackage &package() const { return m_package; }

    /// The spread records that are not master spreads, plus the master spreads when master
    /// spreads were read.
    QList<QVariantMap> layoutSpreads() const;

    // Resource parts, each named by its path inside the package.
    void parsePreferencesFromFileAtPath(const QString &partName);
    void parseFrameTagsFromFileAtPath(const QString &partName);
    void parseGraphicStylesFromFileAtPath(const QString &partName);
    void parseAppliedObjectStylesFromFileAtPath(const QString &partName);

    // Spreads and master spreads, each named by its path inside the package; std::nullopt
    // (logged) for a part that is not such a spread.
    std::optional<QVariantMap> parseSpreadFile(const QString &partName,
                                               bool shouldParseAllTextStories);
    std::optional<QVariantMap> parseMasterSpreadFile(const QString &partName);

    // Stories and frame identifiers

    /// With `addContentForsed` off, the first character range of the story that contains the
    /// prefix or the suffix (ignoring case); with it on, the whole story text. std::nullopt
    /// when the package has no such story, or the identifier is not a single name.
    std::optional<QString> parseStoryWithId(const QString &storyId, const QString &prefix,
                                            const QString &suffix, bool addContentForsed);
    /// Gives each frame that a text frame lies on that text frame's story text as "frameID".
    void setCorrectFrameIDFromTextFrames(const QList<QVariantMap> &textFrames,
                                         QList<QVariantMap> &rects);
    /// A story identifier may name a part only when it is one plain name.
    static bool isAcceptableStoryId(const QString &storyId);

    // Geometry of page items

    /// The six numbers a b c d tx ty; std::nullopt when the text holds fewer.
    static std::optional<QTransform> readTransformFromString(const QString &text);
    /// Degrees: atan2(b, a) in single precision, times 180/pi.
    static std::optional<double> readRotateFromTransform(const QString &text);
    /// (tx, ty, a, d).
    static std::optional<QRectF> buildRectangleFromTransformString(const QString &text);
    /// Bounding box of the points; std::nullopt for no points.
    static std::optional<QRectF> buildRectangleFromPoints(const QList<QPointF> &points);
    static std::optional<QRectF> buildRectangleFromPoints(const QList<QPointF> &points,
                                                          const QRectF &transformRect);
    /// 3 both negative, 2 width negative, 1 height negative, 0 otherwise.
    static qint32 rectTransformTypeFromRect(const QRectF &rect);
    static qint32 imageTransformTypeFromRect(const QRectF &rect);

private:
    void load(bool parseMasterSpreads, bool parseAllTextStories);
    std::unique_ptr<IDMLXml::Document> parsePart(const QString &partName);
    std::optional<QVariantMap> parseRectangleElement(_xmlNode *element,
                                                     const IDMLXml::Document &xml,
                                                     const QRectF &parentTransform);
    QList<QVariantMap> parseGroupElement(_xmlNode *element, const IDMLXml::Document &xml,
                                         const QRectF &parentTransform);
    std::optional<QString> searchMatIdAtElement(_xmlNode *element, const QString &prefix,
                                                const QString &suffix);
    struct PagesInfo;
    PagesInfo readPages(_xmlNode *spread, const IDMLXml::Document &xml, bool masterRule);

    /// Refuses the package (the first reason is kept): the import fails with it.
    void refuse(const QString &reason);
    /// Counts a frame of the spread part being read; false (and refused) past the bound.
    bool countFrame();
    /// False (and refused) for a rectangle no template can hold.
    bool checkFrameRect(const QRectF &rect, const QString &self);

    IDMLPackage m_package;
    QString m_refusalReason; // set when a part was refused: the package is not used
    QString m_currentSpreadPart; // the spread part being read, for the refusal's text
    qint64 m_framesInSpread = 0;
    QString m_filePath;
    QString m_fileName;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    QList<QVariantMap> m_spreads;
    QList<QVariantMap> m_masterPageBaseSpreads;
    QList<QVariantMap> m_masterFullSpreads;
    QHash<QString, QString> m_dictImageResources;
    QVariantMap m_dictMasterSpreads;
    QHash<QString, IDMLColor> m_dictColorsPalette;
    QHash<QString, ObjectStyle> m_dictAppliedObjectStyles;
    QHash<QString, qint64> m_dictFrameTags;
    qint64 m_numberOfPages = 0;
    bool m_builtUsingFacingPages = false;
    bool m_parcedMasterFrames = false;
    QStringList m_warnings;
};
