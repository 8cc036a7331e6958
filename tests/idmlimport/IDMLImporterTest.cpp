/*
 * Runs the importer on packages written to temporary folders and on hand-made frame records, and
 * compares the resulting template library with worked numbers. The path under test goes from
 * points to a scale where a spread is 2048 units wide, then to template records, duplicate
 * removal, mirrored copies and reports. Sizes and the gap width are kept in the importer, so they
 * must be set before the single steps are called; sizedImporter does this where no package is
 * read. Reports gather in the importer too, which is why a fresh one is used where old lines would
 * disturb a check.
 */
#include "IDMLTestSupport.h"

#include <idmlimport/IDMLImporter.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using IDMLFixture::Frame;
using IDMLFixture::Package;
using IDMLFixture::Spread;

namespace {

// Two 600 point pages make a spread of 1200 points, so 600 points become 1024 units and 800 points
// become 1365.3.
constexpr double kPointsToUnits = 2048.0 / 1200.0;

// Replaces the file if it exists. A short write counts as a failure, so a half-written file cannot
// pass for a valid one.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Lower-case hex digits, the form in which ContentsHash is stored.
QString md5(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Gives the frames' bounds in the order of the contents. They are texts with one decimal, so
// comparing them hides differences smaller than that.
QStringList contentBounds(const QVariantMap &templateRecord)
{
    QStringList bounds;
    for (const QVariant &frame : templateRecord.value("Contents").toList())
        bounds.append(frame.toMap().value("bounds").toString());
    return bounds;
}

// The smallest record that the analysis steps accept. A tag of -1 means untagged, and a
// FrameConnection of 1 means that no neighbour has been found yet.
QVariantMap frameRecord(const QRectF &rect, qint64 tag = -1, const QString &id = QString())
{
    QVariantMap frame{{"bounds", IDMLImporter::stringFromRect(rect)},
                      {"Tag", tag},
                      {"FrameConnection", qint64(1)}};
    if (!id.isEmpty())
        frame.insert("ContentID", id);
    return frame;
}

// An importer with the sizes of a library of 600 x 800 point pages and a gap of 0.1 inch.
IDMLImporter sizedImporter()
{
    IDMLImporter importer;
    importer.setSizes({2048, 4096.0 / 3}, {1024, 4096.0 / 3}, {5000, 10000.0 / 3});
    importer.setCurrentlibraryProperties({{"gap_width", 0.1}});
    return importer;
}

// The hand-worked album: one package, two spreads (the second a near copy of the first).
struct ClassicFolder
{
    // Deletes its files when it goes out of scope, so the object has to outlive the import that
    // reads them.
    QTemporaryDir folder;
    QString packagePath;
    // Kept as a member because the library must hand back exactly this text. The flag in it turns
    // on the search for frame identifiers.
    QByteArray ruleset = "{\"flags\": [\"parse-frame-ids\"]}";

    // Uses EXPECT, since the ASSERT macros return from the function and GoogleTest does not allow
    // them in constructors. A failed write is reported here and shows again as a failed import.
    ClassicFolder()
    {
        Package package;
        package.facingPages = QStringLiteral("true");
        package.tags = {{"template-page-compatible", QStringLiteral("F1")},
                        {"template-right-side-only", QStringLiteral("F2")},
                        {"template-page-compatible", QStringLiteral("G1")},
                        {"template-right-side-only", QStringLiteral("G2")}};
        // Frames are given in points from the spread's top left corner. F2 ends at y 360 and F3
        // starts at 365, a gap of 5 points that makes them neighbours.
        Spread first = IDMLTest::facingSpread("s1", 1,
                                    {{"F1", {0, 0, 600, 800}},
                                     {"F2", {640, 60, 480, 300}},
                                     {"F3", {640, 365, 480, 300}},
                                     {"F4", {100, 100, 50, 50}}},
                                    QStringLiteral("mA"));
        // Index 3 is F4. With a fill colour it is decoration and must not appear in a template.
        first.rectangles[3].with(QStringLiteral("FillColor"), QStringLiteral("Color/Black"));
        // The label's corner is 2 points from the corner of F2, near enough to give that frame its
        // identifier. The other text gives the spread its display name, 42.
        first.textFrames = {
            Frame::onSpread("label", {642, 62, 60, 20}, {1200, 800})
                .with(QStringLiteral("ParentStory"), QStringLiteral("label")),
            Frame::onSpread("mat", {20, 760, 100, 20}, {1200, 800})
                .with(QStringLiteral("ParentStory"), QStringLiteral("mat"))};
        // Shifted by 5 points against the first spread, or 8.5 units, which is within the
        // tolerance for duplicates. It must therefore add report lines but no templates.
        const Spread second = IDMLTest::facingSpread(
            "s2", 3, {{"G1", {0, 0, 600, 800}}, {"G2", {645, 60, 480, 300}}, {"G3", {645, 365, 480, 300}}},
            QStringLiteral("mA"));
        package.spreads = {second, first};
        package.stories = {{"label", {{{QStringLiteral("Frame")}}, {{QStringLiteral("A1")}}}},
                           {"mat", {{{QStringLiteral("Mat ID: 42")}}}}};
        packagePath = folder.filePath(QStringLiteral("Classic_A.idml"));
        EXPECT_TRUE(IDMLFixture::writePackage(packagePath, package));
        EXPECT_TRUE(writeText(folder.filePath("library_properties.json"),
                              "{\"gap_width\": 0.1, \"library_id\": \"classic\", "
                              "\"library_display_name\": \"Classic\"}"));
        EXPECT_TRUE(writeText(folder.filePath("library_ruleset.json"), ruleset));
    }
};

} // namespace

// Follows one package through the whole import. The expected numbers can all be derived from the
// points in ClassicFolder.
TEST(IDMLImporterTest, HandWorkedAlbumBuildsTheExpectedDictionary)
{
    ClassicFolder classic;
    IDMLImporter importer;
    FVError error;
    const std::optional<QVariantMap> library =
        importer.templateLibraryFromIDMLFiles({classic.packagePath}, "Designer", &error);
    ASSERT_TRUE(library) << error.message.toStdString();

    const QVariantMap properties = library->value("Properties").toMap();
    // The spread is always scaled to a width of 2048: 2048 * 800 / 1200 = 1365.3. The physical
    // size counts 300 per inch, so 1200 points, or 16.67 inches, become 5000.
    EXPECT_EQ(properties.value("SpreadSize").toString(), "{2048.0, 1365.3}");
    EXPECT_EQ(properties.value("PageSize").toString(), "{1024.0, 1365.3}");
    EXPECT_EQ(properties.value("PhysicalSpreadSize").toString(), "{5000.0, 3333.3}");
    EXPECT_EQ(properties.value("AuthorProperties").toString(), "Designer");
    EXPECT_EQ(properties.value("RulesetPropertie").toString(), QString::fromUtf8(classic.ruleset));
    EXPECT_EQ(properties.value("LibraryProperties").toMap().value("library_id").toString(),
              "classic");
    EXPECT_EQ(library->value("SourceFiles").toList(), QVariantList{"Classic_A"});

    const QVariantMap templates = library->value("Templates").toMap();
    const QVariantList spreads = templates.value("SpreadbasedTemplates").toList();
    const QVariantList pages = templates.value("PagebasedTemplates").toList();
    // The second spread and its pages are duplicates and add nothing. The four page templates are
    // one for each of the tagged frames F1 and F2, then two mirrors of F2.
    ASSERT_EQ(spreads.size(), 1);
    ASSERT_EQ(pages.size(), 4);

    // The spread template: the filled frame is gone, F2 and F3 meet across a 5 point gap.
    const QVariantMap s0 = spreads.at(0).toMap();
    // F2 starts at 640 * 2048 / 1200 = 1092.3 and 60 * 2048 / 1200 = 102.4, and measures 480 x 300
    // points, or 819.2 x 512 units.
    const QStringList spreadBounds = {"{{0.0, 0.0}, {1024.0, 1365.3}}",
                                      "{{1092.3, 102.4}, {819.2, 512.0}}",
                                      "{{1092.3, 622.9}, {819.2, 512.0}}"};
    EXPECT_EQ(contentBounds(s0), spreadBounds);
    EXPECT_EQ(s0.value("TemplateNumber").toLongLong(), 0);
    EXPECT_EQ(s0.value("ParentTemplateID").toLongLong(), -1);
    // Three forms of one layout: totals with the horizontal frames first, runs in the order of the
    // frames, and one letter per frame.
    EXPECT_EQ(s0.value("NameString").toString(), "2h1v");
    EXPECT_EQ(s0.value("ContentsString").toString(), "1v2h");
    EXPECT_EQ(s0.value("ExpandedString").toString(), "v h h ");
    // The hash is taken over the bounds texts joined without a separator, so it depends on the
    // order of the frames and on the rounding to one decimal.
    EXPECT_EQ(s0.value("ContentsHash").toString(), md5(spreadBounds.join(QString())));
    // The right edge is that of F2 and F3: 1092.27 + 819.2 = 1911.5.
    EXPECT_EQ(s0.value("BoundingBox").toString(), "{{0.0, 0.0}, {1911.5, 1365.3}}");
    // Templates for a whole spread have no side, so their usage is -1, and their category is 0
    // whatever letter the file has.
    EXPECT_EQ(s0.value("Usage").toLongLong(), -1);
    EXPECT_EQ(s0.value("PagesCategory").toLongLong(), 0);
    EXPECT_EQ(s0.value("backgroundFrameType").toLongLong(), 0);
    EXPECT_FALSE(s0.value("isFullBleedLayout").toBool());
    EXPECT_FALSE(s0.value("isFullSpreadLayoutKey").toBool());
    // No frame has sides of 3 to 2: F1 is 3 to 4, and F2 and F3 are 8 to 5.
    EXPECT_EQ(s0.value("is3to2Ratio").toLongLong(), 0);
    EXPECT_EQ(s0.value("pageNumbers").toLongLong(), 1);
    EXPECT_EQ(s0.value("SpreadUUID").toString(), "p1_p2");
    EXPECT_EQ(s0.value("displayName").toString(), "42");
    EXPECT_EQ(s0.value("FileName").toString(), "Classic_A");
    EXPECT_EQ(s0.value("SourceFileSpreadNumber").toLongLong(), 0);
    const QVariantList frames = s0.value("Contents").toList();
    // FrameConnection is a sum of bits on top of 1: 2 for a neighbour on the left, 4 above, 8 on
    // the right and 16 below. F2 has F3 below it, 1 + 16 = 17, and F3 has F2 above it, 1 + 4 = 5.
    QList<qint64> connections;
    for (const QVariant &frame : frames)
        connections.append(frame.toMap().value("FrameConnection").toLongLong());
    EXPECT_EQ(connections, (QList<qint64>{1, 17, 5}));
    EXPECT_EQ(frames.at(1).toMap().value("frameID").toString(), "Frame A1");
    // The matrix is needed only until the bounds are in units, and is dropped after that.
    EXPECT_FALSE(frames.at(1).toMap().contains("transform"));
    QStringList sortedIds;
    for (const QVariant &entry : s0.value("LocationSortedFrames").toList())
        sortedIds.append(entry.toMap().value("ContentID").toString());
    EXPECT_EQ(sortedIds, (QStringList{"F1", "F2", "F3"}));

    // The values that differ between the page templates. An empty horizontal or vertical value
    // means that the key must be missing, since a missing key reads as an invalid QVariant.
    struct PageExpectation
    {
        QString bounds;
        qint64 parent, usage, connection;
        QString name, uuid;
        bool fullBleed, mirrored;
        QVariant horizontal, vertical;
    };
    // Page frames are measured from the left edge of their own page, so F2 moves to 1092.3 - 1024
    // = 68.3. Its horizontal mirror lies at 1024 - 68.3 - 819.2 = 136.5, and flipping that one
    // vertically gives 1365.3 - 102.4 - 512 = 750.9. Mirrors start again with a connection of 1,
    // and the links run both ways: 1 with 2, then 2 with 3.
    const PageExpectation expected[] = {
        {"{{0.0, 0.0}, {1024.0, 1365.3}}", 0, 0, 1, "1v", "p1_p2", true, false, {}, {}},
        {"{{68.3, 102.4}, {819.2, 512.0}}", 0, 2, 17, "1h", "p1_p2", false, false, 2, {}},
        {"{{136.5, 102.4}, {819.2, 512.0}}", 0, 2, 1, "1h", "p1_p2_f:x", false, true, 1, 3},
        {"{{136.5, 750.9}, {819.2, 512.0}}", 0, 2, 1, "1h", "p1_p2_f:x_f:y", false, true, {}, 2},
    };
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantMap page = pages.at(i).toMap();
        const PageExpectation &e = expected[i];
        EXPECT_EQ(contentBounds(page), QStringList{e.bounds});
        // The number equals the position in the list, which is what lets a mirror link be followed
        // as an index.
        EXPECT_EQ(page.value("TemplateNumber").toLongLong(), i);
        EXPECT_EQ(page.value("ParentTemplateID").toLongLong(), e.parent);
        EXPECT_EQ(page.value("Usage").toLongLong(), e.usage);
        EXPECT_EQ(page.value("PagesCategory").toLongLong(), 1);
        EXPECT_EQ(page.value("NameString").toString(), e.name);
        EXPECT_EQ(page.value("SpreadUUID").toString(), e.uuid);
        EXPECT_EQ(page.value("isFullBleedLayout").toBool(), e.fullBleed);
        EXPECT_EQ(page.value("IsFlipedTemplate").toBool(), e.mirrored);
        EXPECT_EQ(page.value("Contents").toList().first().toMap().value("FrameConnection").toLongLong(),
                  e.connection);
        EXPECT_EQ(page.value("FlipedHorizontalTemplate"), e.horizontal);
        EXPECT_EQ(page.value("FlipedVerticalTemplate"), e.vertical);
    }
    // Each line names the template that was kept, then the one that was dropped. The first three
    // come from the second spread and its two pages. The last two are mirrors of F1, which fills
    // its page and so lands on itself in both directions.
    EXPECT_EQ(importer.csvString(), "spread;1-2 (Classic_A);3-4 (Classic_A);\n"
                                    "page;1 (Classic_A);3 (Classic_A);\n"
                                    "page;1 (Classic_A);3 (Classic_A);\n"
                                    "page;1 (Classic_A);1 (Classic_A);\n"
                                    "page;1 (Classic_A);1 (Classic_A);\n");
    EXPECT_TRUE(importer.warnings().isEmpty());
}

// Checks how the library's sizes are chosen when packages differ, and which error ends the import
// when they cannot be combined.
TEST(IDMLImporterTest, SizesComeFromTheLargestPackage)
{
    struct PackageSpec
    {
        const char *name;
        double width, height;
        bool facing;
    };
    struct Case
    {
        const char *name;
        QList<PackageSpec> packages;
        std::optional<qint64> errorCode;
        QStringList sizes; // spread, page, physical
    };
    // Single pages are doubled to a spread, so 600 x 800 gives the same sizes with and without
    // facing pages. Pages of 8 x 10 and 10 x 8 inches have no common proportions and fail. A
    // facing spread of 16 x 10 inches fits single 8 x 10 pages: 2048 * 10 / 16 = 1280, and 16
    // inches at 300 per inch are 4800.
    const QList<Case> cases = {
        {"single pages", {{"Single_A", 600, 800, false}}, {},
         {"{2048.0, 1365.3}", "{1024.0, 1365.3}", "{5000.0, 3333.3}"}},
        {"facing pages", {{"Facing_A", 600, 800, true}}, {},
         {"{2048.0, 1365.3}", "{1024.0, 1365.3}", "{5000.0, 3333.3}"}},
        {"8x10 and 10x8 single pages", {{"Tall_A", 576, 720, false}, {"Wide_B", 720, 576, false}},
         IDMLImporter::ProportionsDisagree, {}},
        {"16x10 facing with 8x10 single", {{"Facing_A", 576, 720, true}, {"Single_B", 576, 720, false}},
         {}, {"{2048.0, 1280.0}", "{1024.0, 1280.0}", "{4800.0, 3000.0}"}},
        {"single page without a letter", {{"Single", 600, 800, false}},
         IDMLImporter::MissingCategoryLetter, {}},
        {"no page size", {{"Empty_A", 0, 800, false}}, IDMLImporter::PackageUnusable, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QStringList paths;
        for (const PackageSpec &spec : c.packages) {
            Package package = IDMLFixture::syntheticAlbum(1, spec.facing, false,
                                                          QSizeF(spec.width, spec.height));
            const QString path = folder.filePath(QString::fromLatin1(spec.name) + ".idml");
            ASSERT_TRUE(IDMLFixture::writePackage(path, package));
            paths.append(path);
        }
        // An empty properties file is accepted and gives empty LibraryProperties, unlike a missing
        // file or one with broken JSON.
        ASSERT_TRUE(writeText(folder.filePath("library_properties.json"), ""));
        ASSERT_TRUE(writeText(folder.filePath("library_ruleset.json"), "{}"));
        IDMLImporter importer;
        FVError error;
        const std::optional<QVariantMap> library =
            importer.templateLibraryFromIDMLFiles(paths, QString(), &error);
        if (c.errorCode) {
            EXPECT_FALSE(library);
            EXPECT_EQ(error.domain, "IDMLImporter");
            EXPECT_EQ(error.code, *c.errorCode) << error.message.toStdString();
            // There is no library to look at after an expected failure, so the remaining checks
            // are skipped.
            continue;
        }
        ASSERT_TRUE(library) << error.message.toStdString();
        const QVariantMap properties = library->value("Properties").toMap();
        EXPECT_EQ((QStringList{properties.value("SpreadSize").toString(),
                               properties.value("PageSize").toString(),
                               properties.value("PhysicalSpreadSize").toString()}),
                  c.sizes);
        // An empty author leaves the key out instead of storing an empty text.
        EXPECT_FALSE(properties.contains("AuthorProperties"));
        EXPECT_TRUE(properties.value("LibraryProperties").toMap().isEmpty());
        // Source files are listed in the order given, without folder or suffix.
        QVariantList names;
        for (const PackageSpec &spec : c.packages)
            names.append(QString::fromLatin1(spec.name));
        EXPECT_EQ(library->value("SourceFiles").toList(), names);
    }
    IDMLImporter importer;
    // An empty list of packages gives no library and does not touch the error, so a caller cannot
    // rely on the error being filled whenever the result is empty.
    FVError untouched{"kept", 99, "kept"};
    EXPECT_FALSE(importer.templateLibraryFromIDMLFiles({}, QString(), &untouched));
    EXPECT_EQ(untouched.code, 99);
}

// Both JSON files have to lie in the same folder as the packages. The package itself is valid in
// each case, so the outcome depends on those two files.
TEST(IDMLImporterTest, LibraryFilesBesideThePackagesDecideOrFailTheBuild)
{
    struct Case
    {
        const char *name;
        // No value means that the file is not written at all.
        std::optional<QByteArray> properties;
        std::optional<QByteArray> ruleset;
        std::optional<qint64> errorCode;
    };
    // The properties must be a JSON object, so a list is refused although it is valid JSON. The
    // ruleset's byte 0xff never occurs in UTF-8, which makes that file unreadable even though its
    // braces and quotes are in order.
    const Case cases[] = {
        {"both present", QByteArray("{}"), QByteArray("{}"), {}},
        {"no properties", {}, QByteArray("{}"), IDMLImporter::LibraryPropertiesUnreadable},
        {"properties not JSON", QByteArray("{gap"), QByteArray("{}"),
         IDMLImporter::LibraryPropertiesUnreadable},
        {"properties a list", QByteArray("[1]"), QByteArray("{}"),
         IDMLImporter::LibraryPropertiesUnreadable},
        {"no ruleset", QByteArray("{}"), {}, IDMLImporter::RulesetUnreadable},
        {"ruleset not JSON", QByteArray("{}"), QByteArray("flags: none"),
         IDMLImporter::RulesetUnreadable},
        {"ruleset not UTF-8", QByteArray("{}"), QByteArray("{\"a\": \"\xff\"}"),
         IDMLImporter::RulesetUnreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("Album_A.idml");
        ASSERT_TRUE(IDMLFixture::writePackage(path, IDMLFixture::syntheticAlbum(2, true, false)));
        if (c.properties) {
            ASSERT_TRUE(writeText(folder.filePath("library_properties.json"), *c.properties));
        }
        if (c.ruleset) {
            ASSERT_TRUE(writeText(folder.filePath("library_ruleset.json"), *c.ruleset));
        }
        IDMLImporter importer;
        FVError error;
        const std::optional<QVariantMap> library =
            importer.templateLibraryFromIDMLFiles({path}, QString(), &error);
        EXPECT_EQ(library.has_value(), !c.errorCode);
        if (c.errorCode) {
            EXPECT_EQ(error.code, *c.errorCode) << error.message.toStdString();
        }
    }
    // The category is the position in the alphabet of a single letter at the end of the name, in
    // either case, after an underscore or a space. Without that separator, with a digit, or with
    // nothing before the letter, there is no category.
    EXPECT_EQ(IDMLImporter::templateCategoryTypeWithFileName("Classic_A"), 1);
    EXPECT_EQ(IDMLImporter::templateCategoryTypeWithFileName("Classic b"), 2);
    EXPECT_EQ(IDMLImporter::templateCategoryTypeWithFileName("_z"), 26);
    EXPECT_EQ(IDMLImporter::templateCategoryTypeWithFileName("ClassicAB"), std::nullopt);
    EXPECT_EQ(IDMLImporter::templateCategoryTypeWithFileName("Classic_1"), std::nullopt);
    EXPECT_EQ(IDMLImporter::templateCategoryTypeWithFileName("A"), std::nullopt);
}

TEST(IDMLImporterTest, FramesIntoTemplateUnits)
{
    // The scale is passed in below, so the importer supplies just its own sizes for deciding which
    // frames lie on the spread.
    const IDMLImporter importer = sizedImporter();
    const auto rect = [](const QRectF &bounds, const QRectF &transform, const char *fill) {
        QVariantMap record{{"bounds", bounds}, {"transform", transform}, {"ContentID", "x"}};
        if (fill)
            record.insert("FillColor", QString::fromLatin1(fill));
        return QVariant(record);
    };
    // Positions are measured from the centre of the spread, so 600 and 400 are added before
    // scaling: (-600 + 600) gives 0, and a frame at (0, 0) lands at 1024 and 682.7. Two records
    // share that place, and one of them is dropped for its fill. The record at -800 ends 100
    // points left of the spread and is dropped, while the one at -650 reaches into it and keeps
    // its negative position, -50 * 2048 / 1200 = -85.3.
    const QVariantList records = {
        rect({-600, -400, 600, 800}, {0, 0, 1, 1}, nullptr),
        rect({0, 0, 100, 100}, {0, 0, 1, 1}, "Black"),
        rect({0, 0, 100, 100}, {0, 0, -1, 1}, "Swatch/None"),
        rect({-800, 0, 100, 100}, {0, 0, 1, 1}, nullptr),
        rect({-650, 0, 100, 100}, {0, 0, 1, 1}, nullptr),
    };
    const QList<QVariantMap> frames =
        importer.transformRectangles(records, 600, 400, kPointsToUnits);
    QStringList bounds;
    for (const QVariantMap &frame : frames) {
        bounds.append(frame.value("bounds").toString());
        EXPECT_FALSE(frame.contains("transform"));
        EXPECT_EQ(frame.value("FrameConnection").toLongLong(), 1);
    }
    EXPECT_EQ(bounds, (QStringList{"{{0.0, 0.0}, {1024.0, 1365.3}}",
                                   "{{1024.0, 682.7}, {170.7, 170.7}}",
                                   "{{-85.3, 682.7}, {170.7, 170.7}}"}));
}

// Calls the single steps of the analysis on hand-made records, in units and without a package. The
// checks are independent of one another, apart from sharing the importer's sizes.
TEST(IDMLImporterTest, TemplateRecordAnalysis)
{
    IDMLImporter importer = sizedImporter();
    // The exact height of 1365.3; the rounded number would not match the page height that the
    // importer was given.
    const double h = 4096.0 / 3;
    struct BackgroundCase
    {
        const char *name;
        QRectF background;
        qint64 expected;
    };
    // Each background has the full height of the page and touches one edge or both: 424 + 600 =
    // 1024 reaches the right one.
    const BackgroundCase backgrounds[] = {
        {"whole page", {0, 0, 1024, h}, 1},
        {"left part", {0, 0, 600, h}, 2},
        {"right part", {424, 0, 600, h}, 3},
    };
    for (const BackgroundCase &c : backgrounds) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariantMap> record = importer.createTemplateFromRectangles(
            {frameRecord(c.background), frameRecord({450, 100, 300, 200}),
             frameRecord({450, 400, 300, 200}, 0)},
            {}, IDMLImporter::PageSideLeft, 1, true);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->value("backgroundFrameType").toLongLong(), c.expected);
        // The background frame is not counted in the name strings; it stays in the contents.
        EXPECT_EQ(record->value("NameString").toString(), "2h");
        // The star marks the frame with tag 0, frame-priority, and takes the place of the space
        // that follows the other letters.
        EXPECT_EQ(record->value("ExpandedString").toString(), "h h*");
        EXPECT_EQ(record->value("Contents").toList().size(), 3);
        EXPECT_EQ(record->value("Usage").toLongLong(), 0);
    }
    // Without frames there is no template, so callers have to check the result before they use it.
    EXPECT_FALSE(importer.createTemplateFromRectangles({}, {}, 0, 0, true));

    QString name, runs, expanded;
    // The three strings are handed to a callback, which has run by the time the call returns; the
    // checks below depend on that.
    IDMLImporter::getSpreadInfoStringsWithRectagles(
        {frameRecord({0, 0, 300, 200}), frameRecord({0, 0, 200, 300}), frameRecord({0, 0, 300, 200})},
        0, [&](const QString &n, const QString &r, const QString &e) {
            name = n;
            runs = r;
            expanded = e;
        });
    // The totals lose the order h, v, h, which the runs and the letters keep.
    EXPECT_EQ(name, "2h1v");
    EXPECT_EQ(runs, "1h1v1h");
    EXPECT_EQ(expanded, "h v h ");

    EXPECT_TRUE(importer.isFullSpreadLayout({frameRecord({500, 0, 500, 100})}));
    EXPECT_FALSE(importer.isFullSpreadLayout({frameRecord({524, 0, 500, 100})}));
    EXPECT_TRUE(importer.isFullSpreadLayout({frameRecord({900, 0, 500, 100})}));
    // Full bleed needs each page filled by a frame of its own. The small third frame in the next
    // check spoils it, although both pages are still covered.
    EXPECT_TRUE(importer.isFullBleedLayout(
        {frameRecord({0, 0, 1024, h}), frameRecord({1024, 0, 1024, h})}, false));
    EXPECT_FALSE(importer.isFullBleedLayout({frameRecord({0, 0, 1024, h}),
                                             frameRecord({1024, 0, 1024, h}),
                                             frameRecord({0, 0, 10, 10})},
                                            false));
    EXPECT_TRUE(importer.isFullBleedLayout({frameRecord({0, 0, 1024, h})}, true));
    // Both orientations count, and there is some tolerance: 300.4 / 200 = 1.502 still passes for 3
    // to 2. One frame with other proportions, here a square, turns the answer to 0.
    EXPECT_EQ(IDMLImporter::scanRectaglesForRatio(
                  {frameRecord({0, 0, 300, 200}), frameRecord({0, 0, 200, 300.4})}),
              1);
    EXPECT_EQ(IDMLImporter::scanRectaglesForRatio({frameRecord({0, 0, 300, 200}),
                                                   frameRecord({0, 0, 200, 300.4}),
                                                   frameRecord({0, 0, 100, 100})}),
              0);
    // The last two numbers are the furthest right and bottom edges, 200 + 100 = 300 and 50 + 300 =
    // 350, and not a width and height counted from the corner at (10, 10).
    EXPECT_EQ(IDMLImporter::stringFromRect(IDMLImporter::boundingBoxFromRectangles(
                  {frameRecord({10, 10, 100, 100}), frameRecord({200, 50, 100, 300})})),
              "{{10.0, 10.0}, {300.0, 350.0}}");
    // Side 0, a whole spread, gives -1 whatever the tag. For a page, an untagged frame gives 0 and
    // the left-side tag gives 1. A record without any Tag key gives no value, so the key must be
    // written even for untagged frames.
    EXPECT_EQ(IDMLImporter::usageWithRectangles({frameRecord({0, 0, 1, 1}, 3)}, 0), -1);
    EXPECT_EQ(IDMLImporter::usageWithRectangles({frameRecord({0, 0, 1, 1}, -1)}, 1), 0);
    EXPECT_EQ(IDMLImporter::usageWithRectangles({frameRecord({0, 0, 1, 1}, 2)}, 1), 1);
    EXPECT_EQ(IDMLImporter::usageWithRectangles({QVariantMap{{"bounds", "{{0, 0}, {1, 1}}"}}}, 1),
              std::nullopt);

    // Level frames keep their given order; the order does not depend on the sort's internals.
    QStringList order;
    // The left edges come out as 50, 100, 110 and 300; B follows A although it lies 50 units
    // lower.
    for (const QVariant &entry : IDMLImporter::sortedRectangles(
             {frameRecord({100, 0, 10, 10}, -1, "A"), frameRecord({110, 50, 10, 10}, -1, "B"),
              frameRecord({50, 0, 10, 10}, -1, "C"), frameRecord({300, 0, 10, 10}, -1, "D")}))
        order.append(entry.toMap().value("ContentID").toString());
    EXPECT_EQ(order, (QStringList{"C", "A", "B", "D"}));

    // Gap 0.1 inch: 12.8 units between frames, 6.4 to the page's edges.
    struct GapCase
    {
        const char *name;
        QRectF second;
        qint64 first, other;
    };
    // The first frame ends at x 300. A gap of 12 joins the two, so the first gets 1 + 8 and the
    // second 1 + 2, while a gap of 13 is too wide and frames that touch are not joined. Against
    // the page's edge at 1024, a frame ending at 1018 is 6 away and gets 1 + 8; one ending at 1017
    // is 7 away and gets nothing.
    const GapCase gaps[] = {
        {"12 apart", {312, 100, 100, 100}, 9, 3},
        {"13 apart", {313, 100, 100, 100}, 1, 1},
        {"touching", {300, 100, 100, 100}, 1, 1},
        {"near the page's right edge", {918, 100, 100, 100}, 1, 9},
        {"7 from the right edge", {917, 100, 100, 100}, 1, 1},
    };
    for (const GapCase &c : gaps) {
        SCOPED_TRACE(c.name);
        // The connections are written into this list, so each case needs new frames.
        QList<QVariantMap> frames = {frameRecord({200, 100, 100, 100}), frameRecord(c.second)};
        importer.findAndWriteConnectionsForRectangles(frames);
        EXPECT_EQ(frames.at(0).value("FrameConnection").toLongLong(), c.first);
        EXPECT_EQ(frames.at(1).value("FrameConnection").toLongLong(), c.other);
    }
}

// Mirrors are appended to the list of templates they were made from, each linked with its source
// by template number. The ruleset and the category decide whether and how a template is mirrored.
TEST(IDMLImporterTest, MirrorsFollowTheRuleset)
{
    const double h = 4096.0 / 3;
    const auto pageTemplate = [](IDMLImporter &importer, qint64 number, qint64 category,
                                 const QRectF &rect, const QString &uuid) {
        // The result can be dereferenced directly because the list holds a frame, and a template
        // is refused only for an empty one here.
        QVariantMap record = *importer.createTemplateFromRectangles(
            {frameRecord(rect, 1, "c")}, {{"SpreadUUID", uuid}}, 1, category, true);
        // The number has to be set by the caller before mirroring, since the links are made of
        // these numbers.
        record.insert("TemplateNumber", number);
        return record;
    };
    struct Case
    {
        const char *name;
        QVariantMap ruleset;
        qint64 category;
        qsizetype expectedCount;
        QString mirroredBounds;
    };
    // Across the page the frame moves to 1024 - 100 - 200 = 724. Rules name categories by letter,
    // with A as 1 and B as 2, so the rule for B leaves category 1 alone. Category -1, a package
    // without a letter, gets no mirror even with an empty ruleset.
    const QList<Case> cases = {
        {"across the page", {}, 1, 2, "{{724.0, 50.0}, {200.0, 300.0}}"},
        // A lone frame mirrored within its own box lands on itself: a duplicate, not added.
        {"within the bounding box", {{"bounding-box-mirroring", QStringList{"A"}}}, 1, 1, {}},
        {"category not mirrored", {{"no-mirroring", QStringList{"B"}}}, 2, 1, {}},
        {"other category mirrored", {{"no-mirroring", QStringList{"B"}}}, 1, 2,
         "{{724.0, 50.0}, {200.0, 300.0}}"},
        {"no letter", {}, -1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IDMLImporter importer = sizedImporter();
        QList<QVariantMap> templates = {
            pageTemplate(importer, 0, c.category, {100, 50, 200, 300}, "U1")};
        importer.createFlipedTemplates(templates, {1024, h}, true, false, true, &c.ruleset);
        ASSERT_EQ(templates.size(), c.expectedCount);
        if (c.expectedCount == 1) {
            // A mirror that was not added must not leave a link behind, as it would point to a
            // template that does not exist.
            EXPECT_FALSE(templates.first().contains("FlipedHorizontalTemplate"));
            continue;
        }
        EXPECT_EQ(contentBounds(templates.at(1)), QStringList{c.mirroredBounds});
        // The suffix keeps the mirror's identifier apart from that of its source.
        EXPECT_EQ(templates.at(1).value("SpreadUUID").toString(), "U1_f:x");
        EXPECT_EQ(templates.at(1).value("FlipedHorizontalTemplate").toLongLong(), 0);
        EXPECT_EQ(templates.at(0).value("FlipedHorizontalTemplate").toLongLong(), 1);
        EXPECT_EQ(templates.at(1).value("TemplateNumber").toLongLong(), 1);
    }
    // Bounding-box mirroring inside a box wider than the frame.
    EXPECT_EQ(IDMLImporter::flipRectString("{{100.0, 50.0}, {200.0, 300.0}}",
                                           QRectF(100, 50, 500, 700), true, false),
              "{{300.0, 50.0}, {200.0, 300.0}}");

    // The Part's two-template case: both passes, with the links between the mirrors.
    IDMLImporter importer = sizedImporter();
    QList<QVariantMap> templates = {pageTemplate(importer, 0, 1, {100, 50, 200, 300}, "U0"),
                                    pageTemplate(importer, 1, 1, {50, 600, 300, 200}, "U1")};
    const QVariantMap empty;
    // The order of the passes matters: the vertical pass works on the mirrors that the horizontal
    // pass has just added.
    importer.createFlipedTemplates(templates, {1024, h}, true, false, true, &empty);
    importer.createFlipedTemplates(templates, {1024, h}, false, true, true, &empty);
    ASSERT_EQ(templates.size(), 6);
    const QVariant none;
    // Each pair holds the horizontal and the vertical link. Templates 0 and 1 are tied to their
    // mirrors 2 and 3, and those to 4 and 5. The originals have no vertical link, so a vertical
    // flip of an original is not stored.
    const QList<std::pair<QVariant, QVariant>> links = {
        {2, none}, {3, none}, {0, 4}, {1, 5}, {none, 2}, {none, 3}};
    for (qsizetype i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(templates.at(i).value("FlipedHorizontalTemplate"), links.at(i).first);
        EXPECT_EQ(templates.at(i).value("FlipedVerticalTemplate"), links.at(i).second);
        EXPECT_EQ(templates.at(i).value("TemplateNumber").toLongLong(), i);
    }
    EXPECT_EQ(templates.at(4).value("SpreadUUID").toString(), "U0_f:x_f:y");

    // A symmetric layout duplicates itself: no mirror, no link, one report line.
    IDMLImporter symmetric = sizedImporter();
    // The frame leaves 212 units free on both sides, 1024 - 212 - 600 = 212, so its mirror has the
    // same bounds.
    QList<QVariantMap> one = {pageTemplate(symmetric, 0, 1, {212, 100, 600, 300}, "S")};
    symmetric.createFlipedTemplates(one, {1024, h}, true, false, true, &empty);
    EXPECT_EQ(one.size(), 1);
    EXPECT_FALSE(one.first().contains("FlipedHorizontalTemplate"));
    // The template is reported as a duplicate of itself. The brackets are empty because the record
    // has no file name.
    EXPECT_EQ(symmetric.csvString(), "page;0 ();0 ();\n");

    // A left-to-right mirror across the spread swaps the background's side.
    QVariantMap background = *symmetric.createTemplateFromRectangles(
        {frameRecord({0, 0, 600, h}), frameRecord({100, 100, 100, 100})}, {}, 0, 0, true);
    EXPECT_EQ(background.value("backgroundFrameType").toLongLong(), 2);
    // The last argument tells a page from a spread. Here it is false, and the left background
    // becomes a right one; the next call differs in that argument alone and the value stays 2.
    EXPECT_EQ(symmetric.createFlipedTemplate(background, {2048, h}, true, false, false)
                  .value("backgroundFrameType")
                  .toLongLong(),
              3);
    EXPECT_EQ(symmetric.createFlipedTemplate(background, {2048, h}, true, false, true)
                  .value("backgroundFrameType")
                  .toLongLong(),
              2);
}

// Covers the comparison that finds duplicates and the two report files, which treat an empty
// report differently.
TEST(IDMLImporterTest, DuplicatesAndReports)
{
    IDMLImporter importer = sizedImporter();
    // Page number and file name play no part in the comparison; they are there to fill the report
    // lines.
    const auto withFrame = [&importer](qint64 category, const QRectF &rect, qint64 page) {
        QVariantMap record = *importer.createTemplateFromRectangles(
            {frameRecord(rect)}, {{"pageNumbers", QVariantList{page}}, {"FileName", "Classic_A"}},
            1, category, false);
        record.insert("TemplateNumber", page);
        return record;
    };
    const QList<QVariantMap> earlier = {withFrame(1, {100, 100, 300, 200}, 7)};
    struct Case
    {
        const char *name;
        qint64 category;
        QRectF rect;
        bool duplicate;
    };
    // Positions may differ by 1 percent of the spread's width, 2048 / 100 = 20.48 units. A shift
    // of 20 is within that and 20.5 is not. Templates of different categories are not compared as
    // equals even when their frames agree.
    const Case cases[] = {
        {"same", 1, {100, 100, 300, 200}, true},
        {"other category", 2, {100, 100, 300, 200}, false},
        {"20 units off", 1, {120, 100, 300, 200}, true},
        {"20.48 units off", 1, {120.5, 100, 300, 200}, false},
        {"other height", 1, {100, 100, 300, 230}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A value that no template has, to show that the number is left alone when nothing
        // matches.
        qint64 number = -5;
        EXPECT_EQ(importer.scanTemplates(earlier, withFrame(c.category, c.rect, 9), &number),
                  c.duplicate);
        EXPECT_EQ(number, c.duplicate ? 7 : -5);
    }
    // Two of the five cases were duplicates, and each added a line. Lines pile up over the calls,
    // so the report covers everything the importer has compared so far.
    EXPECT_EQ(importer.csvString(), "page;7 (Classic_A);9 (Classic_A);\n"
                                    "page;7 (Classic_A);9 (Classic_A);\n");

    QTemporaryDir folder;
    // Both files exist beforehand, to tell a report that is replaced from one that is left alone.
    ASSERT_TRUE(writeText(folder.filePath("duplicates_report.csv"), "old"));
    ASSERT_TRUE(writeText(folder.filePath("warnings.csv"), "old warnings"));
    importer.writeCSVReportToPath(folder.path());
    importer.writeWarningsToPath(folder.path());
    QFile report(folder.filePath("duplicates_report.csv"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll(), importer.csvString().toUtf8());
    QFile warnings(folder.filePath("warnings.csv"));
    ASSERT_TRUE(warnings.open(QIODevice::ReadOnly));
    EXPECT_EQ(warnings.readAll(), "old warnings"); // no warnings: the old file stays

    IDMLImporter clean;
    QTemporaryDir cleanFolder;
    clean.writeCSVReportToPath(cleanFolder.path());
    clean.writeWarningsToPath(cleanFolder.path());
    // QFileInfo reports a size of 0 for a missing file as well, so the next line has to check that
    // the file exists. An empty duplicates report is still written, an empty warnings file is not.
    EXPECT_EQ(QFileInfo(cleanFolder.filePath("duplicates_report.csv")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(cleanFolder.filePath("duplicates_report.csv")));
    EXPECT_FALSE(QFileInfo::exists(cleanFolder.filePath("warnings.csv")));
}

// With the flag in the ruleset, templates come from the package's masters instead of its spreads.
// The three masters lead to a spread template, a page template and a warning.
TEST(IDMLImporterTest, MasterPagesBecomeTemplatesAndWarnings)
{
    QTemporaryDir folder;
    Package package;
    package.facingPages = QStringLiteral("true");
    Spread wide;
    wide.self = QStringLiteral("mW");
    wide.pages = {{"w1", QStringLiteral("0 0 800 600"), {}, {}}, {"w2", QStringLiteral("0 0 800 600"), {}, {}}};
    // One frame over both pages, 1200 x 800 points, which becomes the full 2048 x 1365.3 units.
    wide.rectangles = {Frame::onSpread("W1", {0, 0, 1200, 800}, {1200, 800})};
    Spread page;
    page.self = QStringLiteral("mP");
    page.pages = {{"m1", QStringLiteral("0 0 800 600"), {}, {}}};
    // Positions are measured from the centre of the 600 x 800 page, so P1 fills its top left
    // quarter. P2 is dropped for its fill, but P1 remains and no warning follows.
    page.rectangles = {Frame::box("P1", -300, -400, 300, 400),
                       Frame::box("P2", 0, -400, 300, 400)
                           .with(QStringLiteral("FillColor"), QStringLiteral("Color/Red"))};
    Spread filled;
    filled.self = QStringLiteral("mF");
    filled.pages = page.pages;
    // The only frame is filled, so nothing is left of this master except the warning.
    filled.rectangles = {Frame::box("F1", -300, -400, 300, 400)
                             .with(QStringLiteral("FillColor"), QStringLiteral("Color/Red"))};
    package.masters = {wide, page, filled};
    ASSERT_TRUE(IDMLFixture::writePackage(folder.filePath("Masters.idml"), package));
    ASSERT_TRUE(writeText(folder.filePath("library_properties.json"), "{}"));
    ASSERT_TRUE(writeText(folder.filePath("library_ruleset.json"),
                          "{\"flags\": [\"parse-master-pages\"]}"));
    IDMLImporter importer;
    FVError error;
    const std::optional<QVariantMap> library = importer.templateLibraryFromIDMLFiles(
        {folder.filePath("Masters.idml")}, QString(), &error);
    ASSERT_TRUE(library) << error.message.toStdString();
    // The importer takes this setting from the ruleset during the import.
    EXPECT_TRUE(importer.parceMasterSpreads());
    const QVariantMap templates = library->value("Templates").toMap();
    const QVariantList spreads = templates.value("SpreadbasedTemplates").toList();
    const QVariantList pages = templates.value("PagebasedTemplates").toList();
    ASSERT_EQ(spreads.size(), 1);
    EXPECT_EQ(contentBounds(spreads.first().toMap()),
              QStringList{"{{0.0, 0.0}, {2048.0, 1365.3}}"});
    // Master pages have no page numbers, so the key is missing rather than empty.
    EXPECT_FALSE(spreads.first().toMap().contains("pageNumbers"));
    // The page-sized master becomes a page template of a package without a letter: -1.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().toMap().value("PagesCategory").toLongLong(), -1);
    // P1 starts at -300 + 300 = 0 and -400 + 400 = 0, and its 300 x 400 points become 512 x 682.7
    // units.
    EXPECT_EQ(contentBounds(pages.first().toMap()),
              QStringList{"{{0.0, 0.0}, {512.0, 682.7}}"});
    // The importer puts the package's name in front of the document's warning, so that warnings
    // from several packages can be told apart.
    EXPECT_EQ(importer.warnings(),
              "Masters; (null); Spread has frames with fill color. But has no other frames;");
}
