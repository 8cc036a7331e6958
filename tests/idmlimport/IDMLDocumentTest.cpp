/*
 * Builds small IDML packages from fixture values, writes them to temporary folders, reads them
 * back as documents and compares the results with values worked out by hand. Most tests run a
 * table of cases, with a trace naming the case that failed. Settings, colours, object styles and
 * tags are checked first, since the records of page items draw on them. Page items, stories and
 * whole spreads follow, down to sorting and the separate lists for master spreads. A document that
 * can't be read ends its test at once, because the later checks dereference it.
 */
#include "IDMLTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using IDMLFixture::Frame;
using IDMLFixture::Package;
using IDMLFixture::Spread;
using IDMLTest::boxWithTransform;
using IDMLTest::onePageSpread;
using IDMLTest::readPackage;

namespace {

// One set of document preferences and the values that must be read from it. An empty optional
// stands for an attribute that is absent, which is not the same as an attribute with an empty
// text.
struct PreferenceCase
{
    const char *name;
    std::optional<QString> facing;
    std::optional<QString> width;
    bool expectedFacing;
    // Compared exactly, so it has to hold the value after rounding to single precision:
    // 841.8897637795276 becomes 841.8897705078125.
    double expectedWidth;
};

} // namespace

TEST(IDMLDocumentTest, PreferencesGiveFacingPagesAndSinglePrecisionPageSize)
{
    // The facing-pages text is matched with its case, so "True" counts as false, just like an
    // absent attribute.
    const PreferenceCase cases[] = {
        {"true", QStringLiteral("true"), QStringLiteral("600"), true, 600},
        {"True is not true", QStringLiteral("True"), QStringLiteral("600"), false, 600},
        {"false", QStringLiteral("false"), QStringLiteral("600"), false, 600},
        {"absent", std::nullopt, QStringLiteral("600"), false, 600},
        {"A4 width", QStringLiteral("true"), QStringLiteral("841.8897637795276"), true,
         841.8897705078125},
        {"A4 narrow", QStringLiteral("true"), QStringLiteral("595.2755905511812"), true,
         595.2755737304688},
        {"no width", QStringLiteral("true"), std::nullopt, true, 0},
    };
    for (const PreferenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one package from being read in place of another.
        QTemporaryDir folder;
        Package package;
        package.facingPages = c.facing;
        package.pageWidth = c.width;
        const auto document = readPackage(folder, package);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->builtUsingFacingPages(), c.expectedFacing);
        EXPECT_EQ(document->pageWidth(), c.expectedWidth);
        // The height is the fixture's own 800 and must survive even the case without a width: the
        // two sizes are read independently.
        EXPECT_EQ(document->pageHeight(), 800.0);
    }
    // A package without preferences still opens, with sizes of 0 instead of an error. Callers have
    // to check for that; the importer turns a width of 0 into PackageUnusable.
    QTemporaryDir folder;
    Package missing;
    missing.writePreferences = false;
    const auto document = readPackage(folder, missing);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageWidth(), 0.0);
    EXPECT_EQ(document->pageHeight(), 0.0);
    EXPECT_FALSE(document->builtUsingFacingPages());
}

// Swatches are stored under their name without the "Color/" prefix. A swatch that can't be
// converted is left out of the palette, while the rest of the palette is still read.
TEST(IDMLDocumentTest, SwatchesBecomeRGBOrCMYKColours)
{
    using Space = IDMLColor::Space;
    struct Case
    {
        const char *self;
        const char *space;
        const char *value;
        const char *name;
        // No value means that the palette must not contain the swatch at all.
        std::optional<IDMLColor> expected;
    };
    // CMYK percentages are divided by 100, so a black of 50 becomes 0.5, but pure black turns into
    // RGB black. "Black" and "Registration" are black by name, whatever their numbers say. The
    // doubled space in "0  0 0 100" is enough to lose that swatch, as are an unsupported space
    // such as Gray and an RGB value with two numbers.
    const Case cases[] = {
        {"Color/u9", "CMYK", "0 0 0 100", "u9", IDMLColor{Space::DeviceRGB, {0, 0, 0}}},
        {"Color/u10", "CMYK", "0 0 0 50", "u10", IDMLColor{Space::DeviceCMYK, {0, 0, 0, 0.5f}}},
        {"Color/Black", "CMYK", "10 20 30 40", "Black", IDMLColor{Space::DeviceRGB, {0, 0, 0}}},
        {"Color/Registration", "CMYK", "100 100 100 100", "Registration",
         IDMLColor{Space::DeviceRGB, {0, 0, 0}}},
        {"Color/u11", "CMYK", "0  0 0 100", "u11", std::nullopt},
        {"Color/White", "RGB", "255 255 255", "White", IDMLColor{Space::DeviceRGB, {1, 1, 1}}},
        {"Color/Dark", "LAB", "0 0 0", "Dark", IDMLColor{Space::DeviceRGB, {0, 0, 0}}},
        {"Color/Grey", "Gray", "50", "Grey", std::nullopt},
        {"Color/Short", "RGB", "255 255", "Short", std::nullopt},
    };
    Package package;
    for (const Case &c : cases)
        package.colors.append({QString::fromLatin1(c.self), QString::fromLatin1(c.space),
                               QString::fromLatin1(c.value)});
    package.colors.append({QStringLiteral("Color/Light"), QStringLiteral("LAB"),
                           QStringLiteral("100 0 0")});
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    const auto &palette = document->dictColorsPalette();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.self);
        const QString name = QString::fromLatin1(c.name);
        // Presence is checked on its own, because value() returns a default colour for a missing
        // key and would hide the difference.
        ASSERT_EQ(palette.contains(name), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(palette.value(name), *c.expected);
        }
    }
    // The D50 white is not adapted, and red is not clamped.
    const IDMLColor light = palette.value(QStringLiteral("Light"));
    // Stops here if components are missing, since the next lines index up to 2.
    ASSERT_EQ(light.components.size(), 3);
    // Lab 100 0 0 is the white point itself, about (0.9642, 1, 0.8249) in XYZ. The sRGB matrix
    // turns that into a linear red of about 1.176, and the sRGB curve gives 1.055 * 1.176^(1/2.4)
    // - 0.055 = 1.074, which is above 1.
    EXPECT_NEAR(light.components[0], 1.074, 0.002);
    EXPECT_NEAR(light.components[1], 0.989, 0.002);
    EXPECT_NEAR(light.components[2], 0.866, 0.002);
}

// Styles keep their full identifier as the key, while the stroke colour loses its "Color/" prefix.
// Stroke values are taken when the stroke type is solid or not given.
TEST(IDMLDocumentTest, ObjectStylesComeFromTheOneRootGroup)
{
    Package package;
    package.styles = {
        {QStringLiteral("ObjectStyle/Solid"), QStringLiteral("StrokeStyle/$ID/Solid"),
         QStringLiteral("Color/Black"), QStringLiteral("1")},
        {QStringLiteral("ObjectStyle/Dashed"), QStringLiteral("StrokeStyle/$ID/Dashed"),
         QStringLiteral("Color/Black"), QStringLiteral("2")},
        {QStringLiteral("ObjectStyle/Plain"), std::nullopt, QStringLiteral("Color/Red"),
         QStringLiteral("0.5")},
    };
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    const auto &styles = document->dictAppliedObjectStyles();
    ASSERT_EQ(styles.size(), 3);
    EXPECT_EQ(styles.value("ObjectStyle/Solid").strokeColorName(), "Black");
    EXPECT_EQ(styles.value("ObjectStyle/Solid").strokeWeight(), 1.0f);
    // A dashed style still has its entry, but with no colour and a weight of 0, so its 2 point
    // black stroke never reaches a frame.
    EXPECT_EQ(styles.value("ObjectStyle/Dashed").strokeColorName(), "");
    EXPECT_EQ(styles.value("ObjectStyle/Dashed").strokeWeight(), 0.0f);
    EXPECT_EQ(styles.value("ObjectStyle/Plain").strokeColorName(), "Red");
    EXPECT_EQ(styles.value("ObjectStyle/Plain").strokeWeight(), 0.5f);

    package.styleGroups = 2;
    QTemporaryDir second;
    // With two root groups neither one is used: the document opens, but the style table is empty.
    const auto twoGroups = readPackage(second, package);
    ASSERT_TRUE(twoGroups);
    EXPECT_TRUE(twoGroups->dictAppliedObjectStyles().isEmpty());
}

// The result maps a page item's identifier to a number for its tag. A tag without a page item and
// a tag with an unknown name leave no entry.
TEST(IDMLDocumentTest, FrameTagsMapPageItemsToTagTypes)
{
    Package package;
    package.tags = {
        {QStringLiteral("frame-priority"), std::nullopt},
        {QStringLiteral("template-left-side-only"), QStringLiteral("u1d4")},
        {QStringLiteral("template-page-compatible"), QStringLiteral("u2")},
        {QStringLiteral("template-right-side-only"), QStringLiteral("u2")},
        {QStringLiteral("frame-priority"), QStringLiteral("u3")},
        {QStringLiteral("some-other-tag"), QStringLiteral("u4")},
    };
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    // "u2" is tagged twice and the later tag wins, giving 3 for the right side. 2 is the left side
    // and 0 is frame-priority, so 0 is a real tag; an untagged frame is marked by -1.
    const QHash<QString, qint64> expected = {{"u1d4", 2}, {"u2", 3}, {"u3", 0}};
    EXPECT_EQ(document->dictFrameTags(), expected);
}

// Runs the same 300 x 200 box through several matrices of the form "a b c d tx ty" and checks the
// three values derived from each matrix.
TEST(IDMLDocumentTest, PageItemsGetTransformRotationAndBounds)
{
    struct Case
    {
        const char *name;
        const char *transform;
        // Packs the matrix into a rectangle: position is tx and ty, width is a and height is d. A
        // negative width therefore means a left-to-right flip, and a quarter turn has a size of 0
        // x 0.
        QRectF transformRect;
        // Compared without its sign, since 180 and -180 are the same turn. It agrees with the
        // direction of (a, b), so a horizontal flip, with (-1, 0), reads as 180 while a vertical
        // flip reads as 0.
        double angle;
        QRectF bounds;
    };
    // Flips move the box to the other side of its origin: with tx 400 and a = -1 the box runs from
    // 400 - 300 = 100 to 400. Scaling and quarter turns do not change the bounds, which stay 300 x
    // 200 at the translated position.
    const Case cases[] = {
        {"plain move", "1 0 0 1 100 50", {100, 50, 1, 1}, 0, {100, 50, 300, 200}},
        {"flipped horizontally", "-1 0 0 1 400 50", {400, 50, -1, 1}, 180, {100, 50, 300, 200}},
        {"flipped vertically", "1 0 0 -1 100 250", {100, 250, 1, -1}, 0, {100, 50, 300, 200}},
        {"quarter turn", "0 1 -1 0 100 50", {100, 50, 0, 0}, 90, {100, 50, 300, 200}},
        {"scaled twice", "2 0 0 2 0 0", {0, 0, 2, 2}, 0, {0, 0, 300, 200}},
        {"half turn", "-1 0 0 -1 0 0", {0, 0, -1, -1}, 180, {-300, -200, 300, 200}},
    };
    Spread spread = onePageSpread({});
    for (const Case &c : cases)
        spread.rectangles.append(boxWithTransform(QString::fromLatin1(c.name),
                                                  QString::fromLatin1(c.transform)));
    Package package;
    package.spreads = {spread};
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    const QVariantList records =
        document->spreads().value(0).value(QStringLiteral("rectangles")).toList();
    // The loop uses the record's index to pick the case, so the counts have to agree, and the
    // records have to keep the order in which the frames were appended.
    ASSERT_EQ(records.size(), std::size(cases));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QVariantMap record = records.at(i).toMap();
        EXPECT_EQ(record.value("ContentID").toString(), c.name);
        EXPECT_EQ(record.value("transform").toRectF(), c.transformRect);
        EXPECT_NEAR(std::abs(record.value("rotateAngle").toDouble()), c.angle, 1e-4);
        EXPECT_EQ(record.value("bounds").toRectF(), c.bounds);
        EXPECT_EQ(record.value("Tag").toLongLong(), -1);
    }
    // The type adds 1 for a negative height and 2 for a negative width. A width of 0 gives type 0
    // even when the height is -1.
    EXPECT_EQ(IDMLDocument::rectTransformTypeFromRect({0, 0, -1, 1}), 2);
    EXPECT_EQ(IDMLDocument::rectTransformTypeFromRect({0, 0, 1, -1}), 1);
    EXPECT_EQ(IDMLDocument::rectTransformTypeFromRect({0, 0, -1, -1}), 3);
    EXPECT_EQ(IDMLDocument::rectTransformTypeFromRect({0, 0, 0, -1}), 0);
    // Types other than 0 are rounded to single precision.
    const std::optional<QRectF> flipped = IDMLDocument::buildRectangleFromPoints(
        {{0.1, 0.1}, {1, 1}}, QRectF(0.3, 0.7, -1, -1));
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->x(), -0.699999988079071044921875);
    EXPECT_EQ(flipped->y(), -0.300000011920928955078125);
}

// Each frame but the last has one defect that makes it unusable. The valid one comes last, so the
// test also shows that a rejected frame does not stop the ones after it.
TEST(IDMLDocumentTest, PageItemsWithoutNumbersOrPointsAreLeftOut)
{
    Frame noTransform = Frame::box(QStringLiteral("short"), 0, 0, 10, 10);
    // Five numbers where a matrix needs six.
    noTransform.itemTransform = QStringLiteral("1 0 0 1 5");
    Frame noPoints = Frame::box(QStringLiteral("empty"), 0, 0, 10, 10);
    noPoints.anchors.clear();
    Frame badAnchor = Frame::box(QStringLiteral("anchor"), 0, 0, 10, 10);
    // A single anchor without its second coordinate rejects the whole frame, although its other
    // anchors are valid.
    badAnchor.anchors.append(QStringLiteral("7"));
    Frame infinite = Frame::box(QStringLiteral("inf"), 0, 0, 10, 10);
    // Qt's number parsing accepts "inf", so checking that the text parses would not be enough to
    // reject this frame.
    infinite.itemTransform = QStringLiteral("1 0 0 1 inf 0");
    const Frame good = Frame::box(QStringLiteral("good"), 0, 0, 10, 10);
    Package package;
    package.spreads = {onePageSpread({noTransform, noPoints, badAnchor, infinite, good})};
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    const QVariantList records =
        document->spreads().value(0).value(QStringLiteral("rectangles")).toList();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().toMap().value("ContentID").toString(), "good");
}

// Covers the optional keys of a frame's record. Whether a key exists matters as much as its value,
// because a missing key is how a record says that the frame has no fill, corner radius or image.
TEST(IDMLDocumentTest, FillStrokeCornersImagesAndTags)
{
    Package package;
    package.styles = {{QStringLiteral("ObjectStyle/Black"), std::nullopt,
                       QStringLiteral("Color/Black"), QStringLiteral("1")}};
    package.tags = {{QStringLiteral("template-right-side-only"), QStringLiteral("tagged")}};
    struct Case
    {
        const char *self;
        QList<std::pair<QString, QString>> attributes;
        QVariantMap expected;   // keys that must hold these values
        QStringList absentKeys; // keys that must be missing
    };
    // "Swatch/None" keeps its full text and still counts as a fill colour. With the [None] style
    // the frame's own stroke is used; with a named style the style's stroke replaces it, so
    // "stroketype" becomes Black rather than Red, and an unknown style gives weight 0 without a
    // colour. A rounded corner without a radius gets 12, and any other corner option gives no
    // radius.
    const QList<Case> cases = {
        {"fill", {{"FillColor", "Color/Red"}}, {{"FillColor", "Red"}}, {"StrokeColor"}},
        {"nofill", {{"FillColor", "Swatch/None"}}, {{"FillColor", "Swatch/None"}}, {}},
        {"nostyle",
         {{"AppliedObjectStyle", "ObjectStyle/$ID/[None]"}, {"StrokeColor", "Color/Green"},
          {"StrokeWeight", "0.5"}},
         {{"StrokeColor", "Green"}, {"StrokeWeight", "0.5"}},
         {}},
        {"stroketype",
         {{"AppliedObjectStyle", "ObjectStyle/Black"}, {"StrokeType", "StrokeStyle/$ID/Solid"},
          {"StrokeColor", "Color/Red"}},
         {{"StrokeColor", "Black"}, {"StrokeWeight", "1.000000"}},
         {}},
        {"unknownstyle", {{"AppliedObjectStyle", "ObjectStyle/Missing"}},
         {{"StrokeWeight", "0.000000"}}, {"StrokeColor"}},
        {"corners",
         {{"TopLeftCornerOption", "RoundedCorner"}, {"TopRightCornerOption", "RoundedCorner"},
          {"TopRightCornerRadius", "7"}, {"BottomRightCornerOption", "FancyCorner"}},
         {{"TopLeftCornerRadius", "12"}, {"TopRightCornerRadius", "7"}},
         {"BottomRightCornerRadius", "BottomLeftCornerRadius", "imageURI"}},
        {"tagged", {{"ParentStory", "story1"}}, {{"Tag", 3}, {"ParentID", "story1"}}, {}},
    };
    QList<Frame> frames;
    for (const Case &c : cases) {
        Frame frame = Frame::box(QString::fromLatin1(c.self), 0, 0, 100, 100);
        frame.attributes = c.attributes;
        frames.append(frame);
    }
    Frame oneImage = Frame::box(QStringLiteral("image"), 0, 0, 100, 100);
    oneImage.imageLinks = {QStringLiteral("file:///a.jpg")};
    // Same link under another identifier, to show that identifiers are made per frame and not per
    // file.
    Frame sameImage = oneImage;
    sameImage.self = QStringLiteral("image2");
    Frame twoImages = Frame::box(QStringLiteral("images"), 0, 0, 100, 100);
    twoImages.imageLinks = {QStringLiteral("file:///a.jpg"), QStringLiteral("file:///b.jpg")};
    // The outer item has no image or story of its own, so whatever its record shows of these must
    // come from the frame nested in it.
    Frame outer = Frame::box(QStringLiteral("outer"), 10, 20, 100, 100);
    Frame inner = Frame::box(QStringLiteral("inner"), 5, 5, 50, 50);
    inner.imageLinks = {QStringLiteral("file:///inner.jpg")};
    inner.with(QStringLiteral("ParentStory"), QStringLiteral("innerStory"));
    outer.nested = {inner};
    frames << oneImage << sameImage << twoImages << outer;
    package.spreads = {onePageSpread(frames)};
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    // Keyed by identifier, so that the checks do not depend on the order of the records.
    QHash<QString, QVariantMap> records;
    for (const QVariant &value :
         document->spreads().value(0).value(QStringLiteral("rectangles")).toList())
        records.insert(value.toMap().value("ContentID").toString(), value.toMap());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.self);
        const QVariantMap record = records.value(QString::fromLatin1(c.self));
        // Compared as text, because the table holds a plain int such as Tag 3 where the record may
        // use another integer type.
        for (auto it = c.expected.constBegin(); it != c.expected.constEnd(); ++it)
            EXPECT_EQ(record.value(it.key()).toString(), it.value().toString()) << qPrintable(it.key());
        for (const QString &key : c.absentKeys)
            EXPECT_FALSE(record.contains(key)) << qPrintable(key);
        // This is the one frame in the table with a tag, so its Tag is 3 and not -1.
        if (QLatin1String(c.self) != QLatin1String("tagged")) {
            EXPECT_EQ(record.value("Tag").toLongLong(), -1);
        }
    }
    const QVariantMap image = records.value("image");
    EXPECT_EQ(image.value("imageURI").toString(), "file:///a.jpg");
    EXPECT_EQ(image.value("UUID").toString().size(), 16);
    EXPECT_NE(image.value("UUID"), records.value("image2").value("UUID"));
    // With two links there is no single image to name, so the frame gets neither a link nor an
    // identifier.
    EXPECT_FALSE(records.value("images").contains("imageURI"));
    EXPECT_FALSE(records.value("images").contains("UUID"));
    // One entry per image frame, even for frames of the same file; the nested one as well.
    EXPECT_EQ(document->dictImageResources().size(), 3);
    // The frame's UUID is the key that leads from its record to the image file.
    EXPECT_EQ(document->dictImageResources().value(image.value("UUID").toString()),
              "file:///a.jpg");
    // The nested frame's keys come in; the outer item's identifier and tag win.
    const QVariantMap nested = records.value("outer");
    EXPECT_EQ(nested.value("imageURI").toString(), "file:///inner.jpg");
    EXPECT_EQ(nested.value("ParentID").toString(), "innerStory");
    // The translations add up, 10 + 5 and 20 + 5, and the size is the nested frame's 50 x 50, not
    // the outer 100 x 100.
    EXPECT_EQ(nested.value("transform").toRectF(), QRectF(15, 25, 1, 1));
    EXPECT_EQ(nested.value("bounds").toRectF(), QRectF(15, 25, 50, 50));
}

// Stories are nested lists: paragraphs, the groups inside a paragraph, and the texts inside a
// group. They serve two purposes here, naming a spread from a "Mat ID:" text and returning the
// text for an identifier.
TEST(IDMLDocumentTest, StoriesGiveDisplayNamesAndWholeTexts)
{
    Package package;
    package.stories = {
        {"mat", {{{QStringLiteral("Mat ID: 1234")}}}},
        {"lower", {{{QStringLiteral("mat id: 77")}}}},
        {"split", {{{QStringLiteral("Mat ID:"), QStringLiteral("1234")}}}},
        {"two", {{{QStringLiteral("Frame")}}, {{QStringLiteral("A1")}}}},
        {"gap", {{{QStringLiteral("Frame")}, {}, {QStringLiteral("B")}}}},
        {"a/b", {{{QStringLiteral("Mat ID: escaped")}}}},
    };
    package.rawParts.insert(QStringLiteral("Stories/Story_nostory.xml"),
                            "<?xml version=\"1.0\"?><idPkg:Story xmlns:idPkg=\"x\"/>");
    // A spread takes its name from the story of a text frame on it, so each spread gets one text
    // frame linked to the story under test.
    const auto spreadWithMat = [](const QString &self, const QString &story) {
        Spread spread = onePageSpread({Frame::box(self + "_frame", 0, 0, 100, 100)}, self);
        spread.textFrames = {Frame::box(self + "_text", 0, 0, 50, 20)
                                 .with(QStringLiteral("ParentStory"), story)};
        return spread;
    };
    package.spreads = {spreadWithMat("s1", "mat"), spreadWithMat("s2", "lower"),
                       spreadWithMat("s3", "split"), spreadWithMat("s4", "a/b")};
    // Spreads are sorted by their first page number. Distinct numbers keep s1 to s4 in the order
    // in which the checks below index them.
    for (qsizetype i = 0; i < package.spreads.size(); ++i)
        package.spreads[i].pages.first().number = i + 1;
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->spreads().size(), 4);
    // The label is recognised in either case, but only the exact spelling "Mat ID: " is cut off;
    // the lower-case text is therefore kept whole. A label and number split over two texts give no
    // name.
    EXPECT_EQ(document->spreads().at(0).value("DisplayName").toString(), "1234");
    EXPECT_EQ(document->spreads().at(1).value("DisplayName").toString(), "mat id: 77");
    EXPECT_FALSE(document->spreads().at(2).contains("DisplayName"));
    // An identifier that is not one plain name reads no part, whatever the package holds.
    EXPECT_FALSE(document->spreads().at(3).contains("DisplayName"));

    struct Case
    {
        const char *id;
        // True asks for the whole story as one text, false for the first text that matches a
        // search word.
        bool whole;
        std::optional<QString> expected;
    };
    // Texts are joined with one space, and an empty group still takes part: "Frame", "" and "B"
    // give two spaces in a row. A part without a story gives an empty text when asked for whole,
    // while an identifier without a part gives no value. Identifiers with a slash or backslash are
    // refused even where, as with "../Stories/Story_two", the path leads to an existing part.
    const Case cases[] = {
        {"two", true, QStringLiteral("Frame A1")},
        {"gap", true, QStringLiteral("Frame  B")},
        {"nostory", true, QString()},
        {"nostory", false, std::nullopt},
        {"missing", true, std::nullopt},
        {"../Stories/Story_two", true, std::nullopt},
        {"a/b", true, std::nullopt},
        {"a\\b", true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(document->parseStoryWithId(QString::fromLatin1(c.id), {}, {}, c.whole),
                  c.expected);
    }
    // The search ignores case and returns the text as it was written, "A1" and not "a1".
    EXPECT_EQ(document->parseStoryWithId("two", QStringLiteral("a1"), {}, false), "A1");
    // A match inside a word is enough: "RAM" is found in "Frame", and the whole text comes back.
    EXPECT_EQ(document->parseStoryWithId("two", {}, QStringLiteral("RAM"), false), "Frame");
    // Without search words and without asking for the whole text there is nothing to find.
    EXPECT_EQ(document->parseStoryWithId("two", {}, {}, false), std::nullopt);
}

// A text frame labels the frame it lies on when their top left corners or their centres nearly
// coincide. The document is needed only for its stories; the rectangles are handed in directly.
TEST(IDMLDocumentTest, TextFramesLyingOnFramesGiveThemIdentifiers)
{
    Package package;
    package.stories = {{"label", {{{QStringLiteral("Frame")}}, {{QStringLiteral("A1")}}}},
                       {"second", {{{QStringLiteral("B2")}}}}};
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    // Without a story the record has no ParentID, which is how the target frame is built.
    const auto rect = [](double x, double y, double w, double h, const char *story = nullptr) {
        QVariantMap record{{"bounds", QRectF(x, y, w, h)}};
        if (story)
            record.insert("ParentID", QString::fromLatin1(story));
        return record;
    };
    struct Case
    {
        const char *name;
        QList<QVariantMap> textFrames;
        std::optional<QString> expected;
    };
    // The target is 300 x 600 at (100, 100). A corner 9 points away still counts and one 11 points
    // away does not. The centred label has its middle at (230 + 20, 390 + 10) = (250, 400), which
    // is also the target's. Text frames are applied in order, so a later match overrides an
    // earlier one, and a match whose story is missing removes the identifier again.
    const QList<Case> cases = {
        {"corner 9 points right", {rect(109, 100, 40, 20, "label")}, QStringLiteral("Frame A1")},
        {"corner 11 points right", {rect(111, 100, 40, 20, "label")}, std::nullopt},
        {"centred", {rect(230, 390, 40, 20, "label")}, QStringLiteral("Frame A1")},
        {"last one decides", {rect(100, 100, 40, 20, "label"), rect(100, 100, 40, 20, "second")},
         QStringLiteral("B2")},
        {"missing story removes", {rect(100, 100, 40, 20, "label"), rect(100, 100, 40, 20, "gone")},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, because the call writes frameID into this list.
        QList<QVariantMap> frames = {rect(100, 100, 300, 600)};
        document->setCorrectFrameIDFromTextFrames(c.textFrames, frames);
        if (c.expected)
            EXPECT_EQ(frames.first().value("frameID").toString(), *c.expected);
        else
            EXPECT_FALSE(frames.first().contains("frameID"));
    }
}

// Packs one spread with two pages and nested groups between a spread without pages and a plain
// one, in the reverse of the expected order.
TEST(IDMLDocumentTest, SpreadsGetSizesPagesMastersAndFrameOrder)
{
    Package package;
    Spread two;
    two.self = QStringLiteral("two");
    // Page bounds are top, left, bottom, right, so "0 -600 800 0" is a page 600 wide and 800 high
    // to the left of the spread's centre.
    two.pages = {{QStringLiteral("pa"), QStringLiteral("0 -600 800 0"), 7, QStringLiteral("mA")},
                 {QStringLiteral("pb"), QStringLiteral("0 0 800 600"), 8, std::nullopt}};
    two.rectangles = {Frame::box(QStringLiteral("own"), 0, 0, 10, 10)};
    IDMLFixture::Group outer{QStringLiteral("g1"), QStringLiteral("1 0 0 1 10 20"),
                             {Frame::box(QStringLiteral("inGroup"), 5, 5, 10, 10)}, {}, {}};
    // A group within a group, to check that translations add up through both levels.
    outer.groups = {{QStringLiteral("g2"), QStringLiteral("1 0 0 1 100 200"),
                     {Frame::box(QStringLiteral("deep"), 1, 1, 10, 10)}, {}, {}}};
    IDMLFixture::Group later{QStringLiteral("g3"), QStringLiteral("1 0 0 1 0 0"),
                             {Frame::box(QStringLiteral("later"), 0, 0, 10, 10)}, {}, {}};
    two.groups = {outer, later};
    Spread first = onePageSpread({}, QStringLiteral("first"));
    first.pages.first().appliedMaster = std::nullopt;
    first.pages.first().number = 1;
    Spread pageless;
    pageless.self = QStringLiteral("pageless");
    package.spreads = {pageless, two, first};
    package.rawParts.insert(QStringLiteral("Spreads/notes.txt"), "not a spread");
    package.rawParts.insert(QStringLiteral("Spreads/old/Spread_x.xml"), "<x/>");
    QTemporaryDir folder;
    const auto document = readPackage(folder, package);
    ASSERT_TRUE(document);
    // The text file and the file in a subfolder of Spreads are not taken for spreads.
    ASSERT_EQ(document->spreads().size(), 3);
    // Sorted by first page number; the spread without pages last.
    const QVariantMap &s1 = document->spreads().at(0);
    const QVariantMap &s2 = document->spreads().at(1);
    EXPECT_EQ(s1.value("ID").toString(), "first");
    // "n" stands for a page without an applied master.
    EXPECT_EQ(s1.value("MasterSpread").toString(), "n");
    EXPECT_EQ(s2.value("ID").toString(), "two");
    EXPECT_EQ(document->spreads().at(2).value("ID").toString(), "pageless");
    // The two page widths are added, 600 + 600, and the height is that of one page.
    EXPECT_EQ(s2.value("size").toSizeF(), QSizeF(1200, 800));
    EXPECT_EQ(s2.value("pageNumbers").toList(), (QVariantList{7, 8}));
    EXPECT_EQ(s2.value("MasterSpread").toString(), "mA");
    // Made of the page identifiers joined by an underscore; the importer later adds suffixes for
    // mirrored templates.
    EXPECT_EQ(s2.value("SpreadUUID").toString(), "pa_pb");
    EXPECT_FALSE(s2.value("IsMasterSpread").toBool());
    // Agrees with the highest page number, 8, and not with the three pages that the package holds.
    EXPECT_EQ(document->numberOfPages(), 8);
    QStringList order;
    QList<QPointF> origins;
    for (const QVariant &value : s2.value("rectangles").toList()) {
        order.append(value.toMap().value("ContentID").toString());
        origins.append(value.toMap().value("transform").toRectF().topLeft());
    }
    // The spread's own frames come first, then each group in turn with its inner groups before the
    // next group.
    EXPECT_EQ(order, (QStringList{"own", "inGroup", "deep", "later"}));
    // 10 + 100 + 1 = 111 and 20 + 200 + 1 = 221.
    EXPECT_EQ(origins.at(2), QPointF(111, 221)); // both groups' translations
    EXPECT_EQ(document->layoutSpreads().size(), 3);
}

// Reads a package for its masters. Filled frames are dropped from a master, a turned frame empties
// it, and a warning is given when the loss leaves a master without frames.
TEST(IDMLDocumentTest, MasterSpreadsDropFilledAndTurnedFramesWithWarnings)
{
    const auto master = [](const QString &self, const QList<Frame> &frames, double width = 600) {
        Spread spread;
        spread.self = self;
        spread.pages = {{self + "_p", QStringLiteral("0 0 800 %1").arg(width), std::nullopt, {}}};
        spread.rectangles = frames;
        return spread;
    };
    // "Swatch/None" is used on purpose: a frame with this value counts as filled here, although it
    // shows no colour.
    const auto filled = [](const QString &self) {
        return Frame::box(self, 0, 0, 10, 10).with(QStringLiteral("FillColor"),
                                                   QStringLiteral("Swatch/None"));
    };
    const auto turned = [](const QString &self, double degrees) {
        const double r = degrees * M_PI / 180;
        Frame frame = Frame::box(self, 0, 0, 10, 10);
        // Seventeen significant digits carry a double through text unchanged, so an angle as small
        // as 0.05 degrees arrives as intended.
        frame.itemTransform = QStringLiteral("%1 %2 %3 %4 0 0")
                                  .arg(std::cos(r), 0, 'g', 17)
                                  .arg(std::sin(r), 0, 'g', 17)
                                  .arg(-std::sin(r), 0, 'g', 17)
                                  .arg(std::cos(r), 0, 'g', 17);
        return frame;
    };
    Package package;
    package.masters = {
        master("A_onlyFilled", {filled("f1"), filled("f2")}),
        master("B_oneKept", {filled("f3"), Frame::box("k1", 0, 0, 10, 10)}),
        master("C_slightTurn", {turned("t1", 0.05)}),
        master("D_turned", {filled("f4"), Frame::box("k2", 0, 0, 10, 10), turned("t2", 0.2),
                            Frame::box("k3", 0, 0, 10, 10)}),
        master("E_wide", {Frame::box("k4", 0, 0, 10, 10)}, 1200),
    };
    package.masters[1].attributes = {{"Name", "B-Master"}, {"BaseName", "Master"}};
    // A master that searches its texts for its prefix or base name.
    package.masters[3].attributes = {
        {"Name", "D-Master"}, {"NamePrefix", "D"}, {"BaseName", "Turned"}};
    package.masters[3].textFrames = {
        Frame::box("dt", 0, 0, 10, 10).with(QStringLiteral("ParentStory"), "dstory")};
    package.stories = {{"dstory", {{{QStringLiteral("xyz")}, {QStringLiteral("Album d1")}}}}};
    package.spreads = {onePageSpread({Frame::box("spreadFrame", 0, 0, 10, 10)})};
    QTemporaryDir folder;
    // With true as the last argument the masters are read and the ordinary spread is left out,
    // which the two empty lists below confirm.
    const auto document = readPackage(folder, package, true);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->spreads().isEmpty());
    EXPECT_TRUE(document->layoutSpreads().isEmpty());
    // Masters are divided by width: the four of 600 points go to the page list, the one of 1200
    // points to the full list.
    ASSERT_EQ(document->masterPageBaseSpreads().size(), 4);
    ASSERT_EQ(document->masterFullSpreads().size(), 1);
    const auto framesOf = [](const QVariantMap &record) {
        QStringList ids;
        for (const QVariant &value : record.value("rectangles").toList())
            ids.append(value.toMap().value("ContentID").toString());
        return ids;
    };
    const QList<QVariantMap> &base = document->masterPageBaseSpreads();
    EXPECT_EQ(framesOf(base.at(0)), QStringList());
    // One frame is left after the filled one is dropped, so this master gives no warning.
    EXPECT_EQ(framesOf(base.at(1)), QStringList{"k1"});
    EXPECT_EQ(base.at(1).value("DisplayName").toString(), "B-Master");
    EXPECT_EQ(base.at(1).value("DisplayBaseName").toString(), "Master");
    EXPECT_FALSE(base.at(1).contains("DisplayNamePrefix"));
    // A turn of 0.05 degrees is accepted as straight, while the 0.2 degrees in the next master is
    // not.
    EXPECT_EQ(framesOf(base.at(2)), QStringList{"t1"});
    EXPECT_EQ(framesOf(base.at(3)), QStringList());
    // The story text containing the prefix "D", in either case, takes precedence over the Name
    // attribute; "xyz" contains neither the prefix nor the base name.
    EXPECT_EQ(base.at(3).value("DisplayName").toString(), "Album d1");
    EXPECT_TRUE(base.at(3).value("IsMasterSpread").toBool());
    EXPECT_FALSE(base.at(3).contains("pageNumbers"));
    EXPECT_EQ(document->masterFullSpreads().first().value("size").toSizeF(), QSizeF(1200, 800));
    // "(null)" fills the place of a missing DisplayName, as the first master has no names at all.
    EXPECT_EQ(document->warnings(),
              (QStringList{"(null); Spread has frames with fill color. But has no other frames;",
                           "Album d1; Spread has rotated frame;"}));
}
