/*
 * Checks how images and spreads travel inside an album when they are moved by timeline index or by
 * spread index. The fixture sets up a square album; place() fills spreads of the given sizes,
 * leaves the remaining images to the ghost spread and empties the undo stack, so a test starts
 * from a known order. The move then goes through AlbumManager, and the result is read back as
 * uuids and compared with the list place() returned. A custom spread counts as one timeline entry
 * however many images it holds, which shifts the indexes behind it.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class AlbumMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is attached after the album is set up, so its counters cannot contain updates
        // from the setup.
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
    }
    AlbumManager &album() { return *document.album; }
    QStringList place(const QList<qint64> &sizes, qint64 ghost = 0)
    {
        // place({2, 1}, 1) asks for 4 images: the two spreads take three and the fourth is left
        // for the ghost spread.
        qint64 total = ghost;
        for (const qint64 size : sizes)
            total += size;
        const QStringList placed =
            document.images.addImages(total, [](qsizetype i) { return i % 2 == 0; });
        cutIntoSpreads(album(), placed, sizes);
        // Placing must leave nothing to undo; the test with unequal counts expects canUndo() to be
        // false.
        document.undo().removeAllActions();
        return placed;
    }
    void makeCustom(qint64 spreadIndex)
    {
        album().spreadAtIndex(spreadIndex)->setCustom(true);
        // The timeline is brought up to date after the flag changes. With spreads of 2, 2 and 4
        // images, a custom middle spread turns eight entries into seven, and the tests count their
        // move indexes that way.
        album().updateTimelineForPublishingDestination();
    }

    ScopedFolvaraHome home;
    // The images keep the order they are placed in.
    ScopedNearMatchSetting nearMatches{false};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
};

TEST_F(AlbumMoveTest, FirstOfFourBehindTheThirdGivesTwoThreeOneFour)
{
    const QStringList p = place({4});
    // Taken before the move, so the later comparison shows that this same object changed place and
    // was not replaced by a new one.
    const TimelineElementPtr first = album().arrayTimelineElements().first();
    first->setZoomScale(1.25);
    // Indexes count in the old order: 0 behind 2 turns 0 1 2 3 into 1 2 0 3. The call returns
    // false here and true in the next test, where nothing changes.
    EXPECT_FALSE(album().moveTimelineElementsFromIndexes({0}, 2, false, 0));
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), (QStringList{p[1], p[2], p[0], p[3]}));
    EXPECT_EQ(album().arrayTimelineElements().at(2), first) << "the element travels";
    EXPECT_EQ(first->zoomScale(), 1.25);
    EXPECT_EQ(album().spreadAtIndex(0)->changedPageSide(), SpreadElement::ChangedPageBoth);
}

TEST_F(AlbumMoveTest, DropOnItsOwnPlaceChangesNothing)
{
    place({3, 2});
    const AlbumState before = captureState(album());
    EXPECT_TRUE(album().moveTimelineElementsFromIndexes({1}, 1, true, 0));
    EXPECT_EQ(captureState(album()).timeline, before.timeline);
    EXPECT_EQ(captureState(album()).dividers, before.dividers);
}

TEST_F(AlbumMoveTest, PastTheEndGoesToTheGhostSpreadAndAnEmptiedSpreadGoes)
{
    const QStringList p = place({2, 1}, 1);
    // Four entries have the indexes 0 to 3, so target 4 lies past the end and the image lands
    // behind p[3]. The last list in the result is the ghost spread.
    album().moveTimelineElementsFromIndexes({2}, 4, false, 0);
    EXPECT_EQ(spreadContents(album()), (QList<QStringList>{{p[0], p[1]}, {p[3], p[2]}}));
}

TEST_F(AlbumMoveTest, ImagesOntoACustomSpreadMakeASpreadBesideIt)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before" : "behind");
        TestAlbumDocument fresh{{QStringLiteral("Square")}};
        fresh.useSquareAlbumFromTheWizard();
        const QStringList p = fresh.images.addImages(QStringLiteral("hvhvh"));
        cutIntoSpreads(*fresh.album, p, {2, 3});
        fresh.album->spreadAtIndex(1)->setCustom(true);
        fresh.album->updateTimelineForPublishingDestination();
        // Timeline: 0 1 | custom(2)
        fresh.album->moveTimelineElementsFromIndexes({0}, 2, before, 0);
        ASSERT_EQ(fresh.album->currentSpreadsCount(), 3);
        // With p[0] taken out, the order is [1] [0] [custom] for a drop before the custom spread
        // and [1] [custom] [0] for a drop behind it.
        const qint64 custom = before ? 2 : 1;
        EXPECT_TRUE(fresh.album->spreadAtIndex(custom)->isCustom());
        EXPECT_EQ(fresh.album->spreadAtIndex(before ? 1 : 2)->uuids(), QStringList{p[0]});
        EXPECT_EQ(fresh.album->spreadAtIndex(0)->uuids(), QStringList{p[1]});
    }
}

TEST_F(AlbumMoveTest, CustomSpreadWithTwoImagesIntoTheMiddleOfASpread)
{
    // Spreads: [a b] [custom c d] [e f g h]; timeline a b | C | e f g h
    const QStringList p = place({2, 2, 4});
    makeCustom(1);
    const TimelineElementPtr a = album().arrayTimelineElements().at(0);
    a->setRotateAngle(0.75);
    // a, b and the custom spread go behind f.
    album().moveTimelineElementsFromIndexes({0, 1, 2}, 4, false, 0);
    // The target is cut behind f: a and b join e and f, the custom spread stands alone, and g and
    // h form the third spread. The emptied [a b] is gone.
    ASSERT_EQ(album().currentSpreadsCount(), 3);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), (QStringList{p[4], p[5], p[0], p[1]}));
    EXPECT_TRUE(album().spreadAtIndex(1)->isCustom());
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), (QStringList{p[2], p[3]}));
    EXPECT_EQ(album().spreadAtIndex(2)->uuids(), (QStringList{p[6], p[7]}));
    EXPECT_EQ(a->rotateAngle(), 0.75) << "images keep their elements";
    EXPECT_EQ(album().spreadAtIndex(0)->timelineElements().at(2), a);
}

TEST_F(AlbumMoveTest, CustomSpreadIntoTheGhostSpreadCutsItsHead)
{
    // [a b] [custom c] ghost d e; a and the custom spread go behind d.
    const QStringList p = place({2, 1}, 2);
    makeCustom(1);
    album().moveTimelineElementsFromIndexes({0, 2}, 3, false, 0);
    // The ghost spread stays last, so its head d leaves it and forms an ordinary spread with a.
    // The custom spread follows, and e alone remains ghost.
    ASSERT_EQ(album().currentSpreadsCount(), 3);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), QStringList{p[1]});
    EXPECT_EQ(album().spreadAtIndex(1)->uuids(), (QStringList{p[3], p[0]}));
    EXPECT_TRUE(album().spreadAtIndex(2)->isCustom());
    EXPECT_EQ(album().ghostSpread()->uuids(), QStringList{p[4]});
}

TEST_F(AlbumMoveTest, MovingImagesAwayUntilOnlyTheBackgroundIsLeftClearsIt)
{
    const QStringList p = place({3, 2});
    // The value must differ from 0 beforehand, or the reset checked below would prove nothing.
    album().spreadAtIndex(0)->setBackgroundFrameAlignment(2);
    album().moveTimelineElementsFromIndexes({1, 2}, 4, false, 0);
    EXPECT_EQ(album().spreadAtIndex(0)->uuids(), QStringList{p[0]});
    EXPECT_EQ(album().spreadAtIndex(0)->backgroundFrameAlignment(), 0);
}

TEST_F(AlbumMoveTest, SpreadMovesUndoWithTheirInverse)
{
    const QStringList p = place({1, 1, 1, 1, 1, 1});
    album().moveSpreadAtIndex(2, 5);
    EXPECT_EQ(album().spreadAtIndex(5)->uuids(), QStringList{p[2]});
    EXPECT_EQ(window.spreadsViewUpdates, 1);
    document.undo().undo();
    EXPECT_EQ(album().spreadAtIndex(2)->uuids(), QStringList{p[2]});
    document.undo().redo();
    EXPECT_EQ(album().spreadAtIndex(5)->uuids(), QStringList{p[2]});

    // The targets are final positions: the order is 0 1 3 4 5 2 before the call, and afterwards
    // p[0] stands at 3 and p[1] at 5.
    album().moveSpreadsAtIndexes({0, 1}, {3, 5});
    EXPECT_EQ(album().spreadAtIndex(3)->uuids(), QStringList{p[0]});
    EXPECT_EQ(album().spreadAtIndex(5)->uuids(), QStringList{p[1]});
    // A spread stores its own index, which has to match its position again after the move.
    for (qsizetype i = 0; i < 6; ++i)
        EXPECT_EQ(album().spreadAtIndex(i)->index(), i);
    document.undo().undo();
    EXPECT_EQ(spreadContents(album()).mid(0, 2), (QList<QStringList>{{p[0]}, {p[1]}}));
}

TEST_F(AlbumMoveTest, SpreadMoveWithUnequalCountsIsLoggedAndIgnored)
{
    place({1, 1, 1});
    const QList<QStringList> before = spreadContents(album());
    LogCapture log;
    album().moveSpreadsAtIndexes({0, 1}, {0, 1, 2});
    EXPECT_EQ(spreadContents(album()), before);
    EXPECT_FALSE(document.undo().canUndo());
    EXPECT_TRUE(log.contains(QStringLiteral("Operation could not be finished invalid spreads "
                                            "indexes.")));
}

} // namespace
