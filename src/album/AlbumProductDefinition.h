#pragma once
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class CatalogueRow;

/// The album specification of one album: a record of string keys ("album_size", "dpi",
/// "first_spread_type", "style", ...) whose values are text, numbers, booleans or the null
/// value the catalogue gives for an SQL NULL (an invalid QVariant under a present key).
///
/// Sizes are size text "{w, h}" in inches, except under the keys beginning "original_", which
/// hold the same quantity in the company's unit ("unit_primary"). The text "NULL" (any case)
/// means no value; the page limits answer "N/A" when there is none. The reads here only read;
/// the album changes a few keys of its own copy (AlbumManager+ProductDefinition.cpp).
///
/// The null value reads like an absent key everywhere (no text, no truth, 0).
class AlbumSpecification
{
public:
    /// Style codes.
    enum AlbumStyle : qint32 {
        AlbumStyleNone = 0,
        AlbumStyleFlush = 1,
        AlbumStyleBook = 2,
        AlbumStyleMatted = 3,
        AlbumStyleHybrid = 4,
        AlbumStyleOther = 5,
    };
    /// Spread-type codes of the first and last spread.
    enum SpreadType : qint32 {
        SpreadTypeDoublePage = 0,
        SpreadTypeSinglePage = 1,
        SpreadTypeBoth = 2,
        SpreadTypeOther = 3,
    };

    AlbumSpecification() = default;
    explicit AlbumSpecification(QVariantMap record)
        : m_record(std::move(record))
    {
    }

    const QVariantMap &record() const { return m_record; }

    /// `initWithDatabaseSet:`: the record parsed from one catalogue row.
    static AlbumSpecification initWithDatabaseSet(const CatalogueRow &row);
    /// `parceDatabaseSet:`: the row's record (AlbumProductDefinition+DatabaseSet.cpp).
    static QVariantMap parceDatabaseSet(const CatalogueRow &row);
    /// The catalogue columns the record is made from (lower case); a row needs no others.
    static const QStringList &databaseSetColumns();
    /// Copies the style, matted, image-file, library, permission, link and naming settings raw.
    static void parceMattedAlbumOptions(const QVariantMap &row, QVariantMap &record);
    /// Copies the two package settings raw.
    static void parcePackageOptions(const QVariantMap &row, QVariantMap &record);
    /// `initWithDigitalAlbumsSpecification`.
    static AlbumSpecification initWithDigitalAlbumsSpecification();
    /// The fixed record of a tablet album.
    static QVariantMap digitalAlbumSpecifications();

    // Value rules shared with the album's own reads

    /// Text whose upper-case form is not "NULL".
    static bool isUsableText(const QVariant &value);
    /// A number is true when not 0; text when, after blanks, a sign and zeros, it begins with
    /// 1-9, "Y", "y", "T" or "t". Anything else is false.
    static bool truthOf(const QVariant &value);
    /// The integer of a number, or the leading decimal integer of text (0 when none).
    static qint64 integerOf(const QVariant &value);
    /// The real of a number, or the leading decimal number of text (0 when none).
    static double realOf(const QVariant &value);
    /// The size of size text "{w, h}"; 0 x 0 when absent or unreadable.
    static QSizeF sizeOf(const QVariant &value);
    /// "{w, h}" with three decimals, as the catalogue writes sizes.
    static QString sizeText(const QSizeF &size);

    /// The key is present with a value that is not the null value.
    bool hasValue(const QString &key) const;
    QVariant value(const QString &key) const { return m_record.value(key); }

    // Reads

    QString companyName() const;
    QString code() const;
    QString albumType() const;
    QString albumSubType() const;
    QString unitPrimary() const;
    /// Inches.
    QSizeF albumSize() const;
    /// Inches.
    QSizeF outputSize() const;
    /// 0 when absent.
    qint64 dpi() const;
    /// "double_page_inside_bleed_width" in single precision, inches.
    double insideBleedWidth() const;
    /// Unit type of "unit_primary": 0 in, 1 cm, 2 pt, 3 px, -1 otherwise.
    qint32 generalUnits() const;
    /// `albumSize` in centimetres for "cm", in pixels at `dpi` for "px", else inches.
    QSizeF albumSizeOriginalUnit() const;
    /// Whether the product's size names begin with the width ("size_name_width_first"; absent
    /// counts as no).
    bool isSizeNameWidthFirst() const;
    /// Pixels; 0 means no limit.
    qint64 maxOutputWidth() const;
    qint64 maxOutputHeight() const;
    /// The text, or "N/A" when there is none.
    QString minPagesCount() const;
    QString maxPagesCount() const;
    std::optional<QString> cutomPresetName() const;
    /// Type name, " - " when both parts are non-empty, and "album_type".
    QString albumTypeFullName() const;
    qint32 albumStyle() const;
    bool isMattedAlbum() const;
    bool isUseInsideBleedFill() const;
    bool isAllowInsideBleedFill() const;
    /// Only http and https addresses; anything else gives none.
    std::optional<QUrl> infoUrl() const;
    QString newProjectHint() const;
    QString createTitleForCompanyHints() const;
    QString suppressionButtonTittle() const;
    bool renderMatId() const;
    std::optional<QString> displayTextureName() const;
    std::optional<QColor> displayBackgroundColor() const;
    std::optional<QColor> renderedBackgroundColor() const;
    /// The stored value for a matted album; invalid otherwise.
    QVariant renderedSpreadLabels() const;
    /// Inches, single precision.
    double individualImageBleed() const;
    double individualImageTrim() const;
    bool isIndividualImagesRequired() const;
    std::optional<QString> preferredOutputFormat() const;
    /// The names split at every "," (empty parts kept); none for no usable, non-empty text.
    std::optional<QStringList> allowedLibraryName() const;
    bool allowBackgroundColorAdjustment() const;
    bool allowGapAdjustment() const;
    bool allowBackgroundFrames() const;
    bool allowBorderAdjustment() const;
    bool allowCustomSpreadDesign() const;
    std::optional<QString> filenameScheme() const;
    std::optional<QString> packageType() const;
    std::optional<QString> packageOutputFilename() const;

private:
    QString storedText(const QString &key) const;
    std::optional<QString> usableText(const QString &key) const;
    bool truthOrYes(const QString &key) const;

    QVariantMap m_record;
};
