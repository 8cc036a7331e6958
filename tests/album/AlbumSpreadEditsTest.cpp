/*
 * Drives the edits of a small album through its public calls and checks three things after them:
 * the images and values the spreads hold, the number of undo steps, and what the recording views
 * and cells were told. The fixture builds the album anew for a test and empties the undo history,
 * so step counts start at 0. Timeline positions run across the spreads: 0 to 2 are spread 0, 3 and
 * 4 are spread 1, and 5 is the ghost image, whose spread index is -1. Several tests depend on the
 * order of their calls, because a step is measured against the value the previous call stored.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Spreads of 3 (h h v) and 2 (h v) images and one ghost image (v), each spread shown by a cell;
// both spreads have exact matches, so their images keep their order.
class AlbumSpreadEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
        album().setSpreadsViewDelegate(&spreadsView);
        album().setTimelineViewDelegate(&timelineView);
        images = document.images.addImages(QStringLiteral("hhvhvv"));
        // Takes images 0 to 2 and then 3 and 4; image 5 is left over and becomes the ghost image.
        // The cells can be attached only after this, once spreads 0 and 1 exist.
        cutIntoSpreads(album(), images, {3, 2});
        album().spreadAtIndex(0)->setDelegate(&cells[0]);
        album().spreadAtIndex(1)->setDelegate(&cells[1]);
        settleLayouts(album());
        // Must stay last: the steps above may register actions, and the tests compare undoCount()
        // with absolute numbers.
        undo().removeAllActions();
    }
    void TearDown() override
    {
        // The cells are declared after the document, so they are destroyed before it. Detaching
        // them here keeps the spreads from pointing at dead cells while the document goes away.
        for (const SpreadElementPtr &spread : album().spreadsForCurrentPublishingDestination())
            spread->setDelegate(nullptr);
    }
    AlbumManager &album() { return *document.album; }
    UndoManager &undo() { return document.undo(); }
    // Looks the element up afresh in the flat timeline, so after an edit the same position can
    // give another element. The position must exist, as at() does not tolerate one outside the
    // list.
    TimelineElementPtr element(qint64 position)
    {
        return album().arrayTimelineElements().at(position);
    }

    // Members are built in this order and destroyed in reverse, so the home and the near-match
    // setting are in place before the document is built and outlast it.
    ScopedFolvaraHome home;
    // The images keep the order they are placed in.
    ScopedNearMatchSetting nearMatches{false};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    RecordingSpreadsView spreadsView;
    RecordingTimelineView timelineView;
    RecordingSpreadCell cells[2];
    QStringList images;
};

TEST_F(AlbumSpreadEditsTest, MarkingCustomTwiceRegistersOnce)
{
    album().markSpreadAtIndex(1, true);
    EXPECT_TRUE(album().spreadAtIndex(1)->isCustom());
    EXPECT_EQ(undo().undoCount(), 1);
    album().markSpreadAtIndex(1, true);
    EXPECT_EQ(undo().undoCount(), 1);
    // Three images of spread 0, one cell standing for the whole of custom spread 1, and the ghost
    // image make 5 positions where there were 6.
    EXPECT_EQ(album().arrayTimelineElements().size(), 3 + 1 + 1) << "a custom spread, one cell";
}

TEST_F(AlbumSpreadEditsTest, SwapWithCommandKeepsFrameOrientationsAndUndoesItself)
{
    const TemplateLayoutPtr first = album().spreadAtIndex(0)->originalLayout();
    const TemplateLayoutPtr second = album().spreadAtIndex(1)->originalLayout();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Landscape image 0 of spread 0 with portrait image 1 of spread 1.
    album().exchangeImageAtSpread(0, 0, 1, 1, true);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids().first(), images.at(4));
    EXPECT_EQ(album().spreadAtIndex(1)->uuids().at(1), images.at(0));
    // Position 0 now holds images[4], a portrait image. With the last argument true the frames
    // stay as they are and the image is forced to fit, which is why both layout keys below must be
    // unchanged.
    EXPECT_TRUE(element(0)->hasForcedOrientation());
    EXPECT_TRUE(element(0)->isLandscape()) << "the portrait image fills the landscape frame";
    EXPECT_EQ(album().spreadAtIndex(0)->originalLayout()->uniqueKey(), first->uniqueKey());
    EXPECT_EQ(album().spreadAtIndex(1)->originalLayout()->uniqueKey(), second->uniqueKey());

    // One undo has to bring back both spreads and drop the forced orientation on both sides, at
    // positions 0 and 4.
    undo().undo();
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), images.mid(0, 3));
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), images.mid(3, 2));
    EXPECT_FALSE(element(0)->hasForcedOrientation());
    EXPECT_FALSE(element(4)->hasForcedOrientation());
    EXPECT_EQ(album().spreadAtIndex(0)->originalLayout()->uniqueKey(), first->uniqueKey());
}

TEST_F(AlbumSpreadEditsTest, SwapTakesTheSourceFromTheGhostSpread)
{
    // The arguments run spread, position, position, spread: position 0 of ghost spread -1 changes
    // places with position 2 of spread 0. The displaced images[2] becomes the ghost image.
    album().exchangeImageAtSpread(-1, 0, 2, 0, false);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids().at(2), images.at(5));
    EXPECT_EQ(album().ghostSpread()->uuids(), QStringList{images.at(2)});
}

TEST_F(AlbumSpreadEditsTest, MoveBranchNeedsThePositionInsideBothSpreads)
{
    // Position 2 lies inside the source spread (3 images) but not the destination (2).
    const QList<QStringList> before = spreadContents(album());
    // kNotFound in place of the first position selects a move instead of a swap. A refused move
    // must leave no undo step behind.
    album().exchangeImageAtSpread(0, AlbumManager::kNotFound, 2, 1, false);
    EXPECT_EQ(spreadContents(album()), before);
    EXPECT_FALSE(undo().canUndo());

    // Position 1 exists in both spreads. The image there in spread 1 is appended to spread 0, so
    // the spreads go from 0 1 2 and 3 4 to 0 1 2 4 and 3.
    album().exchangeImageAtSpread(0, AlbumManager::kNotFound, 1, 1, false);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), images.mid(0, 3) + QStringList{images.at(4)});
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), QStringList{images.at(3)});
}

TEST_F(AlbumSpreadEditsTest, ReplacedImageTakesTheOrientationOfTheOneItReplaces)
{
    // Position 2 of spread 0 shows a portrait image; a landscape one replaces it.
    const QString landscape = document.images.add(true).uuidText;
    album().exchangeUUIDAtIndex(2, landscape, 0, false);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids().at(2), landscape);
    EXPECT_TRUE(element(2)->hasForcedOrientation());
    // isLandscape() answers with the forced orientation: the new picture is landscape but counts
    // as portrait, like the image it replaced.
    EXPECT_FALSE(element(2)->isLandscape());
    EXPECT_EQ(undo().undoCount(), 1);
}

TEST_F(AlbumSpreadEditsTest, GapChangesCountFromOneThousandthOrAnotherUnit)
{
    const SpreadElementPtr spread = album().spreadAtIndex(0);
    album().updateTemplateLayoutFrameGapDistanceForSpreadAtIndex(0, 0.1, 0, true);
    undo().removeAllActions();
    // Read back after the call above and used as the base for the cases, so their differences are
    // measured from what the spread really holds.
    const double stored = spread->templateLayoutGapDistance();
    struct Case
    {
        const char *name;
        double gap;
        qint32 unit;
        bool undoFlag;
        bool registers;
    };
    // The order matters. The first three cases leave the stored gap alone, so the fourth still
    // differs from it by 0.001. The fifth repeats the gap the fourth stored and differs in the
    // unit alone.
    const Case cases[] = {
        {"half a thousandth", stored + 0.0005, 0, true, false},
        {"the same value", stored, 0, true, false},
        {"a live change", stored + 0.05, 0, false, false},
        {"one thousandth", stored + 0.001, 0, true, true},
        {"another unit", stored + 0.001, 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double gapBefore = spread->templateLayoutGapDistance();
        const int stepsBefore = undo().undoCount();
        const int redraws = cells[0].layoutChanges;
        album().updateTemplateLayoutFrameGapDistanceForSpreadAtIndex(0, c.gap, c.unit, c.undoFlag);
        EXPECT_EQ(undo().undoCount(), stepsBefore + (c.registers ? 1 : 0));
        EXPECT_GT(cells[0].layoutChanges, redraws) << "the cell shows the gap in every case";
        if (!c.registers) {
            EXPECT_EQ(spread->templateLayoutGapDistance(), gapBefore);
        }
    }
    EXPECT_DOUBLE_EQ(spread->templateLayoutGapDistance(), stored + 0.001);
    EXPECT_EQ(spread->templateLayoutGapUnitType(), 1);
    EXPECT_TRUE(spreadsView.selected.isEmpty());
    // Two steps are on the stack with the unit change on top, so the first undo takes back the
    // unit and the second the gap.
    undo().undo();
    EXPECT_EQ(spread->templateLayoutGapUnitType(), 0);
    EXPECT_EQ(spreadsView.selected, QList<qint64>{0}) << "undo selects the spread it changed";
    undo().undo();
    EXPECT_EQ(spread->templateLayoutGapDistance(), stored);
}

TEST_F(AlbumSpreadEditsTest, PageColoursRegisterOnTheFinalChangeEvenWhenUnchanged)
{
    const SpreadElementPtr spread = album().spreadAtIndex(1);
    const QColor before = spread->leftPageColor();
    // Here true as the last argument means a live change, the reverse of the flag in the gap,
    // stroke and crop calls, where true registers a step.
    album().updateSpreadElementBackgroundAtIndex(1, Qt::red, Qt::green, true);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(spread->leftPageColor(), before) << "a live colour is kept apart";
    EXPECT_EQ(spread->temporaryLeftPageColor(), QColor(Qt::red));
    // Passes the colours the spread already stores, so nothing differs from before, and still one
    // step is expected.
    album().updateSpreadElementBackgroundAtIndex(1, before, spread->rightPageColor(), false);
    EXPECT_EQ(undo().undoCount(), 1);
    album().updateSpreadElementBackgroundAtIndex(1, Qt::red, Qt::green, false);
    undo().undo();
    EXPECT_EQ(spread->leftPageColor(), before);
    EXPECT_EQ(spreadsView.selected, QList<qint64>{1});
}

TEST_F(AlbumSpreadEditsTest, NextLayoutOutsideTheListLeavesAnEmptyUndoStep)
{
    const QList<QStringList> before = spreadContents(album());
    // The album has spreads 0 and 1, so index 7 names none. The call reports failure yet adds a
    // step, and undoing that step must leave the spreads as they were.
    EXPECT_FALSE(album().updateWithNextLayoutSpreadAtIndex(7));
    EXPECT_EQ(undo().undoCount(), 1);
    undo().undo();
    EXPECT_EQ(spreadContents(album()), before);
}

TEST_F(AlbumSpreadEditsTest, LayoutUndoRestoresTheLayoutThenTheTextLayers)
{
    const SpreadElementPtr spread = album().spreadAtIndex(0);
    const DVTextFramePtr text = textFrame(QStringLiteral("t"), 5);
    spread->setTextFrames({text});
    const TemplateLayoutPtr before = spread->originalLayout();
    ASSERT_NE(before, nullptr);
    spread->createCashedTemplates();
    TemplateLayoutPtr other;
    // Keeps the last exact match whose key differs from the current layout. The assertion after
    // the loop stops the test if the spread has no alternative to switch to.
    for (const TemplateLayoutPtr &layout : spread->cachedTemplates()->exactMatch) {
        if (layout->uniqueKey() != before->uniqueKey())
            other = layout;
    }
    ASSERT_NE(other, nullptr);
    // Grouped as one action, so a single undo below takes back the whole layout change.
    asOneAction(undo(), [&] { album().updateLayoutForSpreadAtIndex(0, other, true, true); });
    EXPECT_EQ(spread->originalLayout(), other);
    // Changed directly on the frame, outside the undo history. The index goes from 5 to 40 here,
    // undo brings back the 5 held at the time of the edit, and redo brings back 40, not 5.
    text->setIndex(40);
    undo().undo();
    // Compared by key, which holds whether undo puts back the same layout object or an equal one.
    EXPECT_EQ(spread->originalLayout()->uniqueKey(), before->uniqueKey());
    EXPECT_EQ(text->index(), 5);
    undo().redo();
    EXPECT_EQ(spread->originalLayout()->uniqueKey(), other->uniqueKey());
    EXPECT_EQ(text->index(), 40) << "the layers as they were when undo ran";
}

TEST_F(AlbumSpreadEditsTest, CellRedrawHookMarksTheSpreadAndRefreshesTheStatus)
{
    const SpreadElementPtr spread = album().spreadAtIndex(1);
    album().updateSpreadView(spread);
    // An assertion that ends the test, because the hook is called two lines further on and must be
    // set by then.
    ASSERT_TRUE(cells[1].didFinishUpdate);
    // Cleared after the hook was installed, so the mark checked below can come only from calling
    // the hook.
    spread->setWasChanged(false);
    cells[1].didFinishUpdate();
    EXPECT_TRUE(spread->wasChanged());
    EXPECT_EQ(spreadsView.updates, 1);
}

TEST_F(AlbumSpreadEditsTest, StrokeChangesBelowOneThousandthOrInAlphaRegisterNothing)
{
    // Gives element 1 a known stroke of 0.05 in an opaque colour, then the history is emptied so
    // this call does not count.
    album().updateTimelineElementAtIndex(1, 1, 0.05, QColor(10, 20, 30), 0, true);
    undo().removeAllActions();
    struct Case
    {
        const char *name;
        double width;
        QColor colour;
        bool registers;
    };
    // The cases run in order on one element. The width goes from 0.05 to 0.0509 and back, 0.0009
    // each way, and registers nothing; the step from 0.05 to 0.06 is large enough.
    const Case cases[] = {
        {"width within a thousandth", 0.0509, QColor(10, 20, 30), false},
        {"colour differing in alpha", 0.05, QColor(10, 20, 30, 100), false},
        {"wider", 0.06, QColor(10, 20, 30), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = undo().undoCount();
        const qsizetype redraws = cells[0].strokeChanges.size();
        album().updateTimelineElementAtIndex(1, 1, c.width, c.colour, 0, true);
        EXPECT_EQ(undo().undoCount(), steps + (c.registers ? 1 : 0));
        EXPECT_EQ(cells[0].strokeChanges.size(), redraws + 1);
        // Unlike the gap, a stroke width too close to register is stored all the same, so the next
        // case starts from it.
        EXPECT_EQ(element(1)->strokeWidth(), c.width) << "stored in the unit given";
    }
}

TEST_F(AlbumSpreadEditsTest, StrokeWidthStepsOfOneThousandthCountAlikeAtAnyWidth)
{
    // A typed step of exactly 0.001 lands a hair above or below it in binary; it is no change
    // at any width, as for the gap.
    struct Case
    {
        const char *name;
        double from;
        double to;
        bool registers;
    };
    // The first four pairs are 0.001 apart, two upwards and two downwards. The last two are 0.0011
    // and 0.0015 apart and do count.
    const Case cases[] = {
        {"0.25 to 0.251", 0.25, 0.251, false},
        {"1.0 to 1.001", 1.0, 1.001, false},
        {"0.251 to 0.25", 0.251, 0.25, false},
        {"3.0 to 2.999", 3.0, 2.999, false},
        {"0.25 to 0.2511", 0.25, 0.2511, true},
        {"1.0 to 1.0015", 1.0, 1.0015, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        album().updateTimelineElementAtIndex(1, 1, c.from, QColor(10, 20, 30), 0, true);
        // The starting width may itself register a step, depending on what the previous case left.
        // Emptying the history here makes the count below depend on the second call alone.
        undo().removeAllActions();
        album().updateTimelineElementAtIndex(1, 1, c.to, QColor(10, 20, 30), 0, true);
        EXPECT_EQ(undo().undoCount(), c.registers ? 1 : 0);
        EXPECT_EQ(element(1)->strokeWidth(), c.to);
    }
}

TEST_F(AlbumSpreadEditsTest, LiveCropIsOnlyShownAndTheFinalOneUndoesToTheStart)
{
    const TimelineElementPtr e = element(0);
    const double zoom = e->zoomScale();
    const QPointF offset = e->originOffset();
    // This overload takes zoom, offset, angle and opacity; the one with a colour takes the stroke.
    // With false as the last argument the element keeps its stored values and the cell alone is
    // told.
    album().updateTimelineElementAtIndex(0, 1.4, QPointF(0.1, 0.1), 0.2, 0.9, false);
    EXPECT_EQ(e->zoomScale(), zoom);
    EXPECT_EQ(e->originOffset(), offset);
    EXPECT_EQ(e->rotateAngle(), 0.0);
    EXPECT_EQ(e->opacity(), 1.0);
    EXPECT_EQ(cells[0].frameParameterChanges, QList<qint64>{0}) << "the cell showed it";
    EXPECT_FALSE(undo().canUndo());

    album().updateTimelineElementAtIndex(0, 1.5, QPointF(0.2, 0.1), 0.2, 0.9, true);
    EXPECT_EQ(e->zoomScale(), 1.5);
    EXPECT_TRUE(timelineView.selected.isEmpty());
    // Undo goes back to the values from before the live change, not to the 1.4 shown in between,
    // since that was never stored. It also selects the element, which the edit itself did not.
    undo().undo();
    EXPECT_EQ(e->zoomScale(), zoom);
    EXPECT_EQ(e->originOffset(), offset);
    EXPECT_EQ(e->opacity(), 1.0);
    EXPECT_EQ(timelineView.selected, QList<qint64>{0});
}

TEST_F(AlbumSpreadEditsTest, OpacityLeavesTheThumbnailAloneCropAndStrokeMarkIt)
{
    const SpreadElementPtr spread = album().spreadAtIndex(0);
    spread->setWasChanged(false);
    album().updateTimelineElementAtIndexWithOpacity(0, 0.4, true);
    EXPECT_FALSE(spread->wasChanged());
    // Passes the same opacity of 0.4 as the call before, so the mark has to come from the crop
    // values.
    album().updateTimelineElementAtIndex(0, 2.0, QPointF(), 0.0, 0.4, true);
    EXPECT_TRUE(spread->wasChanged());
    // Cleared again so that the stroke change is tested by itself and cannot pass on the mark left
    // by the crop.
    spread->setWasChanged(false);
    album().updateTimelineElementAtIndex(0, 2, 0.1, Qt::black, 0, true);
    EXPECT_TRUE(spread->wasChanged());
}

TEST_F(AlbumSpreadEditsTest, GhostImagesAreNotCroppedBorderedOrFaded)
{
    const TimelineElementPtr ghost = element(5);
    // Makes sure position 5 really is the ghost image; otherwise the checks below would say
    // nothing about ghosts. The values passed next all differ from the expected ones, so a change
    // that got through would show.
    ASSERT_EQ(ghost->spreadIndex(), -1);
    album().updateTimelineElementAtIndex(5, 3.0, QPointF(1, 1), 1.0, 0.1, true);
    album().updateTimelineElementAtIndex(5, 2, 0.3, Qt::red, 0, true);
    album().updateTimelineElementAtIndexWithOpacity(5, 0.2, true);
    EXPECT_EQ(ghost->zoomScale(), 1.0);
    EXPECT_EQ(ghost->strokeType(), 0);
    EXPECT_EQ(ghost->opacity(), 1.0);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(AlbumSpreadEditsTest, FlippingTwiceRestoresTheHorizontalBitOnly)
{
    element(2)->setFlipType(2);
    // The horizontal flip is the lowest bit: 2 becomes 3, and the second flip turns 3 back into 2,
    // leaving the other bit alone. Position 99 is beyond the list and is skipped.
    album().setHorizontalFlipForTimelineElementAtIndexes({2, 99});
    EXPECT_EQ(element(2)->flipType(), 3);
    album().setHorizontalFlipForTimelineElementAtIndexes({2});
    EXPECT_EQ(element(2)->flipType(), 2);
    // The two flips are separate steps, so one undo takes back the second flip and returns to 3.
    undo().undo();
    EXPECT_EQ(element(2)->flipType(), 3);
}

TEST_F(AlbumSpreadEditsTest, ForcedOrientationOfTwoSpreadsIsOneStepAndKeepsTheSelection)
{
    const TimelineElementPtr a = element(0);
    const TimelineElementPtr b = element(4);
    // The positions are given out of order and lie in different spreads; one step and one
    // selection call are still expected, with the selection in timeline order.
    album().setForcedOrientationForTimelineElementAtIndexes({4, 0});
    EXPECT_TRUE(a->hasForcedOrientation());
    EXPECT_TRUE(b->hasForcedOrientation());
    EXPECT_EQ(undo().undoCount(), 1);
    ASSERT_EQ(timelineView.selections.size(), 1);
    // The indexes are read from the elements after the edit, so the check follows them should a
    // new layout move them.
    EXPECT_EQ(timelineView.selections.first(), (QList<qint64>{a->index(), b->index()}));
    undo().undo();
    // Looked up again instead of using a and b, because what counts is the elements the timeline
    // holds after undo.
    EXPECT_FALSE(element(0)->hasForcedOrientation());
    EXPECT_FALSE(element(4)->hasForcedOrientation());
}

// Backgrounds and removals

TEST_F(AlbumSpreadEditsTest, ReplacingTheBackgroundImageKeepsTheAlignment)
{
    album().addBackgroundImageWithUUID(images.at(5), 1);
    const SpreadElementPtr spread = album().spreadAtIndex(1);
    // An alignment other than 0 means the spread has a background image, and that image is the
    // first of its uuids. Here images[5] goes in front of 3 and 4.
    EXPECT_EQ(spread->backgroundFrameAlignment(), 1);
    EXPECT_EQ(spread->uuids(), (QStringList{images.at(5), images.at(3), images.at(4)}));
    const QString replacing = document.images.add(true).uuidText;
    album().addOrReplaceBackgroundImageWithUUID(replacing, 1);
    EXPECT_EQ(spread->uuids(), (QStringList{replacing, images.at(3), images.at(4)}));
    EXPECT_EQ(spread->backgroundFrameAlignment(), 1);
    EXPECT_EQ(album().backgroundImageUUIDForSpreadAtIndex(1), replacing);
}

TEST_F(AlbumSpreadEditsTest, AskingForTheBackgroundLeavesNoUndoStep)
{
    // isNull() is stricter than isEmpty(): a spread without a background and an index without a
    // spread must both give a null string.
    EXPECT_TRUE(album().backgroundImageUUIDForSpreadAtIndex(0).isNull());
    EXPECT_EQ(undo().undoCount(), 0);
    EXPECT_TRUE(album().backgroundImageUUIDForSpreadAtIndex(9).isNull());
    EXPECT_EQ(undo().undoCount(), 0);
    // Asked after an edit, Undo still takes the edit back.
    album().addOrReplaceBackgroundImageWithUUID(images.at(5), 1);
    ASSERT_EQ(album().backgroundImageUUIDForSpreadAtIndex(1), images.at(5));
    // Had the question added a step of its own, the undo below would take back that step and leave
    // the background in place.
    EXPECT_EQ(undo().undoCount(), 1);
    undo().undo();
    EXPECT_TRUE(album().backgroundImageUUIDForSpreadAtIndex(1).isNull());
    EXPECT_FALSE(album().spreadAtIndex(1)->uuids().contains(images.at(5)));
}

TEST_F(AlbumSpreadEditsTest, MakingAnElementTheBackground)
{
    album().makeAsBackgroundTimelineElement(element(5));
    EXPECT_FALSE(undo().canUndo()) << "a ghost image is ignored";

    // The element moves to the front and the others keep their order: 0 1 2 becomes 2 0 1.
    album().makeAsBackgroundTimelineElement(element(2));
    const SpreadElementPtr spread = album().spreadAtIndex(0);
    EXPECT_EQ(spread->uuids(), (QStringList{images.at(2), images.at(0), images.at(1)}));
    EXPECT_EQ(spread->backgroundFrameAlignment(), 1);
    // With a background already, the element swaps places with it.
    album().makeAsBackgroundTimelineElement(element(2));
    EXPECT_EQ(spread->uuids(), (QStringList{images.at(1), images.at(0), images.at(2)}));
}

TEST_F(AlbumSpreadEditsTest, RemovalsByPositionClearBackgroundsThatWouldStandAlone)
{
    struct Case
    {
        const char *name;
        QList<qint64> removed;
        QStringList left;
    };
    // With the background image gone, images[1] moves to the front and would become the background
    // if the alignment stayed. With the others gone, images[0] is alone and must count as an
    // ordinary image.
    const Case cases[] = {
        {"the background image itself", {0}, {images.at(1), images.at(2)}},
        {"all but the background image", {1, 2}, {images.at(0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        undo().removeAllActions();
        // Set directly, so it adds no step; it makes images[0] the background at the start of each
        // case.
        album().spreadAtIndex(0)->setBackgroundFrameAlignment(1);
        album().removeTimelineElementsAtIndexes(c.removed);
        EXPECT_EQ(album().spreadAtIndex(0)->uuids(), c.left);
        EXPECT_EQ(album().spreadAtIndex(0)->backgroundFrameAlignment(), 0);
        undo().undo();
        EXPECT_EQ(album().spreadAtIndex(0)->uuids(), images.mid(0, 3));
    }
}

TEST_F(AlbumSpreadEditsTest, RemovalByImageIgnoresCaseAndRepeats)
{
    // Three entries name two images, since the first differs from the second only in letter case.
    // The result tells whether something was removed, and an unknown image adds no step.
    EXPECT_TRUE(album().removeTimelineElementsWithUUIDS(
        {images.at(1).toUpper(), images.at(1), images.at(4)}));
    EXPECT_FALSE(album().isUUIDinTimeline(images.at(1)));
    EXPECT_FALSE(album().isUUIDinTimeline(images.at(4)));
    const int steps = undo().undoCount();
    EXPECT_FALSE(album().removeTimelineElementsWithUUIDS({QStringLiteral("not-placed")}));
    EXPECT_EQ(undo().undoCount(), steps);
}

TEST_F(AlbumSpreadEditsTest, RemovalNeverTakesImagesOfACustomSpread)
{
    album().spreadAtIndex(1)->setCustom(true);
    // Rebuilds the timeline so that the custom spread takes a single position. Position 3 is then
    // its cell, not images[3].
    album().updateTimelineForPublishingDestination();
    album().removeTimelineElementsAtIndexes({3});
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), images.mid(3, 2));
    // The history holds one step even though no image was removed.
    EXPECT_EQ(undo().undoCount(), 1);
}

TEST_F(AlbumSpreadEditsTest, EmptyingTheAlbumResetsTheFirstAndLastSpreadTypes)
{
    album().setFirstSpreadTypeAsPage(true, false);
    album().setLastSpreadTypeAsPage(true);
    undo().removeAllActions();
    // These positions cover both spreads but not the ghost image at 5, so the album ends with no
    // spreads while one image remains. With no first or last spread left, both page settings must
    // fall back to false.
    album().removeTimelineElementsAtIndexes({0, 1, 2, 3, 4});
    EXPECT_EQ(album().currentSpreadsCount(), 0);
    EXPECT_FALSE(album().isFirstSpreadPage());
    EXPECT_FALSE(album().isLastSpreadPage());
    EXPECT_EQ(album().ghostSpread()->uuids(), QStringList{images.at(5)});
}

} // namespace
