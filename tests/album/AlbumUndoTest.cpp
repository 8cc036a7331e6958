#include "AlbumTestSupport.h"

#include "RecordingAlertService.h"
#include "TestEnvironment.h"

#include <album/AlbumArchive.h>

#include <gtest/gtest.h>

namespace {

// Spreads of 3, 4 and 2 images and 2 ghost images over the Square library, with a text frame
// on the first spread; every spread has chosen its layout.
class EditedAlbumTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
        album().setSpreadsViewDelegate(&spreadsView);
        album().setTimelineViewDelegate(&timelineView);
        images = document.images.addImages(QStringLiteral("hvhhhvvhvvh"));
        cutIntoSpreads(album(), images, {3, 4, 2});
        album().spreadAtIndex(0)->setTextFrames(
            {textFrame(QStringLiteral("t1"), 4), textFrame(QStringLiteral("t2"), 9)});
        settleLayouts(album());
        document.undo().removeAllActions();
    }
    AlbumManager &album() { return *document.album; }
    UndoManager &undo() { return document.undo(); }
    // Another exact match for the spread's images than the one it shows.
    TemplateLayoutPtr otherLayoutOf(qint64 spreadIndex)
    {
        const SpreadElementPtr spread = album().spreadAtIndex(spreadIndex);
        spread->createCashedTemplates();
        for (const TemplateLayoutPtr &layout : spread->cachedTemplates()->exactMatch) {
            if (layout->uniqueKey() != spread->originalLayout()->uniqueKey())
                return layout;
        }
        return nullptr;
    }

    ScopedFolvaraHome home;
    // Near matches reorder images: undo must give their order back too.
    ScopedNearMatchSetting nearMatches{true};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    RecordingSpreadsView spreadsView;
    RecordingTimelineView timelineView;
    RecordingAlertService alerts;
    QStringList images;
};

struct EditCase
{
    const char *name;
    std::function<void(EditedAlbumTest &test)> edit;
};

void PrintTo(const EditCase &edit, std::ostream *stream)
{
    *stream << edit.name;
}

class EditUndoTest : public EditedAlbumTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EditUndoTest, UndoAndRedoGiveBackTheStatesExactly)
{
    const AlbumState before = captureState(album());
    asOneAction(undo(), [this] { GetParam().edit(*this); });
    settleLayouts(album());
    const AlbumState after = captureState(album());
    ASSERT_NE(after, before) << "the edit changes the album";
    ASSERT_TRUE(undo().canUndo());

    undo().undo();
    EXPECT_EQ(captureState(album()), before);
    ASSERT_TRUE(undo().canRedo()) << "undoing registered the redo";
    undo().redo();
    EXPECT_EQ(captureState(album()), after);
    undo().undo();
    EXPECT_EQ(captureState(album()), before) << "the redo registered the undo again";
}

QStringList freshImages(EditedAlbumTest &test, const QString &letters);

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
         const TimelineElementPtr e = t.album().arrayTimelineElements().at(4);
         t.album().updateTimelineElementAtIndex(4, e->zoomScale(), e->originOffset(), 0.25,
                                                e->opacity(), true);
     }},
    {"flips",
     [](EditedAlbumTest &t) {
         t.album().setHorizontalFlipForTimelineElementAtIndexes({0, 4});
         t.album().setVerticalFlipForTimelineElementAtIndexes({4});
     }},
    {"forced orientation",
     [](EditedAlbumTest &t) {
         t.album().setForcedOrientationForTimelineElementAtIndexes({1, 5});
     }},
    {"forced orientation of a ghost image",
     [](EditedAlbumTest &t) {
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
    {"element made the background",
     [](EditedAlbumTest &t) {
         t.album().makeAsBackgroundTimelineElement(t.album().arrayTimelineElements().at(5));
     }},
    {"drop with Command inside a spread",
     [](EditedAlbumTest &t) {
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
         t.album().processUUIDsAddedToTimelineBetweenIndexes(
             freshImages(t, QStringLiteral("hh")),
             {.left = 10, .right = LeftRightIndexes::kNotFound}, false);
     }},
    {"timeline elements dropped between spreads",
     [](EditedAlbumTest &t) {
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
         t.album().removeTimelineElementsAtIndexes({1, 7, 10});
     }},
    {"removal by image",
     [](EditedAlbumTest &t) {
         t.album().removeTimelineElementsWithUUIDS({t.images.at(3).toUpper()});
     }},
    {"divider added", [](EditedAlbumTest &t) { t.album().toggleDividerIndex(4); }},
    {"divider removed", [](EditedAlbumTest &t) { t.album().toggleDividerIndex(2); }},
    {"designer write-back",
     [](EditedAlbumTest &t) {
         t.album().recreateSpreadElementsAtIndex(1, {t.images.at(4), t.images.at(3)});
     }},
};

QStringList freshImages(EditedAlbumTest &test, const QString &letters)
{
    return test.document.images.addImages(letters);
}

INSTANTIATE_TEST_SUITE_P(AlbumEdits, EditUndoTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase> &info) {
                             std::string name = info.param.name;
                             for (char &c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// Snapshots, restores and the state stack

TEST_F(EditedAlbumTest, RegistrationOutsideUndoLeavesTheAlbumAlone)
{
    const AlbumState before = captureState(album());
    album().registerUndoOperation();
    album().registerUndoOperationForSpreads({0, 2});
    EXPECT_EQ(captureState(album()), before);
    EXPECT_EQ(undo().undoCount(), 2);
}

TEST_F(EditedAlbumTest, SpreadSnapshotRestoresOnlyItsSpreadsInTheirPlaces)
{
    const AlbumState before = captureState(album());
    const QByteArray snapshot = album().storeSpreadElementsAtIndexes({2, 0}, true);
    album().removeTimelineElementsAtIndexes({0});
    album().spreadAtIndex(1)->timelineElements().last()->setZoomScale(1.9);
    album().spreadAtIndex(2)->timelineElements().first()->setRotateAngle(0.5);
    album().createSpreadElementsAtIndexes({0, 2}, snapshot, false);

    const AlbumState after = captureState(album());
    EXPECT_EQ(after.spreads.at(0), before.spreads.at(0));
    EXPECT_NE(after.spreads.at(1), before.spreads.at(1)) << "spread 1 keeps its change";
    EXPECT_EQ(after.spreads.at(2), before.spreads.at(2));
    EXPECT_EQ(after.timeline, before.timeline);
    for (qsizetype i = 0; i < album().arrayTimelineElements().size(); ++i)
        EXPECT_EQ(album().arrayTimelineElements().at(i)->index(), i);
    EXPECT_EQ(album().dividerIndexes(), before.dividers);
}

TEST_F(EditedAlbumTest, EachStepScrollsToTheSpreadActiveWhenItsOppositeWasRegistered)
{
    window.activeSpread = 2;
    asOneAction(undo(), [this] { album().toggleDividerIndex(4); });
    window.activeSpread = 1;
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
    EXPECT_FALSE(album().popState().has_value());
    EXPECT_FALSE(album().albumManagerStack().has_value());
    album().pushState();
    album().removeTimelineElementsAtIndexes({0});
    album().pushState();
    ASSERT_EQ(album().albumManagerStack()->size(), 2);
    EXPECT_EQ(album().currentState(), album().albumManagerStack()->last());
    const std::optional<QByteArray> newest = album().popState();
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(*newest, album().currentState());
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
    window.designerOpen = true;
    window.designerOnGhost = true;
    const QByteArray withoutGhost = album().storeSpreadElements();
    window.designerOpen = false;
    window.designerOnGhost = false;
    const AlbumState before = captureState(album());
    album().removeTimelineElementsAtIndexes({8, 9});
    album().createSpreadElementsFromTimelineElements(withoutGhost, false);
    const AlbumState after = captureState(album());
    EXPECT_EQ(after.spreads, before.spreads) << "the last spread stays a spread";
    EXPECT_EQ(album().ghostSpread()->uuids(), QStringList{images.at(10)});
}

TEST_F(EditedAlbumTest, AnotherVersionOfTheAlbumIsTakenOver)
{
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
    EXPECT_EQ(album().arrayTimelineElements().size(), 11);
    EXPECT_EQ(album().spreadAtIndex(1)->document(), &document);
}

TEST_F(EditedAlbumTest, RefitDropsChosenLayoutsWithoutFrames)
{
    album().spreadAtIndex(1)->setOriginalLayout(std::make_shared<TemplateLayout>());
    album().restoreSpreadElements();
    EXPECT_EQ(album().spreadAtIndex(1)->originalLayout(), nullptr);
    EXPECT_EQ(album().spreadAtIndex(1)->layout(), nullptr);
    EXPECT_NE(album().spreadAtIndex(0)->layout(), nullptr);
    EXPECT_EQ(album().arrayTimelineElements().size(), 11);
}

} // namespace
