/*
 * Checks how album specifications are read, how a catalogue row becomes such a record, and how an
 * album answers from the record it is given. AlbumSpecification wraps a key-value record and
 * supplies defaults for what is absent, null or marked as NULL. parceDatabaseSet() turns a row of
 * catalogue columns into such a record, converting sizes to inches and keeping the originals
 * beside them. The last tests pass records to AlbumManager, read sizes and spread types back, and
 * switch the first and last spread between page and spread. That switching is also checked for
 * undo.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <album/AlbumProductDefinition.h>
#include <album/CatalogueRow.h>

#include <foundation/LocalizedStrings.h>

#include <gtest/gtest.h>

namespace {

AlbumSpecification specificationWith(const QString &key, const QVariant &value)
{
    // With a single key in the record, whatever a check reads can depend only on that key or on a
    // default.
    return AlbumSpecification(QVariantMap{{key, value}});
}

// A catalogue row as the catalogue's query gives it: the company name and the album type name
// first (both "name"), then the columns that differ from a plain inch album.
CatalogueRow catalogueRow(const QVariantMap &columns = {})
{
    CatalogueRow row;
    // Two entries share the column name, so their order decides: the first becomes the company
    // name and the second the album type name. A map could not hold both, which is why they are
    // appended apart from the columns below.
    row.append(QStringLiteral("name"), QStringLiteral("Acme"));
    row.append(QStringLiteral("name"), QStringLiteral("Classic"));
    QVariantMap all{
        {QStringLiteral("album_company_id"), qint64(12)},
        {QStringLiteral("output_dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("size_width"), 12.0},
        {QStringLiteral("size_height"), 12.0},
        {QStringLiteral("output_size_width"), 24.25},
        {QStringLiteral("output_size_height"), 12.25},
        {QStringLiteral("bleed_width"), 0.125},
        {QStringLiteral("bleed_height"), 0.125},
        {QStringLiteral("first_spread_type"), QStringLiteral("spread")},
        {QStringLiteral("last_spread_type"), QStringLiteral("spread")},
        {QStringLiteral("subtype"), QStringLiteral("Linen")},
        {QStringLiteral("subtype2"), QStringLiteral("Gloss")},
        {QStringLiteral("gutter_width"), 0.5},
        {QStringLiteral("min_pages_count"), QStringLiteral("20")},
        {QStringLiteral("pages_count_increment"), qint64(2)},
        {QStringLiteral("full_spread_supported"), qint64(1)},
        {QStringLiteral("style"), QStringLiteral("flush")},
        {QStringLiteral("preferred_spread_output_format"), QStringLiteral("jpg")},
        {QStringLiteral("upload_package_type"), QStringLiteral("zip")},
    };
    // A column given by the test replaces the default of the same name; a name not in the list is
    // added.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        all.insert(it.key(), it.value());
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // The text <missing> drops a column from the row altogether. That differs from kNull,
        // which turns into an empty text here, passes this test and stays in the row as a column
        // with a null value.
        if (it.value().toString() != QLatin1String("<missing>"))
            row.append(it.key(), it.value());
    }
    return row;
}

// An invalid QVariant, which stands for a database null in the rows and records below.
const QVariant kNull;

} // namespace

TEST(AlbumSpecificationTest, EmptyRecordAnswersWithTheDefaults)
{
    const AlbumSpecification empty;
    EXPECT_TRUE(empty.companyName().isNull());
    EXPECT_EQ(empty.albumSize(), QSizeF(0, 0));
    EXPECT_EQ(empty.dpi(), 0);
    // An absent page limit reads as the text N/A, not as an empty text or a number.
    EXPECT_EQ(empty.minPagesCount(), QStringLiteral("N/A"));
    EXPECT_EQ(empty.maxPagesCount(), QStringLiteral("N/A"));
    // Permissions are granted unless the record says otherwise, so a record with few entries does
    // not lock the editor down. Features that change the output, such as filling the inside bleed
    // or rendering a mat id, are off by default.
    EXPECT_TRUE(empty.allowBackgroundColorAdjustment());
    EXPECT_TRUE(empty.allowGapAdjustment());
    EXPECT_TRUE(empty.allowBackgroundFrames());
    EXPECT_TRUE(empty.allowBorderAdjustment());
    EXPECT_TRUE(empty.allowCustomSpreadDesign());
    EXPECT_TRUE(empty.isAllowInsideBleedFill());
    EXPECT_FALSE(empty.isUseInsideBleedFill());
    EXPECT_EQ(empty.albumStyle(), 0);
    EXPECT_FALSE(empty.isMattedAlbum());
    EXPECT_FALSE(empty.renderMatId());
    EXPECT_FALSE(empty.displayTextureName().has_value());
    EXPECT_FALSE(empty.displayBackgroundColor().has_value());
    EXPECT_FALSE(empty.renderedBackgroundColor().has_value());
    // Unlike the other numbers in this test, the absent unit is -1 and not 0.
    EXPECT_EQ(empty.generalUnits(), -1);
    EXPECT_FALSE(empty.isIndividualImagesRequired());
    EXPECT_FALSE(empty.allowedLibraryName().has_value());
}

// Text markers count as no value: "null" and "NULL" both do, so their case does not matter. The
// style is stricter: "Matted" with a capital letter gives style 0, while a longer text containing
// "matted" in lower case makes a matted album.
TEST(AlbumSpecificationTest, TypedReadsOfSingleKeys)
{
    struct Case
    {
        const char *name;
        const char *key;
        QVariant value;
        std::function<void(const AlbumSpecification &)> check;
    };
    // A permission text is judged by its first telling character. Leading blanks, a sign and zeros
    // are stepped over, so "  +0Yes" is read at its Y and grants, "-000" runs out of characters
    // and refuses, and "no" refuses at its first letter. A null or marked permission falls back to
    // the default, which is granted for the keys shown here. Numbers given as text stop at the
    // first character that is no digit, so " 300dpi" reads as 300.
    const Case cases[] = {
        {"style with a capital letter", "style", QStringLiteral("Matted"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.albumStyle(), 0); }},
        {"hybrid matted style", "style", QStringLiteral("flush-matted hybrid"),
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.isMattedAlbum()); }},
        {"style that is not text", "style", qint64(3),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.albumStyle(), 0); }},
        {"null style", "style", kNull,
         [](const AlbumSpecification &s) { EXPECT_EQ(s.albumStyle(), 0); }},
        {"largest width marker in lower case", "max_output_size_width", QStringLiteral("null"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.maxOutputWidth(), 0); }},
        {"largest width empty", "max_output_size_width", QStringLiteral(""),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.maxOutputWidth(), 0); }},
        {"largest width", "max_output_size_width", QStringLiteral("4000"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.maxOutputWidth(), 4000); }},
        {"designer forbidden", "allow_custom_spread_design", QStringLiteral("0"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.allowCustomSpreadDesign()); }},
        {"designer allowed", "allow_custom_spread_design", QStringLiteral("1"),
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.allowCustomSpreadDesign()); }},
        {"null permission counts as absent", "allow_gap_adjustment", kNull,
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.allowGapAdjustment()); }},
        {"permission as a number", "allow_gap_adjustment", qint64(0),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.allowGapAdjustment()); }},
        {"permission as yes text", "allow_border_adjustment", QStringLiteral("  +0Yes"),
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.allowBorderAdjustment()); }},
        {"permission as no text", "allow_border_adjustment", QStringLiteral("no"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.allowBorderAdjustment()); }},
        {"permission as zeros", "allow_border_adjustment", QStringLiteral("-000"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.allowBorderAdjustment()); }},
        {"permission as true text", "allow_border_adjustment", QStringLiteral(" true"),
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.allowBorderAdjustment()); }},
        {"inside bleed fill adjustment marker", "allow_inside_bleed_fill_adjustment",
         QStringLiteral("NULL"),
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.isAllowInsideBleedFill()); }},
        {"inside bleed fill adjustment off", "allow_inside_bleed_fill_adjustment",
         QStringLiteral("0"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.isAllowInsideBleedFill()); }},
        {"inside bleed fill", "use_inside_bleed_fill", QStringLiteral("1"),
         [](const AlbumSpecification &s) { EXPECT_TRUE(s.isUseInsideBleedFill()); }},
        {"page limit empty", "min_pages_count", QStringLiteral(""),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.minPagesCount(), QStringLiteral("N/A")); }},
        {"page limit", "min_pages_count", QStringLiteral("20"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.minPagesCount(), QStringLiteral("20")); }},
        {"library names marker", "template_library_name", QStringLiteral("NULL"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.allowedLibraryName().has_value()); }},
        {"library names empty", "template_library_name", QStringLiteral(""),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.allowedLibraryName().has_value()); }},
        {"library names", "template_library_name", QStringLiteral("Square,,Portrait"),
         [](const AlbumSpecification &s) {
             // Splitting keeps the empty part between the two commas, so the list has three
             // entries. Qt treats a null and an empty QString as equal, so either passes for the
             // middle one.
             EXPECT_EQ(s.allowedLibraryName(), (QStringList{QStringLiteral("Square"), QString(),
                                                            QStringLiteral("Portrait")}));
         }},
        {"preset name marker", "custom_preset_name", QStringLiteral("null"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.cutomPresetName().has_value()); }},
        {"preferred format null", "preferred_spread_output_format", kNull,
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.preferredOutputFormat().has_value()); }},
        {"dpi as text", "dpi", QStringLiteral(" 300dpi"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.dpi(), 300); }},
        {"size text", "album_size", QStringLiteral("{12.000, 8.500}"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.albumSize(), QSizeF(12, 8.5)); }},
        {"unreadable size", "album_size", QStringLiteral("twelve"),
         [](const AlbumSpecification &s) { EXPECT_EQ(s.albumSize(), QSizeF(0, 0)); }},
        {"web page address", "info_url", QStringLiteral("https://example.com/info"),
         [](const AlbumSpecification &s) {
             // An https address comes back as a QUrl. The two cases after it, a file address and
             // the NULL marker, give no value.
             EXPECT_EQ(s.infoUrl(), QUrl(QStringLiteral("https://example.com/info")));
         }},
        {"address that is no web page", "info_url", QStringLiteral("file:///etc/passwd"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.infoUrl().has_value()); }},
        {"address marker", "info_url", QStringLiteral("NULL"),
         [](const AlbumSpecification &s) { EXPECT_FALSE(s.infoUrl().has_value()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own record, so nothing carries over from the one before.
        c.check(specificationWith(QString::fromLatin1(c.key), c.value));
    }
}

TEST(AlbumSpecificationTest, AlbumTypeFullNameSeparatesOnlyTwoNames)
{
    struct Case
    {
        QString typeName;
        QString type;
        QString expected;
    };
    // The dash appears only between two names that both have text, so an empty name leaves neither
    // a leading nor a trailing separator.
    const Case cases[] = {
        {QStringLiteral("Classic"), QStringLiteral("Linen"), QStringLiteral("Classic - Linen")},
        {QStringLiteral("Classic"), QStringLiteral(""), QStringLiteral("Classic")},
        {QStringLiteral(""), QStringLiteral("Linen"), QStringLiteral("Linen")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const AlbumSpecification specification(QVariantMap{
            {QStringLiteral("album_type_name"), c.typeName},
            {QStringLiteral("album_type"), c.type},
        });
        EXPECT_EQ(specification.albumTypeFullName(), c.expected);
    }
}

TEST(AlbumSpecificationTest, MattedColoursAndTexture)
{
    QVariantMap record{
        {QStringLiteral("style"), QStringLiteral("matted")},
        {QStringLiteral("matted_render_background_color"), QStringLiteral("#ffffff")},
        {QStringLiteral("matted_display_background_color"), QStringLiteral("NULL")},
        {QStringLiteral("matted_display_texture"), QStringLiteral("linen")},
        {QStringLiteral("matted_render_mat_id"), QStringLiteral("1")},
        {QStringLiteral("matted_render_spread_labels"), qint64(2)},
    };
    // The specification is built from the record as it stands here; the later changes to the map
    // are read through newly built objects.
    const AlbumSpecification matted(record);
    EXPECT_EQ(matted.renderedBackgroundColor(), QColor(Qt::white));
    // The NULL marker means there is no colour at all, which a caller can tell apart from a colour
    // such as black.
    EXPECT_FALSE(matted.displayBackgroundColor().has_value());
    EXPECT_EQ(matted.displayTextureName(), QStringLiteral("linen"));
    EXPECT_TRUE(matted.renderMatId());
    // The value comes back as stored, still a qint64 inside the QVariant, and not converted to
    // text or bool.
    EXPECT_EQ(matted.renderedSpreadLabels(), QVariant(qint64(2)));
    // A null value and the NULL text have to give the same answer for the colour.
    for (const QVariant &missing : {kNull, QVariant(QStringLiteral("NULL"))}) {
        record.insert(QStringLiteral("matted_render_background_color"), missing);
        EXPECT_FALSE(AlbumSpecification(record).renderedBackgroundColor().has_value());
    }
    // The mat keys stay in the record. Changing the style alone switches the mat id off and makes
    // the spread labels invalid, so these reads depend on the album being matted.
    record.insert(QStringLiteral("style"), QStringLiteral("flush"));
    EXPECT_FALSE(AlbumSpecification(record).renderMatId());
    EXPECT_FALSE(AlbumSpecification(record).renderedSpreadLabels().isValid());
}

TEST(AlbumSpecificationTest, CompanyHintTitleAndTexts)
{
    QVariantMap record{
        {QStringLiteral("company_name"), QStringLiteral("Acme")},
        {QStringLiteral("album_type_name"), QStringLiteral("Classic")},
        {QStringLiteral("album_type"), QStringLiteral("Linen")},
        {QStringLiteral("album_size"), QStringLiteral("{12.000, 8.000}")},
        {QStringLiteral("unit_primary"), QStringLiteral("cm")},
        {QStringLiteral("size_name_width_first"), true},
        {QStringLiteral("dpi"), qint64(300)},
    };
    // The record holds inches, while the title shows the company's unit: 12 * 2.54 = 30.48 is
    // written as 30.5, and 8 * 2.54 = 20.32 as 20.3.
    EXPECT_EQ(AlbumSpecification(record).createTitleForCompanyHints(),
              QStringLiteral("Acme - Classic - Linen - 30.5x20.3"));
    // Without this key the title names the height first, so the same album now ends in 20.3x30.5.
    record.remove(QStringLiteral("size_name_width_first"));
    EXPECT_EQ(AlbumSpecification(record).createTitleForCompanyHints(),
              QStringLiteral("Acme - Classic - Linen - 20.3x30.5"));
    // In pixels the size is multiplied by the dpi: 8 * 300 = 2400 and 12 * 300 = 3600. The title
    // keeps three significant digits, so these large numbers come out in exponent form.
    record.insert(QStringLiteral("unit_primary"), QStringLiteral("px"));
    EXPECT_EQ(AlbumSpecification(record).createTitleForCompanyHints(),
              QStringLiteral("Acme - Classic - Linen - 2.4e+03x3.6e+03"));
    // Here the numbers are exact, and the order is width and then height whatever the title does.
    EXPECT_EQ(AlbumSpecification(record).albumSizeOriginalUnit(), QSizeF(3600, 2400));

    // A product without a name (a lab's own size) leaves no empty part between the dashes.
    QVariantMap unnamed = record;
    unnamed.insert(QStringLiteral("unit_primary"), QStringLiteral("in"));
    unnamed.insert(QStringLiteral("size_name_width_first"), true);
    // The two ways of having no name are covered together: an empty value for the type name and an
    // absent key for the type.
    unnamed.insert(QStringLiteral("album_type_name"), QString());
    unnamed.remove(QStringLiteral("album_type"));
    EXPECT_EQ(AlbumSpecification(unnamed).createTitleForCompanyHints(),
              QStringLiteral("Acme - 12x8"));
    // With the type present and its name still empty, a single dash separates it from the company.
    unnamed.insert(QStringLiteral("album_type"), QStringLiteral("Linen"));
    EXPECT_EQ(AlbumSpecification(unnamed).createTitleForCompanyHints(),
              QStringLiteral("Acme - Linen - 12x8"));

    // The company's name enters the texts as an argument, never as a format.
    record.insert(QStringLiteral("company_name"), QStringLiteral("A %1 %s Co"));
    const AlbumSpecification specification(record);
    // The name itself contains %1 and %s. A text built by using the name as part of a format would
    // replace or misread them, and the search for the exact name would fail.
    EXPECT_TRUE(specification.newProjectHint().contains(QStringLiteral("A %1 %s Co")));
    EXPECT_TRUE(specification.suppressionButtonTittle().contains(QStringLiteral("A %1 %s Co")));
    // A hint stored in the record replaces the generated text completely, including the company
    // name.
    record.insert(QStringLiteral("user_new_project_hint"), QStringLiteral("Order by Friday"));
    EXPECT_EQ(AlbumSpecification(record).newProjectHint(), QStringLiteral("Order by Friday"));
}

TEST(AlbumSpecificationTest, TabletRecord)
{
    const AlbumSpecification tablet = AlbumSpecification::initWithDigitalAlbumsSpecification();
    // At 1 dpi inches and pixels are the same number, so the sizes below can be read as pixels.
    EXPECT_EQ(tablet.dpi(), 1);
    EXPECT_TRUE(
        AlbumSpecification::truthOf(tablet.value(QStringLiteral("is_custom_specification"))));
    EXPECT_EQ(tablet.albumSize(), QSizeF(1024, 1536));
    // The output is twice as wide as the album size, 2 * 1024 = 2048, at the same height.
    EXPECT_EQ(tablet.outputSize(), QSizeF(2048, 1536));
    EXPECT_EQ(tablet.companyName(), QStringLiteral("Digital"));
    EXPECT_EQ(tablet.value(QStringLiteral("selected_name")), QStringLiteral("Digital"));
    // The fixed number of entries makes the test fail when a key is added to or dropped from the
    // tablet record.
    EXPECT_EQ(tablet.record().size(), 11);
}

// Catalogue rows

TEST(AlbumSpecificationTest, CatalogueRowInCentimetresIsConvertedToInches)
{
    // The width, height and gutter are multiples of 2.54, so the converted values come out as
    // round inches.
    const QVariantMap record = AlbumSpecification::parceDatabaseSet(catalogueRow({
        {QStringLiteral("unit_primary"), QStringLiteral("cm")},
        {QStringLiteral("size_width"), 30.48},
        {QStringLiteral("size_height"), 30.48},
        {QStringLiteral("gutter_width"), 2.54},
    }));
    // Sizes are stored as text with three decimals. 30.48 / 2.54 = 12 goes under the plain key,
    // and the unconverted size is kept under the key with the original_ prefix.
    EXPECT_EQ(record.value(QStringLiteral("album_size")), QStringLiteral("{12.000, 12.000}"));
    EXPECT_EQ(record.value(QStringLiteral("original_album_size")),
              QStringLiteral("{30.480, 30.480}"));
    // The gutter follows the same pattern as a number: 2.54 cm becomes 1 inch, with the original
    // beside it.
    EXPECT_FLOAT_EQ(record.value(QStringLiteral("gutter_width")).toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(record.value(QStringLiteral("original_gutter_width")).toFloat(), 2.54f);
    // The two columns called name are told apart by their order in the row.
    EXPECT_EQ(record.value(QStringLiteral("company_name")), QStringLiteral("Acme"));
    EXPECT_EQ(record.value(QStringLiteral("album_type_name")), QStringLiteral("Classic"));
    // Column names and record keys differ here: subtype becomes album_type and subtype2 becomes
    // album_subtype.
    EXPECT_EQ(record.value(QStringLiteral("album_type")), QStringLiteral("Linen"));
    EXPECT_EQ(record.value(QStringLiteral("album_subtype")), QStringLiteral("Gloss"));
    EXPECT_EQ(record.value(QStringLiteral("album_company_id")).toLongLong(), 12);
    EXPECT_EQ(record.value(QStringLiteral("dpi")).toLongLong(), 300);
    EXPECT_EQ(record.value(QStringLiteral("pages_count_increment")).toLongLong(), 2);
    EXPECT_EQ(record.value(QStringLiteral("full_spread_supported")), QVariant(true));
    // catalogueRow() gives no such column, yet the record answers false. The package file name
    // format below is treated differently: without its column there is no key.
    EXPECT_EQ(record.value(QStringLiteral("full_bleed_supported")), QVariant(false));
    EXPECT_EQ(record.value(QStringLiteral("upload_package_type")), QStringLiteral("zip"));
    EXPECT_FALSE(record.contains(QStringLiteral("upload_package_file_name_format")));
    EXPECT_FALSE(record.contains(QStringLiteral("selected_name")));
    // The record made from a row can be handed straight to AlbumSpecification, so both sides have
    // to agree on the keys.
    EXPECT_EQ(AlbumSpecification(record).minPagesCount(), QStringLiteral("20"));
}

TEST(AlbumSpecificationTest, CatalogueUnitFactor)
{
    struct Case
    {
        const char *name;
        QVariantMap columns;
        const char *outputSize;
    };
    // Pixels are divided by the resolution: 6000 / 300 = 20 inches. Units other than the
    // recognised ones leave the numbers as they are, and the match is case-sensitive, so CM does
    // not convert. Pixels with a null resolution give a size of 0 instead of a division by zero.
    const Case cases[] = {
        {"pixels at the output resolution",
         {{QStringLiteral("unit_primary"), QStringLiteral("px")},
          {QStringLiteral("output_size_width"), 6000.0},
          {QStringLiteral("output_size_height"), 3000.0}},
         "{20.000, 10.000}"},
        {"unit in upper case is not recognised",
         {{QStringLiteral("unit_primary"), QStringLiteral("CM")},
          {QStringLiteral("output_size_width"), 20.0},
          {QStringLiteral("output_size_height"), 10.0}},
         "{20.000, 10.000}"},
        {"points are taken as inches",
         {{QStringLiteral("unit_primary"), QStringLiteral("pt")},
          {QStringLiteral("output_size_width"), 20.0},
          {QStringLiteral("output_size_height"), 10.0}},
         "{20.000, 10.000}"},
        {"pixels without a resolution have no size",
         {{QStringLiteral("unit_primary"), QStringLiteral("px")},
          {QStringLiteral("output_dpi"), kNull},
          {QStringLiteral("output_size_width"), 6000.0},
          {QStringLiteral("output_size_height"), 3000.0}},
         "{0.000, 0.000}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap record = AlbumSpecification::parceDatabaseSet(catalogueRow(c.columns));
        EXPECT_EQ(record.value(QStringLiteral("output_size")), QString::fromLatin1(c.outputSize));
        // The unit is stored exactly as the row gave it, even where it was not recognised for the
        // conversion.
        EXPECT_EQ(record.value(QStringLiteral("unit_primary")),
                  c.columns.value(QStringLiteral("unit_primary")));
    }
}

TEST(AlbumSpecificationTest, CatalogueSpreadRules)
{
    struct Case
    {
        QVariant first;
        QVariant last;
        qint64 storedFirst;
        qint64 currentFirst;
        qint64 storedLast;
    };
    // The codes are 0 for spread, 1 for page, 2 for both and 3 for an empty or null column, and
    // the text is matched without regard to case. The stored value keeps the code; the current
    // first type differs from it only for both, where the album starts with 0.
    const Case cases[] = {
        {QStringLiteral("PaGe"), QStringLiteral("page"), 1, 1, 1},
        {QStringLiteral("both"), QStringLiteral("spread"), 2, 0, 0},
        {QStringLiteral("spread"), QStringLiteral("both"), 0, 0, 2},
        {QStringLiteral(""), kNull, 3, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toString().toStdString());
        const QVariantMap record = AlbumSpecification::parceDatabaseSet(catalogueRow({
            {QStringLiteral("first_spread_type"), c.first},
            {QStringLiteral("last_spread_type"), c.last},
        }));
        EXPECT_EQ(record.value(QStringLiteral("stored_first_spread_type")).toLongLong(),
                  c.storedFirst);
        EXPECT_EQ(record.value(QStringLiteral("first_spread_type")).toLongLong(), c.currentFirst);
        EXPECT_EQ(record.value(QStringLiteral("stored_last_spread_type")).toLongLong(),
                  c.storedLast);
        // The current last type starts at 0 in all four cases, even where the stored one is page.
        EXPECT_EQ(record.value(QStringLiteral("last_spread_type")).toLongLong(), 0);
    }
}

TEST(AlbumSpecificationTest, CatalogueNullColumns)
{
    // Three kinds of empty column are set side by side: nulls that become an empty text, nulls
    // that are copied as they are, and a column that is not in the row at all.
    const QVariantMap record = AlbumSpecification::parceDatabaseSet(catalogueRow({
        {QStringLiteral("subtype2"), kNull},
        {QStringLiteral("style"), kNull},
        {QStringLiteral("user_dv_hint"), kNull},
        {QStringLiteral("preferred_spread_output_format"), kNull},
        {QStringLiteral("contents"), QStringLiteral("<missing>")},
    }));
    // The subtype and the hint turn a null into an empty text, unlike the style and the preferred
    // format.
    EXPECT_EQ(record.value(QStringLiteral("album_subtype")), QStringLiteral(""));
    // Raw copies keep the null value; typed reads treat it as no value.
    ASSERT_TRUE(record.contains(QStringLiteral("style")));
    // The key is present but its value is invalid, so contains() alone does not tell whether there
    // is a style.
    EXPECT_FALSE(record.value(QStringLiteral("style")).isValid());
    EXPECT_EQ(AlbumSpecification(record).albumStyle(), 0);
    EXPECT_EQ(record.value(QStringLiteral("user_dv_hint")), QStringLiteral(""));
    ASSERT_TRUE(record.contains(QStringLiteral("preferred_spread_output_format")));
    EXPECT_FALSE(AlbumSpecification(record).preferredOutputFormat().has_value());
    EXPECT_FALSE(record.contains(QStringLiteral("contents"))) << "a missing column leaves no key";

    const QVariantMap empty =
        AlbumSpecification::parceDatabaseSet(catalogueRow({{QStringLiteral("subtype2"), ""}}));
    // An empty column gives the same result as the null one above.
    EXPECT_EQ(empty.value(QStringLiteral("album_subtype")), QStringLiteral(""));
}

// The album's own reads of its specification

TEST(AlbumSpecificationTest, AlbumSizesInInchesPixelsAndTheCompanysUnit)
{
    const AlbumManagerPtr album = AlbumManager::create(1);
    // No bleed size and no double-page inside bleed are given, so the reads below also show what
    // happens without them.
    album->setSpecificationsOptions({
        {QStringLiteral("output_size"), QStringLiteral("{10, 5}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("cm")},
        {QStringLiteral("single_page_inside_bleed_width"), 0.1f},
        {QStringLiteral("individual_image_bleed"), 0.2f},
        {QStringLiteral("color_space_subtype"), QStringLiteral("Adobe RGB 1998,sRGB")},
    });
    // The argument chooses the unit: true gives inches, false multiplies by the dpi, so 10 x 5 at
    // 300 becomes 3000 x 1500.
    EXPECT_EQ(album->outputSizeInInches(true), QSizeF(10, 5));
    EXPECT_EQ(album->outputSizeInInches(false), QSizeF(3000, 1500));
    EXPECT_EQ(album->bleedSizeInInches(true), QSizeF(0, 0));
    EXPECT_EQ(album->bleedSizeInInches(false), QSizeF(0, 0));
    // The factor for centimetres is a float: 2.54f is 2.5399999618530273 as a double, and ten
    // times that is the width expected here. With a factor of double precision the result would be
    // 25.4 and the comparison would fail.
    EXPECT_EQ(album->originalOutputSize(), QSizeF(25.399999618530273, 12.699999809265137));
    // The stored float is widened before it is multiplied, so the expected value has to be built
    // from 0.1f and not from 0.1.
    EXPECT_DOUBLE_EQ(album->singlePageInsideBleedWidthInInches(false), double(0.1f) * 300);
    EXPECT_TRUE(album->innerBleedIsNonZero());
    // The rectangle carries the same bleed in all four of its numbers, so it is a set of four
    // margins and not a position with a size.
    EXPECT_EQ(album->individualImagesBleedInInches(true),
              QRectF(double(0.2f), double(0.2f), double(0.2f), double(0.2f)));
    // The entry lists several profiles separated by commas, and the first one is the primary.
    EXPECT_EQ(album->getPrimaryColorProfile(), QStringLiteral("Adobe RGB 1998"));
    EXPECT_TRUE(album->hasOutputDpi());

    // The new record replaces the old one as a whole; the dpi, bleed and colour entries set above
    // are gone afterwards.
    album->setSpecificationsOptions({});
    EXPECT_EQ(album->getPrimaryColorProfile(), QStringLiteral("sRGB"));
    // A missing dpi is reported as the largest qint64, which must not be used in a calculation.
    // hasOutputDpi() is the way to tell it from a real resolution.
    EXPECT_EQ(album->outputDpi(), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(album->hasOutputDpi());
    EXPECT_FALSE(album->innerBleedIsNonZero());
    EXPECT_TRUE(album->isSupportFullSpreadLayout());
    EXPECT_TRUE(album->isSizeNameIncludeFirstWidth());
    EXPECT_FALSE(album->isCustomAlbumSpecification());
}

TEST(AlbumSpecificationTest, StoredSpreadTypes)
{
    struct Case
    {
        qint64 first;
        qint64 last;
        bool firstPage;
        bool both;
    };
    // A first page needs the stored code 1. The answer for both needs the same code at both ends,
    // either 2 and 2 or 3 and 3; the mixed pair 2 and 3 does not qualify.
    const Case cases[] = {{1, 1, true, false},
                          {2, 2, false, true},
                          {3, 3, false, true},
                          {2, 3, false, false},
                          {0, 0, false, false}};
    // One album serves all cases, so each round also has to overwrite what the round before left
    // behind.
    const AlbumManagerPtr album = AlbumManager::create(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        album->setSpecificationsOptions({
            {QStringLiteral("stored_first_spread_type"), c.first},
            {QStringLiteral("stored_last_spread_type"), c.last},
        });
        EXPECT_EQ(album->isOriginalFirstSpreadPage(), c.firstPage);
        EXPECT_EQ(album->isOriginalFirstAndLastSpreadBoth(), c.both);
        // Copies the stored choice into the current setting. After the first case has switched the
        // page on, the later ones have to switch it off again.
        album->setDefaultFirstSpreadType();
        EXPECT_EQ(album->isFirstSpreadPage(), c.firstPage);
    }
}

TEST(AlbumSpecificationTest, FirstSpreadAsPageUndoesAndRedoes)
{
    // Declared first, so it is constructed before the document and destroyed after it.
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    document.window = &window;
    AlbumManager &album = *document.album;
    document.useSquareAlbum();
    cutIntoSpreads(album, document.images.addImages(QStringLiteral("hhvv")), {2, 2});
    ASSERT_NE(album.spreadAtIndex(0)->originalLayout(), nullptr);
    // Remembered so that undo can be shown to bring back the same layout and not just some layout
    // for a full spread.
    const QString spreadKey = album.spreadAtIndex(0)->originalLayout()->uniqueKey();
    // The stack is not cleared after placing the images, so the checks compare with this count
    // instead of with zero.
    const int undoSteps = document.undo().undoCount();

    album.setFirstSpreadTypeAsPage(true, true);
    EXPECT_TRUE(album.isFirstSpreadPage());
    EXPECT_EQ(album.spreadAtIndex(0)->pageSide(), SpreadElement::PageSideFirstSinglePage);
    ASSERT_NE(album.spreadAtIndex(0)->originalLayout(), nullptr) << "a single-page layout";
    EXPECT_NE(album.spreadAtIndex(0)->originalLayout()->uniqueKey(), spreadKey);
    // The setting, the page side and the new layout have to fit in one step, so that a single undo
    // takes back all of them.
    EXPECT_EQ(document.undo().undoCount(), undoSteps + 1);
    EXPECT_EQ(window.statusAreaUpdates, 1);

    document.undo().undo();
    EXPECT_FALSE(album.isFirstSpreadPage());
    EXPECT_EQ(album.spreadAtIndex(0)->pageSide(), SpreadElement::PageSideBoth);
    ASSERT_NE(album.spreadAtIndex(0)->originalLayout(), nullptr);
    EXPECT_EQ(album.spreadAtIndex(0)->originalLayout()->uniqueKey(), spreadKey);
    // Both spreads still have their two images each; switching back and forth drops none.
    EXPECT_EQ(album.arrayTimelineElements().size(), 4);

    document.undo().redo();
    EXPECT_TRUE(album.isFirstSpreadPage());
    EXPECT_EQ(album.spreadAtIndex(0)->pageSide(), SpreadElement::PageSideFirstSinglePage);

    // Without the undo flag nothing is registered.
    const int steps = document.undo().undoCount();
    // The second argument is the undo flag. The page side changes back all the same, which the
    // last check confirms.
    album.setFirstSpreadTypeAsPage(false, false);
    EXPECT_EQ(document.undo().undoCount(), steps);
    EXPECT_EQ(album.spreadAtIndex(0)->pageSide(), SpreadElement::PageSideBoth);
}

TEST(AlbumSpecificationTest, LastSpreadAsPageOfAOneSpreadAlbumChangesOnlyTheSetting)
{
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    document.window = &window;
    AlbumManager &album = *document.album;
    document.useSquareAlbum();
    cutIntoSpreads(album, document.images.addImages(QStringLiteral("hv")), {2});
    // The only spread is the first and the last at once. The album setting changes, but the spread
    // keeps its full width, and the status area is still told.
    album.setLastSpreadTypeAsPage(true);
    EXPECT_TRUE(album.isLastSpreadPage());
    EXPECT_EQ(album.spreadAtIndex(0)->pageSide(), SpreadElement::PageSideBoth);
    EXPECT_EQ(window.statusAreaUpdates, 1);
    document.undo().undo();
    EXPECT_FALSE(album.isLastSpreadPage());

    // An album without spreads has no last spread to change.
    TestAlbumDocument empty;
    // With no spread the call is ignored: the setting stays off and no undo step is made.
    empty.album->setLastSpreadTypeAsPage(true);
    EXPECT_FALSE(empty.album->isLastSpreadPage());
    EXPECT_EQ(empty.undo().undoCount(), 0);
}
