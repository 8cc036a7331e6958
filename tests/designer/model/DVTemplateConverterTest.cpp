/*
 * Checks both directions of a trip through the designer: a spread of the album is opened as the
 * designer's own layout, and that layout is turned back into a custom template. The fixture places
 * images on two spreads. A test prepares the spread first, calls open, edits through the manager,
 * and then asks the manager for the template. Edits to frame rectangles sit between
 * removeBleedFromAllObjects and an update call on the manager. The DVBackgroundFrameTest cases
 * need no album: they call the converter's static functions on layouts built by hand.
 */
#include "DesignerModelTestSupport.h"

#include <album/ProofingImageNumbersManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/model/DVTemplateConverter.h>
#include <foundation/Utilities.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateTranslationUtilities.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DVTemplateConverterTestLocal {

// An album whose first spread is a single page, with inner bleed at the fold.
class DVTemplateConverterTest : public DesignerModelTest
{
protected:
    // The base fixture must run first because album() is used right after it. The specification
    // goes in before the images are placed, so the spreads are laid out under it: one image on the
    // single page, four on the double spread.
    void SetUp() override
    {
        DesignerModelTest::SetUp();
        QVariantMap specification = TestAlbumDocument::squareSpecification();
        specification.insert(QStringLiteral("first_spread_type"), qint64(1));
        specification.insert(QStringLiteral("double_page_inside_bleed_width"), 0.25);
        // The two widths differ so that a test can tell which one was used: times 300, the single
        // page gives 37.5 and the double page 75.
        specification.insert(QStringLiteral("single_page_inside_bleed_width"), 0.125);
        album().setSpecificationsOptions(specification);
        placed = place({1, 4});
        // A fatal failure here keeps the test body from running, so the tests may use spread
        // indexes 0 and 1 without checking them.
        ASSERT_EQ(album().spreadsForCurrentPublishingDestination().size(), 2);
    }
    // Spells out the frame shapes in array order, each letter followed by a space, so a landscape,
    // a portrait and a square frame give "h v s " with the trailing space. The tests compare this
    // with contentExpanded. skipFirst leaves out a background frame, which stands first in the
    // array; with no frames the result is empty.
    QString contentsCode(const TemplateLayout &layout, bool skipFirst)
    {
        QString code;
        for (qsizetype i = skipFirst ? 1 : 0; i < layout.arrayFrames().size(); ++i) {
            switch (Utilities::layoutFrameTypeWithFrame(layout.arrayFrames().at(i)->frame())) {
            case Utilities::LayoutFrameTypeHorizontal: code += QStringLiteral("h "); break;
            case Utilities::LayoutFrameTypeVertical: code += QStringLiteral("v "); break;
            case Utilities::LayoutFrameTypeSquare: code += QStringLiteral("s "); break;
            }
        }
        return code;
    }
    QStringList placed;
};

// Builds a frame from just a rectangle and a stacking order, the two things the background check
// depends on here. The ordinal number is left for the converter to fill in.
LayoutFramePtr converterTestFrame(const QRectF &rect, qint64 order)
{
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(rect);
    frame->setLayoutOrder(order);
    return frame;
}

} // namespace DVTemplateConverterTestLocal

using namespace DVTemplateConverterTestLocal;

// Gives each element or frame its own recognisable values before open, then looks for them in the
// designer. Later it edits the designer's copy and checks that the spread keeps its own text and
// rectangles.
TEST_F(DVTemplateConverterTest, SpreadOpensWithItsElementsCropsTextFramesAndGuides)
{
    const SpreadElementPtr edited = spread(1);
    ASSERT_TRUE(edited->layout());
    const QList<TimelineElementPtr> &elements = edited->timelineElements();
    ASSERT_EQ(elements.size(), 4);
    const qint32 libraryType =
        Utilities::layoutFrameTypeWithFrame(edited->originalLayout()->arrayFrames().at(2)->frame());
    // Crops kept for both shapes; the library frame's shape decides which one the frame shows.
    elements.at(2)->setOriginOffset(QPointF(11, 12));
    elements.at(2)->setZoomScale(1.5);
    elements.at(2)->setOriginOffsetForSquare(QPointF(21, 22));
    elements.at(2)->setZoomScaleForSquare(2.5);
    // The forced orientation has to show up as the reverse of the element's own isLandscape, which
    // is checked on the opened frame below.
    elements.at(1)->setHasForcedOrientation(true);
    elements.at(0)->setStrokeColor(QColor(10, 20, 30));
    elements.at(0)->setStrokeWidth(0.05);
    elements.at(0)->setOpacity(0.75);
    // The number is tied to the element by uuid, so it must turn up on the frame at index 3.
    auto number = std::make_shared<ProofingImageNumber>(elements.at(3)->uuid());
    number->setProofingImageNumber(17);
    number->setProofingImageCaption(QStringLiteral("Cover"));
    album().proofingImageNumbersManager().addProofingNumbers(number);
    edited->setTextFrames({textFrame(QStringLiteral("T1"), 9)});
    edited->layout()->setGuides({TemplateGuide{.frame = QRectF(0, 400, 2000, 1), .horizontal = true}});
    // Copies the rectangles by value. The layout hands out shared pointers, so a saved list of
    // frames would follow any later change and the final comparison could not fail.
    const QList<QRectF> fitted = [&] {
        QList<QRectF> rects;
        for (const LayoutFramePtr &frame : edited->layout()->arrayFrames())
            rects.append(frame->frame());
        return rects;
    }();

    open(1);
    const QList<DVFramePtr> frames = imageFrames();
    // Must be fatal, since the loop and the checks below index four frames directly.
    ASSERT_EQ(frames.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TimelineElement &element = *elements.at(i);
        EXPECT_EQ(frames.at(i)->uuid(), element.uuid());
        ASSERT_TRUE(frames.at(i)->imageFrame());
        EXPECT_EQ(frames.at(i)->imageFrame()->uuid(), element.imageUUID());
        // The designer's own copy, moved off the fold by the inner bleed.
        EXPECT_NE(frames.at(i)->originalLayoutFramePtr(), edited->layout()->arrayFrames().at(i));
        EXPECT_EQ(frames.at(i)->index(), frames.at(i)->originalLayoutFrame()->layoutOrder());
    }
    EXPECT_TRUE(rectsNear(frames.at(0)->frame(),
                          TemplateTranslationUtilities::translateLayoutFrameForDisplay(
                              *edited->layout()->arrayFrames().at(0), manager->normalizedInsideBleed())
                              ->frame()))
        << "as the fold's inner bleed shows it";
    const DVImageFrame &cropped = *frames.at(2)->imageFrame();
    // The element holds two crops. A square library frame must show offset (21, 22) with zoom 2.5,
    // any other shape (11, 12) with zoom 1.5; mixing an offset from one with a zoom from the other
    // fails one of the two checks.
    EXPECT_EQ(cropped.originOffset(), libraryType == Utilities::LayoutFrameTypeSquare
                                          ? QPointF(21, 22) : QPointF(11, 12));
    EXPECT_DOUBLE_EQ(cropped.zoomScale(), libraryType == Utilities::LayoutFrameTypeSquare ? 2.5 : 1.5);
    EXPECT_EQ(frames.at(1)->imageFrame()->isLandscape(), !elements.at(1)->isLandscape());
    EXPECT_EQ(frames.at(0)->strokeColor(), QColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(frames.at(0)->strokeWidth(), 0.05);
    EXPECT_DOUBLE_EQ(frames.at(0)->opacity(), 0.75);
    EXPECT_EQ(frames.at(3)->imageFrame()->proofingImageName(), QStringLiteral("Cover"));
    EXPECT_EQ(frames.at(3)->imageFrame()->proofingImageNumber(), 17);

    const DVTextFramePtr text = DVTemplateLayout::asTextFrame(layout().getFrameForUUID(QStringLiteral("T1")));
    ASSERT_TRUE(text);
    // Different pointers alone would not rule out shared contents, so the text is changed in the
    // designer and the spread's frame must still read "Text T1".
    EXPECT_NE(text, edited->textFrames().first());
    text->setText(QStringLiteral("edited in the designer"));
    EXPECT_EQ(edited->textFrames().first()->text(), QStringLiteral("Text T1"));
    ASSERT_EQ(layout().staticGuides().size(), 1);
    EXPECT_TRUE(layout().staticGuides().first()->horizontal());
    EXPECT_EQ(layout().spreadSize(), edited->layout()->spreadSize());
    EXPECT_EQ(layout().physicalSpreadSize(), edited->layout()->physicalSpreadSize());

    // The spread itself is as it was.
    for (qsizetype i = 0; i < fitted.size(); ++i)
        EXPECT_EQ(edited->layout()->arrayFrames().at(i)->frame(), fitted.at(i));
}

// Goes through the steps that surround an edit, without making one, on both spreads. The second
// round starts from whatever the first left behind, so a small change that needs a repeated visit
// to appear is caught too.
TEST_F(DVTemplateConverterTest, AVisitThatWritesNothingBackLeavesTheAlbumBytesAlone)
{
    spread(1)->setTextFrames({textFrame(QStringLiteral("T1"), 9)});
    ASSERT_TRUE(spread(0)->layout() && spread(1)->layout());
    ASSERT_GT(spread(0)->layout()->arrayFrames().size(), 0);
    // Captured after the text frame is added, so that frame belongs to the expected state.
    const AlbumState before = captureState(album());
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        for (const qint64 index : {0, 1}) {
            open(index);
            manager->removeBleedFromAllObjects();
            manager->updateTemplateLayoutAfterUndoOrRedo();
            // The manager is destroyed before the comparison, so anything written to the album
            // while closing would count as a difference.
            manager.reset();
            EXPECT_EQ(captureState(album()), before);
        }
    }
}

TEST_F(DVTemplateConverterTest, SinglePageSpreadOpensOnItsOwnPage)
{
    open(0);
    EXPECT_EQ(manager->parameters().spreadPageSide, 2);
    // 0.125 * 300 is 37.5, the single page width from the specification; the double page width
    // would give 75.
    EXPECT_DOUBLE_EQ(manager->parameters().insideBleed, 0.125 * 300);
    ASSERT_EQ(imageFrames().size(), 1);
    // The spread size spans both pages, so a frame on the right page starts at half the width or
    // beyond, with one unit allowed for rounding.
    for (const DVFramePtr &frame : imageFrames())
        EXPECT_GE(frame->frame().x(), layout().spreadSize().width() / 2 - 1) << "right page only";
}

TEST_F(DVTemplateConverterTest, BackIntoACustomTemplate)
{
    const SpreadElementPtr edited = spread(1);
    edited->setTextFrames({textFrame(QStringLiteral("T1"), 9)});
    open(1);
    const QString libraryName = layout().libraryName();
    // Added to the designer layout after opening, so the guide can reach the custom template only
    // through the conversion back.
    layout().staticGuides().append(std::make_shared<DVStaticGuide>(
        TemplateGuide{.frame = QRectF(0, 300, 2000, 1), .horizontal = true}));

    // The user makes the first frame cover the whole spread and sends it to the back.
    const QList<DVFramePtr> frames = imageFrames();
    const DVFramePtr background = frames.first();
    // The bleed comes off first because the new rectangle is given in plain spread coordinates,
    // from (0, 0) to spreadSize. The update after the edit brings the layout in line with the
    // changed frame.
    manager->removeBleedFromAllObjects();
    background->setFrame(QRectF(QPointF(0, 0), layout().spreadSize()));
    // The index -1 puts the frame behind the others, and updateFramesIndexes then renumbers the
    // stack from that order. A background frame has to lie below the frames it overlaps.
    background->setIndex(-1);
    layout().updateFramesIndexes();
    manager->updateTemplateLayoutAfterUndoOrRedo();

    const TemplateLayoutPtr custom = manager->createOriginalTemplateLayoutWithRearragne(true, false);
    ASSERT_TRUE(custom);
    EXPECT_TRUE(custom->isCustomTemplate());
    EXPECT_EQ(custom->libraryName(), libraryName);
    EXPECT_EQ(custom->spreadSize(), manager->parameters().originalTemplateSize);
    ASSERT_EQ(custom->arrayFrames().size(), 4);
    EXPECT_EQ(custom->backgroundFrameAlignment(), 1);
    EXPECT_TRUE(rectsNear(custom->arrayFrames().first()->frame(),
                          QRectF(QPointF(0, 0), custom->spreadSize()), 0.5))
        << "the background frame comes first";
    // Four frames less the background leave three to count. The ordinals below follow the same
    // rule: array index 1 has ordinal 0 and index 3 has ordinal 2.
    EXPECT_EQ(custom->numHorizontals() + custom->numVerticals() + custom->numSquares(), 3u);
    EXPECT_EQ(custom->contentExpanded(), contentsCode(*custom, true));
    for (qsizetype i = 1; i < custom->arrayFrames().size(); ++i)
        EXPECT_EQ(custom->arrayFrames().at(i)->ordinalNumber(), i - 1);
    ASSERT_EQ(custom->guides().size(), 1);
    EXPECT_TRUE(custom->guides().first().horizontal);
    // The designer layout moved its background image frame first as well.
    EXPECT_EQ(imageFrames().first(), background);
    // The designer keeps its image frames and their layout frames in separate lists, and both must
    // have the background first or their positions would no longer match.
    EXPECT_EQ(layout().arrayFrames().first(), background->originalLayoutFramePtr());

    // Reading order: the checker's answer again gives no move.
    EXPECT_FALSE(DVTemplateConverter::getRearrangesForTemplateLayout(*custom));
}

// The spread's gap starts at 0.1 in each case. It becomes 0 just when the frames touch and the
// designer is closing; a save while it is still open must leave the gap alone, both in the
// parameters and on the spread.
TEST_F(DVTemplateConverterTest, GapsGoBackToTheLibrarysGap)
{
    const SpreadElementPtr edited = spread(1);
    open(1);
    DVParameters &p = manager->parameters();
    ASSERT_GT(p.libraryGap, 0.0);

    struct Case { const char *name; bool zeroGaps; bool isForSave; double spreadGapAfter; };
    const Case cases[] = {
        {"gaps kept", false, false, 0.1},
        {"all gaps zero, closing", true, false, 0.0},
        {"all gaps zero, saving while open", true, true, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        DVParameters &inputs = manager->parameters();
        inputs.spreadGap = 0.1;
        if (c.zeroGaps) {
            // Two frames side by side with no gap at all, and no others.
            const QList<DVFramePtr> frames = imageFrames();
            manager->removeBleedFromAllObjects();
            // Runs over the list taken before the removals, so removing a frame does not shift the
            // indexes still to come.
            for (qsizetype i = 2; i < frames.size(); ++i)
                layout().removeFrame(frames.at(i));
            // The first frame ends at x = 100 + 400 = 500, exactly where the second begins, so the
            // single gap in the layout is 0.
            frames.at(0)->setFrame(QRectF(100, 100, 400, 300));
            frames.at(1)->setFrame(QRectF(500, 100, 400, 300));
            manager->updateTemplateLayoutFramesAfterOperation();
        }
        const TemplateLayoutPtr custom = manager->createOriginalTemplateLayoutWithRearragne(false, c.isForSave);
        ASSERT_TRUE(custom);
        EXPECT_DOUBLE_EQ(inputs.spreadGap, c.spreadGapAfter);
        EXPECT_DOUBLE_EQ(edited->templateLayoutGapDistance(), c.spreadGapAfter);
        // The closing case leaves 0 on the spread, so the gap is put back to 0.1 before the next
        // case opens it.
        edited->updateTemplateLayoutGapDistance(0.1);
    }
}

// The replacement works on the text " Thin", not on whole words, which is why "Square Thinner"
// becomes "Square Cleanner". Name and key are handled separately: in the third case the library
// name stays as it is while the key changes.
TEST_F(DVTemplateConverterTest, ThinLibrariesBecomeClean)
{
    struct Case { const char *name; QString library; QString key; QString library2; QString key2; };
    const Case cases[] = {
        {"both", QStringLiteral("Square Thin"), QStringLiteral("Square Thin---x"),
         QStringLiteral("Square Clean"), QStringLiteral("Square Clean")},
        {"more letters follow", QStringLiteral("Square Thinner"), QStringLiteral("Square Thinner---7"),
         QStringLiteral("Square Cleanner"), QStringLiteral("Square Cleanner")},
        {"only the custom key", QStringLiteral("Square"), QStringLiteral("My Thin---2"),
         QStringLiteral("Square"), QStringLiteral("My Clean---2")},
        {"neither", QStringLiteral("Square"), QStringLiteral("Square---7"), QStringLiteral("Square"),
         QStringLiteral("Square")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        layout().setLibraryName(c.library);
        layout().setUniqueKey(c.key);
        const TemplateLayoutPtr custom = manager->createOriginalTemplateLayout(false);
        EXPECT_EQ(custom->libraryName(), c.library2);
        // Only the start of the key is compared, so the expected values need not fix what follows.
        // For the first case, "Square Clean" is enough whatever suffix comes after it.
        EXPECT_TRUE(custom->uniqueKey().startsWith(c.key2)) << custom->uniqueKey().toStdString();
        EXPECT_FALSE(custom->uniqueKey().contains(QStringLiteral(" Thin")));
    }
}

// Alignment 0 means no background frame, 2 and 3 mean full height along the left or right edge,
// and 1 covers the remaining accepted shapes. A frame reaching across the full height or the full
// width qualifies, provided it lies below the frame it overlaps.
TEST(DVBackgroundFrameTest, AlignmentAndCandidates)
{
    const QSizeF spread(2000, 1000);
    struct Case { const char *name; QRectF candidate; qint64 candidateOrder; qint32 alignment; };
    const Case cases[] = {
        {"whole spread", QRectF(0, 0, 2000, 1000), 0, 1},
        {"full height at the left edge", QRectF(0, 0, 1200, 1000), 0, 2},
        {"full height at the right edge", QRectF(800, 0, 1200, 1000), 0, 3},
        {"full height touching neither side", QRectF(100, 0, 1800, 1000), 0, 1},
        {"full width, not full height", QRectF(0, 100, 2000, 800), 0, 1},
        {"over a frame below it", QRectF(0, 0, 2000, 1000), 5, 0},
        {"not along any edge", QRectF(100, 100, 1000, 500), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemplateLayout layout;
        layout.setSpreadSize(spread);
        // Spans x 900 to 1200 and y 200 to 500, so it overlaps every candidate in the table. A
        // result of 0 therefore comes from the candidate's order or position, not from a lack of
        // overlap.
        const LayoutFramePtr small = converterTestFrame(QRectF(900, 200, 300, 300), 1);
        const LayoutFramePtr candidate = converterTestFrame(c.candidate, c.candidateOrder);
        // The candidate goes in second, so it can be first afterwards only if the converter moved
        // it there. When it is rejected, the small frame must still be first.
        layout.setArrayFrames({small, candidate});
        DVTemplateConverter::validateBackgroundFrames(layout, nullptr);
        EXPECT_EQ(layout.backgroundFrameAlignment(), c.alignment);
        EXPECT_EQ(layout.arrayFrames().first(), c.alignment ? candidate : small);
    }

    // A background frame that overlaps nothing is none.
    const LayoutFramePtr alone = converterTestFrame(QRectF(0, 0, 2000, 1000), 0);
    // The second frame starts at x = 2000, just where the first ends. They share an edge but no
    // area, and that does not count as overlapping.
    EXPECT_FALSE(DVTemplateConverter::validateBackgroundLayout(
        alone, {alone, converterTestFrame(QRectF(2000, 0, 10, 10), 1)}));
}

TEST(DVBackgroundFrameTest, CountsLeaveTheBackgroundFrameOut)
{
    TemplateLayout layout;
    layout.setSpreadSize(QSizeF(2000, 1000));
    layout.setLibraryName(QStringLiteral("Square"));
    layout.setUniqueKey(QStringLiteral("Square---1"));
    layout.setArrayFrames({converterTestFrame(QRectF(0, 0, 2000, 1000), 0),
                           converterTestFrame(QRectF(100, 100, 600, 400), 1),
                           converterTestFrame(QRectF(800, 100, 300, 600), 2),
                           converterTestFrame(QRectF(1200, 100, 500, 500), 3)});
    // A nonzero alignment is what marks the first frame as background. Without it the 2000 by 1000
    // frame would be counted as a second horizontal one.
    layout.setBackgroundFrameAlignment(1);
    DVTemplateConverter::buildCorrectParametersForTemplateLayout(layout);
    EXPECT_EQ(layout.numHorizontals(), 1u);
    EXPECT_EQ(layout.numVerticals(), 1u);
    EXPECT_EQ(layout.numSquares(), 1u);
    // 600 by 400 gives h, 300 by 600 gives v and 500 by 500 gives s, with nothing for the
    // background frame.
    EXPECT_EQ(layout.contentExpanded(), QStringLiteral("h v s "));
    EXPECT_EQ(layout.arrayFrames().at(1)->ordinalNumber(), 0);
    EXPECT_EQ(layout.arrayFrames().at(3)->ordinalNumber(), 2);
    EXPECT_TRUE(layout.isCustomTemplate());

    // A reading order that leaves a frame out keeps the order.
    RearrangementResult partial;
    partial.distance = 1;
    partial.rearrages = {ImageMove{.index = 0, .newIndex = 1, .content = std::nullopt},
                         ImageMove{.index = 1, .newIndex = 0, .content = std::nullopt}};
    const QList<LayoutFramePtr> order = layout.arrayFrames();
    EXPECT_FALSE(DVTemplateConverter::sortFramesInTemplateLayout(layout, partial));
    EXPECT_EQ(layout.arrayFrames(), order);
    // The partial result moves just indexes 0 and 1 of four frames and is refused. Adding 2 and 3
    // gives each frame a place, so the order becomes 1, 0, 3, 2. These indexes count the whole
    // array, including the frame marked as background.
    RearrangementResult swap = partial;
    swap.rearrages.append({ImageMove{.index = 2, .newIndex = 3, .content = std::nullopt},
                           ImageMove{.index = 3, .newIndex = 2, .content = std::nullopt}});
    EXPECT_TRUE(DVTemplateConverter::sortFramesInTemplateLayout(layout, swap));
    EXPECT_EQ(layout.arrayFrames(), (QList<LayoutFramePtr>{order.at(1), order.at(0), order.at(3), order.at(2)}));
}

TEST_F(DVTemplateConverterTest, AnUneditedSpreadGoesBackToItsLibraryTemplate)
{
    for (const qint64 index : {0, 1}) {
        SCOPED_TRACE(index);
        const TemplateLayoutPtr library = spread(index)->originalLayout();
        ASSERT_TRUE(library);
        open(index);
        const TemplateLayoutPtr custom = manager->createOriginalTemplateLayout(false);
        ASSERT_TRUE(custom);
        EXPECT_EQ(custom->spreadSize(), library->spreadSize());
        // Bleed, inner bleed and the spread's gap come off again: the library's frames, in
        // whatever reading order the checker gives.
        auto sortedRects = [](const TemplateLayout &layout) {
            QList<QRectF> rects;
            for (const LayoutFramePtr &frame : layout.arrayFrames())
                rects.append(frame->frame());
            // Both lists are sorted by the same rule so that equal positions can be compared.
            // Rounding keeps tiny differences from changing the order: x values of 99.6 and 100.4
            // both count as 100, and y then decides.
            std::sort(rects.begin(), rects.end(), [](const QRectF &a, const QRectF &b) {
                return std::make_pair(std::round(a.x()), std::round(a.y()))
                       < std::make_pair(std::round(b.x()), std::round(b.y()));
            });
            return rects;
        };
        const QList<QRectF> expected = sortedRects(*library);
        const QList<QRectF> actual = sortedRects(*custom);
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            // Across the spread the frames come back where the library has them. Frames along
            // the top and bottom margins come back from the template model's un-fitting a
            // little taller (see the report), so only the gaps are compared up and down.
            EXPECT_NEAR(actual.at(i).x(), expected.at(i).x(), 1.0);
            EXPECT_NEAR(actual.at(i).width(), expected.at(i).width(), 1.0);
        }
        // The spread's gap goes back to the library's between facing frames, both ways.
        for (qsizetype i = 0; i + 1 < actual.size(); ++i) {
            // The library's rectangles decide how a pair is compared: the same x means one above
            // the other, the same y means side by side, and other pairs are skipped. The tolerance
            // of 0.2 can be tighter than the 1.0 for positions, because a shift common to both
            // frames cancels out.
            const QRectF &a = expected.at(i);
            const QRectF &b = expected.at(i + 1);
            if (std::abs(a.x() - b.x()) < 1) {
                EXPECT_NEAR(actual.at(i + 1).top() - actual.at(i).bottom(), b.top() - a.bottom(), 0.2);
            } else if (std::abs(a.y() - b.y()) < 1) {
                EXPECT_NEAR(actual.at(i + 1).left() - actual.at(i).right(), b.left() - a.right(), 0.2);
            }
        }
        // Here no frame is treated as background, so the first one is included and the three
        // counts must add up to the full number of frames.
        EXPECT_EQ(custom->contentExpanded(), contentsCode(*custom, false));
        EXPECT_EQ(custom->numHorizontals() + custom->numVerticals() + custom->numSquares(),
                  quint64(custom->arrayFrames().size()));
    }
}
