/*
 * Checks that the album's spreads, its ghost spread and its flat timeline keep describing the same
 * images while dividers are toggled, spreads are edited and steps are undone. The fixture gives
 * each test ten images: positions 0 to 2, 3 (custom) and 4 to 7 on spreads, 8 and 9 in the ghost
 * spread. Tests that change a spread directly must call updateTimelineForPublishingDestination
 * before they read the timeline; toggling a divider needs no such call. Many tests end in
 * expectConsistentTimeline, which compares the two views element by element.
 */
#include "AlbumTestSupport.h"

#include <RecordingAlertService.h>
#include "TestEnvironment.h"

#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace AlbumTimelineTestLocal {

// Counts slots by their unique keys, so an image that stands twice in a spread counts twice.
QList<qint64> spreadSizes(const AlbumManager &album)
{
    QList<qint64> sizes;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        sizes.append(spread->listOfUniqueIds().size());
    return sizes;
}

// The images of the spreads and the ghost spread, one list each.
QList<QStringList> contents(const AlbumManager &album)
{
    QList<QStringList> lists;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        lists.append(spread->uuids());
    lists.append(album.ghostSpread()->uuids());
    return lists;
}

// Checks the invariants the rebuild keeps.
void expectConsistentTimeline(const AlbumManager &album)
{
    // One running position walks the spreads in order and then the ghost spread, so a gap, a swap
    // or a stale index shows up at the first slot it affects. The ASSERT lines keep at() in range;
    // when one fails, it leaves this helper but not the calling test.
    const QList<TimelineElementPtr> &timeline = album.arrayTimelineElements();
    qint64 position = 0;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination()) {
        for (const TimelineElementPtr &element : spread->timelineElements()) {
            ASSERT_LT(position, timeline.size());
            // Compares pointers: the timeline has to share the spread's element, and an equal copy
            // would fail.
            EXPECT_EQ(timeline.at(position), element);
            EXPECT_EQ(element->index(), position);
            EXPECT_EQ(element->spreadIndex(), spread->index());
            EXPECT_EQ(element->parentAlbumObject(), spread);
            ++position;
        }
    }
    for (const TimelineElementPtr &element : album.ghostSpread()->timelineElements()) {
        ASSERT_LT(position, timeline.size());
        EXPECT_EQ(timeline.at(position), element);
        EXPECT_EQ(element->spreadIndex(), -1);
        EXPECT_FALSE(element->hasDivider());
        EXPECT_EQ(element->layout(), nullptr);
        ++position;
    }
    // Catches elements left over at the end of the timeline that belong to no spread.
    EXPECT_EQ(position, timeline.size());
}

// Spreads of 3, 1 (custom) and 4 images and 2 ghost images, laid out from the Square library.
class AlbumTimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.useSquareAlbum();
        document.window = &window;
        document.album->setSpreadsViewDelegate(&spreadsView);
        // Landscape and portrait images are mixed: the spreads get hvv, h and hvhh, and the ghost
        // spread keeps vh. The sizes add up to 8, which leaves the last two of the ten images
        // uncut.
        images = document.images.addImages(QStringLiteral("hvvhhvhhvh"));
        cutIntoSpreads(*document.album, images, {3, 1, 4});
        // Marked custom after the cut, because a divider beside a custom spread is refused and the
        // third toggle would otherwise have to work next to one. The rebuild that follows carries
        // the mark into the timeline elements.
        document.album->spreadAtIndex(1)->setCustom(true);
        document.album->updateTimelineForPublishingDestination();
    }

    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    RecordingSpreadsView spreadsView;
    RecordingAlertService alerts;
    QStringList images;
};

} // namespace AlbumTimelineTestLocal

using namespace AlbumTimelineTestLocal;

TEST_F(AlbumTimelineTest, SpreadsCustomSpreadAndGhostGiveTheTimelineAndDividers)
{
    const AlbumManager &album = *document.album;
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1, 4}));
    ASSERT_EQ(album.arrayTimelineElements().size(), 10);
    // Each divider is the position of a spread's last image: 3 - 1 = 2, then 2 + 1 = 3, then 3 + 4
    // = 7. The ghost spread adds none, so the counts read back from the dividers cover 8 of the 10
    // images.
    EXPECT_EQ(album.dividerIndexes(), (QList<qint64>{2, 3, 7}));
    EXPECT_EQ(album.arrayOfCountsFromDividers(), (QList<qint64>{3, 1, 4}));
    const TimelineElementPtr custom = album.arrayTimelineElements().at(3);
    EXPECT_TRUE(custom->isCustom());
    EXPECT_TRUE(custom->hasDivider());
    EXPECT_EQ(custom->customSpreadImageUUID(), QStringList{images.at(3)});
    for (const qint64 ghost : {8, 9}) {
        SCOPED_TRACE(ghost);
        EXPECT_EQ(album.arrayTimelineElements().at(ghost)->spreadIndex(), -1);
        EXPECT_FALSE(album.arrayTimelineElements().at(ghost)->hasDivider());
    }
    expectConsistentTimeline(album);
    // Custom spreads are not in the membership set; the ghost spread's images are.
    EXPECT_TRUE(album.isUUIDinTimeline(images.at(0)));
    EXPECT_FALSE(album.isUUIDinTimeline(images.at(3)));
    EXPECT_TRUE(album.isUUIDinTimeline(images.at(9)));
    EXPECT_TRUE(album.isLibraryUsedInProject(QStringLiteral("Square")));
    // Every ordinary spread chose a layout that holds its images.
    for (const qint64 index : {0, 2}) {
        SCOPED_TRACE(index);
        const SpreadElementPtr spread = album.spreadAtIndex(index);
        ASSERT_NE(spread->originalLayout(), nullptr);
        EXPECT_EQ(qint64(spread->originalLayout()->numFrames()), spread->uuids().size());
    }
}

TEST_F(AlbumTimelineTest, RebuildKeepsTheCropOfAnImageThatMovedInItsSpread)
{
    AlbumManager &album = *document.album;
    const SpreadElementPtr spread = album.spreadAtIndex(2);
    const QString moved = spread->listOfUniqueIds().first();
    // Position 4 is the first image of spread 2, after 3 + 1 images. Its crop is set before the
    // move; slot 3 of that spread is position 4 + 3 = 7, where the rebuild must bring the same
    // crop.
    album.arrayTimelineElements().at(4)->setOriginOffset(QPointF(0.3, 0.1));
    album.arrayTimelineElements().at(4)->setRotateAngle(0.2);
    spread->moveUUIDAtIndex(0, 3);
    album.updateTimelineForPublishingDestination();
    const TimelineElementPtr element = album.arrayTimelineElements().at(7);
    EXPECT_EQ(element->uniqueKeyInTimeline(), moved);
    EXPECT_EQ(element->realIndexInSpread(), 3);
    EXPECT_EQ(element->originOffset(), QPointF(0.3, 0.1));
    EXPECT_EQ(element->rotateAngle(), 0.2);
    expectConsistentTimeline(album);
}

TEST_F(AlbumTimelineTest, DividerNextToACustomSpreadIsRefusedWithAnUndoStep)
{
    AlbumManager &album = *document.album;
    const QList<QStringList> before = contents(album);
    const int undoSteps = document.undo().undoCount();
    // Position 2 ends the spread just before the custom one, so removing this divider would merge
    // the two. The contents stay as they were, yet one undo step is added.
    album.toggleDividerIndex(2);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().buttonTitles, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(alerts.alerts.first().messageText,
              LocalizedStrings::text(QStringLiteral("DividerAlert")));
    EXPECT_EQ(contents(album), before);
    EXPECT_EQ(document.undo().undoCount(), undoSteps + 1);
}

TEST_F(AlbumTimelineTest, RemovingTheLastDividerReturnsTheLastSpreadToTheGhost)
{
    AlbumManager &album = *document.album;
    int notifications = 0;
    QObject context;
    // Added after SetUp, so the changes made while the fixture was built are not counted.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(AlbumManager::kSpreadsCountDidChangeNotification), &document, &context,
        [&notifications](const Notification &) { ++notifications; });
    // Position 7 ends the last spread. Its four images go in front of the two ghost images, which
    // gives images 4 to 9 in their original order.
    album.toggleDividerIndex(7);
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1}));
    EXPECT_EQ(album.ghostSpread()->uuids(), images.mid(4));
    EXPECT_EQ(album.dividerIndexes(), (QList<qint64>{2, 3}));
    EXPECT_EQ(spreadsView.removed, QList<qint64>{2});
    EXPECT_EQ(notifications, 1);
    expectConsistentTimeline(album);
}

TEST_F(AlbumTimelineTest, MergingAndSplittingSpreadsFollowTheDividers)
{
    AlbumManager &album = *document.album;
    // A divider inside the ghost spread makes a new last spread up to that image.
    album.toggleDividerIndex(8);
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1, 4, 1}));
    EXPECT_EQ(album.ghostSpread()->uuids(), QStringList{images.at(9)});

    // A divider inside spread 2 splits it behind the image.
    album.toggleDividerIndex(5);
    // Spread 2 holds positions 4 to 7, so a divider at 5 leaves 4 and 5 there and moves 6 and 7 to
    // a new spread 3.
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1, 2, 2, 1}));
    EXPECT_EQ(album.spreadAtIndex(3)->uuids(), images.mid(6, 2));
    EXPECT_EQ(album.dividerIndexes(), (QList<qint64>{2, 3, 5, 7, 8}));

    // Removing it merges them again.
    album.toggleDividerIndex(5);
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1, 4, 1}));
    EXPECT_EQ(album.spreadAtIndex(2)->uuids(), images.mid(4, 4));
    expectConsistentTimeline(album);
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination()) {
        if (spread->isCustom())
            continue;
        SCOPED_TRACE(spread->index());
        ASSERT_NE(spread->originalLayout(), nullptr);
        EXPECT_EQ(qint64(spread->originalLayout()->numFrames()), spread->uuids().size());
    }
}

TEST_F(AlbumTimelineTest, SplittingABackgroundSpreadAfterItsFirstImageClearsTheBackground)
{
    AlbumManager &album = *document.album;
    const SpreadElementPtr spread = album.spreadAtIndex(0);
    spread->setBackgroundFrameAlignment(1);
    // Position 0 is the first image of spread 0, so its three images split into 1 and 2. The
    // spread left with one image must lose the alignment set above.
    album.toggleDividerIndex(0);
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{1, 2, 1, 4}));
    EXPECT_EQ(album.spreadAtIndex(0)->backgroundFrameAlignment(), 0);
}

TEST_F(AlbumTimelineTest, CustomSpreadIsNeverRemovedButMarksLaterSpreadsChanged)
{
    AlbumManager &album = *document.album;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->setWasChanged(false);
    // The flags were cleared above because building the fixture may have set them. The call leaves
    // the custom spread in place, but it and the spread behind it become changed, while spread 0
    // before it does not.
    album.removeSpreadFromCurrentSpreadsAtIndex(1);
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1, 4}));
    EXPECT_FALSE(album.spreadAtIndex(0)->wasChanged());
    EXPECT_TRUE(album.spreadAtIndex(1)->wasChanged());
    EXPECT_TRUE(album.spreadAtIndex(2)->wasChanged());
    EXPECT_TRUE(spreadsView.removed.isEmpty());
    // Out of range: nothing.
    album.removeSpreadFromCurrentSpreadsAtIndex(3);
    album.removeSpreadFromCurrentSpreadsAtIndex(-1);
    EXPECT_EQ(album.currentSpreadsCount(), 3);
}

TEST_F(AlbumTimelineTest, EmptySpreadsGoAndAddNoDivider)
{
    AlbumManager &album = *document.album;
    // Position 0 is accepted and -1 is not: the count goes from 3 to 4, and the last cell reported
    // is 0. The empty spread now stands first, yet the dividers stay at 2, 3 and 7.
    album.addSpreadToCurrentSpreads(SpreadElement::createWithDocument(&document), 0);
    album.addSpreadToCurrentSpreads(SpreadElement::createWithDocument(&document), -1);
    EXPECT_EQ(spreadsView.added.last(), 0);
    EXPECT_EQ(album.currentSpreadsCount(), 4);
    album.updateDividers();
    EXPECT_EQ(album.dividerIndexes(), (QList<qint64>{2, 3, 7}));
    album.removeEmptySpreads();
    EXPECT_EQ(spreadSizes(album), (QList<qint64>{3, 1, 4}));
    for (qint64 i = 0; i < album.currentSpreadsCount(); ++i)
        EXPECT_EQ(album.spreadAtIndex(i)->index(), i);
}

TEST_F(AlbumTimelineTest, UndoOfADividerRestoresTheSpreads)
{
    AlbumManager &album = *document.album;
    const QList<QStringList> before = contents(album);
    album.toggleDividerIndex(5);
    const QList<QStringList> after = contents(album);
    // Without a real change the undo and redo checks below would pass without proving anything.
    ASSERT_NE(after, before);
    document.undo().undo();
    EXPECT_EQ(contents(album), before);
    expectConsistentTimeline(album);
    document.undo().redo();
    EXPECT_EQ(contents(album), after);
    expectConsistentTimeline(album);
}

TEST_F(AlbumTimelineTest, InvalidDividerPositionIsIgnored)
{
    LogCapture log;
    const int undoSteps = document.undo().undoCount();
    // Ten elements make 9 the last valid position. Unlike the refusal beside a custom spread, an
    // invalid position leaves no undo step.
    document.album->toggleDividerIndex(10);
    document.album->toggleDividerIndex(-1);
    EXPECT_EQ(spreadSizes(*document.album), (QList<qint64>{3, 1, 4}));
    EXPECT_EQ(document.undo().undoCount(), undoSteps);
    EXPECT_TRUE(log.contains(QStringLiteral("is ignored")));
}

// The membership set is counted per spread: an image placed on two spreads stays in it until
// both have let it go, and a custom spread's images are not in it.
TEST_F(AlbumTimelineTest, MembershipFollowsEverySpreadThatHoldsAnImage)
{
    AlbumManager &album = *document.album;
    const QString twice = images.at(0);
    const QString customOnly = images.at(3);
    const auto expectMembersAre = [&](const QSet<QString> &members) {
        // Compares the whole set first, then asks for each image singly, so both ways of reading
        // the membership must agree.
        EXPECT_EQ(album.dictUUIDsInTimeline(), members);
        for (const QString &uuid : images)
            EXPECT_EQ(album.isUUIDinTimeline(uuid), members.contains(uuid))
                << uuid.toStdString();
    };
    QSet<QString> members(images.cbegin(), images.cend());
    members.remove(customOnly);
    expectMembersAre(members);

    // Placed again on the last spread, then taken off the first: still in the album.
    album.spreadAtIndex(2)->addUUIDs({twice});
    album.updateTimelineForPublishingDestination();
    expectMembersAre(members);
    album.removeTimelineElementsAtIndexes({0});
    expectMembersAre(members);
    // The first removal shifted the later positions, so the remaining copy is looked up by its
    // image identifier instead of by a fixed number.
    qint64 second = -1;
    for (const TimelineElementPtr &element : album.arrayTimelineElements()) {
        if (element->imageUUID() == twice)
            second = element->index();
    }
    ASSERT_GE(second, 0);
    album.removeTimelineElementsAtIndexes({second});
    members.remove(twice);
    expectMembersAre(members);

    // The designer's set, then the album's own again.
    album.updateUsageOfUUIDs({twice}, album.spreadAtIndex(0).get());
    // No spread holds this image any more; it counts as used because it is in the list passed in.
    EXPECT_TRUE(album.isUUIDinTimeline(twice));
    EXPECT_TRUE(album.isUUIDinTimeline(customOnly)) << "the designer's set counts custom spreads";
    album.updateUUIDsInTimeline();
    expectMembersAre(members);

    // A spread made ordinary brings its images in; one made custom takes them out.
    album.spreadAtIndex(0)->setCustom(false);
    album.spreadAtIndex(1)->setCustom(false);
    album.updateTimelineForPublishingDestination();
    members.insert(customOnly);
    expectMembersAre(members);
    album.spreadAtIndex(0)->setCustom(true);
    album.updateTimelineForPublishingDestination();
    // Spread 0 lost its first image earlier, so two images leave the set here, and 7 of the 10
    // remain members.
    for (const QString &uuid : album.spreadAtIndex(0)->uuids())
        members.remove(uuid);
    expectMembersAre(members);
    expectConsistentTimeline(album);
}

// The rebuild reuses each slot's element by its key, also when the keys come in another order
// or an image stands twice in a spread.
TEST_F(AlbumTimelineTest, RebuildReusesElementsByKeyInAnyOrder)
{
    AlbumManager &album = *document.album;
    const SpreadElementPtr spread = album.spreadAtIndex(2);
    spread->addUUIDs({spread->uuids().first()});
    album.updateTimelineForPublishingDestination();
    QHash<QString, TimelineElementPtr> byKey;
    for (const TimelineElementPtr &element : spread->timelineElements()) {
        // The angle is computed before the insert, so the five elements get 0.01 to 0.05.
        element->setRotateAngle(0.01 * double(byKey.size() + 1));
        byKey.insert(element->uniqueKeyInTimeline(), element);
    }
    ASSERT_EQ(byKey.size(), 5) << "the repeated image has a key of its own";
    // With slots a b c d e, the first move gives e a b c d and the second e c a b d, so no slot
    // keeps its element and matching by position would fail.
    spread->moveUUIDAtIndex(4, 0);
    spread->moveUUIDAtIndex(3, 1);
    album.updateTimelineForPublishingDestination();
    const QStringList keys = spread->listOfUniqueIds();
    ASSERT_EQ(spread->timelineElements().size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        // A key missing from the hash yields a null pointer, so an element created anew under
        // another key fails here as well.
        EXPECT_EQ(spread->timelineElements().at(i), byKey.value(keys.at(i)));
        EXPECT_EQ(spread->timelineElements().at(i)->realIndexInSpread(), i);
    }
    expectConsistentTimeline(album);
}
