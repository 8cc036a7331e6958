/*
 * Checks where images land when they are dropped on the album's timeline, a cell, a spread page or
 * a hot corner, and what such a drop does to the dividers, the backgrounds and the undo stack. The
 * tests place images in spreads of given sizes, call one of the album's process methods with new
 * images or with timeline indexes, then compare image identifiers spread by spread. New images
 * come from the document's image store, while dragged ones are elements already in the timeline.
 * Timeline indexes run on across spreads and into the ghost spread, so an expected position
 * depends on the sizes placed first.
 */
#include "PlacedAlbumTest.h"

#include <RecordingAlertService.h>

#include <gtest/gtest.h>

namespace {

class AlbumDropTest : public PlacedAlbumTest
{
protected:
    // Images 1, 4, 7 and so on are portrait and the others landscape, so placed spreads hold a mix
    // of both.
    bool placedImageIsLandscape(qsizetype i) const override { return i % 3 != 1; }
    // Adds images to the document without placing them, all landscape; the caller drops the
    // returned identifiers itself.
    QStringList fresh(qsizetype count)
    {
        return document.images.addImages(count, [](qsizetype) { return true; });
    }
    // Images per spread in album order. The ghost spread is not in this list, so images waiting
    // there are not counted.
    QList<qint64> sizes()
    {
        QList<qint64> counts;
        for (const SpreadElementPtr &spread : album().spreadsForCurrentPublishingDestination())
            counts.append(spread->listOfUniqueIds().size());
        return counts;
    }

    RecordingAlertService alerts;
};

TEST_F(AlbumDropTest, CommandDropInsideASpreadSplitsIt)
{
    // One spread holds indexes 0 to 4. The cut between 1 and 2 leaves two images in front and
    // three behind, with the dropped pair as a spread of its own between them.
    const QStringList placed = place({5});
    const QStringList dropped = fresh(2);
    album().processUUIDsAddedToTimelineBetweenIndexes(dropped, {.left = 1, .right = 2}, true);
    EXPECT_EQ(spreadContents(album()),
              (QList<QStringList>{placed.mid(0, 2), dropped, placed.mid(2), {}}));
    // A divider sits at the last index of its spread: sizes 2, 2 and 3 end at 1, 3 and 6. The
    // empty list at the end of the contents above is the ghost spread.
    EXPECT_EQ(album().dividerIndexes(), (QList<qint64>{1, 3, 6}));
    EXPECT_EQ(document.undo().undoCount(), 1);
}

TEST_F(AlbumDropTest, CommandDropAtTheEndTurnsTheGhostSpreadIntoASpread)
{
    // Two images in a spread and three in the ghost spread, so index 4 is the last ghost image and
    // the drop lies behind it.
    const QStringList placed = place({2}, 3);
    const TimelineElementPtr ghostElement = album().ghostSpread()->timelineElements().first();
    ghostElement->setZoomScale(1.7);
    const QStringList dropped = fresh(1);
    album().processUUIDsAddedToTimelineBetweenIndexes(dropped, {.left = 4, .right = 5}, true);
    EXPECT_EQ(spreadContents(album()),
              (QList<QStringList>{placed.mid(0, 2), placed.mid(2), dropped, {}}));
    EXPECT_EQ(album().spreadAtIndex(1)->timelineElements().first(), ghostElement)
        << "the ghost images keep their elements and crops";
    EXPECT_EQ(ghostElement->zoomScale(), 1.7);
}

TEST_F(AlbumDropTest, DropsWithoutCommandJoinANeighbouringSpread)
{
    struct Case
    {
        const char *name;
        // Timeline index of the image left of the gap; -1 stands for no image there and is turned
        // into kNotFound at the call.
        qint64 left;
        QList<qint64> expectedSizes;
        qint64 spreadReceiving;
        qint64 position; // of the first dropped image in that spread
    };
    // The spreads hold indexes 0 to 2 and 3 to 4. With left 2 the pair goes behind the last image
    // of the first spread, at position 3; with left 3 it goes behind the first image of the
    // second, at position 1.
    const Case cases[] = {
        {"between two spreads: end of the first", 2, {5, 2}, 0, 3},
        {"inside a spread: behind the image", 3, {3, 4}, 1, 1},
        {"in front of the timeline: front of the first spread", -1, {5, 2}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestAlbumDocument fresh{{QStringLiteral("Square")}};
        fresh.useSquareAlbumFromTheWizard();
        const QStringList placed = fresh.images.addImages(QStringLiteral("hvhvh"));
        cutIntoSpreads(*fresh.album, placed, {3, 2});
        const QStringList dropped = fresh.images.addImages(QStringLiteral("hh"));
        // The right index is 0 in every case, so the cases differ by the left one alone.
        fresh.album->processUUIDsAddedToTimelineBetweenIndexes(
            dropped, {.left = c.left == -1 ? LeftRightIndexes::kNotFound : c.left, .right = 0},
            false);
        QList<qint64> counts;
        for (const SpreadElementPtr &spread : fresh.album->spreadsForCurrentPublishingDestination())
            counts.append(spread->listOfUniqueIds().size());
        EXPECT_EQ(counts, c.expectedSizes);
        EXPECT_EQ(fresh.album->spreadAtIndex(c.spreadReceiving)->uuids().mid(c.position, 2),
                  dropped);
    }
}

TEST_F(AlbumDropTest, TwentyFiveImagesAtTheEndWaitInTheGhostSpreadTwentyFourMakeASpread)
{
    for (const qsizetype count : {24, 25}) {
        SCOPED_TRACE(count);
        TestAlbumDocument fresh{{QStringLiteral("Square")}};
        fresh.useSquareAlbumFromTheWizard();
        const QStringList placed = fresh.images.addImages(QStringLiteral("hvh"));
        cutIntoSpreads(*fresh.album, placed, {3});
        const QStringList dropped = fresh.images.addImages(count, [](qsizetype) { return true; });
        // Index 2 is the last placed image and nothing lies to its right, so this is a drop at the
        // end. The images do not join the spread of three: they form a new spread or wait in the
        // ghost spread, depending on their number.
        fresh.album->processUUIDsAddedToTimelineBetweenIndexes(
            dropped, {.left = 2, .right = LeftRightIndexes::kNotFound}, false);
        if (count == 24) {
            ASSERT_EQ(fresh.album->currentSpreadsCount(), 2);
            EXPECT_EQ(fresh.album->spreadAtIndex(1)->uuids(), dropped);
            EXPECT_TRUE(fresh.album->ghostSpread()->uuids().isEmpty());
        } else {
            EXPECT_EQ(fresh.album->currentSpreadsCount(), 1);
            EXPECT_EQ(fresh.album->ghostSpread()->uuids(), dropped);
        }
    }
}

TEST_F(AlbumDropTest, DropBeforeACustomFirstSpreadMakesANewSpreadInFront)
{
    const QStringList placed = place({2, 2});
    album().spreadAtIndex(0)->setCustom(true);
    album().updateTimelineForPublishingDestination();
    const QStringList dropped = fresh(1);
    album().processUUIDsAddedToTimelineBetweenIndexes(
        dropped, {.left = LeftRightIndexes::kNotFound, .right = 0}, false);
    // A custom spread takes no dropped images, so the drop cannot join it as it would an ordinary
    // first spread. The two placed spreads move back by one, which puts the custom one at index 1.
    ASSERT_EQ(album().currentSpreadsCount(), 3);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), dropped);
    EXPECT_TRUE(album().spreadAtIndex(1)->isCustom());
}

TEST_F(AlbumDropTest, DropOnACustomSpreadIsRefusedWithAnAlertAndStillAnUndoStep)
{
    place({2, 2});
    album().spreadAtIndex(1)->setCustom(true);
    album().updateTimelineForPublishingDestination();
    const QList<QStringList> before = spreadContents(album());
    album().processUUIDsAddedToSpreadAtIndex(fresh(1), 1, 0, 0, false);
    // Cell 2 is the first image of the custom spread, as the first spread holds 0 and 1. Both ways
    // of dropping must be refused, each with its own alert and its own undo step.
    album().processUUIDsAddedToTimelineCellAtIndex(fresh(1), 2, false, false);
    EXPECT_EQ(spreadContents(album()), before);
    ASSERT_EQ(alerts.alerts.size(), 2);
    // The string table's sentence, not its key.
    EXPECT_EQ(alerts.alerts.first().messageText,
              QStringLiteral("Images cannot be dropped onto a custom spread."));
    EXPECT_EQ(alerts.alerts.first().buttonTitles, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(document.undo().undoCount(), 2);
}

TEST_F(AlbumDropTest, DropOnACellInsertsInFrontOfOrBehindIt)
{
    const QStringList placed = place({3, 3});
    const QStringList before = fresh(1);
    // Cell 4 is the second image of the second spread, and the last argument false inserts in
    // front of it, at position 1.
    album().processUUIDsAddedToTimelineCellAtIndex(before, 4, false, false);
    EXPECT_EQ(album().spreadAtIndex(1)->uuids().at(1), before.first());
    const QStringList after = fresh(1);
    // With the last argument true the image goes behind cell 0. The earlier insertion lies further
    // back, so it does not shift this index.
    album().processUUIDsAddedToTimelineCellAtIndex(after, 0, false, true);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(),
              (QStringList{placed.at(0), after.first(), placed.at(1), placed.at(2)}));
    EXPECT_EQ(album().spreadAtIndex(0)->changedPageSide(), SpreadElement::ChangedPageBoth);
}

TEST_F(AlbumDropTest, DropOnASpreadPageAndHotCorner)
{
    const QStringList placed = place({2});
    const SpreadElementPtr spread = album().spreadAtIndex(0);
    const QStringList middle = fresh(1);
    // Page 0 and corner 0 append the image to the spread and set no background.
    album().processUUIDsAddedToSpreadAtIndex(middle, 0, 0, 0, false);
    EXPECT_EQ(spread->uuids(), (QStringList{placed.at(0), placed.at(1), middle.first()}));

    // A hot corner makes the first dropped image the background; a second one replaces it.
    const QStringList corner = fresh(1);
    album().processUUIDsAddedToSpreadAtIndex(corner, 0, 0, 3, false);
    EXPECT_EQ(spread->backgroundFrameAlignment(), 3);
    EXPECT_EQ(spread->uuids().first(), corner.first());
    const QStringList replacing = fresh(1);
    album().processUUIDsAddedToSpreadAtIndex(replacing, 0, 0, 3, false);
    // Only the old background image leaves the spread. The image dropped before it without a
    // corner stays at the end.
    EXPECT_EQ(spread->uuids(),
              (QStringList{replacing.first(), placed.at(0), placed.at(1), middle.first()}));
}

TEST_F(AlbumDropTest, CommandCutBehindTheBackgroundImageRemovesTheBackground)
{
    const QStringList placed = place({3});
    album().spreadAtIndex(0)->setBackgroundFrameAlignment(1);
    // The background is the spread's first image. The cut leaves it alone in its spread, where the
    // alignment must fall back to 0 and the timeline selection is cleared once.
    album().processUUIDsAddedToTimelineBetweenIndexes(fresh(1), {.left = 0, .right = 1}, true);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), QStringList{placed.first()});
    EXPECT_EQ(album().spreadAtIndex(0)->backgroundFrameAlignment(), 0);
    EXPECT_EQ(window.timelineDeselections, 1);
    EXPECT_EQ(sizes(), (QList<qint64>{1, 1, 2}));
}

TEST_F(AlbumDropTest, DraggedElementsOfTwoSpreadsMakeOneNewSpreadInTimelineOrder)
{
    const QStringList placed = place({1, 3, 2});
    const TimelineElementPtr moved = album().arrayTimelineElements().at(2);
    moved->setRotateAngle(0.5);
    // The indexes are timeline positions, given out of order on purpose: 0 is in the first spread,
    // 2 in the second and 4 in the third. The left and right values count spreads instead, and
    // right 3 is behind the last of the three.
    const SpreadElementPtr added = album().processIndexesAddedToSpreadsViewBetweenIndexes(
        {4, 0, 2}, {.left = LeftRightIndexes::kNotFound, .right = 3}, false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->uuids(), (QStringList{placed.at(0), placed.at(2), placed.at(4)}));
    EXPECT_EQ(sizes(), (QList<qint64>{2, 1, 3})) << "the emptied first spread is gone";
    EXPECT_EQ(added->index(), 2);
    // The same element object moves, not a new one for the same image, so its rotation survives.
    EXPECT_EQ(added->timelineElements().at(1), moved);
    EXPECT_EQ(moved->rotateAngle(), 0.5);
}

TEST_F(AlbumDropTest, ElementsDroppedOnASpreadsHotCornerGoToItsFront)
{
    const QStringList placed = place({3, 2});
    EXPECT_FALSE(album().processIndexesAddedToSpreadAtIndex({2}, 0, 0, 4, false));
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(),
              (QStringList{placed.at(2), placed.at(0), placed.at(1)}));
    EXPECT_EQ(album().spreadAtIndex(0)->backgroundFrameAlignment(), 4);

    // From another spread onto a spread with a background: the old background leaves.
    EXPECT_FALSE(album().processIndexesAddedToSpreadAtIndex({4}, 0, 0, 4, false));
    // Image 2 was the background and is dropped from the album altogether, not moved behind the
    // others. Image 4 comes from the second spread, which keeps image 3.
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(),
              (QStringList{placed.at(4), placed.at(0), placed.at(1)}));
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), QStringList{placed.at(3)});
    EXPECT_TRUE(album().isUUIDinTimeline(placed.at(3)));
    EXPECT_FALSE(album().isUUIDinTimeline(placed.at(2)));
}

TEST_F(AlbumDropTest, ElementsDroppedOnASpreadJoinItsEndOrItsLeftPage)
{
    const QStringList placed = place({2, 2});
    EXPECT_TRUE(album().processIndexesAddedToSpreadAtIndex({0}, 0, 1, 0, false))
        << "all of them in the spread already: nothing moves";
    EXPECT_FALSE(album().processIndexesAddedToSpreadAtIndex({2}, 0, 0, 0, false));
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(),
              (QStringList{placed.at(0), placed.at(1), placed.at(2)}));
    // Index 2 is the image moved just before, now the last of the first spread; it goes back
    // behind image 3. The result false means that elements were moved.
    EXPECT_FALSE(album().processIndexesAddedToSpreadAtIndex({2}, 1, 0, 0, true));
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), (QStringList{placed.at(3), placed.at(2)}));
}

TEST_F(AlbumDropTest, DesignerWriteBackTakesTheImagesAgainAndUndoGivesTheSpreadBack)
{
    const QStringList placed = place({3});
    settleLayouts(album());
    const AlbumState before = captureState(album());
    asOneAction(document.undo(), [&] {
        // The spread takes exactly the given images in the given order, so image 1 leaves it and
        // image 2 comes first.
        album().recreateSpreadElementsAtIndex(0, {placed.at(2), placed.at(0)});
    });
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), (QStringList{placed.at(2), placed.at(0)}));
    document.undo().undo();
    EXPECT_EQ(captureState(album()), before);

    // The spread held all the placed images, so an empty list must leave no element in the
    // timeline.
    asOneAction(document.undo(), [&] { album().recreateSpreadElementsAtIndex(0, {}); });
    EXPECT_TRUE(album().arrayTimelineElements().isEmpty()) << "no stale elements of the spread";
}

TEST_F(AlbumDropTest, AddedElementsAreTheOnesThePreparationMade)
{
    const QStringList placed = place({3});
    const QStringList dropped = fresh(2);
    QList<TimelineElementPtr> added;
    album().prepareAddNewTimelineElements(
        [&] {
            // The drop runs inside the preparation callback, and the second callback receives only
            // the elements it created. It has run by the time the call returns, as the list is
            // read straight after.
            album().processUUIDsAddedToTimelineBetweenIndexes(dropped, {.left = 0, .right = 1},
                                                              false);
        },
        [&](const QList<TimelineElementPtr> &elements) { added = elements; });
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(0)->imageUUID(), dropped.at(0));
    EXPECT_EQ(added.at(1)->imageUUID(), dropped.at(1));
    // Dropped behind image 0, the first new element takes timeline index 1.
    EXPECT_EQ(added.at(0)->index(), 1);
}

} // namespace
