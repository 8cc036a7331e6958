/*
 * Checks how PasteboardContainer compares the gaps, borders, backgrounds and page colours of its
 * items with wanted values, and how it changes those that differ. Gap and border checks answer
 * true or false, or give no value and fill in an error when a unit cannot be converted. Inches and
 * points are convertible at 72 points to the inch; centimetres and pixels are refused. The fixes
 * write to the shared items themselves, so the tests keep a pointer to each item and read the
 * result from it.
 */
#include <clipboard/PasteboardContainer.h>

#include <foundation/Utilities.h>

#include <gtest/gtest.h>

namespace {

// Compared with the error message character by character, so the spelling here must match the
// message exactly.
constexpr const char *kRefusal =
    "This value could not be stored in pixels or cantimeters. Need correct dpi to convert this "
    "values.";

// Both pages are white and no background frame is set, so the gap is the one thing that varies
// unless a test changes more.
SpreadPasteboardItemPtr spreadWithGap(double gap, qint32 unit)
{
    auto spread = std::make_shared<SpreadPasteboardItem>();
    spread->setTemplateLayoutGapDistance(gap);
    spread->setTemplateLayoutGapUnitType(unit);
    spread->setLeftPageColor(Qt::white);
    spread->setRightPageColor(Qt::white);
    return spread;
}

ImagePateboardItemPtr imageWithBorder(double width, qint32 unit, const QColor &color = Qt::black)
{
    auto image = std::make_shared<ImagePateboardItem>();
    image->setStrokeWidth(width);
    image->setStoredUnitType(unit);
    image->setStrokeColor(color);
    return image;
}

// With containsSpreads false the payload still carries the spread items but does not count as
// holding whole spreads. That is the case in which the spread checks are skipped.
PasteboardContainer spreadsPayload(const QList<SpreadPasteboardItemPtr> &spreads,
                                   bool containsSpreads = true)
{
    PasteboardContainer payload;
    payload.setContainsSpreads(containsSpreads);
    payload.setSpreadElements(spreads);
    return payload;
}

PasteboardContainer imagesPayload(const QList<ArchivablePtr> &images)
{
    PasteboardContainer payload;
    payload.setImageElements(images);
    return payload;
}

} // namespace

TEST(PasteboardAdjustmentsTest, GapChecksInInchesAndPoints)
{
    // 0.125 x 72 = 9, so the first two cases are the same length seen from either side. A
    // difference of 0.00005 in passes and one of 0.0002 in does not, which places the limit
    // between them.
    const struct
    {
        const char *name;
        double spreadGap;
        qint32 spreadUnit;
        double checked;
        qint32 checkedUnit;
        bool equal;
    } cases[] = {
        {"0.125 in against 9 pt", 0.125, Utilities::UnitTypeInch, 9, Utilities::UnitTypePoint,
         true},
        {"9 pt against 0.125 in", 9, Utilities::UnitTypePoint, 0.125, Utilities::UnitTypeInch,
         true},
        {"within 0.0001 in", 0.12505, Utilities::UnitTypeInch, 0.125, Utilities::UnitTypeInch,
         true},
        {"0.0002 in apart", 0.1252, Utilities::UnitTypeInch, 0.125, Utilities::UnitTypeInch, false},
        {"10 pt against 9 pt", 10, Utilities::UnitTypePoint, 9, Utilities::UnitTypePoint, false},
        {"zero gaps", 0, Utilities::UnitTypePoint, 0, Utilities::UnitTypeInch, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The single-precision value that a decoded payload holds.
        const double stored = static_cast<double>(static_cast<float>(c.spreadGap));
        const PasteboardContainer payload = spreadsPayload({spreadWithGap(stored, c.spreadUnit)});
        FVError error;
        // The result is optional, and an empty one equals neither true nor false. A refused unit
        // would therefore fail each case, whatever it expects.
        EXPECT_EQ(payload.allTemplatesHasGapEqualTo(c.checked, c.checkedUnit, &error), c.equal);
        EXPECT_TRUE(error.isNull());
    }
}

TEST(PasteboardAdjustmentsTest, BorderChecksInInchesAndPoints)
{
    // Borders are compared less strictly than gaps. One point is 0.01389 in, so 0.0138 is 0.00009
    // off and matches, while 0.016 is 0.0021 off and does not. A difference of 0.0009 still
    // passes, and 0.002 fails.
    const struct
    {
        double width;
        qint32 unit;
        double checked;
        qint32 checkedUnit;
        bool equal;
    } cases[] = {
        {1, Utilities::UnitTypePoint, 0.0138, Utilities::UnitTypeInch, true},
        {1, Utilities::UnitTypePoint, 0.016, Utilities::UnitTypeInch, false},
        {0.5, Utilities::UnitTypeInch, 36, Utilities::UnitTypePoint, true},
        {0.5, Utilities::UnitTypeInch, 0.5009, Utilities::UnitTypeInch, true},
        {0.5, Utilities::UnitTypeInch, 0.502, Utilities::UnitTypeInch, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.checked);
        const PasteboardContainer payload = imagesPayload({imageWithBorder(c.width, c.unit)});
        EXPECT_EQ(payload.allTimelineElementsImageBorrderEqualTo(c.checked, c.checkedUnit),
                  c.equal);
    }
}

TEST(PasteboardAdjustmentsTest, PayloadWithoutWholeSpreads)
{
    // The gap, alignment and left colour are all set to values that would fail the checks below if
    // this spread were looked at.
    auto background = spreadWithGap(0.5, Utilities::UnitTypeInch);
    background->setBackgroundFrameAlignment(2);
    background->setLeftPageColor(Qt::red);
    PasteboardContainer payload = spreadsPayload({background}, false);
    payload.setImageElements({imageWithBorder(3, Utilities::UnitTypePoint)});

    // The spread checks pass at once; the border check still looks at every image.
    EXPECT_TRUE(payload.containsTemplatesWithBackground());
    EXPECT_TRUE(payload.containsTemplatesWithIncorrectBackgroundColor(Qt::white));
    EXPECT_EQ(payload.allTemplatesHasGapEqualTo(0, Utilities::UnitTypeInch), true);
    // 3 points are about 0.042 in, well away from zero, so a false answer proves that the image
    // was read.
    EXPECT_EQ(payload.allTimelineElementsImageBorrderEqualTo(0, Utilities::UnitTypeInch), false);

    // The fixes walk every item all the same.
    payload.validateBackgroundFrames();
    EXPECT_EQ(background->backgroundFrameAlignment(), 0);
    payload.validateBackgroundColor(Qt::white);
    EXPECT_EQ(background->leftPageColor(), QColor(Qt::white));
}

TEST(PasteboardAdjustmentsTest, BackgroundFramesAndPageColours)
{
    auto plain = spreadWithGap(0, Utilities::UnitTypeInch);
    auto withBackground = spreadWithGap(0, Utilities::UnitTypeInch);
    withBackground->setBackgroundFrameAlignment(2);
    withBackground->setOriginalLayout(std::make_shared<TemplateLayout>());
    plain->setOriginalLayout(std::make_shared<TemplateLayout>());
    PasteboardContainer payload = spreadsPayload({plain, withBackground});

    // The answer is false while a spread has a background alignment and true once none has. True
    // therefore means that nothing needs fixing, and the colour check below answers in the same
    // sense.
    EXPECT_FALSE(payload.containsTemplatesWithBackground());
    payload.validateBackgroundFrames();
    EXPECT_EQ(withBackground->backgroundFrameAlignment(), 0);
    // The fix drops the layout along with the alignment, but just for the spread that had a
    // background; the plain one keeps its layout.
    EXPECT_EQ(withBackground->originalLayout(), nullptr);
    EXPECT_NE(plain->originalLayout(), nullptr);
    EXPECT_TRUE(payload.containsTemplatesWithBackground());

    const QColor cream(250, 245, 230);
    plain->setLeftPageColor(cream);
    plain->setRightPageColor(Qt::black);
    withBackground->setLeftPageColor(QColor()); // absent
    withBackground->setRightPageColor(cream);
    // One wrong page is enough for false: the left page of the first spread is already cream, but
    // its right page is black.
    EXPECT_FALSE(payload.containsTemplatesWithIncorrectBackgroundColor(cream));
    payload.validateBackgroundColor(cream);
    EXPECT_EQ(plain->leftPageColor(), cream);
    EXPECT_EQ(plain->rightPageColor(), cream);
    // A page with no colour receives the wanted one as well.
    EXPECT_EQ(withBackground->leftPageColor(), cream);
    EXPECT_TRUE(payload.containsTemplatesWithIncorrectBackgroundColor(cream));
    EXPECT_FALSE(payload.containsTemplatesWithIncorrectBackgroundColor(Qt::white));
}

TEST(PasteboardAdjustmentsTest, GapFixKeepsMatchingItemsInTheirUnit)
{
    // The wanted gap is 9 points. The first item is the same length in inches, the second is twice
    // as long (0.25 x 72 = 18), and the third matches in points.
    auto sameInInches = spreadWithGap(0.125, Utilities::UnitTypeInch);
    auto different = spreadWithGap(0.25, Utilities::UnitTypeInch);
    auto samePoints = spreadWithGap(9, Utilities::UnitTypePoint);
    PasteboardContainer payload = spreadsPayload({sameInInches, different, samePoints});

    EXPECT_EQ(payload.allTemplatesHasGapEqualTo(9, Utilities::UnitTypePoint), false);
    EXPECT_TRUE(payload.setTemplateGapValue(9, Utilities::UnitTypePoint));
    // Exact equality is intended: a matching item is left alone and not converted to points and
    // back, which could alter its last digits.
    EXPECT_EQ(sameInInches->templateLayoutGapDistance(), 0.125);
    EXPECT_EQ(sameInInches->templateLayoutGapUnitType(), Utilities::UnitTypeInch);
    EXPECT_EQ(different->templateLayoutGapDistance(), 9.0);
    EXPECT_EQ(different->templateLayoutGapUnitType(), Utilities::UnitTypePoint);
    EXPECT_EQ(samePoints->templateLayoutGapDistance(), 9.0);
    // The payload now mixes inches and points, and the check still accepts it because it compares
    // lengths and not stored numbers.
    EXPECT_EQ(payload.allTemplatesHasGapEqualTo(9, Utilities::UnitTypePoint), true);
}

TEST(PasteboardAdjustmentsTest, BorderFixKeepsTheColourOfMatchingItems)
{
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    // 1 point is within the border tolerance of the wanted 0.0138 in, so this item counts as
    // matching although the numbers and units differ.
    auto matching = imageWithBorder(1, Utilities::UnitTypePoint, red);
    auto thicker = imageWithBorder(0.1, Utilities::UnitTypeInch, red);
    // A text item has no image border. It sits between the two images to show that the fix passes
    // over it and goes on to the next one.
    auto text = std::make_shared<TextPasteboardItem>();
    PasteboardContainer payload = imagesPayload({matching, text, thicker});

    EXPECT_TRUE(payload.setImageBorderValue(0.0138, Utilities::UnitTypeInch, blue));
    EXPECT_EQ(matching->strokeWidth(), 1.0);
    EXPECT_EQ(matching->storedUnitType(), Utilities::UnitTypePoint);
    // The colour is not compared. An item whose width matches keeps its own colour, even though
    // the fix was given another.
    EXPECT_EQ(matching->strokeColor(), red);
    // Width, unit and colour are replaced together, with the width stored in the unit given and
    // not converted to the item's old one.
    EXPECT_EQ(thicker->strokeWidth(), 0.0138);
    EXPECT_EQ(thicker->storedUnitType(), Utilities::UnitTypeInch);
    EXPECT_EQ(thicker->strokeColor(), blue);
    EXPECT_EQ(payload.allTimelineElementsImageBorrderEqualTo(1, Utilities::UnitTypePoint), true);
}

TEST(PasteboardAdjustmentsTest, CentimetresAndPixelsAreRefused)
{
    for (const qint32 unit : {Utilities::UnitTypeCentimeter, Utilities::UnitTypePixel}) {
        SCOPED_TRACE(unit);
        // A refused check unit ends the check before any item is looked at.
        const PasteboardContainer images =
            imagesPayload({imageWithBorder(1, Utilities::UnitTypePoint)});
        FVError error;
        EXPECT_EQ(images.allTimelineElementsImageBorrderEqualTo(0.1, unit, &error), std::nullopt);
        EXPECT_EQ(error.message, QString::fromLatin1(kRefusal));
        EXPECT_EQ(error.code, PasteboardContainer::ErrorUnitNeedsResolution);
        EXPECT_EQ(error.domain, QString::fromLatin1(kPasteboardContainerErrorDomain));

        // Also before the no-spreads shortcut.
        const PasteboardContainer noSpreads = spreadsPayload({}, false);
        // Cleared before each call, so that a message left by the previous refusal cannot satisfy
        // the next comparison.
        error = {};
        EXPECT_EQ(noSpreads.allTemplatesHasGapEqualTo(0.1, unit, &error), std::nullopt);
        EXPECT_EQ(error.message, QString::fromLatin1(kRefusal));

        // An item in such a unit stops a check given in inches.
        const PasteboardContainer spreads = spreadsPayload({spreadWithGap(0.3, unit)});
        error = {};
        EXPECT_EQ(spreads.allTemplatesHasGapEqualTo(0.1, Utilities::UnitTypeInch, &error),
                  std::nullopt);
        EXPECT_EQ(error.message, QString::fromLatin1(kRefusal));
        // The same images give a plain answer when asked in inches, 0.0139 against 0.1, so the
        // refusal above came from the unit asked for and not from the items.
        EXPECT_EQ(images.allTimelineElementsImageBorrderEqualTo(0.1, Utilities::UnitTypeInch),
                  false);

        // A fix stops at the first such item; the items before it stay changed.
        auto first = spreadWithGap(0.5, Utilities::UnitTypeInch);
        auto refused = spreadWithGap(0.3, unit);
        auto last = spreadWithGap(0.5, Utilities::UnitTypeInch);
        PasteboardContainer fixed = spreadsPayload({first, refused, last});
        error = {};
        // False does not mean that nothing changed. The first item already has the new gap, the
        // second stops the walk and the third is never reached, so a caller that needs all or
        // nothing must work on a copy of the items.
        EXPECT_FALSE(fixed.setTemplateGapValue(9, Utilities::UnitTypePoint, &error));
        EXPECT_EQ(error.message, QString::fromLatin1(kRefusal));
        EXPECT_EQ(first->templateLayoutGapDistance(), 9.0);
        EXPECT_EQ(refused->templateLayoutGapDistance(), 0.3);
        EXPECT_EQ(last->templateLayoutGapDistance(), 0.5);

        auto border = imageWithBorder(2, unit);
        PasteboardContainer borders = imagesPayload({border});
        error = {};
        // The border fix follows the same rule, and the item that stops it keeps its width.
        EXPECT_FALSE(borders.setImageBorderValue(1, Utilities::UnitTypePoint, Qt::red, &error));
        EXPECT_EQ(border->strokeWidth(), 2.0);
        EXPECT_FALSE(error.isNull());

        // The fixes check the items' units, not the unit given to them.
        auto inches = spreadWithGap(0.5, Utilities::UnitTypeInch);
        PasteboardContainer givenInCm = spreadsPayload({inches});
        EXPECT_TRUE(givenInCm.setTemplateGapValue(1, unit));
        // The item takes over the unit along with the number. It is now in a unit that the checks
        // refuse, as the spread with a 0.3 gap showed above.
        EXPECT_EQ(inches->templateLayoutGapUnitType(), unit);
    }
}
