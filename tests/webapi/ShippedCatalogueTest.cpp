#include "CatalogueFiles.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <sqlite3.h>

namespace {

QString shippedCatalogue()
{
    return testResourceDirectory() + QStringLiteral("/print_album_properties.db");
}

/// The query that turns the catalogue into the company tree: one row per album type, joined
/// with its company and its naming scheme.
const char *const kTreeQuery =
    "select album_companies.name, album_types.name, album_types.album_company_id, "
    "album_companies.*, album_types.*, file_naming_schemes.contents from album_types "
    "left join album_companies on album_types.album_company_id = album_companies.id "
    "left join file_naming_schemes on file_naming_schemes.name = album_types.file_naming_scheme "
    "order by album_company_id";

QSet<QString> distinct(sqlite3 *db, const char *sql)
{
    QSet<QString> values;
    for (const QVariantList &row : CatalogueFiles::rows(db, QString::fromUtf8(sql)))
        values.insert(row.value(0).isNull() ? QStringLiteral("<NULL>") : row.value(0).toString());
    return values;
}

} // namespace

TEST(ShippedCatalogueTest, IsEncryptedAndDecryptsToTheCatalogueTables)
{
    QFile file(shippedCatalogue());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << shippedCatalogue().toStdString();
    EXPECT_FALSE(file.readAll().contains("SQLite format 3"));

    const CatalogueFiles::Connection db = CatalogueFiles::openCatalogue(shippedCatalogue());
    ASSERT_TRUE(db);
    const QStringList companyColumns = CatalogueFiles::columnNames(db.get(), "album_companies");
    for (const char *column : {"id", "name", "code", "profile", "url"})
        EXPECT_TRUE(companyColumns.contains(QLatin1String(column))) << column;
    EXPECT_EQ(CatalogueFiles::columnNames(db.get(), "file_naming_schemes"),
              (QStringList{"name", "contents"}));

    // Every column the catalogue rows are read from.
    const QStringList typeColumns = CatalogueFiles::columnNames(db.get(), "album_types");
    for (const char *column : {"id",
                               "name",
                               "album_company_id",
                               "orientation",
                               "size_width",
                               "size_height",
                               "size_name_width_first",
                               "file_naming_scheme",
                               "subtype",
                               "subtype2",
                               "output_dpi",
                               "unit_primary",
                               "unit_secondary",
                               "base_primary",
                               "page_export_type",
                               "output_size_width",
                               "output_size_height",
                               "output_size_page_width",
                               "output_size_page_height",
                               "bleed_width",
                               "bleed_height",
                               "safe_zone_width",
                               "safe_zone_height",
                               "first_spread_type",
                               "last_spread_type",
                               "gutter_width",
                               "safe_zone_gutter",
                               "single_page_inside_bleed_width",
                               "double_page_inside_bleed_width",
                               "user_new_project_hint",
                               "user_export_hint",
                               "user_dv_hint",
                               "min_pages_count",
                               "max_pages_count",
                               "pages_count_increment",
                               "pages_middle_bend",
                               "fold_type",
                               "gutter_present",
                               "spread_display_type",
                               "full_spread_supported",
                               "full_bleed_supported",
                               "color_space",
                               "color_space_subtype",
                               "max_output_size_width",
                               "max_output_size_height",
                               "use_inside_bleed_fill",
                               "allow_inside_bleed_fill_adjustment",
                               "preferred_spread_output_format",
                               "allow_custom_spread_design",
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
                               "template_library_name",
                               "allow_background_color_adjustment",
                               "allow_gap_adjustment",
                               "allow_background_frames",
                               "allow_border_adjustment",
                               "info_url",
                               "upload_package_type",
                               "upload_package_file_name_format"})
        EXPECT_TRUE(typeColumns.contains(QLatin1String(column))) << column;
    // A column of both tables would be shadowed in the joined row.
    for (const QString &column : companyColumns) {
        if (column != QLatin1String("id") && column != QLatin1String("name")) {
            EXPECT_FALSE(typeColumns.contains(column)) << column.toStdString();
        }
    }
}

TEST(ShippedCatalogueTest, EveryAlbumTypeJoinsItsCompanyAndScheme)
{
    const CatalogueFiles::Connection db = CatalogueFiles::openCatalogue(shippedCatalogue());
    ASSERT_TRUE(db);
    const QList<QVariantList> tree = CatalogueFiles::rows(db.get(), kTreeQuery);
    const QList<QVariantList> types =
        CatalogueFiles::rows(db.get(), "select count(*) from album_types");
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.size(), types.value(0).value(0).toInt());
    for (const QVariantList &row : tree)
        EXPECT_FALSE(row.value(0).isNull()) << "album type without a company";
    const QList<QVariantList> unknownSchemes = CatalogueFiles::rows(
        db.get(), "select id from album_types where file_naming_scheme is not null and "
                  "file_naming_scheme not in (select name from file_naming_schemes)");
    EXPECT_TRUE(unknownSchemes.isEmpty());
    EXPECT_TRUE(distinct(db.get(), "select json_valid(contents) from file_naming_schemes")
                == QSet<QString>{"1"});
}

TEST(ShippedCatalogueTest, CoversTheCasesTheProgramDistinguishes)
{
    const CatalogueFiles::Connection db = CatalogueFiles::openCatalogue(shippedCatalogue());
    ASSERT_TRUE(db);
    struct Case
    {
        const char *name;
        const char *sql;
        QSet<QString> mustHold;
    };
    const Case cases[] = {
        {"orientations", "select distinct orientation from album_types", {"h", "v", "s"}},
        {"units", "select distinct unit_primary from album_types", {"in", "cm", "px"}},
        {"first spreads",
         "select distinct lower(first_spread_type) from album_types",
         {"page", "spread", "both", "<NULL>"}},
        {"last spreads",
         "select distinct lower(last_spread_type) from album_types",
         {"page", "spread", "both"}},
        {"styles",
         "select distinct style from album_types",
         {"flush", "book", "matted", "flush-matted hybrid", "hybrid", "other", "<NULL>"}},
        {"page limits", "select distinct max_pages_count from album_types", {"N/A", "60", ""}},
        {"increments",
         "select distinct pages_count_increment from album_types",
         {"0", "2", "4", "<NULL>"}},
        {"second subtypes", "select distinct subtype2 from album_types", {"", "<NULL>"}},
        {"schemes",
         "select distinct file_naming_scheme from album_types",
         {"folio_spreads", "hfb_matted", "nordlys_pages", "<NULL>"}},
        {"size labels height first",
         "select distinct size_name_width_first from album_types",
         {"0", "1"}},
        {"NULL text marker",
         "select distinct max_output_size_width from album_types",
         {"NULL", "", "9000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<QString> values = distinct(db.get(), c.sql);
        for (const QString &value : c.mustHold)
            EXPECT_TRUE(values.contains(value)) << value.toStdString();
    }
    const QSet<QString> companies = distinct(db.get(), "select name from album_companies");
    EXPECT_GE(companies.size(), 3);
    for (const QString &company : companies) {
        const QSet<QString> orientations = distinct(
            db.get(), QStringLiteral("select distinct orientation from album_types join "
                                     "album_companies on album_companies.id = album_company_id "
                                     "where album_companies.name = '%1'")
                          .arg(QString(company).replace("'", "''"))
                          .toUtf8()
                          .constData());
        EXPECT_EQ(orientations, (QSet<QString>{"h", "v", "s"})) << company.toStdString();
    }
}

TEST(ShippedCatalogueTest, HoldsTheTwelveInchFolioFineArtAlbum)
{
    const CatalogueFiles::Connection db = CatalogueFiles::openCatalogue(shippedCatalogue());
    ASSERT_TRUE(db);
    const QList<QVariantList> rows = CatalogueFiles::rows(
        db.get(),
        "select album_types.orientation, album_types.unit_primary, album_types.first_spread_type, "
        "album_types.last_spread_type from album_types join album_companies on "
        "album_companies.id = album_types.album_company_id where album_companies.name = "
        "'Folio Albums' and album_types.name = 'Fine Art Album' and album_types.subtype = "
        "'All Paper & Cover Types' and album_types.size_width = 12 and "
        "album_types.size_height = 12");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0), (QVariantList{"s", "in", "page", "page"}));
}
