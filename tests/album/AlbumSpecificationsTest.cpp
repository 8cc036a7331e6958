/*
 * Exercises the album catalogue end to end: which database file is chosen, what the company and
 * size pickers return, how a specification is built from a row, and how updates arrive. Fixtures
 * make encrypted catalogue containers by running SQL over a base catalogue, and tests save them as
 * downloads before a catalogue object is created, because creation already picks and loads a file.
 * Creation also sends a first update request to a scripted server, so request counts below start
 * at one. Later checks go through runUpdateCheck, and reopenDatabase repeats the choice of file.
 */
#include "CatalogueFiles.h"
#include "CatalogueTestSupport.h"

#include <album/AlbumProductDefinition.h>
#include <album/CatalogueRow.h>

#include <foundation/EncryptedContainer.h>
#include <platform/CrashReportClient.h>
#include <platform/ResourceLocator.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Marks a catalogue so that its content can be told from the shipped one. Finding "Marlowe Press
// Editions" among the companies proves that the edited file was loaded, while plain "Marlowe
// Press" points to the shipped data; the file name alone would not show which tree is in memory.
const char *const kRenameMarlowe =
    "update album_companies set name = 'Marlowe Press Editions' where name = 'Marlowe Press'";

// Builds the service's answer that offers a file, with status 2 and the bytes in Base64, whose
// alphabet needs no JSON escaping. The file name goes in unescaped, so it must not contain quotes
// or backslashes. Both values are filled in by one arg call, so a percent sign in the name cannot
// be taken for the second placeholder.
QByteArray replyWithFile(const QString &fileName, const QByteArray &fileData)
{
    return QStringLiteral(R"({"status":2,"data":{"file_name":"%1","file_data":"%2"}})")
        .arg(fileName, QString::fromLatin1(fileData.toBase64()))
        .toUtf8();
}

// Returns names sorted by name, so results can be compared as whole lists. A folder that does not
// exist also gives an empty list, which lets the tests expect "nothing written" without caring
// whether the folder was created.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The shipped catalogue and its pickers

using ShippedCatalogueTest = ShippedCatalogueTestBase;

TEST_F(ShippedCatalogueTest, ListsTheCompaniesSortedIgnoringCase)
{
    EXPECT_EQ(catalogue->activeDataBaseNameWithExtension(), "print_album_properties.db");
    // The shipped name carries no version suffix, and that is reported as an empty version rather
    // than as the whole name, unlike a download such as mirror.db further down.
    EXPECT_EQ(catalogue->activeDataBaseVersion(), "");
    EXPECT_EQ(catalogue->getCompanies(),
              (QStringList{"Folio Albums", "Harbor & Finch Bindery", "Marlowe Press",
                           "Nordlys Fotobok", "Pixelgrain Lab"}));
}

// Checks the size picker's two results together: the sorted labels, with one entry per album type,
// and a map from label to size text. Sorting is numeric, so 8x8 comes before 10x10 although plain
// text order would reverse them.
TEST_F(ShippedCatalogueTest, SizeLabelsOfACompanyInOneOrientation)
{
    struct Case
    {
        const char *name;
        // In these cases 1 finds sizes taller than wide, 2 square ones and 3 sizes wider than
        // high. The number 4 matches nothing and must give an empty result, not an error.
        qint32 orientation;
        const char *company;
        QStringList labels;
        // Keyed by label, so repeated labels fold into one entry: 12x12 stands three times in the
        // list but once here. The text keeps the stored width first even when the label is turned,
        // as with label 20x30 and text {30.000, 20.000}.
        QMap<QString, QString> sizeTexts;
    };
    const Case cases[] = {
        {"square sizes sort by number; a size of two types is listed twice",
         2,
         "Folio Albums",
         {"8x8", "10x10", "12x12", "12x12", "12x12"},
         {{"8x8", "{8.000, 8.000}"}, {"10x10", "{10.000, 10.000}"}, {"12x12", "{12.000, 12.000}"}}},
        {"height named first: the label turns, the size text does not",
         3,
         "Nordlys Fotobok",
         {"20x30"},
         {{"20x30", "{30.000, 20.000}"}}},
        {"fractions in the label, no trailing zeros",
         1,
         "Nordlys Fotobok",
         {"21x29.7", "21x29.7"},
         {{"21x29.7", "{21.000, 29.700}"}}},
        {"first numbers, then second numbers",
         3,
         "Marlowe Press",
         {"11x8.5"},
         {{"11x8.5", "{11.000, 8.500}"}}},
        {"the company name ignores case",
         1,
         "marlowe press",
         {"8.5x11"},
         {{"8.5x11", "{8.500, 11.000}"}}},
        {"the company name is no pattern", 2, "Folio%", {}, {}},
        {"an orientation number without a code", 4, "Folio Albums", {}, {}},
        {"an unknown company", 2, "Nobody", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expectations on the result sit inside the callback and would pass silently if it
        // never ran. The flag catches that, and it also requires the call for empty results and
        // before getAlbumWithOrientation returns.
        bool called = false;
        catalogue->getAlbumWithOrientation(
            c.orientation, QString::fromUtf8(c.company),
            [&](const QMap<QString, QString> &sizeTexts, const QStringList &labels) {
                called = true;
                EXPECT_EQ(labels, c.labels);
                EXPECT_EQ(sizeTexts, c.sizeTexts);
            });
        EXPECT_TRUE(called);
    }
}

// Follows the pickers after the size step. An album name is the type's name joined to its subtype
// column with " - ", while the subtypes offered in the next step come from the separate subtype2
// column.
TEST_F(ShippedCatalogueTest, AlbumTypesAndSubtypesOfASize)
{
    const QString folio = QStringLiteral("Folio Albums");
    // The linen name appears twice because each matching row gives an entry and nothing merges
    // them; the two rows differ only in their second subtype, Black Linen and Natural Linen, as
    // the lookup further down shows.
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(folio, QSizeF(12, 12), QStringLiteral("s")),
              (QStringList{"Fine Art Album - All Paper & Cover Types",
                           "Fine Art Album - Linen Cover", "Fine Art Album - Linen Cover"}));
    // Orientation filters on its own: the square 12x12 size has rows under "s", and asking for the
    // same size under "h" finds none.
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(folio, QSizeF(12, 12), QStringLiteral("h")),
              QStringList());
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(folio, QSizeF(12, 8), QStringLiteral("h")),
              (QStringList{"Fine Art Album - All Paper & Cover Types"}));
    // Types without a subtype column have no " - " part.
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(folio, QSizeF(10, 8), QStringLiteral("h")),
              (QStringList{"Press Book"}));
    // Sizes in the order of the size titles.
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(QStringLiteral("Nordlys Fotobok"), QSizeF(20, 30),
                                                 QStringLiteral("h")),
              (QStringList{"Fotobok - Hardcover"}));
    // The album is stored 30 wide and 20 high but titled 20x30, so it is found by the title's
    // order only. Passing the stored order finds nothing.
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(QStringLiteral("Nordlys Fotobok"), QSizeF(30, 20),
                                                 QStringLiteral("h")),
              QStringList());
    // Here the company name must match in case, although getAlbumWithOrientation accepts "marlowe
    // press". Callers should pass on the name as getCompanies returned it.
    EXPECT_EQ(catalogue->getAlbumNamesForCompany(QStringLiteral("folio albums"), QSizeF(12, 12),
                                                 QStringLiteral("s")),
              QStringList());

    EXPECT_EQ(catalogue->getAlbumSubtypesForCompany(folio, QSizeF(12, 12),
                                                    QStringLiteral("Fine Art Album - Linen Cover"),
                                                    QStringLiteral("s")),
              (QStringList{"Black Linen", "Natural Linen"}));
    // A type whose rows have no second subtype gives an empty list, not a list holding one empty
    // string, so the result can be tested for emptiness.
    EXPECT_EQ(catalogue->getAlbumSubtypesForCompany(
                  folio, QSizeF(12, 12), QStringLiteral("Fine Art Album - All Paper & Cover Types"),
                  QStringLiteral("s")),
              QStringList());
}

// Checks how a single specification is picked when several rows share company, size, type and
// orientation. Matching rows are walked in order: an exact subtype ends the walk, otherwise the
// last match is kept, so an empty or unknown subtype still yields a specification.
TEST_F(ShippedCatalogueTest, SpecificationLookup)
{
    struct Case
    {
        const char *name;
        const char *company;
        QSizeF size;
        const char *albumType;
        const char *subtype;
        // Selects the unit of the size passed in. With true, a centimetre album is compared by its
        // size in inches: 30.48 cm / 2.54 is 12, so 12.0009 is accepted (off by 0.0009) and 12.002
        // is not. With false, the size must be given as listed, here 30.48.
        bool inInches;
        const char *orientation;
        // Holds the subtype of the specification that comes back, which can differ from the one
        // asked for: "Gold" is requested and "Natural Linen" is returned.
        std::optional<QString> expectedSubtype; // none: no specification
    };
    const char *linen = "Fine Art Album - Linen Cover";
    const Case cases[] = {
        {"the named subtype stops the walk",
         "Folio Albums",
         {12, 12},
         linen,
         "Black Linen",
         false,
         "s",
         "Black Linen"},
        {"without a subtype the last match wins",
         "Folio Albums",
         {12, 12},
         linen,
         "",
         false,
         "s",
         "Natural Linen"},
        {"an unknown subtype: the last match",
         "Folio Albums",
         {12, 12},
         linen,
         "Gold",
         false,
         "s",
         "Natural Linen"},
        {"inches of a centimetre album, within 0.001",
         "Nordlys Fotobok",
         {12.0009, 11.9991},
         "Fotobok - Hardcover",
         "Matt",
         true,
         "s",
         "Matt"},
        {"inches further off",
         "Nordlys Fotobok",
         {12.002, 12},
         "Fotobok - Hardcover",
         "Matt",
         true,
         "s",
         std::nullopt},
        {"the listed size is not in inches",
         "Nordlys Fotobok",
         {12, 12},
         "Fotobok - Hardcover",
         "Matt",
         false,
         "s",
         std::nullopt},
        {"the listed size",
         "Nordlys Fotobok",
         {30.48, 30.48},
         "Fotobok - Hardcover",
         "Matt",
         false,
         "s",
         "Matt"},
        {"another orientation", "Folio Albums", {12, 12}, linen, "", false, "h", std::nullopt},
        {"an unknown company", "Nobody", {12, 12}, linen, "", false, "s", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariantMap> specification = catalogue->getAlbumSpecificationForCompany(
            QString::fromUtf8(c.company), c.size, QString::fromUtf8(c.albumType),
            QString::fromUtf8(c.subtype), c.inInches, QString::fromUtf8(c.orientation));
        // Has to be an ASSERT placed before the values are read: once both sides agree on having a
        // value, the expected subtype can be dereferenced inside the branch. A mismatch ends the
        // whole test, so the remaining cases do not run.
        ASSERT_EQ(specification.has_value(), c.expectedSubtype.has_value());
        if (specification) {
            EXPECT_EQ(specification->value("album_subtype").toString(), *c.expectedSubtype);
            EXPECT_EQ(specification->value("company_name").toString(),
                      QString::fromUtf8(c.company));
        }
    }
}

// Every album type of the catalogue file is in the tree with the specification of its row.
TEST_F(ShippedCatalogueTest, SpecificationsMatchTheirRows)
{
    const CatalogueFiles::Connection db =
        CatalogueFiles::openCatalogue(CatalogueFixtures::shippedCatalogue());
    ASSERT_TRUE(db);
    // The row indexes used below follow this select list, from 0 for the company name to 12 for
    // the last spread type, so a column added in the middle shifts them. The left join keeps album
    // types without a company, which means the row count is the count of all album types.
    const QList<QVariantList> rows = CatalogueFiles::rows(
        db.get(),
        "select album_companies.name, album_types.name, album_types.subtype, album_types.subtype2, "
        "album_types.orientation, album_types.size_width, album_types.size_height, "
        "album_types.size_name_width_first, album_types.unit_primary, album_types.output_dpi, "
        "album_companies.code, album_types.first_spread_type, album_types.last_spread_type "
        "from album_types left join album_companies on "
        "album_types.album_company_id = album_companies.id");
    const QList<AlbumSpecifications::CompanyEntry> companies = catalogue->companies();
    qsizetype treeTypes = 0;
    bool singleFirstPageSeen = false;
    for (const AlbumSpecifications::CompanyEntry &company : companies)
        treeTypes += company.albumTypes.size();
    ASSERT_FALSE(rows.isEmpty());
    // Comparing totals catches entries the tree has in excess. The loop below starts from the rows
    // and would notice only missing or wrong ones.
    EXPECT_EQ(treeTypes, rows.size());

    for (const QVariantList &row : rows) {
        const QString company = row.at(0).toString();
        const QString subtype = row.at(2).toString();
        // Rebuilds the name under which the tree lists the type; a null or empty subtype column
        // leaves out the " - " part.
        const QString albumType =
            subtype.isEmpty() ? row.at(1).toString() : row.at(1).toString() + " - " + subtype;
        const QSizeF asStored(row.at(5).toDouble(), row.at(6).toDouble());
        // Lookups take the size in title order. With size_name_width_first at 0, a row stored as
        // 30 by 20 is looked up as 20 by 30; the specification itself keeps the stored order, so
        // the size texts below are built from asStored.
        const QSizeF listed = row.at(7).toLongLong() != 0 ? asStored : asStored.transposed();
        SCOPED_TRACE((company + " / " + albumType + " / " + row.at(3).toString()).toStdString());
        const std::optional<QVariantMap> found = catalogue->getAlbumSpecificationForCompany(
            company, listed, albumType, row.at(3).toString(), false, row.at(4).toString());
        ASSERT_TRUE(found);
        const AlbumSpecification specification(*found);
        EXPECT_EQ(specification.companyName(), company);
        EXPECT_EQ(found->value("album_type_name").toString(), row.at(1).toString());
        EXPECT_EQ(found->value("album_subtype").toString(), row.at(3).toString());
        EXPECT_EQ(found->value("orientation").toString(), row.at(4).toString());
        EXPECT_EQ(specification.dpi(), row.at(9).toLongLong());
        EXPECT_EQ(found->value("code").toString(), row.at(10).toString());
        EXPECT_EQ(found->value("original_album_size").toString(),
                  AlbumSpecification::sizeText(asStored));
        // Gives the factor from the stored unit to inches: 30.48 cm becomes about 12, and 3600 px
        // at 300 dpi becomes 12. Other units are taken as inches already. The centimetre constant
        // is a float widened to double, so the factor is not exactly 1 / 2.54 and should not be
        // replaced by a plain double constant.
        const QString unit = row.at(8).toString();
        const double factor = unit == "cm"   ? 1.0 / double(2.54f)
                              : unit == "px" ? 1.0 / row.at(9).toDouble()
                                             : 1.0;
        EXPECT_EQ(found->value("album_size").toString(),
                  AlbumSpecification::sizeText(asStored * factor));
        // The spread rules as the file spells them, in any case: 1 page, 0 spread, 2 both.
        const auto rule = [](const QVariant &column) {
            // Text that is none of the three words, including an empty or null column, maps to 3,
            // which stands for no rule.
            const QString text = column.toString().toLower();
            return text == "page" ? 1 : text == "spread" ? 0 : text == "both" ? 2 : 3;
        };
        const qint64 first = rule(row.at(11));
        // The stored value keeps the rule as it was read, including 2 for "both". The streamed
        // text adds the column's own spelling to a failure message, since the number alone would
        // not show an unexpected word.
        EXPECT_EQ(found->value("stored_first_spread_type").toLongLong(), first)
            << row.at(11).toString().toStdString();
        // Differs from the stored value in one case: "both" is 2 there but becomes 0 here, so such
        // an album starts with a spread. The values 0, 1 and 3 pass through unchanged.
        EXPECT_EQ(found->value("first_spread_type").toLongLong(), first == 2 ? 0 : first);
        EXPECT_EQ(found->value("stored_last_spread_type").toLongLong(), rule(row.at(12)));
        // The album opens with a single first page for a page rule (and for no rule, 3).
        EXPECT_EQ(AlbumSpecification::truthOf(found->value("first_spread_type")),
                  first == 1 || first == 3);
        // Remembers whether some row used the page rule. Without such a row the checks on a single
        // first page would pass without having met the case, so its absence is made a failure
        // after the loop.
        singleFirstPageSeen = singleFirstPageSeen || first == 1;
    }
    EXPECT_TRUE(singleFirstPageSeen) << "the catalogue has no product with a single first page";
}

TEST_F(CatalogueTest, SizeLabelsSortByTheirNumbers)
{
    // Every Folio album type square, one of them 10.005 wide.
    ASSERT_TRUE(CatalogueFixtures::writeFile(
        downloadPath("print_album_properties-2c.db"),
        CatalogueFixtures::catalogueContainer(
            "update album_types set orientation = 's' where album_company_id = 1; "
            "update album_types set size_width = 10.005 where id = 102")));
    // The edited download has to be on disk before this line, because the file is chosen while the
    // catalogue is being created.
    const auto catalogue = makeCatalogue();
    QStringList labels;
    catalogue->getAlbumWithOrientation(
        2, "Folio Albums",
        [&](const QMap<QString, QString> &, const QStringList &sorted) { labels = sorted; });
    // The labels compare by first number and then by second: 10x8 comes before 10.005x10 because
    // 10 is less than 10.005, and both come before 12x8. The label also keeps all three decimals
    // of 10.005 instead of rounding to 10. Equal labels stay in the list, one for each album type.
    EXPECT_EQ(labels, (QStringList{"8x8", "8x10", "8x12", "10x8", "10.005x10", "12x8", "12x12",
                                   "12x12", "12x12"}));
}

// Choosing the catalogue file

TEST_F(CatalogueTest, TheNewestUsableDownloadWins)
{
    // Each case saves a set of file names, creates a catalogue and checks which name won. Names
    // are given without extension in the expected column, as activeDataBaseName returns them.
    struct Case
    {
        const char *name;
        QStringList downloads;
        // Passed on as the program's command line. The first entry takes the place of the program
        // name and the switch follows it.
        QStringList arguments;
        const char *active;
        const char *version;
    };
    // Versions rank by their number, so 12c beats 9k although "9" sorts after "1" as text. A
    // version counts only if its last letter is lower case and not below c, hence 13b and 13K are
    // passed over and the shipped file is used even though no other download competes.
    const Case cases[] = {
        {"no downloads: the shipped file", {}, {}, "print_album_properties", ""},
        {"the higher number, not the later text",
         {"print_album_properties-9k.db", "print_album_properties-12c.db"},
         {},
         "print_album_properties-12c",
         "12c"},
        {"downloads are ignored on request",
         {"print_album_properties-12c.db"},
         {"folvara", "-useDistributionDEDAR"},
         "print_album_properties",
         ""},
        {"a last letter below c",
         {"print_album_properties-13b.db"},
         {},
         "print_album_properties",
         ""},
        {"an upper-case last letter",
         {"print_album_properties-13K.db"},
         {},
         "print_album_properties",
         ""},
        {"any download beats the shipped file",
         {"print_album_properties-1c.db"},
         {},
         "print_album_properties-1c",
         "1c"},
        {"a name without a version comes after the numbered ones",
         {"mirror.db", "print_album_properties-5c.db"},
         {},
         "print_album_properties-5c",
         "5c"},
        {"a name without a version alone", {"mirror.db"}, {}, "mirror", "mirror"},
    };
    // The same bytes are saved under each name, so the outcome depends on the names alone and not
    // on the content.
    const QByteArray usable = CatalogueFixtures::catalogueContainer();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the files of the case before. Left in place, 12c would win over 1c in a later
        // case and hide what that case is meant to show.
        QDir(downloadFolder()).removeRecursively();
        for (const QString &name : c.downloads)
            ASSERT_TRUE(CatalogueFixtures::writeFile(downloadPath(name), usable));
        const auto catalogue = makeCatalogue(c.arguments);
        EXPECT_EQ(catalogue->activeDataBaseName(), c.active);
        EXPECT_EQ(catalogue->activeDataBaseVersion(), c.version);
        EXPECT_FALSE(catalogue->getCompanies().isEmpty());
    }
}

// Separates two questions: which file has the highest version, and which one can be used. The
// damaged file is always saved as 30d and a good one as 20d, so version order puts the bad file
// first and only its content can rule it out.
TEST_F(CatalogueTest, AnUnusableFileIsPassedOverForTheNextCandidate)
{
    const QByteArray usable = CatalogueFixtures::catalogueContainer(kRenameMarlowe);
    const QByteArray shipped = CatalogueFixtures::catalogueContainer();
    struct Case
    {
        const char *name;
        QByteArray newest;
    };
    // The cases fail at different depths: some cannot be unpacked, while others decrypt and open
    // but lack the expected structure. The last one is the narrowest, since its view offers the
    // same columns and rows as the table it replaces, and being a view is the only thing wrong
    // with it.
    const Case cases[] = {
        {"not a container", "SQLite format 3 but not really"},
        {"an empty file", QByteArray()},
        {"a container cut short", shipped.left(shipped.size() / 2)},
        {"sealed with another password",
         EncryptedContainer::containerFromData(CatalogueFixtures::catalogueContainer(),
                                               QStringLiteral("another password"))
             .value_or(QByteArray())},
        {"no naming schemes",
         CatalogueFixtures::catalogueContainer("drop table file_naming_schemes")},
        {"an album-type column missing",
         CatalogueFixtures::catalogueContainer("alter table album_types drop column orientation")},
        {"a view in place of the album types",
         CatalogueFixtures::catalogueContainer(
             "create table t as select * from album_types; drop table album_types; "
             "create view album_types as select * from t")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(downloadFolder()).removeRecursively();
        ASSERT_TRUE(
            CatalogueFixtures::writeFile(downloadPath("print_album_properties-30d.db"), c.newest));
        ASSERT_TRUE(
            CatalogueFixtures::writeFile(downloadPath("print_album_properties-20d.db"), usable));
        // Asks the check directly as well, so a failure shows whether the content check or the
        // choice among the files went wrong.
        EXPECT_FALSE(AlbumSpecifications::isUsableCatalogueData(c.newest));

        const auto catalogue = makeCatalogue();
        // latestDataBase goes by name and version alone and still reports the damaged 30d file,
        // while activeDataBaseName reports the file that was really opened. The two must not be
        // used in place of each other.
        EXPECT_EQ(catalogue->latestDataBase(), downloadPath("print_album_properties-30d.db"));
        EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties-20d");
        EXPECT_TRUE(catalogue->getCompanies().contains("Marlowe Press Editions"));

        // Without the usable download the shipped file is used.
        QFile::remove(downloadPath("print_album_properties-20d.db"));
        // Runs the choice again on the existing object. The damaged 30d file is still there, so
        // this covers falling back to the shipped file when the folder is not empty but holds
        // nothing usable.
        catalogue->reopenDatabase();
        EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");
        EXPECT_TRUE(catalogue->getCompanies().contains("Marlowe Press"));
    }
}

// A catalogue update is data: one that makes every start compute or read without bound is
// refused, and the shipped file stays in use.
TEST_F(CatalogueTest, AHostileCatalogueIsRefused)
{
    // 1.2 MB of text per row, computed each time a row is read.
    const char *const kComputedText = "replace(hex(zeroblob(600000)), '00', 'xx')";
    // Each case runs its SQL on an otherwise good catalogue, so the added object or value is the
    // sole reason for the refusal.
    struct Case
    {
        const char *name;
        QString sql;
    };
    // The computed text is 1,200,000 characters: 600,000 zero bytes give twice as many hex digits,
    // and replacing "00" by "xx" keeps the length. As a virtual column it takes no room in the
    // file and costs its time on reading. The recursive insert adds 20,001 companies, because the
    // row with i = 20000 still produces one more, and the offset of 100000 keeps their ids clear
    // of the existing ones.
    const Case cases[] = {
        {"a virtual generated column",
         QStringLiteral("alter table album_types add column padding text generated always as "
                        "(%1) virtual")
             .arg(kComputedText)},
        {"a stored generated column in a table of its own",
         "create table extra (a integer, b integer generated always as (a * 2) stored)"},
        {"a virtual table with hidden columns", "create virtual table notes using fts5(body)"},
        {"more album companies than a catalogue holds",
         "with recursive n(i) as (select 1 union all select i + 1 from n where i <= 20000) "
         "insert into album_companies (id, name) select i + 100000, 'Company ' || i from n"},
        {"a value past the length limit in a column the tree reads",
         QStringLiteral("update album_types set style = %1 where id = (select min(id) from "
                        "album_types)")
             .arg(kComputedText)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray hostile = CatalogueFixtures::catalogueContainer(c.sql);
        // An empty container is refused as well, so SQL that failed to run would make the case
        // pass for the wrong reason. This stops the test before that can happen.
        ASSERT_FALSE(hostile.isEmpty());
        EXPECT_FALSE(AlbumSpecifications::isUsableCatalogueData(hostile));

        QDir(downloadFolder()).removeRecursively();
        ASSERT_TRUE(
            CatalogueFixtures::writeFile(downloadPath("print_album_properties-30d.db"), hostile));
        const auto catalogue = makeCatalogue();
        EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");
        EXPECT_TRUE(catalogue->getCompanies().contains("Marlowe Press"));
    }
}

// Columns the specification does not read are not read at all: a large one does not count
// against the length limit, and the tree is the one every column would give.
TEST_F(CatalogueTest, OnlyTheColumnsTheSpecificationReadsAreRead)
{
    // The blobs of 1,500,000 bytes are larger than the 1,200,000 characters refused in the style
    // column above. The file must still be accepted, so the difference lies in which columns are
    // read and not in the total size.
    const QByteArray padded = CatalogueFixtures::catalogueContainer(
        "alter table album_types add column attachment blob; "
        "update album_types set attachment = zeroblob(1500000) "
        "where id in (select id from album_types limit 2); "
        "alter table album_companies add column logo blob; "
        "update album_companies set logo = zeroblob(1500000) "
        "where id = (select min(id) from album_companies)");
    ASSERT_FALSE(padded.isEmpty());
    EXPECT_TRUE(AlbumSpecifications::isUsableCatalogueData(padded));
    ASSERT_TRUE(
        CatalogueFixtures::writeFile(downloadPath("print_album_properties-30d.db"), padded));
    const auto catalogue = makeCatalogue();
    EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties-30d");

    // Every row of the shipped file with all its columns, as the tree query once read it.
    const CatalogueFiles::Connection db =
        CatalogueFiles::openCatalogue(CatalogueFixtures::shippedCatalogue());
    ASSERT_TRUE(db);
    // The expected tree comes from the shipped file without the padding, while the catalogue under
    // test has loaded the padded download. Equality therefore shows two things: the extra columns
    // changed nothing, and reading fewer columns lost nothing.
    const QString everyColumn =
        "select album_companies.name, album_types.name, album_types.album_company_id, "
        "album_companies.*, album_types.*, file_naming_schemes.contents from album_types "
        "left join album_companies on album_types.album_company_id = album_companies.id "
        "left join file_naming_schemes on file_naming_schemes.name = "
        "album_types.file_naming_scheme order by album_company_id";
    // These names are paired with the values by position, so they have to follow the select list
    // exactly: three single columns, all company columns, all album type columns, then contents.
    // Some names occur more than once, "name" among them, and are handed on in that order instead
    // of being merged here.
    QStringList names = {"name", "name", "album_company_id"};
    names += CatalogueFiles::columnNames(db.get(), "album_companies");
    names += CatalogueFiles::columnNames(db.get(), "album_types");
    names += "contents";
    QList<QVariantMap> expected;
    for (const QVariantList &values : CatalogueFiles::rows(db.get(), everyColumn)) {
        CatalogueRow row;
        for (qsizetype i = 0; i < values.size(); ++i)
            row.append(names.value(i), values.at(i));
        expected.append(AlbumSpecifications::createAlbumSpesificationDictionary(row));
    }
    // Flattens the tree company by company. The comparison with the expected list depends on
    // order, so the tree has to keep the order the query gives by company id.
    QList<QVariantMap> actual;
    for (const AlbumSpecifications::CompanyEntry &company : catalogue->companies()) {
        for (const AlbumSpecifications::AlbumTypeEntry &type : company.albumTypes)
            actual.append(type.albumDetailSpecification);
    }
    // Two empty lists would be equal, so the comparison only means something once there is at
    // least one row.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(actual, expected);
}

// Covers the case where even the shipped file cannot be read. The catalogue object must still be
// created, answer each query with an empty result and ask the service for a replacement.
TEST_F(CatalogueTest, NoUsableFileGivesAnEmptyCatalogueAndTwoWarnings)
{
    QTemporaryDir resources;
    ASSERT_TRUE(
        CatalogueFixtures::writeFile(resources.filePath("print_album_properties.db"), "damaged"));
    // Applies beyond this test, so it is set only after the write has been asserted: an early
    // return there leaves the directory untouched. It is put back as soon as the catalogue exists,
    // because the temporary folder disappears at the end of the test.
    ResourceLocator::setResourceDirectory(resources.path());
    // The client is shared, so entries from earlier tests are dropped first. Otherwise an old
    // warning could satisfy the checks below.
    CrashReportClient::shared().clear();
    // Declared outside the block so that the catalogue outlives the log capture, which is meant to
    // cover its creation only.
    std::unique_ptr<AlbumSpecifications> catalogue;
    {
        LogCapture log;
        catalogue = makeCatalogue();
        EXPECT_TRUE(log.contains("could not decrypt album specifications data"));
        EXPECT_TRUE(log.contains("could not copy album companies"));
    }
    ResourceLocator::setResourceDirectory(QString());

    QStringList reported;
    for (const CrashReportEntry &entry : CrashReportClient::shared().entries())
        reported.append(entry.text);
    // The reported texts are longer than the log lines and are compared as whole strings, spelling
    // included, so a change of wording in the catalogue has to be repeated here.
    EXPECT_TRUE(reported.contains(
        "Warning: FV could not decrypt album specifications data. Please contact to Folvara "
        "support."));
    EXPECT_TRUE(reported.contains(
        "Warrning: FV could not copy album companies. Please check your sql request."));

    EXPECT_EQ(catalogue->getCompanies(), QStringList());
    EXPECT_EQ(catalogue->getAlbumNamesForCompany("Folio Albums", QSizeF(12, 12), "s"),
              QStringList());
    // With no data at all the callback must still run once with empty arguments, since a picker
    // that waits for it would otherwise never be filled or cleared.
    bool called = false;
    catalogue->getAlbumWithOrientation(
        2, "Folio Albums", [&](const QMap<QString, QString> &texts, const QStringList &labels) {
            called = true;
            EXPECT_TRUE(texts.isEmpty());
            EXPECT_TRUE(labels.isEmpty());
        });
    EXPECT_TRUE(called);
    // The service is asked with the shipped name, so that it offers its newest copy.
    EXPECT_EQ(onlyGeneralRequest().body, "db_file_name=print_album_properties.db");
}

// The update check against the service

TEST_F(CatalogueTest, UpdateCheckAsksWithTheFileInUseAndRearmsItsTimer)
{
    const auto catalogue = makeCatalogue();
    // This request comes from creating the catalogue; the test has not called for a check yet.
    const RecordedRequest request = onlyGeneralRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/1.1/print_companies/check_db_file_update");
    EXPECT_EQ(request.body, "db_file_name=print_album_properties.db");
    EXPECT_TRUE(catalogue->isUpdateScheduled());

    // Status 1: up to date, nothing changes.
    runUpdateCheck(*catalogue);
    // One request from the creation and one from the check just run. A timer that fired on its own
    // in between would raise the count.
    EXPECT_EQ(general.requests().size(), 2);
    EXPECT_TRUE(filesIn(downloadFolder()).isEmpty());
    EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");
    EXPECT_TRUE(catalogue->isUpdateScheduled());
}

// Walks the whole update path: the reply is decoded, checked and saved, and the catalogue then
// reloads through the usual choice of file, where the download beats the shipped one.
TEST_F(CatalogueTest, ANewerCatalogueIsWrittenAndWinsOnTheReload)
{
    // Created before the scripted reply is set, so its first request does not receive the new file
    // and the shipped catalogue is the starting point.
    const auto catalogue = makeCatalogue();
    const QByteArray newer = CatalogueFixtures::catalogueContainer(kRenameMarlowe);
    general.setResponse(
        ScriptedResponse::json(replyWithFile("print_album_properties-58c.db", newer)));
    runUpdateCheck(*catalogue);

    EXPECT_EQ(filesIn(downloadFolder()), QStringList{"print_album_properties-58c.db"});
    QFile written(downloadPath("print_album_properties-58c.db"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file on disk must equal the offered container byte for byte; it is saved still encrypted
    // and is not repacked.
    EXPECT_EQ(written.readAll(), newer);
    EXPECT_EQ(catalogue->activeDataBaseVersion(), "58c");
    EXPECT_TRUE(catalogue->getCompanies().contains("Marlowe Press Editions"));
    // The old name must be gone as well, which shows that the reload replaces the tree instead of
    // adding the new companies to it.
    EXPECT_FALSE(catalogue->getCompanies().contains("Marlowe Press"));

    // The next check names the new file.
    general.setResponse(ScriptedResponse::json(R"({"status":1})"));
    runUpdateCheck(*catalogue);
    EXPECT_EQ(general.requests().constLast().body, "db_file_name=print_album_properties-58c.db");
}

// One catalogue object goes through all the cases in turn, so a refusal must leave nothing behind
// that could affect the next check: no file, no changed tree and no stopped timer.
TEST_F(CatalogueTest, ABadDownloadIsRefusedAndTheCatalogueStays)
{
    const QByteArray newer = CatalogueFixtures::catalogueContainer(kRenameMarlowe);
    struct Case
    {
        const char *name;
        ScriptedResponse response;
    };
    // The replies go wrong at different stages: in the content, in the name, in the status or in
    // the transfer itself. Where the name is at fault the data is the good newer catalogue, so
    // accepting the name would show up at once as a written file and a changed company list.
    const Case cases[] = {
        {"cut short", ScriptedResponse::json(replyWithFile("print_album_properties-58c.db",
                                                           newer.left(newer.size() - 40)))},
        {"not decryptable", ScriptedResponse::json(replyWithFile("print_album_properties-58c.db",
                                                                 QByteArray(4096, 'x')))},
        {"not a catalogue",
         ScriptedResponse::json(
             replyWithFile("print_album_properties-58c.db",
                           CatalogueFixtures::catalogueContainer("drop table album_companies")))},
        {"a name outside the folder",
         ScriptedResponse::json(replyWithFile("../print_album_properties-58c.db", newer))},
        {"a name of another form", ScriptedResponse::json(replyWithFile("evil.db", newer))},
        {"a letter below c",
         ScriptedResponse::json(replyWithFile("print_album_properties-58b.db", newer))},
        {"no data", ScriptedResponse::json(replyWithFile("print_album_properties-58c.db", {}))},
        {"an error status", ScriptedResponse::json(R"({"status":0,"error":"busy"})")},
        {"a dropped connection",
         [] {
             ScriptedResponse dropped;
             dropped.ending = ScriptedResponse::Ending::DropAtOnce;
             return dropped;
         }()},
        {"a body cut off",
         [&] {
             ScriptedResponse cut =
                 ScriptedResponse::json(replyWithFile("print_album_properties-58c.db", newer));
             // The JSON itself is complete and would be accepted; only the connection ends inside
             // the body. A partly received answer must therefore count as a failed transfer.
             cut.ending = ScriptedResponse::Ending::DropInsideBody;
             return cut;
         }()},
    };
    const auto catalogue = makeCatalogue();
    const QStringList companies = catalogue->getCompanies();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        general.setResponse(c.response);
        runUpdateCheck(*catalogue);
        EXPECT_TRUE(filesIn(downloadFolder()).isEmpty());
        // Looks in the parent of the download folder, which is where
        // "../print_album_properties-58c.db" would land. The listing above covers the folder
        // itself and would miss it.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(downloadFolder()).absolutePath()
                                       + "/print_album_properties-58c.db"));
        EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");
        EXPECT_EQ(catalogue->getCompanies(), companies);
        // A refused or failed check must arm the timer again. Otherwise one bad answer would end
        // the update checks for the rest of the session.
        EXPECT_TRUE(catalogue->isUpdateScheduled());
    }
    // A failed transfer reaches the catalogue as the client's no-connection error.
    EXPECT_EQ(client->lastResponse().value("status").toInt(), 1000);
}

TEST_F(CatalogueTest, ADownloadOfAFileAlreadyThereIsWrittenOnlyOverAnUnusableOne)
{
    // Created while the folder is still empty, so the shipped file is active. That makes a later
    // reload visible as a change of the active name.
    const auto catalogue = makeCatalogue();
    const QByteArray kept = CatalogueFixtures::catalogueContainer();
    // Differs from the kept copy by the renamed company, so comparing the bytes tells whether the
    // file was overwritten.
    const QByteArray offered = CatalogueFixtures::catalogueContainer(kRenameMarlowe);
    const QString name = QStringLiteral("print_album_properties-58c.db");
    general.setResponse(ScriptedResponse::json(replyWithFile(name, offered)));

    // A usable copy of that name stays, and nothing is reloaded.
    ASSERT_TRUE(CatalogueFixtures::writeFile(downloadPath(name), kept));
    runUpdateCheck(*catalogue);
    QFile file(downloadPath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    file.close();
    // The 58c file is usable and would win a new choice, yet the shipped name stays active. This
    // shows that no reload took place, not merely that the file was left alone.
    EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");

    // An unusable one is replaced, and the new file is loaded.
    ASSERT_TRUE(CatalogueFixtures::writeFile(downloadPath(name), "damaged"));
    // The same reply as before now leads to a write, so the decision depends on whether the file
    // on disk can be used and not just on whether it exists.
    runUpdateCheck(*catalogue);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), offered);
    EXPECT_EQ(catalogue->activeDataBaseVersion(), "58c");
    EXPECT_TRUE(catalogue->getCompanies().contains("Marlowe Press Editions"));
}

// While the new project window is open the catalogue must not change under it. Both halves of an
// update are held back, and both have to resume by themselves or on the next check once the window
// has closed.
TEST_F(CatalogueTest, TheOpenWizardPostponesTheRequestAndTheReload)
{
    const auto catalogue = makeCatalogue({}, 0);
    bool wizardOpen = true;
    // The lambda reads the local flag by reference, so changing the flag later acts as closing the
    // window without setting the check again.
    catalogue->setNewProjectWindowCheck([&wizardOpen] { return wizardOpen; });

    catalogue->updateDatabase();
    QCoreApplication::sendPostedEvents();
    // The single request is the one sent on creation. The check made while the window is open
    // sends nothing, but the timer stays armed so that the check is put off and not lost.
    EXPECT_EQ(general.requests().size(), 1);
    EXPECT_TRUE(catalogue->isUpdateScheduled());

    ASSERT_TRUE(
        CatalogueFixtures::writeFile(downloadPath("print_album_properties-60c.db"),
                                     CatalogueFixtures::catalogueContainer(kRenameMarlowe)));
    catalogue->reopenDatabase();
    // The newer file is already on disk and reopenDatabase has returned, but the old tree stays
    // active. The flag is how a caller can tell a postponed reload from one that found nothing
    // new.
    EXPECT_TRUE(catalogue->isReloadDeferred());
    EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");

    // The postponed reload tries again until the wizard has closed.
    QCoreApplication::processEvents();
    EXPECT_EQ(catalogue->activeDataBaseName(), "print_album_properties");
    wizardOpen = false;
    // Nothing calls reopenDatabase again here; the pending retry has to notice the closed window
    // on its own while the wait lets events run.
    EXPECT_TRUE(waitUntil([&] { return !catalogue->isReloadDeferred(); }));
    EXPECT_EQ(catalogue->activeDataBaseVersion(), "60c");
    EXPECT_TRUE(catalogue->getCompanies().contains("Marlowe Press Editions"));

    // With the window closed the request goes out again, and it names the file loaded by the
    // postponed reload rather than the one active when the check was first put off.
    runUpdateCheck(*catalogue);
    EXPECT_EQ(general.requests().constLast().body, "db_file_name=print_album_properties-60c.db");
}
