/*
 * Turns one catalogue row into a flat map of album properties. A single factor derived from the
 * row's unit converts the sizes and widths to inches, and the unconverted figures are kept beside
 * them under "original_" keys. Texts, flags and spread rules follow, some under keys that differ
 * from their columns. The raw option columns come last, because copying them can replace or remove
 * what an earlier step put in the record.
 */
#include "AlbumProductDefinition.h"

#include "AlbumText_p.h"
#include "CatalogueRow.h"

#include <platform/Log.h>

using namespace AlbumText;

namespace {

// 1 / 2.54 with 2.54 in single precision.
constexpr double kInchesPerCentimetre = 1.0 / double(2.54f);

// Gives the number by which a measurement in the row's unit is multiplied to get inches: 30 in
// "cm" becomes about 11.81, and 3000 in "px" at 300 dpi becomes 10. The comparison is
// case-sensitive, and a unit that is neither of the two, an empty one included, leaves the figures
// as they are.
double unitFactor(const QString &unit, qint64 outputDpi)
{
    if (unit == QLatin1String("cm"))
        return kInchesPerCentimetre;
    if (unit == QLatin1String("px")) {
        if (outputDpi <= 0) {
            // Pixels without a resolution have no size in inches.
            FV_LOG(QStringLiteral("A catalogue row in pixels has no output resolution; its sizes "
                                  "are taken as 0."));
            return 0.0;
        }
        return 1.0 / double(float(outputDpi));
    }
    return 1.0;
}

// Maps the rule's text to its constant regardless of case, so "Page" and "page" agree; unknown or
// empty text becomes SpreadTypeOther instead of failing.
qint64 spreadRule(const QString &text)
{
    const QString rule = text.toLower();
    if (rule == QLatin1String("page"))
        return AlbumSpecification::SpreadTypeSinglePage;
    if (rule == QLatin1String("spread"))
        return AlbumSpecification::SpreadTypeDoublePage;
    if (rule == QLatin1String("both"))
        return AlbumSpecification::SpreadTypeBoth;
    return AlbumSpecification::SpreadTypeOther;
}

// Makes the record agree with the row for the given keys, without converting values. An absent
// column and a NULL one stay distinguishable: the first leaves no key in the record, the second
// leaves the key with a null value.
void copyRaw(const QVariantMap &row, QVariantMap &record, const char *const *keys, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const QString key = keyOf(keys[i]);
        const auto found = row.constFind(key);
        // Removing the key matters when an earlier step has already filled it; otherwise that
        // value would pass for one copied from the row.
        if (found == row.constEnd())
            record.remove(key);
        else
            record.insert(key, *found); // NULL stays the null value
    }
}

} // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// usable. The two "name" columns are not in it, as parceDatabaseSet takes them by position.
const QStringList &AlbumSpecification::databaseSetColumns()
{
    // Every column the reads below and the company tree take from a row; "contents" is the
    // naming scheme's, which the tree query adds itself.
    static const QStringList columns = {
        QStringLiteral("album_company_id"),
        QStringLiteral("allow_background_color_adjustment"),
        QStringLiteral("allow_background_frames"),
        QStringLiteral("allow_border_adjustment"),
        QStringLiteral("allow_custom_spread_design"),
        QStringLiteral("allow_gap_adjustment"),
        QStringLiteral("allow_inside_bleed_fill_adjustment"),
        QStringLiteral("base_primary"),
        QStringLiteral("bleed_height"),
        QStringLiteral("bleed_width"),
        QStringLiteral("code"),
        QStringLiteral("color_space"),
        QStringLiteral("color_space_subtype"),
        QStringLiteral("contents"),
        QStringLiteral("double_page_inside_bleed_width"),
        QStringLiteral("first_spread_type"),
        QStringLiteral("fold_type"),
        QStringLiteral("full_bleed_supported"),
        QStringLiteral("full_spread_supported"),
        QStringLiteral("gutter_present"),
        QStringLiteral("gutter_width"),
        QStringLiteral("individual_image_bleed"),
        QStringLiteral("individual_image_files_required"),
        QStringLiteral("individual_image_trim"),
        QStringLiteral("info_url"),
        QStringLiteral("last_spread_type"),
        QStringLiteral("matted_display_background_color"),
        QStringLiteral("matted_display_texture"),
        QStringLiteral("matted_export_xml"),
        QStringLiteral("matted_render_background_color"),
        QStringLiteral("matted_render_mat_id"),
        QStringLiteral("matted_render_spread_labels"),
        QStringLiteral("max_output_size_height"),
        QStringLiteral("max_output_size_width"),
        QStringLiteral("max_pages_count"),
        QStringLiteral("min_pages_count"),
        QStringLiteral("orientation"),
        QStringLiteral("output_dpi"),
        QStringLiteral("output_size_height"),
        QStringLiteral("output_size_page_height"),
        QStringLiteral("output_size_page_width"),
        QStringLiteral("output_size_width"),
        QStringLiteral("page_export_type"),
        QStringLiteral("pages_count_increment"),
        QStringLiteral("pages_middle_bend"),
        QStringLiteral("preferred_spread_output_format"),
        QStringLiteral("profile"),
        QStringLiteral("safe_zone_gutter"),
        QStringLiteral("safe_zone_height"),
        QStringLiteral("safe_zone_width"),
        QStringLiteral("single_page_inside_bleed_width"),
        QStringLiteral("size_height"),
        QStringLiteral("size_name_width_first"),
        QStringLiteral("size_width"),
        QStringLiteral("spread_display_type"),
        QStringLiteral("style"),
        QStringLiteral("subtype"),
        QStringLiteral("subtype2"),
        QStringLiteral("template_library_name"),
        QStringLiteral("unit_primary"),
        QStringLiteral("unit_secondary"),
        QStringLiteral("upload_package_file_name_format"),
        QStringLiteral("upload_package_type"),
        QStringLiteral("url"),
        QStringLiteral("use_inside_bleed_fill"),
        QStringLiteral("user_dv_hint"),
        QStringLiteral("user_export_hint"),
        QStringLiteral("user_new_project_hint"),
    };
    return columns;
}

// The row has to begin with the two names, in the order read below. One factor, taken from
// "unit_primary", serves each converted size and width, so they must all be given in that unit;
// "unit_secondary" is only passed on as text.
QVariantMap AlbumSpecification::parceDatabaseSet(const CatalogueRow &row)
{
    // The typed reads go to the row itself; this map is for the raw copies at the end, which need
    // to see whether a column exists at all.
    const QVariantMap rowDictionary = row.dictionary();
    const qint64 outputDpi = row.integerForColumn(keyOf("output_dpi"));
    const QString unitPrimary = row.textForColumn(keyOf("unit_primary"));
    const double factor = unitFactor(unitPrimary, outputDpi);
    // Both are called "name": the query puts the company first and the album type second.
    const QString companyName = row.textAt(0);
    const QString albumTypeName = row.textAt(1);

    QVariantMap record;
    // Pairs the two columns of a size with the two record keys it is stored under, converted and
    // as read.
    struct SizeColumns
    {
        const char *width;
        const char *height;
        const char *inInches;
        const char *original;
    };
    const SizeColumns sizes[] = {
        {"size_width", "size_height", "album_size", "original_album_size"},
        {"output_size_width", "output_size_height", "output_size", "original_output_size"},
        {"output_size_page_width", "output_size_page_height", "output_size_page",
         "original_output_size_page"},
        {"bleed_width", "bleed_height", "bleed_size", "original_bleed_size"},
        {"safe_zone_width", "safe_zone_height", "safe_zone_size", "original_safe_zone_size"},
    };
    for (const SizeColumns &columns : sizes) {
        const QSizeF asRead(row.realForColumn(keyOf(columns.width)),
                            row.realForColumn(keyOf(columns.height)));
        // For a row in "cm" with size_width 30 and size_height 20, "album_size" holds the text for
        // about 11.81 by 7.87 and "original_album_size" the text for 30 by 20. With a factor of 0
        // the converted size is zero, but the original keeps its figures.
        record.insert(keyOf(columns.inInches), sizeText(asRead * factor));
        record.insert(keyOf(columns.original), sizeText(asRead));
    }

    const qint64 firstRule = spreadRule(row.textForColumn(keyOf("first_spread_type")));
    const qint64 lastRule = spreadRule(row.textForColumn(keyOf("last_spread_type")));
    const QString secondSubtype = row.readStringProperty(keyOf("subtype2"));

    // Unlike the sizes, a converted width keeps its column's name. "gutter_width" is therefore in
    // inches in the record but in the row's unit in the row, and only the "original_" key carries
    // the figure as read.
    struct WidthColumn
    {
        const char *column;
        const char *original;
    };
    const WidthColumn widths[] = {
        {"gutter_width", "original_gutter_width"},
        {"safe_zone_gutter", "original_safe_zone_gutter"},
        {"single_page_inside_bleed_width", "original_single_page_inside_bleed_width"},
        {"double_page_inside_bleed_width", "original_double_page_inside_bleed_width"},
    };
    for (const WidthColumn &width : widths) {
        const double asRead = row.realForColumn(keyOf(width.column));
        // The product is formed in double and narrowed to float only when stored, so the
        // conversion itself loses no further precision.
        record.insert(keyOf(width.column), float(asRead * factor));
        record.insert(keyOf(width.original), float(asRead));
    }

    record.insert(keyOf("album_company_id"), row.integerForColumn(keyOf("album_company_id")));
    record.insert(keyOf("company_name"), companyName);
    record.insert(keyOf("album_type_name"), albumTypeName);
    record.insert(keyOf("dpi"), outputDpi);

    // "both" is stored as 0 under the plain key, while the "stored_" key keeps SpreadTypeBoth.
    // Code that must tell whether the catalogue allowed both has to read the latter; the other
    // rules are the same under the two keys.
    record.insert(keyOf("first_spread_type"), firstRule == SpreadTypeBoth ? 0 : firstRule);
    record.insert(keyOf("stored_first_spread_type"), firstRule);
    // This is 0 whatever the column says; the rule read from the row is found only under
    // "stored_last_spread_type".
    record.insert(keyOf("last_spread_type"), qint64(0));
    record.insert(keyOf("stored_last_spread_type"), lastRule);

    // The column "subtype" becomes "album_type" and "subtype2" becomes "album_subtype", so neither
    // column name can be used to look them up in the record.
    record.insert(keyOf("album_type"), row.readStringProperty(keyOf("subtype")));
    record.insert(keyOf("album_subtype"), secondSubtype);
    // The page limits go in as text here, whereas "pages_count_increment" below is stored as an
    // integer.
    for (const char *key :
         {"user_new_project_hint", "user_export_hint", "user_dv_hint", "unit_primary",
          "unit_secondary", "base_primary", "page_export_type", "min_pages_count",
          "max_pages_count", "code", "profile", "spread_display_type"})
        record.insert(keyOf(key), row.readStringProperty(keyOf(key)));

    record.insert(keyOf("pages_count_increment"),
                  row.integerForColumn(keyOf("pages_count_increment")));
    for (const char *key : {"pages_middle_bend", "size_name_width_first"})
        record.insert(keyOf(key), row.booleanForColumn(keyOf(key)));
    for (const char *key : {"orientation", "fold_type"})
        record.insert(keyOf(key), row.readStringProperty(keyOf(key)));
    for (const char *key : {"gutter_present", "full_spread_supported", "full_bleed_supported"})
        record.insert(keyOf(key), row.booleanForColumn(keyOf(key)));
    // The maximum output sizes are not multiplied by the factor, so they keep the figures of the
    // row. The "use_" and "allow_" entries are stored as text, unlike the flags above, which are
    // bool.
    for (const char *key :
         {"color_space", "color_space_subtype", "max_output_size_width", "max_output_size_height",
          "use_inside_bleed_fill", "allow_inside_bleed_fill_adjustment",
          "preferred_spread_output_format", "allow_custom_spread_design"})
        record.insert(keyOf(key), row.readStringProperty(keyOf(key)));

    // Runs after the texts above, so "preferred_spread_output_format" ends as stored.
    parceMattedAlbumOptions(rowDictionary, record);
    parcePackageOptions(rowDictionary, record);
    return record;
}

// Copies the values with the type they have in the row. When called from parceDatabaseSet,
// "preferred_spread_output_format" is the one key already filled: the row's own value replaces the
// text, and a row without that column loses the entry.
void AlbumSpecification::parceMattedAlbumOptions(const QVariantMap &row, QVariantMap &record)
{
    static const char *const keys[] = {
        "style",
        "matted_render_mat_id",
        "matted_display_texture",
        "matted_display_background_color",
        "matted_render_background_color",
        "matted_export_xml",
        "matted_render_spread_labels",
        "individual_image_bleed",
        "individual_image_trim",
        "individual_image_files_required",
        "preferred_spread_output_format",
        "template_library_name",
        "allow_background_color_adjustment",
        "allow_gap_adjustment",
        "allow_background_frames",
        "allow_border_adjustment",
        "url",
        "info_url",
        "contents",
    };
    copyRaw(row, record, keys, std::size(keys));
}

// None of these keys is set by the earlier steps of parceDatabaseSet, so a column the row lacks
// simply stays out of the record.
void AlbumSpecification::parcePackageOptions(const QVariantMap &row, QVariantMap &record)
{
    static const char *const keys[] = {"upload_package_type", "upload_package_file_name_format"};
    copyRaw(row, record, keys, std::size(keys));
}
