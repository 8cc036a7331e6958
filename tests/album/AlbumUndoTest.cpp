/*
 * Runs edits on one prepared album and checks that undo, redo and snapshot restores bring back the
 * exact state. Most tests follow one path: capture the album's state, run an edit as a single undo
 * step, let the layouts settle, capture again, then step back and forth and compare the captures.
 * Tables of named lambdas feed the parameterised suites, and the separate tests cover the state
 * stack, partial restores, scrolling and taking over another album. All of them build on one
 * fixture, which ends its setup with an empty undo stack, so each step counted or undone later was
 * registered by the test itself.
 */
#include "AlbumTestSupport.h"

#include <RecordingAlertService.h>
#include "TestEnvironment.h"

#include <album/AlbumArchive.h>

#include <gtest/gtest.h>

namespace {

// Spreads of 3, 4 and 2 images and 2 ghost images over the Square library, with a text frame
// on the first spread; every spread has chosen its layout.
class EditedAlbumTest : public ::testing::Test
{
public:
    // The eleven images become timeline positions 0-2 for spread 0, 3-6 for spread 1, 7-8 for
    // spread 2 and 9-10 for the ghost spread. The index numbers in the tables below rely on this
    // cut, so a change to the letters or the counts shifts the meaning of nearly every case.
    void SetUp() override
    {
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
        album().setSpreadsViewDelegate(&spreadsView);
        album().setTimelineViewDelegate(&timelineView);
        images = document.images.addImages(QStringLiteral("hvhhhvvhvvh"));
        // The counts add up to 9 of 11 images; the two left over are the ghost images.
        cutIntoSpreads(album(), images, {3, 4, 2});
        album().spreadAtIndex(0)->setTextFrames(
            {textFrame(QStringLiteral("t1"), 4), textFrame(QStringLiteral("t2"), 9)});
        // Layouts have to be chosen before a test captures its first state, and otherLayoutOf
        // reads the spread's current layout, which must exist by then.
        settleLayouts(album());
        // Drops the steps that building the album registered. Tests that count steps, or that undo
        // until a known state, would otherwise run on into the setup.
        document.undo().removeAllActions();
    }
    AlbumManager &album() { return *document.album; }
    UndoManager &undo() { return document.undo(); }
    // Another exact match for the spread's images than the one it shows.
    TemplateLayoutPtr otherLayoutOf(qint64 spreadIndex)
    {
        // Fills the spread's template cache first, then takes the first exact match whose key
        // differs from that of the current layout. The result is null when no exact match has
        // another key, so the library needs at least two exact matches for the spread's images.
        const SpreadElementPtr spread = album().spreadAtIndex(spreadIndex);
        spread->createCashedTemplates();
        for (const TemplateLayoutPtr &layout : spread->cachedTemplates()->exactMatch) {
            if (layout->uniqueKey() != spread->originalLayout()->uniqueKey())
                return layout;
        }
        return nullptr;
    }

    // Members are constructed in the order of declaration and destroyed in reverse, so this one is
    // in place before the document is built and goes after it.
    ScopedFolvaraHome home;
    // Near matches reorder images: undo must give their order back too.
    ScopedNearMatchSetting nearMatches{true};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    RecordingSpreadsView spreadsView;
    RecordingTimelineView timelineView;
    RecordingAlertService alerts;
    // Identifiers in timeline order as the setup added them. The list is not updated by edits, so
    // images.at(9) stays the first ghost image's identifier wherever that image ends up.
    QStringList images;
};

// One row of the edit table. The name serves as failure text and, through caseName, as part of the
// test name, so two rows must not have names that become equal once punctuation and spaces are
// replaced.
struct EditCase
{
    const char *name;
    // Takes the fixture as an argument because the table is built before any test object exists;
    // the running test passes itself in. This is also why the fixture's members are public.
    std::function<void(EditedAlbumTest &test)> edit;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const EditCase &edit, std::ostream *stream)
{
    *stream << edit.name;
}

// The base fixture derives from plain Test, and the parameter interface is added here, so that the
// same setup serves both TEST_F and TEST_P.
class EditUndoTest : public EditedAlbumTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EditUndoTest, UndoAndRedoGiveBackTheStatesExactly)
{
    const AlbumState before = captureState(album());
    // An edit may register several undo operations; grouping them makes one undo call take back
    // the whole edit.
    asOneAction(undo(), [this] { GetParam().edit(*this); });
    // The edit can leave spreads without a final layout, so they settle before the state is
    // recorded as the target of the redo.
    settleLayouts(album());
    const AlbumState after = captureState(album());
    // An edit that did nothing would pass every comparison below, so it stops the test here.
    ASSERT_NE(after, before) << "the edit changes the album";
    ASSERT_TRUE(undo().canUndo());

    // Layouts are not settled again after this point: undo and redo have to bring back the chosen
    // layouts themselves, not leave them to be picked anew.
    undo().undo();
    EXPECT_EQ(captureState(album()), before);
    ASSERT_TRUE(undo().canRedo()) << "undoing registered the redo";
    undo().redo();
    EXPECT_EQ(captureState(album()), after);
    // The second undo runs on the step that the redo registered, not on the one from the edit, so
    // it checks a snapshot taken during a redo.
    undo().undo();
    EXPECT_EQ(captureState(album()), before) << "the redo registered the undo again";
}

// Declared ahead of the table because the lambdas in it call the function, which is defined
// further down.
QStringList freshImages(EditedAlbumTest &test, const QString &letters);

// Plain numbers are timeline positions in some calls and spread indexes in others, depending on
// the method. Divider numbers go by the image on their left: 2 is the boundary behind spread 0, so
// toggling it removes a divider, while 4 lies inside spread 1, so toggling it adds one.
const EditCase kEdits[] = {
    {"layout change",
     [](EditedAlbumTest &t) {
         t.album().updateLayoutForSpreadAtIndex(1, t.otherLayoutOf(1), true, true);
     }},
    {"template pick",
     [](EditedAlbumTest &t) {
         t.album().spreadAtIndex(1)->templatePickerSelectedLayout(t.otherLayoutOf(1));
     }},
    {"next layout", [](EditedAlbumTest &t) { t.album().updateWithNextLayoutSpreadAtIndex(1); }},
    {"swap between spreads",
     [](EditedAlbumTest &t) { t.album().exchangeImageAtSpread(0, 0, 1, 1, true); }},
    {"swap inside a spread",
     [](EditedAlbumTest &t) { t.album().exchangeImageAtSpread(1, 0, 3, 1, false); }},
    {"swap with the ghost spread",
     [](EditedAlbumTest &t) { t.album().exchangeImageAtSpread(-1, 0, 1, 2, false); }},
    {"move of an image to another spread",
     [](EditedAlbumTest &t) {
         // With kNotFound where the swaps above pass an image's position, there is no second image
         // to trade places with, so this row covers a move in one direction that changes the
         // length of both spreads.
         t.album().exchangeImageAtSpread(0, AlbumManager::kNotFound, 1, 1, false);
     }},
    {"image replaced in its frame",
     [](EditedAlbumTest &t) { t.album().exchangeUUIDAtIndex(1, t.images.at(9), 0, false); }},
    {"spread marked custom", [](EditedAlbumTest &t) { t.album().markSpreadAtIndex(2, true); }},
    {"crop",
     [](EditedAlbumTest &t) {
         t.album().updateTimelineElementAtIndex(1, 1.5, QPointF(0.1, -0.2), 0.0, 1.0, true);
     }},
    {"rotation",
     [](EditedAlbumTest &t) {
         // The update call sets zoom, offset, rotation and opacity together, so the current values
         // are read and passed back to make the rotation the only change.
         const TimelineElementPtr e = t.album().arrayTimelineElements().at(4);
         t.album().updateTimelineElementAtIndex(4, e->zoomScale(), e->originOffset(), 0.25,
                                                e->opacity(), true);
     }},
    {"flips",
     [](EditedAlbumTest &t) {
         // Position 4 gets both flips and position 0 only the horizontal one, so the undo has to
         // restore different flip states in two spreads.
         t.album().setHorizontalFlipForTimelineElementAtIndexes({0, 4});
         t.album().setVerticalFlipForTimelineElementAtIndexes({4});
     }},
    {"forced orientation",
     [](EditedAlbumTest &t) {
         t.album().setForcedOrientationForTimelineElementAtIndexes({1, 5});
     }},
    {"forced orientation of a ghost image",
     [](EditedAlbumTest &t) {
         // Position 2 is the last image of spread 0 and 9 the first ghost image, so the step has
         // to cover the ghost spread along with a normal one.
         t.album().setForcedOrientationForTimelineElementAtIndexes({2, 9});
     }},
    {"stroke",
     [](EditedAlbumTest &t) {
         t.album().updateTimelineElementAtIndexes({0, 3}, 1, 0.05, QColor(200, 0, 0), 0, true);
     }},
    {"opacity",
     [](EditedAlbumTest &t) {
         t.album().updateTimelineElementAtIndexesWithOpacity({2}, 0.5, true);
     }},
    {"gap",
     [](EditedAlbumTest &t) {
         t.album().updateTemplateLayoutFrameGapDistanceForSpreadElements({0, 1}, 0.2, 0, true);
     }},
    {"page colours",
     [](EditedAlbumTest &t) {
         t.album().updateSpreadElementsBackgroundAtIndexes({1, 2}, Qt::red, Qt::blue, false);
     }},
    {"background image added",
     [](EditedAlbumTest &t) { t.album().addBackgroundImageWithUUID(t.images.at(9), 1); }},
    {"background image added in place of none",
     [](EditedAlbumTest &t) { t.album().addOrReplaceBackgroundImageWithUUID(t.images.at(9), 1); }},
    {"element made the background",
     [](EditedAlbumTest &t) {
         t.album().makeAsBackgroundTimelineElement(t.album().arrayTimelineElements().at(5));
     }},
    {"drop with Command inside a spread",
     [](EditedAlbumTest &t) {
         // Positions 4 and 5 both lie in spread 1, so the drop falls between two images of one
         // spread; the final true stands for the Command key.
         t.album().processUUIDsAddedToTimelineBetweenIndexes(freshImages(t, QStringLiteral("hv")),
                                                             {.left = 4, .right = 5}, true);
     }},
    {"drop on a spread",
     [](EditedAlbumTest &t) {
         t.album().processUUIDsAddedToSpreadAtIndex(freshImages(t, QStringLiteral("v")), 2, 0, 0,
                                                    false);
     }},
    {"drop at the end",
     [](EditedAlbumTest &t) {
         // Position 10 is the last ghost image. Nothing lies to the right of it, which kNotFound
         // expresses.
         t.album().processUUIDsAddedToTimelineBetweenIndexes(
             freshImages(t, QStringLiteral("hh")),
             {.left = 10, .right = LeftRightIndexes::kNotFound}, false);
     }},
    {"timeline elements dropped between spreads",
     [](EditedAlbumTest &t) {
         // The first list holds timeline positions, one from spread 0 and one from spread 1, while
         // left and right are spread indexes.
         t.album().processIndexesAddedToSpreadsViewBetweenIndexes({0, 4}, {.left = 0, .right = 1},
                                                                  false);
     }},
    {"timeline element moved",
     [](EditedAlbumTest &t) { t.album().moveTimelineElementsFromIndexes({3}, 6, false, 0); }},
    {"spread moved", [](EditedAlbumTest &t) { t.album().moveSpreadAtIndex(0, 2); }},
    {"spreads moved",
     [](EditedAlbumTest &t) {
         t.album().moveSpreadsAtIndexes({0, 1}, {1, 2});
     }},
    {"images pasted",
     [](EditedAlbumTest &t) {
         const PasteboardContainerPtr copy = copiedImages(t.document, {0, 1});
         t.album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 5, .right = 6},
                                                                    false, false);
     }},
    {"spreads pasted",
     [](EditedAlbumTest &t) {
         const PasteboardContainerPtr copy = copiedSpreads(t.document, {0, 2});
         t.album().pasteboardContainerAddedToTimelineBetweenIndexes(*copy, {.left = 2, .right = 3},
                                                                    false, false);
     }},
    {"removal by position",
     [](EditedAlbumTest &t) {
         // Takes one image each from spread 0, spread 2 and the ghost spread, so a single step has
         // to restore three separate places.
         t.album().removeTimelineElementsAtIndexes({1, 7, 10});
     }},
    {"removal by image",
     [](EditedAlbumTest &t) {
         // The identifier is passed in upper case on purpose: the image must still be found, or
         // the album stays unchanged and the test stops at its check for a change.
         t.album().removeTimelineElementsWithUUIDS({t.images.at(3).toUpper()});
     }},
    {"divider added", [](EditedAlbumTest &t) { t.album().toggleDividerIndex(4); }},
    {"divider removed", [](EditedAlbumTest &t) { t.album().toggleDividerIndex(2); }},
    {"designer write-back",
     [](EditedAlbumTest &t) {
         // Spread 1 holds images 3 to 6. The write-back names only two of them, in reverse order,
         // so both the removal and the new order have to be undone.
         t.album().recreateSpreadElementsAtIndex(1, {t.images.at(4), t.images.at(3)});
     }},
};

QStringList freshImages(EditedAlbumTest &test, const QString &letters)
{
    return test.document.images.addImages(letters);
}

// A test name from a case's description.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // GoogleTest accepts only letters, digits and underscores here, so "swap inside a spread"
    // becomes swap_inside_a_spread.
    std::string name = info.param.name;
    for (char &c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(AlbumEdits, EditUndoTest, ::testing::ValuesIn(kEdits), caseName<EditCase>);

TEST_F(EditedAlbumTest, UndoOfAReplacedBackgroundImageBringsTheFormerOneBack)
{
    album().addBackgroundImageWithUUID(images.at(9), 1);
    settleLayouts(album());
    // Clears the step of the first background image, so that the undo below can only take back the
    // replacement.
    undo().removeAllActions();
    const AlbumState before = captureState(album());
    ASSERT_EQ(album().backgroundImageUUIDForSpreadAtIndex(1), images.at(9));

    asOneAction(undo(), [this] { album().addOrReplaceBackgroundImageWithUUID(images.at(10), 1); });
    settleLayouts(album());
    const AlbumState after = captureState(album());
    EXPECT_EQ(album().backgroundImageUUIDForSpreadAtIndex(1), images.at(10));
    // The replaced image must leave the spread altogether, not stay behind as an ordinary image.
    EXPECT_FALSE(album().spreadAtIndex(1)->uuids().contains(images.at(9)));

    undo().undo();
    EXPECT_EQ(captureState(album()), before);
    EXPECT_EQ(album().backgroundImageUUIDForSpreadAtIndex(1), images.at(9));
    undo().redo();
    EXPECT_EQ(captureState(album()), after);
    EXPECT_EQ(album().backgroundImageUUIDForSpreadAtIndex(1), images.at(10));
}

// Snapshots, restores and the state stack

TEST_F(EditedAlbumTest, RegistrationOutsideUndoLeavesTheAlbumAlone)
{
    const AlbumState before = captureState(album());
    // Registering takes a snapshot of the album, and taking it must not alter anything. The calls
    // are not grouped, and each counts as one step, which gives the count of 2.
    album().registerUndoOperation();
    album().registerUndoOperationForSpreads({0, 2});
    EXPECT_EQ(captureState(album()), before);
    EXPECT_EQ(undo().undoCount(), 2);
}

TEST_F(EditedAlbumTest, SpreadSnapshotRestoresOnlyItsSpreadsInTheirPlaces)
{
    const AlbumState before = captureState(album());
    // The snapshot lists the spreads as 2, 0 and the restore below asks for 0, 2: each spread must
    // land in its own place whatever the order of the lists.
    const QByteArray snapshot = album().storeSpreadElementsAtIndexes({2, 0}, true);
    // Spread 0 shrinks from three images to two, so the restore has to lengthen its stretch and
    // push the later elements back by one.
    album().removeTimelineElementsAtIndexes({0});
    // Spread 1 is not in the snapshot, so this zoom has to survive the restore.
    album().spreadAtIndex(1)->timelineElements().last()->setZoomScale(1.9);
    album().spreadAtIndex(2)->timelineElements().first()->setRotateAngle(0.5);
    album().createSpreadElementsAtIndexes({0, 2}, snapshot, false);

    const AlbumState after = captureState(album());
    EXPECT_EQ(after.spreads.at(0), before.spreads.at(0));
    EXPECT_NE(after.spreads.at(1), before.spreads.at(1)) << "spread 1 keeps its change";
    EXPECT_EQ(after.spreads.at(2), before.spreads.at(2));
    EXPECT_EQ(after.timeline, before.timeline);
    // Each element stores its own position. The removal and the restore both shifted elements, so
    // the stored numbers must match the list again.
    for (qsizetype i = 0; i < album().arrayTimelineElements().size(); ++i)
        EXPECT_EQ(album().arrayTimelineElements().at(i)->index(), i);
    EXPECT_EQ(album().dividerIndexes(), before.dividers);
}

// A spread restore changes only the restored spreads' stretches of the timeline; the elements
// behind a stretch that got longer or shorter move. Whatever the restored spreads held, the
// timeline, its positions, the dividers and the membership set come out as a full rebuild of
// the same spreads gives them.
struct RestoreCase
{
    const char *name;
    // Spread indexes that go into the snapshot and come back from it.
    QList<qint64> restored;
    // Runs between the snapshot and the restore. It may alter the spreads' lengths but must leave
    // three spreads, as the restored indexes name places in the album.
    std::function<void(EditedAlbumTest &test)> change;
};

void PrintTo(const RestoreCase &restore, std::ostream *stream)
{
    *stream << restore.name;
}

class SpreadRestoreBookkeepingTest : public EditedAlbumTest,
                                     public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(SpreadRestoreBookkeepingTest, TimelineAndSetsComeOutAsARebuildGivesThem)
{
    const AlbumState before = captureState(album());
    const QSet<QString> membersBefore = album().dictUUIDsInTimeline();
    const QList<qint64> restored = GetParam().restored;
    const QByteArray snapshot = album().storeSpreadElementsAtIndexes(restored, false);
    GetParam().change(*this);
    // A change that added or dropped a spread would make the indexes point at other spreads than
    // the ones in the snapshot.
    ASSERT_EQ(album().currentSpreadsCount(), 3);
    album().createSpreadElementsAtIndexes(restored, snapshot, false);

    const AlbumState after = captureState(album());
    for (const qint64 index : restored)
        EXPECT_EQ(after.spreads.at(index), before.spreads.at(index));
    const QList<TimelineElementPtr> &timeline = album().arrayTimelineElements();
    for (qsizetype i = 0; i < timeline.size(); ++i)
        EXPECT_EQ(timeline.at(i)->index(), i);
    EXPECT_EQ(album().dictUUIDsInTimeline(), membersBefore) << "the added images went again";
    // Read before the rebuild below, which works these out anew; the copies hold what the partial
    // restore produced.
    const QList<qint64> dividers = album().dividerIndexes();
    const QSet<QString> members = album().dictUUIDsInTimeline();

    // The same spreads rebuilt from scratch.
    album().updateTimelineForPublishingDestination();
    EXPECT_EQ(album().dividerIndexes(), dividers);
    EXPECT_EQ(album().dictUUIDsInTimeline(), members);
    EXPECT_EQ(captureState(album()).timeline, after.timeline);
}

const RestoreCase kRestoreCases[] = {
    {"first shorter, last longer", {0, 2},
     [](EditedAlbumTest &t) {
         // Spread 0 goes from 3 images to 2 and spread 2 from 2 to 4. The restore then has to
         // lengthen the first stretch by one and shorten the last by two in a single call.
         t.album().removeTimelineElementsAtIndexes({0});
         t.album().processUUIDsAddedToSpreadAtIndex(
             t.document.images.addImages(QStringLiteral("hv")), 2, 0, 0, false);
     }},
    {"middle longer", {1},
     [](EditedAlbumTest &t) {
         // Spread 1 grows from 4 images to 7, so on restore the elements of spread 2 and the ghost
         // spread move forward by three positions.
         t.album().processUUIDsAddedToSpreadAtIndex(
             t.document.images.addImages(QStringLiteral("vvh")), 1, 0, 0, false);
     }},
    {"middle shorter", {1}, [](EditedAlbumTest &t) { t.album().removeTimelineElementsAtIndexes({3}); }},
    {"same lengths", {0, 1},
     [](EditedAlbumTest &t) {
         // Reorders images on the spread directly, so the timeline is rebuilt at the end of this
         // change to follow the new order. No length changes, so the restore replaces elements
         // without moving those behind them.
         t.album().spreadAtIndex(0)->moveUUIDAtIndex(0, 2);
         t.album().arrayTimelineElements().at(4)->setZoomScale(1.4);
         t.album().updateTimelineForPublishingDestination();
     }},
};

INSTANTIATE_TEST_SUITE_P(AlbumSnapshots, SpreadRestoreBookkeepingTest,
                         ::testing::ValuesIn(kRestoreCases), caseName<RestoreCase>);

TEST_F(EditedAlbumTest, EachStepScrollsToTheSpreadActiveWhenItsOppositeWasRegistered)
{
    // The edit registers its step while spread 2 is active, so the undo scrolls to 2. The undo
    // registers the redo while spread 1 is active, so the redo scrolls to 1; the value 0 set
    // before the redo must not show up.
    window.activeSpread = 2;
    asOneAction(undo(), [this] { album().toggleDividerIndex(4); });
    window.activeSpread = 1;
    // Forgets scrolling caused by the edit itself, so the list holds only what undo and redo ask
    // for.
    window.scrolledTo.clear();
    undo().undo();
    EXPECT_EQ(window.scrolledTo, QList<qint64>{2});
    window.activeSpread = 0;
    undo().redo();
    EXPECT_EQ(window.scrolledTo, (QList<qint64>{2, 1}));
}

TEST_F(EditedAlbumTest, CustomSpreadStaysCustomThroughTheUndoOfAnotherEdit)
{
    album().markSpreadAtIndex(2, true);
    // The custom mark becomes part of the starting state and the drop is the only step left. Its
    // undo has to bring spread 2 back with the mark on it.
    undo().removeAllActions();
    const AlbumState before = captureState(album());
    asOneAction(undo(), [this] {
        album().processUUIDsAddedToTimelineBetweenIndexes(
            document.images.addImages(QStringLiteral("h")), {.left = 0, .right = 1}, false);
    });
    undo().undo();
    EXPECT_TRUE(album().spreadAtIndex(2)->isCustom());
    EXPECT_EQ(captureState(album()), before);
}

TEST_F(EditedAlbumTest, StateStackPushesAndPopsWholeAlbumSnapshots)
{
    const QList<QStringList> initial = spreadContents(album());
    // An empty stack gives no value, both when popped and when read as a whole, rather than an
    // empty snapshot.
    EXPECT_FALSE(album().popState().has_value());
    EXPECT_FALSE(album().albumManagerStack().has_value());
    album().pushState();
    album().removeTimelineElementsAtIndexes({0});
    album().pushState();
    ASSERT_EQ(album().albumManagerStack()->size(), 2);
    // Archiving an unchanged album twice must give identical bytes for this comparison and the one
    // below to hold.
    EXPECT_EQ(album().currentState(), album().albumManagerStack()->last());
    const std::optional<QByteArray> newest = album().popState();
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(*newest, album().currentState());
    // This is the state from before the removal. Popping only hands over the bytes: the album
    // keeps its change until the snapshot is applied further down.
    const std::optional<QByteArray> oldest = album().popState();
    ASSERT_TRUE(oldest.has_value());
    EXPECT_FALSE(album().popState().has_value());
    album().pushState();
    album().clearStack();
    EXPECT_FALSE(album().popState().has_value());

    // The designer's visit: the popped state comes back without an undo step.
    const AlbumState changed = captureState(album());
    album().createSpreadElementsFromTimelineElements(*oldest, false);
    EXPECT_NE(captureState(album()), changed);
    EXPECT_EQ(spreadContents(album()), initial);
}

TEST_F(EditedAlbumTest, SnapshotTakenOnANewSpreadOfTheGhostCellLeavesTheGhostSpreadAlone)
{
    // The window's flags matter while the snapshot is taken: with the designer open on the ghost
    // cell, the ghost spread is left out. They are reset right after, so the later calls run as
    // usual.
    window.designerOpen = true;
    window.designerOnGhost = true;
    const QByteArray withoutGhost = album().storeSpreadElements();
    window.designerOpen = false;
    window.designerOnGhost = false;
    const AlbumState before = captureState(album());
    // Takes the last image of spread 2 and the first ghost image. Only the first of these comes
    // back, as the snapshot knows nothing of the ghost spread, which keeps image 10 alone.
    album().removeTimelineElementsAtIndexes({8, 9});
    album().createSpreadElementsFromTimelineElements(withoutGhost, false);
    const AlbumState after = captureState(album());
    EXPECT_EQ(after.spreads, before.spreads) << "the last spread stays a spread";
    EXPECT_EQ(album().ghostSpread()->uuids(), QStringList{images.at(10)});
}

TEST_F(EditedAlbumTest, AnotherVersionOfTheAlbumIsTakenOver)
{
    // A round trip through the archive gives a second, separate album with the same contents,
    // which can then differ in its settings.
    const auto other = roundTrip<AlbumManager>(album(), AlbumArchive::archiveClassList());
    ASSERT_NE(other, nullptr);
    other->setUseTemplatesWithoutSquareFrames(true);
    other->setUseFullBleedTemplates(false);
    const SpreadElementPtr tabletSpread = SpreadElement::create();
    other->setArrayIPadSpreads({tabletSpread});
    const QList<QStringList> contents = spreadContents(*other);
    album().restoreFromOtherVersionOfAlbumManager(*other);
    EXPECT_TRUE(album().useTemplatesWithoutSquareFrames());
    EXPECT_FALSE(album().useFullBleedTemplates());
    EXPECT_EQ(album().arrayIPadSpreads(), QList<SpreadElementPtr>{tabletSpread});
    EXPECT_EQ(spreadContents(album()), contents);
    // The ghost images count too: 3 + 4 + 2 + 2.
    EXPECT_EQ(album().arrayTimelineElements().size(), 11);
    // The spreads come from the other album and must be tied to this one's document after the
    // takeover.
    EXPECT_EQ(album().spreadAtIndex(1)->document(), &document);
}

TEST_F(EditedAlbumTest, RefitDropsChosenLayoutsWithoutFrames)
{
    // A default layout has no frames and so can't hold the spread's images. The refit must clear
    // it, leave the layout of spread 0 in place and lose none of the eleven images.
    album().spreadAtIndex(1)->setOriginalLayout(std::make_shared<TemplateLayout>());
    album().restoreSpreadElements();
    EXPECT_EQ(album().spreadAtIndex(1)->originalLayout(), nullptr);
    EXPECT_EQ(album().spreadAtIndex(1)->layout(), nullptr);
    EXPECT_NE(album().spreadAtIndex(0)->layout(), nullptr);
    EXPECT_EQ(album().arrayTimelineElements().size(), 11);
}

// Whole-album snapshots keep each spread's archive while the spread is unchanged; these drops
// reach every kind of place and change the spreads' number.

struct DropCase
{
    const char *name;
    std::function<void(EditedAlbumTest &test)> drop;
};

void PrintTo(const DropCase &drop, std::ostream *stream)
{
    *stream << drop.name;
}

class DropUndoChainTest : public EditedAlbumTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(DropUndoChainTest, UndoRedoChainsGiveBackEachStateExactly)
{
    const AlbumState before = captureState(album());
    asOneAction(undo(), [this] { GetParam().drop(*this); });
    settleLayouts(album());
    const AlbumState after = captureState(album());
    ASSERT_NE(after, before) << "the drop changes the album";

    // From the first undo on, each step restores a snapshot that was taken during the step before
    // it. Repeating the pair shows that nothing drifts when restored spreads are archived and
    // restored again.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(undo().canUndo()) << "round " << round;
        undo().undo();
        EXPECT_EQ(captureState(album()), before) << "undo of round " << round;
        ASSERT_TRUE(undo().canRedo()) << "undoing registered the redo, round " << round;
        undo().redo();
        EXPECT_EQ(captureState(album()), after) << "redo of round " << round;
    }
}

// For drops on the timeline, left and right are the positions of the neighbouring images, with
// kNotFound where there is none. For drops on the spreads view they are spread indexes.
const DropCase kDrops[] = {
    {"at the start",
     [](EditedAlbumTest &t) {
         t.album().processUUIDsAddedToTimelineBetweenIndexes(
             freshImages(t, QStringLiteral("hv")),
             {.left = LeftRightIndexes::kNotFound, .right = 0}, false);
     }},
    {"at the start as a spread of their own",
     [](EditedAlbumTest &t) {
         t.album().processUUIDsAddedToTimelineBetweenIndexes(
             freshImages(t, QStringLiteral("hv")),
             {.left = LeftRightIndexes::kNotFound, .right = 0}, true);
     }},
    {"in the middle of a spread",
     [](EditedAlbumTest &t) {
         // The same gap as in the splitting case below, but with the last argument false, so the
         // images join spread 1 instead of cutting it.
         t.album().processUUIDsAddedToTimelineBetweenIndexes(freshImages(t, QStringLiteral("vh")),
                                                             {.left = 4, .right = 5}, false);
     }},
    {"behind the last image of a spread",
     [](EditedAlbumTest &t) {
         // Positions 6 and 7 belong to different spreads, so the drop falls exactly on the
         // boundary behind spread 1.
         t.album().processUUIDsAddedToTimelineBetweenIndexes(freshImages(t, QStringLiteral("h")),
                                                             {.left = 6, .right = 7}, false);
     }},
    {"at the end",
     [](EditedAlbumTest &t) {
         t.album().processUUIDsAddedToTimelineBetweenIndexes(
             freshImages(t, QStringLiteral("hh")),
             {.left = 10, .right = LeftRightIndexes::kNotFound}, false);
     }},
    {"at the end making spreads of the ghost images and the dropped ones",
     [](EditedAlbumTest &t) {
         t.album().processUUIDsAddedToTimelineBetweenIndexes(
             freshImages(t, QStringLiteral("vh")),
             {.left = 10, .right = LeftRightIndexes::kNotFound}, true);
     }},
    {"splitting a spread into three",
     [](EditedAlbumTest &t) {
         // Spread 1 holds positions 3 to 6. The cut leaves 3-4, the dropped image and 5-6 as
         // spreads of their own, so three spreads become five.
         t.album().processUUIDsAddedToTimelineBetweenIndexes(freshImages(t, QStringLiteral("h")),
                                                             {.left = 4, .right = 5}, true);
     }},
    {"between spreads as a new spread",
     [](EditedAlbumTest &t) {
         t.album().processUUIDsAddedToSpreadsViewBetweenIndexes(
             freshImages(t, QStringLiteral("hvh")), {.left = 0, .right = 1}, false);
     }},
    {"behind the last spread as a new spread",
     [](EditedAlbumTest &t) {
         // The index 3 on the right is one past the last spread, not the index of an existing one.
         t.album().processUUIDsAddedToSpreadsViewBetweenIndexes(freshImages(t, QStringLiteral("v")),
                                                                {.left = 2, .right = 3}, false);
     }},
    {"timeline elements of two spreads onto a third",
     [](EditedAlbumTest &t) {
         // Positions 0 and 4 come from spreads 0 and 1, so this one step changes all three
         // spreads.
         t.album().processIndexesAddedToSpreadAtIndex({0, 4}, 2, 0, 0, false);
     }},
};

INSTANTIATE_TEST_SUITE_P(AlbumDrops, DropUndoChainTest, ::testing::ValuesIn(kDrops),
                         caseName<DropCase>);

TEST_F(EditedAlbumTest, StepsOfSeveralDropsUndoAndRedoInTurn)
{
    // Entry 0 is the untouched album and entry n the state after the n-th edit, so the three edits
    // give four entries.
    QList<AlbumState> states{captureState(album())};
    const auto drop = [this, &states](const std::function<void()> &edit) {
        asOneAction(undo(), edit);
        settleLayouts(album());
        states.append(captureState(album()));
    };
    drop([this] {
        album().processUUIDsAddedToTimelineBetweenIndexes(
            document.images.addImages(QStringLiteral("hv")), {.left = 4, .right = 5}, true);
    });
    // The first drop has split spread 1 and left five spreads, so index 3 is an existing place
    // here, which it would not be in the starting album.
    drop([this] { album().moveSpreadAtIndex(0, 3); });
    drop([this] {
        album().processUUIDsAddedToTimelineBetweenIndexes(
            document.images.addImages(QStringLiteral("h")),
            {.left = LeftRightIndexes::kNotFound, .right = 0}, false);
    });

    // Starts at the last entry but one, as the album already shows the last: the undos are
    // compared with entries 2, 1 and 0, and the redos after them with 1, 2 and 3.
    for (qsizetype step = states.size() - 2; step >= 0; --step) {
        undo().undo();
        EXPECT_EQ(captureState(album()), states.at(step)) << "after undoing to step " << step;
    }
    for (qsizetype step = 1; step < states.size(); ++step) {
        undo().redo();
        EXPECT_EQ(captureState(album()), states.at(step)) << "after redoing step " << step;
    }
    // Two undos from entry 3 lead to entry 1, stopping in the middle of the history that the redos
    // have rebuilt.
    undo().undo();
    undo().undo();
    EXPECT_EQ(captureState(album()), states.at(1));
}

// A change that registers no undo step of its own, made after an earlier snapshot had archived
// the spread: the next snapshot must hold the change, not the earlier archive.
struct QuietChange
{
    const char *name;
    std::function<void(EditedAlbumTest &test)> change;
};

void PrintTo(const QuietChange &change, std::ostream *stream)
{
    *stream << change.name;
}

class QuietChangeSnapshotTest : public EditedAlbumTest,
                                public ::testing::WithParamInterface<QuietChange>
{
};

TEST_P(QuietChangeSnapshotTest, NextSnapshotHoldsTheChange)
{
    // Makes the album archive its spreads once before the change, which is what gives the second
    // snapshot an earlier archive it could wrongly reuse.
    asOneAction(undo(), [this] { album().registerUndoOperation(); });
    // Only the step goes; the undo at the end can then reach no snapshot older than the one
    // registered after the change.
    undo().removeAllActions();
    GetParam().change(*this);
    const AlbumState changed = captureState(album());

    // This snapshot must contain the quiet change, although nothing registered that change with
    // the undo manager.
    asOneAction(undo(), [this] { album().registerUndoOperation(); });
    // Every spread and the ghost spread change again, so that the undo has to decode them all.
    for (const SpreadElementPtr &spread : album().spreadsForCurrentPublishingDestinationWithGhost())
        for (const TimelineElementPtr &element : spread->timelineElements())
            element->setRotateAngle(element->rotateAngle() + 0.5);
    for (const SpreadElementPtr &spread : album().spreadsForCurrentPublishingDestination())
        spread->setLeftPageColor(QColor(1, 2, 3));
    // Confirms that the album has moved away from the snapshot, so that the undo has something to
    // restore.
    ASSERT_NE(captureState(album()), changed);

    undo().undo();
    EXPECT_EQ(captureState(album()), changed);
}

// Each row goes through a setter on an element, a spread or a text frame, apart from the custom
// mark. A new property that is saved with a spread needs a row here, to show that changing it
// makes the spread be archived again.
const QuietChange kQuietChanges[] = {
    {"zoom",
     [](EditedAlbumTest &t) { t.album().arrayTimelineElements().at(1)->setZoomScale(1.7); }},
    {"offset",
     [](EditedAlbumTest &t) {
         t.album().arrayTimelineElements().at(3)->setOriginOffset(QPointF(-0.05, 0.125));
     }},
    {"square crop",
     [](EditedAlbumTest &t) {
         t.album().arrayTimelineElements().at(5)->setOriginOffsetForSquare(QPointF(0.2, 0.1));
     }},
    {"flip", [](EditedAlbumTest &t) { t.album().arrayTimelineElements().at(7)->setFlipType(1); }},
    {"stroke colour",
     [](EditedAlbumTest &t) {
         // Position 2 is the last image of spread 0; the rows are spread over the spreads so that
         // each of them is at some point the changed one.
         t.album().arrayTimelineElements().at(2)->setStrokeColor(QColor(9, 8, 7));
     }},
    {"ghost image opacity",
     [](EditedAlbumTest &t) { t.album().arrayTimelineElements().at(9)->setOpacity(0.25); }},
    {"page colour",
     [](EditedAlbumTest &t) { t.album().spreadAtIndex(2)->setRightPageColor(Qt::darkCyan); }},
    {"background alignment",
     [](EditedAlbumTest &t) {
         const SpreadElementPtr spread = t.album().spreadAtIndex(1);
         spread->setBackgroundFrameAlignment(3);
         spread->updateLayout();
     }},
    {"image order", [](EditedAlbumTest &t) { t.album().spreadAtIndex(1)->moveUUIDAtIndex(0, 2); }},
    // Registers a step of its own, which the undo below does not reach.
    {"spread made custom", [](EditedAlbumTest &t) { t.album().markSpreadAtIndex(2, true); }},
    {"text frame changed in place",
     [](EditedAlbumTest &t) {
         // The text changes inside a frame the spread already holds, not through setTextFrames, so
         // the spread's own setters are not involved and the change still has to reach the next
         // snapshot.
         t.album().spreadAtIndex(0)->textFrames().first()->setText(QStringLiteral("changed"));
     }},
    {"ghost image identifiers",
     [](EditedAlbumTest &t) { t.album().ghostSpread()->moveUUIDAtIndex(0, 1); }},
};

INSTANTIATE_TEST_SUITE_P(AlbumSnapshots, QuietChangeSnapshotTest,
                         ::testing::ValuesIn(kQuietChanges), caseName<QuietChange>);

TEST_F(EditedAlbumTest, UndoSnapshotSaysWhatTheArchivedAlbumSays)
{
    // The undo step of a drop and the archived whole album restore the same album.
    const QByteArray archived = album().storeSpreadElements();
    const AlbumState before = captureState(album());
    asOneAction(undo(), [this] {
        album().processUUIDsAddedToTimelineBetweenIndexes(
            document.images.addImages(QStringLiteral("vv")), {.left = 1, .right = 2}, true);
    });
    settleLayouts(album());
    const AlbumState dropped = captureState(album());
    undo().undo();
    const AlbumState undone = captureState(album());
    // Puts the drop back, so that the archive is applied to the same starting state as the undo
    // was. Applied to the undone album, it could pass without changing anything.
    undo().redo();
    ASSERT_EQ(captureState(album()), dropped);
    album().createSpreadElementsFromTimelineElements(archived, false);
    EXPECT_EQ(captureState(album()), undone);
    // Comparing with the first capture as well rules out that both routes agree on the same wrong
    // album.
    EXPECT_EQ(undone, before);
}

} // namespace
