/*
 * Checks what an album accepts from the pasteboard and where pasted images and spreads end up. The
 * first tests hand payloads built by payload() to the compatibility questions about ratio,
 * template filter, library name and inner bleed. The later ones copy from a placed album, alter
 * the copy, paste it at timeline indexes and read the spreads back. With a pair of indexes, copied
 * images land between the two, while copied spreads go behind the right one. A copy carries the
 * state of its source at the time of copying, so the order of setup, copy and paste matters.
 */
#include "PlacedAlbumTest.h"

#include <clipboard/PasteboardBounds.h>

#include <cmath>
#include <limits>

namespace {

class AlbumPasteTest : public PlacedAlbumTest
{
protected:
    // A payload that names only what the checks read.
    static PasteboardContainer payload(double ratio, const QList<qint64> &filterModes)
    {
        PasteboardContainer container;
        container.setLibraryName(QStringLiteral("Square"));
        container.setProjectAlbumRatio(ratio);
        QList<SpreadPasteboardItemPtr> spreads;
        for (const qint64 mode : filterModes) {
            auto spread = std::make_shared<SpreadPasteboardItem>();
            spread->setTemplatePickedFilterMode(mode);
            spreads.append(spread);
        }
        // The flag follows the list, so an empty list of modes gives a payload that holds no
        // spreads and says so.
        container.setContainsSpreads(!spreads.isEmpty());
        container.setSpreadElements(spreads);
        return container;
    }
};

TEST_F(AlbumPasteTest, RatioCheckAgreesWithinOneHundredthAfterRounding)
{
    // The Square album is 24 x 12 inches: ratio 2.00.
    struct Case
    {
        double copied;
        bool same;
    };
    // 1.99 and 2.01 lie exactly on the tolerance and must pass. In doubles 2.0 - 1.99 comes out
    // slightly above 0.01, so a plain comparison of the difference with 0.01 would refuse 1.99.
    // Zero, negative and non-finite ratios are refused as well.
    const Case cases[] = {
        {2.0, true},
        {2.004, true},
        {2.01, true},
        {1.99, true},
        {2.02, false},
        {1.98, false},
        {0.0, false},
        {-2.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copied);
        EXPECT_EQ(album().checkIfPasteboardHasSameLibraryRatio(payload(c.copied, {1})), c.same);
    }

    // 1.50 against 1.52 fails; 1.50 against 1.51 passes.
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    // 15 / 10 gives 1.50. The album_size entry is the one thing changed, so the verdicts below
    // show that the album's ratio is taken from it. 1.51 - 1.50 has the same rounding excess as
    // above and still has to pass.
    specification.insert(QStringLiteral("album_size"), QStringLiteral("{15.000, 10.000}"));
    album().setSpecificationsOptions(specification);
    EXPECT_FALSE(album().checkIfPasteboardHasSameLibraryRatio(payload(1.52, {1})));
    EXPECT_TRUE(album().checkIfPasteboardHasSameLibraryRatio(payload(1.51, {1})));

    specification.insert(QStringLiteral("album_size"), QStringLiteral("{15.000, 0.000}"));
    // The payload ratio of 1.5 is valid in itself, so the refusal comes from the height of zero.
    album().setSpecificationsOptions(specification);
    EXPECT_FALSE(album().checkIfPasteboardHasSameLibraryRatio(payload(1.5, {1})))
        << "an album without a height never agrees";
}

TEST_F(AlbumPasteTest, FilterCheckAndIncompatibleCount)
{
    struct Case
    {
        const char *name;
        bool threeToTwo;
        bool noSquares;
        QList<qint64> copiedModes;
        bool same;
        qint64 incompatible;
    };
    // With neither flag set, modes 1, 2 and 3 fit; noSquares alone takes 2 and 3; threeToTwo alone
    // takes 3 and refuses 2; with both flags none of the three fits. An empty payload has no
    // incompatible spread and still does not count as the same filter, so a count of 0 cannot
    // replace the check.
    const Case cases[] = {
        {"all templates take every mode", false, false, {1, 2, 3}, true, 0},
        {"without squares takes 2 and 3", false, true, {2, 3}, true, 0},
        {"without squares refuses 1", false, true, {2, 1, 3}, false, 1},
        {"3:2 only takes 3", true, false, {3, 2}, false, 1},
        {"both flags take nothing", true, true, {1, 2, 3}, false, 3},
        {"no copied spreads", false, false, {}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        album().setUseTemplatesWith3to2FramesRatio(c.threeToTwo);
        album().setUseTemplatesWithoutSquareFrames(c.noSquares);
        const PasteboardContainer container = payload(2.0, c.copiedModes);
        EXPECT_EQ(album().checkIfPasteboardHasSameTemplateFilter(container), c.same);
        EXPECT_EQ(album().numberOfIncompatibleFilterSpreads(container), c.incompatible);
        // Library name and ratio of the payload already match the album, so the filter alone
        // decides the answer of this wider check.
        EXPECT_EQ(album().checkIfPasteboardHasSameParametersAsCurrentProject(container), c.same);
    }
    PasteboardContainer otherLibrary = payload(2.0, {1});
    otherLibrary.setLibraryName(QStringLiteral("Other"));
    // With both flags off the filter takes mode 1, which leaves the library name as the only
    // difference.
    album().setUseTemplatesWith3to2FramesRatio(false);
    album().setUseTemplatesWithoutSquareFrames(false);
    EXPECT_FALSE(album().checkIfPasteboardHasSameParametersAsCurrentProject(otherLibrary));
}

TEST_F(AlbumPasteTest, InnerBleedRefusesOnlyMultiFrameFullSpreadLayoutsFromAnAlbumWithout)
{
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    // One non-zero inside bleed entry is enough for innerBleedIsNonZero(); the specification test
    // reaches the same answer through the single-page entry.
    specification.insert(QStringLiteral("double_page_inside_bleed_width"), 0.25);
    album().setSpecificationsOptions(specification);
    ASSERT_TRUE(album().innerBleedIsNonZero());

    const auto layoutWith = [](bool fullSpread, int frames) {
        auto layout = std::make_shared<TemplateLayout>();
        layout->setFullSpreadLayout(fullSpread);
        QList<LayoutFramePtr> list;
        // Default-made frames are enough, because the cases below vary only in how many there are.
        for (int i = 0; i < frames; ++i)
            list.append(std::make_shared<LayoutFrame>());
        layout->setArrayFrames(list);
        return layout;
    };
    struct Case
    {
        const char *name;
        bool copiedHasInnerBleed;
        bool fullSpread;
        int frames;
        bool suitable;
    };
    // A refusal needs three things together: a copied album without inner bleed, a full spread
    // layout, and more than one frame. Each of the other rows changes one of them and is accepted.
    const Case cases[] = {
        {"full spread of two frames", false, true, 2, false},
        {"full spread of one frame", false, true, 1, true},
        {"page layout of two frames", false, false, 2, true},
        {"copied album had inner bleed too", true, true, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PasteboardContainer container = payload(2.0, {1, 1});
        container.setProjectHasInnerBleedSupport(c.copiedHasInnerBleed);
        // Only the last of the two spreads gets the layout, so a check that stopped at the first
        // spread would miss the refusal.
        container.spreadElements().last()->setOriginalLayout(layoutWith(c.fullSpread, c.frames));
        EXPECT_EQ(album().checkIfPasteboardSuitableWithInnerBleedOfCurrentProject(container),
                  c.suitable);
    }
    EXPECT_TRUE(album().checkIfPasteboardSuitableWithInnerBleedOfCurrentProject(payload(2.0, {})))
        << "images alone always suit";
}

TEST_F(AlbumPasteTest, PastedImagesKeepTheirSettingsAndImagesFromTheBrowserTakeTheDefaultBorder)
{
    const QStringList p = place({3});
    album().setDefaultFrameBorderValue(0.02);
    album().setDefaultFrameBorderColor(QColor(1, 2, 3));
    album().setDefaultFrameBorderType(2);
    const TimelineElementPtr source = album().arrayTimelineElements().at(1);
    source->setZoomScale(1.6);
    source->setRotateAngle(0.1);
    source->setFlipType(1);
    source->setStrokeWidth(0.07);
    source->setStrokeColor(QColor(9, 9, 9));
    source->setStrokeType(2);
    // Copied after the settings above, so the payload carries the zoom, angle, flip and stroke of
    // the source.
    PasteboardContainerPtr copy = copiedImages(document, {1, 2});
    ASSERT_NE(copy, nullptr);
    copy->imagePasteboardItems().at(1)->setCopiedFromImageBrowser(true);
    // Type 3 differs from the default border type 2, so the checks at the end can tell which of
    // the two values was used.
    copy->imagePasteboardItems().at(1)->setStrokeType(3);

    album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 0, .right = 1}, false,
                                                             false);
    // The two copies land between indexes 0 and 1. The first copy is therefore entry 1, and the
    // source has moved on to entry 3.
    ASSERT_EQ(album().spreadAtIndex(0)->uuids(), (QStringList{p[0], p[1], p[2], p[1], p[2]}));
    const TimelineElementPtr pasted = album().arrayTimelineElements().at(1);
    EXPECT_NE(pasted, source);
    // The comparison is made in float precision, so a value that went through a float on its way
    // still matches.
    EXPECT_FLOAT_EQ(pasted->zoomScale(), 1.6f);
    EXPECT_FLOAT_EQ(pasted->rotateAngle(), 0.1f);
    EXPECT_EQ(pasted->flipType(), 1);
    EXPECT_FLOAT_EQ(pasted->strokeWidth(), 0.07f);
    EXPECT_EQ(pasted->strokeColor(), QColor(9, 9, 9));
    const TimelineElementPtr fromBrowser = album().arrayTimelineElements().at(2);
    EXPECT_EQ(fromBrowser->strokeWidth(), 0.02);
    EXPECT_EQ(fromBrowser->strokeColor(), QColor(1, 2, 3));
    // The default border type shows up as the stored unit type, not as the stroke type.
    EXPECT_EQ(fromBrowser->storedUnitType(), 2);
    EXPECT_EQ(fromBrowser->strokeType(), 3) << "the stroke type stays the copied one";
}

TEST_F(AlbumPasteTest, ImagesOfAnotherProjectAreLeftOut)
{
    place({2});
    PasteboardContainerPtr copy = copiedImages(document, {0, 1});
    // The path belongs to no image of this project, which is what makes the item foreign.
    copy->imagePasteboardItems().first()->setPathToOriginalFile(QStringLiteral("/elsewhere/x.jpg"));
    album().pasteboardContainerAddedToTimelineCellAtIndex(*copy, 1, false, true);
    // Two placed images and the one accepted copy make three. The refused item is skipped without
    // stopping the rest of the paste.
    EXPECT_EQ(album().spreadAtIndex(0)->uuids().size(), 3);
    EXPECT_TRUE(copy->imagePasteboardItems().first()->imageUuid().isEmpty());
}

TEST_F(AlbumPasteTest, TwoCopiedSpreadsBehindTheMiddleOfASpreadSplitIt)
{
    const QStringList p = place({2, 4});
    const SpreadElementPtr first = album().spreadAtIndex(0);
    first->setTextFrames({textFrame(QStringLiteral("caption"), 3)});
    first->textFrames().first()->setTextFontSize(24);
    first->textFrames().first()->setFrame(QRectF(100, 50, 10, 10));
    first->updateSpreadWithLeftPageColor(QColor(10, 20, 30), QColor(40, 50, 60), false);
    // The layout has to be in place before copying, because its unique key is compared with that
    // of the pasted spread.
    settleLayouts(album());
    PasteboardContainerPtr copy = copiedSpreads(document, {0, 1});
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->spreadElements().size(), 2);
    // Copied from an album twice as wide at the same resolution: texts halve.
    copy->spreadElements().first()->setSpreadWidth(2 * album().outputSizeInInches(true).width());

    // Anchored at the second image of the 4-image spread (timeline position 3): the pair's
    // right side is the anchor, and the spreads go behind it.
    asOneAction(document.undo(), [&] {
        // The paste runs as one action, so the single undo() further down has to take back both
        // new spreads and the split together.
        album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 2, .right = 3},
                                                                 false, false);
    });
    // The spread p[2] to p[5] is cut behind p[3]. The copies of both spreads stand between its
    // halves, and the empty list at the end is the ghost spread.
    EXPECT_EQ(
        spreadContents(album()),
        (QList<QStringList>{
            {p[0], p[1]}, {p[2], p[3]}, {p[0], p[1]}, {p[2], p[3], p[4], p[5]}, {p[4], p[5]}, {}}));
    const SpreadElementPtr pasted = album().spreadAtIndex(2);
    EXPECT_EQ(pasted->leftPageColor(), QColor(10, 20, 30));
    EXPECT_EQ(pasted->originalLayout()->uniqueKey(), first->originalLayout()->uniqueKey());
    ASSERT_EQ(pasted->textFrames().size(), 1);
    const DVTextFramePtr text = pasted->textFrames().first();
    EXPECT_NE(text, first->textFrames().first()) << "the payload's frame is not shared";
    EXPECT_DOUBLE_EQ(text->textFontSize(), 12.0);
    // The position comes from the copied frame, but the size comes from the window: the 10 x 10
    // set above is not kept.
    EXPECT_EQ(text->frame(), QRectF(QPointF(100, 50), window.pastedTextFrameSize));
    EXPECT_EQ(text->index(), 3);

    document.undo().undo();
    EXPECT_EQ(spreadContents(album()),
              (QList<QStringList>{{p[0], p[1]}, {p[2], p[3], p[4], p[5]}, {}}));
}

TEST_F(AlbumPasteTest, TextRescaleIsSkippedForMeasuresThatAreNotFiniteAndPositive)
{
    place({2});
    album().spreadAtIndex(0)->setTextFrames({textFrame(QStringLiteral("t"), 1)});
    album().spreadAtIndex(0)->textFrames().first()->setTextFontSize(18);
    for (const double width : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(width);
        // A fresh copy for each width, since the line below overwrites the width in the payload.
        PasteboardContainerPtr copy = copiedSpreads(document, {0});
        copy->spreadElements().first()->setSpreadWidth(width);
        // The album has entries 0 and 1 here, so the right index 2 lies past the end and the paste
        // becomes spread 1.
        album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 1, .right = 2},
                                                                 false, false);
        const DVTextFramePtr text = album().spreadAtIndex(1)->textFrames().first();
        EXPECT_EQ(text->textFontSize(), 18.0);
        // Entries 2 and 3 are the pasted images. Without removing them, the next round would start
        // with two spreads and read the text of an earlier paste.
        album().removeTimelineElementsAtIndexes({2, 3});
    }
    PasteboardContainerPtr copy = copiedSpreads(document, {0});
    // The width is left as copied this time, so the resolution of 0 alone has to switch the
    // rescaling off.
    copy->spreadElements().first()->setSpreadDPI(0);
    album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 1, .right = 2}, false,
                                                             false);
    EXPECT_EQ(album().spreadAtIndex(1)->textFrames().first()->textFontSize(), 18.0);
}

TEST_F(AlbumPasteTest, ACopiedSpreadWithAnInfiniteOrUnboundedFrameIsNoPayload)
{
    place({2});
    const SpreadElementPtr spread = album().spreadAtIndex(0);
    spread->setTextFrames({textFrame(QStringLiteral("t"), 1)});
    // The unchanged spread can be copied, so a null result below is caused by the altered frame or
    // text.
    ASSERT_NE(copiedSpreads(document, {0}), nullptr);
    const DVTextFramePtr text = spread->textFrames().first();
    // The first frame has finite numbers, but x + width is 2e308, which overflows a double to
    // infinity. The second is wider than the bounds allow, and the third has a negative width.
    for (const QRectF &frame : {QRectF(1e308, 1e308, 1e308, 1e308), QRectF(0, 0, 2e5, 50),
                                QRectF(0, 0, -10, 50)}) {
        SCOPED_TRACE(frame.width());
        text->setFrame(frame);
        EXPECT_EQ(copiedSpreads(document, {0}), nullptr);
    }
    // The frame is made valid again, so the text, one character over the limit, is the only reason
    // left to refuse.
    text->setFrame(QRectF(0, 0, 100, 50));
    text->setText(QString(PasteboardBounds::kMaxTextLength + 1, u'x'));
    EXPECT_EQ(copiedSpreads(document, {0}), nullptr);
}

TEST_F(AlbumPasteTest, FirstPastedSpreadInAnEmptyAlbumSetsASinglePageFirstSpread)
{
    place({2});
    // This marks the spread alone; the album's own setting stays off, as the assertion further
    // down confirms.
    album().spreadAtIndex(0)->setPageSide(SpreadElement::PageSideFirstSinglePage);
    PasteboardContainerPtr copy = copiedSpreads(document, {0});
    // The copy must exist before the images go, because removing both leaves the album without a
    // spread to copy.
    album().removeTimelineElementsAtIndexes({0, 1});
    ASSERT_EQ(album().currentSpreadsCount(), 0);
    ASSERT_FALSE(album().isFirstSpreadPage());
    // An empty album has no left neighbour. The page side of the pasted spread then switches on
    // the album's first-page setting.
    album().pasteboardContainerAddedToTimelineBetweenIndexes(
        *copy, {.left = LeftRightIndexes::kNotFound, .right = 0}, false, false);
    EXPECT_TRUE(album().isFirstSpreadPage());
    ASSERT_EQ(album().currentSpreadsCount(), 1);
    EXPECT_EQ(album().spreadAtIndex(0)->pageSide(), SpreadElement::PageSideFirstSinglePage);
}

TEST_F(AlbumPasteTest, CopiedGhostSpreadAtTheGhostBoundaryJoinsTheGhostSpread)
{
    const QStringList p = place({2}, 1);
    PasteboardContainerPtr copy = copiedSpreads(document, {0});
    // The source is an ordinary spread; the flag set on the copy makes the paste treat it as a
    // ghost spread.
    copy->spreadElements().first()->setGhostSpread(true);
    // Anchored at the last element in front of the ghost spread (position 1).
    album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 0, .right = 1}, false,
                                                             false);
    // No spread is added: the copied images p[0] and p[1] enter the ghost spread in front of its
    // own p[2].
    EXPECT_EQ(album().currentSpreadsCount(), 1);
    EXPECT_EQ(album().ghostSpread()->uuids(), (QStringList{p[0], p[1], p[2]}));
}

} // namespace
