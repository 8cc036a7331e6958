/*
 * Checks how a spread moves among the candidate layouts for its images: exact matches, then near
 * matches, which may come with a rearrangement of the images. The first tests try the ring step,
 * the position lookup and the rearrangement lookup on layouts that have only a key. The album
 * tests settle a real spread and fill its store of candidates, then preview, pick and cycle
 * through them or post library notifications. Previews and cycling leave no undo step, while a
 * pick leaves exactly one.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <platform/NotificationCenter.h>

#include <gtest/gtest.h>

namespace {

// Gives a new object on each call, so two calls with the same key yield layouts that match by key
// but not by pointer. The tests below rely on that difference.
TemplateLayoutPtr layoutNamed(const QString &key)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setUniqueKey(key);
    return layout;
}

// The ring's lists: exact e0 e1 e2, near n0 n1. Letters name the lists a case uses.
struct CycleCase
{
    const char *name;
    const char *lists; // "EN", "E", "N" or ""
    const char *from;  // a key of the lists, a copy's key ("=e1") or one in neither
    bool forward;
    const char *expected; // null for no layout
};

// With both lists the ring runs e0, e1, e2, n0, n1 and back to e0. A layout in neither list enters
// at the near matches, at n0 going forward and n1 going backward. Without near matches it lands on
// e0 in both directions.
TEST(SpreadCandidatesTest, CycleStepRunsOneRingExactMatchesFirst)
{
    const QList<TemplateLayoutPtr> exactLayouts{layoutNamed(QStringLiteral("e0")),
                                                layoutNamed(QStringLiteral("e1")),
                                                layoutNamed(QStringLiteral("e2"))};
    const QList<TemplateLayoutPtr> nearLayouts{layoutNamed(QStringLiteral("n0")),
                                               layoutNamed(QStringLiteral("n1"))};
    const CycleCase cases[] = {
        {"inside the exact list", "EN", "e1", true, "e2"},
        {"last exact forward", "EN", "e2", true, "n0"},
        {"first exact backward", "EN", "e0", false, "n1"},
        {"last exact forward, no near", "E", "e2", true, "e0"},
        {"first exact backward, no near", "E", "e0", false, "e2"},
        {"inside the near list backward", "EN", "n1", false, "n0"},
        {"last near forward", "EN", "n1", true, "e0"},
        {"first near backward", "EN", "n0", false, "e2"},
        {"last near forward, no exact", "N", "n1", true, "n0"},
        {"in neither forward", "EN", "x", true, "n0"},
        {"in neither backward", "EN", "x", false, "n1"},
        {"in neither, no near, forward", "E", "x", true, "e0"},
        {"in neither, no near, backward", "E", "x", false, "e0"},
        {"in neither, no candidates", "", "x", true, nullptr},
        {"a copy stands for the listed layout", "EN", "=e1", false, "e0"},
    };
    for (const CycleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString lists = QString::fromLatin1(c.lists);
        const LayoutList exact = lists.contains(u'E') ? exactLayouts : LayoutList();
        const LayoutList near = lists.contains(u'N') ? nearLayouts : LayoutList();
        QString from = QString::fromLatin1(c.from);
        TemplateLayoutPtr current;
        if (from.startsWith(u'=')) {
            // This object is in neither list although its key is, so the step has to find its
            // place by key: from e1 backward to e0.
            current = layoutNamed(from.mid(1));
        } else {
            // A known key takes the listed object itself. A key such as "x" is not found here and
            // gets a layout of its own below.
            for (const TemplateLayoutPtr &layout : exactLayouts + nearLayouts) {
                if (layout->uniqueKey() == from)
                    current = layout;
            }
            if (!current)
                current = layoutNamed(from);
        }
        const TemplateLayoutPtr next =
            SpreadElement::getNewTemplateLayoutForLayout(current, exact, near, c.forward);
        if (!c.expected) {
            EXPECT_EQ(next, nullptr);
            continue;
        }
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->uniqueKey(), QString::fromLatin1(c.expected));
        // The step hands out the listed object itself.
        EXPECT_TRUE((exact + near).contains(next));
    }
}

TEST(SpreadCandidatesTest, PositionIsOfTheVeryObjectBeforeTheFirstOfTheSameKey)
{
    const TemplateLayoutPtr a = layoutNamed(QStringLiteral("a"));
    const TemplateLayoutPtr b1 = layoutNamed(QStringLiteral("b"));
    const TemplateLayoutPtr b2 = layoutNamed(QStringLiteral("b"));
    const LayoutList list{a, b1, b2};
    // b2 is found as the object itself, at 2, although b1 has the same key and comes earlier. The
    // new "b" in the next check is listed by key only and gives 1, the first match.
    EXPECT_EQ(SpreadElement::indexOfTemplate(b2, list), 2);
    EXPECT_EQ(SpreadElement::indexOfTemplate(layoutNamed(QStringLiteral("b")), list), 1);
    EXPECT_EQ(SpreadElement::indexOfTemplate(layoutNamed(QStringLiteral("c")), list),
              SpreadElement::kNotFound);
    // A null layout is a permitted argument and counts as not found.
    EXPECT_EQ(SpreadElement::indexOfTemplate(nullptr, list), SpreadElement::kNotFound);
}

TEST(SpreadCandidatesTest, RearrangementOfASameKeyCandidateIsThatOfTheLastOne)
{
    const SpreadElementPtr spread = SpreadElement::create();
    CachedTemplates store;
    store.nonExactMatch = {layoutNamed(QStringLiteral("k")), layoutNamed(QStringLiteral("m")),
                           layoutNamed(QStringLiteral("k"))};
    // The list runs parallel to nonExactMatch: entry i holds the moves for candidate i, so both
    // need the same length.
    store.rearragesList.resize(3);
    store.rearragesList[0].rearrages =
        QList<ImageMove>{{.index = 0, .newIndex = 1, .content = std::nullopt}};
    store.rearragesList[1].rearrages =
        QList<ImageMove>{{.index = 1, .newIndex = 2, .content = std::nullopt}};
    store.rearragesList[2].rearrages =
        QList<ImageMove>{{.index = 2, .newIndex = 0, .content = std::nullopt}};
    spread->setCachedTemplates(store);

    // The candidate asked for is the "k" at 0, yet the answer is the move from 2 to 0 that belongs
    // to the "k" at 2. Among equal keys the last entry wins, even over the very object, unlike in
    // indexOfTemplate.
    const std::optional<QList<ImageMove>> found =
        spread->rearrangementOfCandidate(store.nonExactMatch.first());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (QList<ImageMove>{{.index = 2, .newIndex = 0, .content = std::nullopt}}));
    EXPECT_FALSE(spread->rearrangementOfCandidate(layoutNamed(QStringLiteral("x"))).has_value())
        << "a layout that is no near match has none";
}

// One spread of five images over the Square library with two text boxes; near matches may
// reorder its images.
class SpreadCandidatesAlbumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
        images = document.images.addImages(QStringLiteral("hvvhv"));
        cutIntoSpreads(album(), images, {5});
        spread()->setTextFrames(
            {textFrame(QStringLiteral("t1"), 1), textFrame(QStringLiteral("t2"), 3)});
        spread()->setDelegate(&cell);
        settleLayouts(album());
        // The store is filled last, once images, text boxes and layout are in place. Clearing the
        // undo steps afterwards lets the tests count from 0.
        spread()->createCashedTemplates();
        undo().removeAllActions();
    }
    // The cell is declared after the document and so is destroyed before it. Without this the
    // spread would still point at a cell that is gone.
    void TearDown() override { spread()->setDelegate(nullptr); }
    AlbumManager &album() { return *document.album; }
    UndoManager &undo() { return document.undo(); }
    SpreadElementPtr spread() { return album().spreadAtIndex(0); }
    QList<qint64> textLayers()
    {
        QList<qint64> layers;
        for (const DVTextFramePtr &frame : spread()->textFrames())
            layers.append(frame->index());
        return layers;
    }
    // A near match that reorders the images, else any candidate other than the shown one.
    TemplateLayoutPtr reorderingCandidate()
    {
        // Needs a filled store, and refers to the spread's own one rather than a copy.
        const CachedTemplates &store = *spread()->cachedTemplates();
        for (qsizetype i = 0; i < store.nonExactMatch.size(); ++i) {
            // value() gives an empty entry where the list of rearrangements is shorter than that
            // of the near matches, so such a candidate counts as one that reorders nothing.
            if (!store.rearragesList.value(i).rearrages.isEmpty())
                return store.nonExactMatch.at(i);
        }
        for (const TemplateLayoutPtr &layout : store.exactMatch + store.nonExactMatch) {
            if (layout->uniqueKey() != spread()->originalLayout()->uniqueKey())
                return layout;
        }
        // Reached when the store offers nothing but the shown layout; the tests check for null
        // before they go on.
        return nullptr;
    }

    ScopedFolvaraHome home;
    // Stands before the document, so the setting is in force while the document is built and until
    // it has been destroyed.
    ScopedNearMatchSetting nearMatches{true};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    RecordingSpreadCell cell;
    QStringList images;
};

TEST_F(SpreadCandidatesAlbumTest, EndOfPreviewPutsBackLayoutOrderAndTextLayersWithoutUndo)
{
    ASSERT_TRUE(spread()->cachedTemplates().has_value());
    const TemplateLayoutPtr candidate = reorderingCandidate();
    ASSERT_NE(candidate, nullptr);
    // Layout, image order and text layers are noted before the preview, since a reordering
    // candidate may change all three.
    const QString ownKey = spread()->originalLayout()->uniqueKey();
    const QStringList ownOrder = spread()->uuids();
    const QList<qint64> ownLayers = textLayers();

    spread()->updateWithTemporaryLayout(candidate);
    EXPECT_EQ(spread()->originalLayout()->uniqueKey(), candidate->uniqueKey());
    ASSERT_TRUE(spread()->storedOriginalLayout().has_value());
    EXPECT_EQ((*spread()->storedOriginalLayout())->uniqueKey(), ownKey);
    // The images take the lowest layers and the text boxes follow: with a layout of five frames
    // they move from layers 1 and 3 to 5 and 6.
    const qint64 frames = qint64(candidate->numFrames());
    EXPECT_EQ(textLayers(), (QList<qint64>{frames, frames + 1})) << "above the images";
    // A second preview keeps the layout held back first.
    spread()->updateWithTemporaryLayout(reorderingCandidate());
    EXPECT_EQ((*spread()->storedOriginalLayout())->uniqueKey(), ownKey);

    // A null layout ends the preview. After two previews it must bring back the layout from before
    // the first one.
    spread()->updateWithTemporaryLayout(nullptr);
    EXPECT_EQ(spread()->originalLayout()->uniqueKey(), ownKey);
    EXPECT_EQ(spread()->uuids(), ownOrder);
    EXPECT_EQ(textLayers(), ownLayers);
    EXPECT_FALSE(spread()->storedOriginalLayout().has_value());
    EXPECT_EQ(undo().undoCount(), 0);
    EXPECT_GT(window.timelineViewUpdates, 0);
}

TEST_F(SpreadCandidatesAlbumTest, PickIsOneUndoStepBackToTheOrderBeforeIt)
{
    const TemplateLayoutPtr candidate = reorderingCandidate();
    ASSERT_NE(candidate, nullptr);
    // Captured before the preview, so the undo at the end must go back past the previewed layout
    // as well, not just to the moment of the pick.
    const AlbumState before = captureState(album());
    spread()->updateWithTemporaryLayout(candidate);
    // The pick is made while its own preview is still showing. It has to end the preview and still
    // record the earlier state for undo.
    asOneAction(undo(), [&] { spread()->templatePickerSelectedLayout(candidate); });
    EXPECT_EQ(spread()->originalLayout()->uniqueKey(), candidate->uniqueKey());
    EXPECT_FALSE(spread()->storedOriginalLayout().has_value()) << "the preview ended";
    const qint64 frames = qint64(candidate->numFrames());
    EXPECT_EQ(textLayers(), (QList<qint64>{frames, frames + 1}));
    ASSERT_EQ(undo().undoCount(), 1);
    undo().undo();
    EXPECT_EQ(captureState(album()), before);
}

TEST_F(SpreadCandidatesAlbumTest, CyclingAppliesTheNextCandidateWithoutAnUndoStep)
{
    const QString ownKey = spread()->originalLayout()->uniqueKey();
    // Needs at least two candidates with different keys, or the step would come back to the same
    // layout.
    ASSERT_TRUE(spread()->updateWithNextLayout());
    const QString nextKey = spread()->originalLayout()->uniqueKey();
    EXPECT_NE(nextKey, ownKey);
    EXPECT_EQ(undo().undoCount(), 0);
    // A near match may reorder the images, but none of the five may be lost or doubled.
    EXPECT_EQ(album().arrayTimelineElements().size(), 5);
    ASSERT_TRUE(spread()->updateWithPreviousLayout());
    EXPECT_EQ(spread()->originalLayout()->uniqueKey(), ownKey) << "back round the ring";
}

TEST_F(SpreadCandidatesAlbumTest, CyclingWithoutCandidatesDoesNothing)
{
    // With an empty store there is no layout to step to, so both calls return false and leave the
    // album as it was.
    spread()->setCachedTemplates(CachedTemplates{});
    const AlbumState before = captureState(album());
    EXPECT_FALSE(spread()->updateWithNextLayout());
    EXPECT_FALSE(spread()->updateWithPreviousLayout());
    EXPECT_EQ(captureState(album()), before);
}

TEST_F(SpreadCandidatesAlbumTest, DeletedCandidateRefillsTheStoreAndKeepsTheLayout)
{
    const TemplateLayoutPtr own = spread()->originalLayout();
    // A copy, so its size still serves for comparison after the spread has refilled its own store.
    CachedTemplates planted = *spread()->cachedTemplates();
    // The key is planted in this store alone and belongs to no layout made by the library, so a
    // refill has nowhere to get it from.
    planted.exactMatch.append(layoutNamed(QStringLiteral("custom-gone")));
    spread()->setCachedTemplates(planted);

    // The planted layout is still listed after this, which the unchanged size shows; a refill
    // would have dropped it.
    NotificationCenter::defaultCenter().postNotificationWithValue(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateWasRemovedNotification),
        QStringLiteral("not-listed"));
    EXPECT_EQ(spread()->cachedTemplates()->exactMatch.size(), planted.exactMatch.size())
        << "a key the spread does not list is ignored";

    NotificationCenter::defaultCenter().postNotificationWithValue(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateWasRemovedNotification),
        QStringLiteral("custom-gone"));
    for (const TemplateLayoutPtr &layout : spread()->cachedTemplates()->exactMatch)
        EXPECT_NE(layout->uniqueKey(), QStringLiteral("custom-gone"));
    // Compares pointers: the spread must keep the same layout object, not just one with an equal
    // key.
    EXPECT_EQ(spread()->originalLayout(), own);
}

TEST_F(SpreadCandidatesAlbumTest, ChangedTemplateReplacesOnlyTheLayoutOfTheSameKey)
{
    // The copy has the same key but is another object, so the pointer comparison at the end can
    // tell that the spread really took it over.
    const TemplateLayoutPtr changed = spread()->originalLayout()->copy();
    const int before = cell.itselfChanges;
    Notification notification;
    notification.name = QString::fromLatin1(DBLibraryWrapper::kCustomTemplateDidUpdateNotification);
    notification.objectValue = QVariant::fromValue(layoutNamed(QStringLiteral("another")));
    NotificationCenter::defaultCenter().postNotification(notification);
    // The key of the posted layout differs from that of the spread's layout, so neither the layout
    // nor the cell's count of changes may move.
    EXPECT_NE(spread()->originalLayout()->uniqueKey(), QStringLiteral("another"));
    EXPECT_EQ(cell.itselfChanges, before);

    notification.objectValue = QVariant::fromValue(changed);
    NotificationCenter::defaultCenter().postNotification(notification);
    EXPECT_EQ(spread()->originalLayout(), changed);
    EXPECT_NE(spread()->layout(), nullptr) << "fitted again";
    // Exactly one change is reported to the cell for the replacement, counted from before both
    // notifications.
    EXPECT_EQ(cell.itselfChanges, before + 1);
}

} // namespace
