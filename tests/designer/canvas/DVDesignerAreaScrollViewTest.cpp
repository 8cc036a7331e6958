/*
 * Drives the designer's scroll view through visits to a spread and checks what the visit does to
 * the album recorder, the canvas, the undo handling and the window title. Tests open a spread
 * through an OpenedDesigner, their own or the fixture's, and wait for the entry to finish before
 * they edit; the checks made earlier are about the entry itself. Where bleed matters, an edit
 * follows a fixed order: bleed off, change the frame together with an undo step, bleed on again.
 * The recorder keeps one running list of calls, so a test clears it at the point from which calls
 * should count. The last test needs no spread and calls a bare view that has neither manager nor
 * window.
 */
#include "DesignerCanvasTestSupport.h"

#include "../../album/AlbumTestSupport.h"

#include <album/AlbumManager.h>
#include <designer/canvas/DVAnimationManipulator.h>
#include <designer/canvas/DVCanvasGeometry.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVManager.h>
#include <foundation/LocalizedStrings.h>
#include <templates/LayoutFrame.h>
#include <ui/controls/CustomMinMaxScroller.h>

#include <QPushButton>

#include <QTest>

namespace {

// Moves the frame with one undo step that moves it back (and whose undo moves it forward
// again). `seen` gets the frame's rectangle at the moment each undo or redo runs. Outside an
// undo the step is the user action of this turn of the event loop, as a tool's gesture is; the
// turn is run.
void moveWithUndo(UndoManager &undo, const DVFramePtr &frame, const QRectF &to,
                  std::shared_ptr<QList<QRectF>> seen)
{
    // Read before the move, since the undo step has to carry the old place. A frame moved from x =
    // 10 to x = 35 registers a step back to 10; when that step runs, the nested call reads 35 here
    // and registers the way forward, which becomes the redo.
    const QRectF from = frame->frame();
    // The step keeps its own copies of the frame pointer and of `seen`, but holds the undo manager
    // by reference, so the manager must outlive the steps registered with it.
    undo.registerUndo(frame.get(), [&undo, frame, from, seen] {
        seen->append(frame->frame());
        moveWithUndo(undo, frame, from, seen);
    });
    frame->setFrame(to);
    // Gives work queued by the move its turn before the caller checks anything. Inside an undo or
    // redo this is skipped, otherwise queued work would run in the middle of the step, while the
    // bleed may be off.
    if (!undo.isUndoing() && !undo.isRedoing())
        QCoreApplication::processEvents();
}

// The first image frame against the left edge of the page only, 100 units down, where it
// bleeds off that edge.
DVFramePtr bleedFirstFrameAgainstTheLeftEdge(OpenedDesigner &designer)
{
    // first() needs a non-empty list, so the opened spread must have at least one image frame.
    const DVFramePtr frame = designer.layout().allImageFrames().first();
    // The old bleed has to go before the size is read on the next line, or half of it would stay
    // in the new rectangle. With x = 0 the frame touches the page border exactly, and putting the
    // bleed back then pushes its left edge below zero.
    designer.manager()->removeBleedFromAllObjects();
    frame->setFrame(QRectF(QPointF(0, 100), frame->frame().size() * 0.5));
    designer.manager()->adjustBleedForAllObjects();
    return frame;
}


} // namespace

// Adds nothing to its base but a suite name of its own: GoogleTest wants all tests of one suite to
// share a fixture class, and DVDesignerAreaScrollViewTest is already used with plain TEST.
class DVDesignerAreaScrollViewSpreadTest : public OpenedSpreadTest
{
};

// Runs one table of edits through the save steps. There are three outcomes between the start and
// finish calls: nothing, the full write back, or the removal of the spread. An edited visit is not
// the only way to a write back, as the never saved template shows.
TEST(DVDesignerAreaScrollViewTest, SaveStepsWriteBackOnlyWhatTheVisitChanged)
{
    CanvasTestProject project({3, 2});
    struct Case
    {
        const char *name;
        // Index of the spread to open; -1 makes a new one.
        qint64 spread;
        // Runs when the spread is built and the recorder is empty, so the expected calls cover the
        // edit and the save steps only.
        std::function<void(OpenedDesigner &)> edit;
        QStringList calls;
    };
    // The lists are compared as a whole, so a swapped pair fails just as a missing call does.
    const QStringList writeBack = {QStringLiteral("update images"), QStringLiteral("save template"),
                                   QStringLiteral("update parameters"),
                                   QStringLiteral("update template")};
    const Case cases[] = {
        {"an unchanged spread", 0, [](OpenedDesigner &) {},
         {QStringLiteral("start unedited"), QStringLiteral("finish")}},
        {"a moved frame", 0,
         [](OpenedDesigner &d) {
             const DVFramePtr frame = d.layout().allImageFrames().first();
             // With the bleed off, the undo step stores the trimmed rectangle: a frame trimmed to
             // x = 50 is recorded as 50 and moved to 60. The bleed goes back on before the save
             // steps run.
             d.manager()->removeBleedFromAllObjects();
             moveWithUndo(d.visitUndo, frame, frame->frame().translated(10, 0),
                          std::make_shared<QList<QRectF>>());
             d.manager()->adjustBleedForAllObjects();
         },
         QStringList{QStringLiteral("start edited")} + writeBack + QStringList{QStringLiteral("finish")}},
        {"an unchanged spread whose template was never saved", 1,
         [](OpenedDesigner &d) { d.manager()->parameters().initialTemplateSaved = false; },
         QStringList{QStringLiteral("start unedited")} + writeBack
             + QStringList{QStringLiteral("finish")}},
        {"a new spread left empty", -1, [](OpenedDesigner &) {},
         {QStringLiteral("start unedited"), QStringLiteral("remove"), QStringLiteral("finish")}},
        {"a new spread with only a text frame", -1,
         [](OpenedDesigner &d) {
             // A caption does not keep a new spread alive: the expected calls are the same as for
             // the spread left empty.
             auto text = std::make_shared<DVTextFrame>();
             text->setUuid(QStringLiteral("caption"));
             text->setText(QStringLiteral("Caption"));
             text->setFrame(QRectF(100, 100, 300, 40));
             d.layout().addFrame(text);
         },
         {QStringLiteral("start unedited"), QStringLiteral("remove"), QStringLiteral("finish")}},
        {"a spread whose image frames were all deleted", 1,
         [](OpenedDesigner &d) {
             // The group makes one undo of all the deletions. The steps inside have empty actions
             // because nothing here undoes them; they are there so that the visit has something on
             // its undo stack.
             d.visitUndo.beginUndoGrouping();
             for (const DVFramePtr &frame : d.layout().allImageFrames()) {
                 d.visitUndo.registerUndo(frame.get(), [] {});
                 d.layout().removeFrame(frame);
             }
             d.visitUndo.endUndoGrouping();
         },
         {QStringLiteral("start edited"), QStringLiteral("remove"), QStringLiteral("finish")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new designer for each case brings an empty undo stack, while the project is shared by
        // all of them.
        OpenedDesigner designer(project);
        designer.open(c.spread, false);
        // A failed ASSERT leaves the whole test function, so the cases after it do not run either.
        ASSERT_TRUE(designer.waitUntilBuilt());
        // Must come after the wait: a new spread reports "add" when its entry has finished, and
        // the cases with index -1 would otherwise find that call in front of "start unedited".
        designer.recorder.calls.clear();
        c.edit(designer);
        designer.scrollView()->performStepsToSaveTemplate();
        EXPECT_EQ(designer.recorder.calls, c.calls);
        // A write back hands over two lists of identifiers, first those of the image frames, then
        // those of all frames. The size is asserted first because at(1) needs a second entry.
        if (designer.recorder.calls.contains(QStringLiteral("update images"))) {
            ASSERT_EQ(designer.recorder.updatedImageUUIDs.size(), 2);
            EXPECT_EQ(designer.recorder.updatedImageUUIDs.at(0), designer.layout().allImageFrameUUIDs());
            EXPECT_EQ(designer.recorder.updatedImageUUIDs.at(1), designer.layout().allFrameUUIDs());
        }
    }
}

TEST(DVDesignerAreaScrollViewTest, AVisitThatChangesNothingLeavesTheAlbumAsItWas)
{
    CanvasTestProject project({3, 2});
    // Taken before the designer opens and compared after it has been destroyed, so that a change
    // made while opening, leaving or tearing down would show as well.
    const AlbumState before = captureState(*project.document.albumManager());
    {
        OpenedDesigner designer(project);
        designer.open(0, true);
        ASSERT_TRUE(designer.waitUntilBuilt());
        // Zoom, bleed display and fit change how the spread is shown, not the spread, so none of
        // them may make the visit count as edited.
        designer.scrollView()->scaleContentToRealSize();
        designer.scrollView()->bleedModePressed();
        designer.scrollView()->bleedModePressed();
        designer.scrollView()->fitModePressed();
        ASSERT_TRUE(designer.leave(true));
        ASSERT_TRUE(designer.waitUntilClosed());
        // The recorder was not cleared here, so this also proves that opening an existing spread
        // records nothing.
        EXPECT_EQ(designer.recorder.calls,
                  (QStringList{QStringLiteral("start unedited"), QStringLiteral("finish")}));
    }
    EXPECT_EQ(captureState(*project.document.albumManager()), before);
}

TEST_F(DVDesignerAreaScrollViewSpreadTest, UndoAndRedoOfTheVisitTakeTheBleedOffAndPutItBack)
{
    ASSERT_TRUE(openSpread(0));
    DVManager &manager = *designer.manager();
    EXPECT_EQ(designer.scrollView()->observedUndoManager(), &designer.visitUndo);
    const DVFramePtr frame = bleedFirstFrameAgainstTheLeftEdge(designer);
    ASSERT_NE(frame, nullptr);
    const QRectF bled = frame->frame();
    // Without real bleed, trimmed and bled rectangles would be equal and the checks below would
    // prove nothing.
    ASSERT_LT(bled.x(), 0.0);

    auto seen = std::make_shared<QList<QRectF>>();
    manager.removeBleedFromAllObjects();
    const QRectF trimmed = frame->frame();
    EXPECT_EQ(trimmed.x(), 0.0);
    // The helper put the frame's top at 100, so this moves it to 140 and the undo step holds the
    // trimmed rectangle at 100.
    moveWithUndo(designer.visitUndo, frame, trimmed.translated(0, 40), seen);
    manager.adjustBleedForAllObjects();
    const QRectF movedBled = frame->frame();
    EXPECT_EQ(movedBled, bled.translated(0, 40));

    // The scroll view observes this manager and wraps the undo: bleed off, step, bleed on. The
    // step therefore meets the frame at x = 0 and top 140, and afterwards the frame is at top 100
    // with its bleed.
    designer.visitUndo.undo();
    ASSERT_EQ(seen->size(), 1);
    EXPECT_EQ(seen->at(0), trimmed.translated(0, 40)); // no bleed while the step ran
    EXPECT_EQ(frame->frame(), bled);                   // the bleed is back afterwards
    // The model alone is not enough: the frame's item on the canvas, found by the same identifier,
    // must have followed in view coordinates.
    auto *layer = dynamic_cast<DVFrameView *>(designer.canvas()->getLayerWithIdentifier(frame->uuid()));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(rectsNear(layer->frame(), manager.scaleFrameWithoutRounding(bled)));

    designer.visitUndo.redo();
    ASSERT_EQ(seen->size(), 2);
    EXPECT_EQ(seen->at(1), trimmed);
    EXPECT_EQ(frame->frame(), movedBled);

    // Undo of another undo manager (another project's) leaves this layout alone.
    UndoManager otherProject;
    otherProject.beginUndoGrouping();
    // This step only reads the frame. Had the foreign undo taken the bleed off, it would record x
    // = 0 instead of the bled edge.
    otherProject.registerUndo(nullptr, [frame, seen] { seen->append(frame->frame()); });
    otherProject.endUndoGrouping();
    otherProject.undo();
    ASSERT_EQ(seen->size(), 3);
    EXPECT_EQ(seen->at(2), movedBled);

    // Once the designer is left, its undo manager is no longer observed.
    designer.scrollView()->performStepsToSaveTemplate();
    EXPECT_EQ(designer.scrollView()->observedUndoManager(), nullptr);
    // The redo left a step to undo, and it now runs without the wrapping, so it sees the frame
    // with its bleed still on.
    designer.visitUndo.undo();
    ASSERT_EQ(seen->size(), 4);
    EXPECT_EQ(seen->at(3), movedBled);
}

TEST_F(DVDesignerAreaScrollViewSpreadTest, SaveButtonFollowsWhetherTheImageFramesChanged)
{
    ASSERT_TRUE(openSpread(0));
    DVDesignerAreaScrollView *scroll = designer.scrollView();
    QList<bool> states;
    QObject::connect(scroll, &DVDesignerAreaScrollView::saveButtonEnableChanged, scroll,
                     [&states](bool enabled) { states.append(enabled); });
    EXPECT_FALSE(scroll->checkIfUserMadeChangesWithImageFrames());
    const DVFramePtr frame = designer.layout().allImageFrames().last();
    const QRectF original = frame->frame();
    auto seen = std::make_shared<QList<QRectF>>();

    moveWithUndo(designer.visitUndo, frame, original.translated(25, 0), seen);
    EXPECT_TRUE(scroll->checkIfUserMadeChangesWithImageFrames());
    EXPECT_TRUE(scroll->isSaveButtonEnabled());
    // Moved back to exactly the same place: nothing to save, although the moves can be undone.
    moveWithUndo(designer.visitUndo, frame, original, seen);
    EXPECT_TRUE(designer.visitUndo.canUndo());
    EXPECT_FALSE(scroll->checkIfUserMadeChangesWithImageFrames());
    EXPECT_FALSE(scroll->isSaveButtonEnabled());
    // The signal comes only when the state flips: two moves give one true and one false, and the
    // initial disabled state is not announced.
    EXPECT_EQ(states, (QList<bool>{true, false}));

    // A frame less is a change too.
    designer.visitUndo.registerUndo(frame.get(), [] {});
    designer.layout().removeFrame(frame);
    // The removal does not go through moveWithUndo, so the event loop has to be run by hand before
    // the button is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroll->isSaveButtonEnabled());
}

TEST(DVDesignerAreaScrollViewTest, EntryGrowsThePictureIntoTheMiddleAndLeavingShrinksItBack)
{
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "without animation");
        CanvasTestProject project({3, 2});
        OpenedDesigner designer(project);
        const QRectF cell(40, 60, 300, 112);
        // Returns with the transition still under way, even without animation, so the starting
        // state can be checked before the wait below runs the event loop.
        designer.open(0, animated, cell);
        DVDesignerAreaScrollView *scroll = designer.scrollView();
        DVContentView *canvas = designer.canvas();
        ASSERT_NE(canvas->spreadLayer(), nullptr);
        // First the picture stands where the spreads list showed the spread.
        EXPECT_EQ(canvas->spreadLayer()->frame(), scroll->canvasRectForScrollViewRect(cell));
        // During the transition a picture stands in for the frames; the frame items are made, and
        // the picture dropped, by the time the entry has finished.
        EXPECT_FALSE(canvas->spreadLayer()->contents().isNull());
        EXPECT_TRUE(canvas->transitionInProcess());
        EXPECT_TRUE(canvas->designerViewObjects().isEmpty());
        // Real size is known from the start: one output pixel per view point.
        const DVParameters &inputs = designer.manager()->parameters();
        // An output width of 3000 pixels for a layout 1000 units wide gives 3.0.
        EXPECT_DOUBLE_EQ(designer.manager()->scaleOneToOneValue(),
                         inputs.outputAlbumSize.width() / inputs.layoutNoBleedSize.width());
        // The palette fades in with the transition; without animation it is there at once.
        EXPECT_EQ(DVAnimationManipulator::viewAlpha(scroll->designerInstrumentsView()),
                  animated ? 0.0 : 1.0);
        // The visible part is centred on the canvas.
        EXPECT_EQ(scroll->documentVisibleRect().topLeft(),
                  DVCanvasGeometry::centredScrollOrigin(scroll->documentVisibleRect().size()));

        ASSERT_TRUE(designer.waitUntilBuilt());
        const QRectF end = DVCanvasGeometry::centredSpreadFrame(designer.manager()->scaledSpreadSize());
        EXPECT_EQ(canvas->storedFittingSpreadFrame(), end);
        EXPECT_EQ(canvas->spreadLayer()->frame(), end);
        EXPECT_TRUE(canvas->spreadLayer()->contents().isNull());
        EXPECT_EQ(canvas->designerViewObjects().size(), designer.layout().frames().size());
        // The fades may end later than the build, so the opacity is polled rather than checked
        // once.
        EXPECT_TRUE(QTest::qWaitFor([scroll] {
            return DVAnimationManipulator::viewAlpha(scroll->designerInstrumentsView()) == 1.0
                   && DVAnimationManipulator::viewAlpha(scroll->leftRulerView()) == 1.0;
        }));
        const QRectF area(QPointF(0, 0), QSizeF(designer.mainView->size()));
        EXPECT_TRUE(QTest::qWaitFor([scroll, area] {
            return QRectF(scroll->topRulerView()->geometry())
                   == scroll->transitionRulersFrame(scroll->topRulerView(), area);
        }));

        ASSERT_TRUE(designer.leave(animated, cell));
        // Frame items, guides and manager go as soon as leaving begins, not when the closing
        // transition ends, so code running during that transition must cope with a null manager.
        EXPECT_TRUE(canvas->designerViewObjects().isEmpty());
        EXPECT_EQ(canvas->guidesDrawer(), nullptr);
        EXPECT_EQ(designer.manager(), nullptr);
        EXPECT_EQ(scroll->designerManager(), nullptr);
        // Only an animated leave has a picture to shrink back into the cell.
        if (animated) {
            ASSERT_NE(canvas->spreadLayer(), nullptr);
            EXPECT_FALSE(canvas->spreadLayer()->contents().isNull());
            EXPECT_TRUE(canvas->transitionInProcess());
        }
        ASSERT_TRUE(designer.waitUntilClosed());
        EXPECT_FALSE(canvas->transitionInProcess());
        EXPECT_TRUE(QTest::qWaitFor([scroll] {
            return DVAnimationManipulator::viewAlpha(scroll->designerInstrumentsView()) == 0.0;
        }));
    }
}

TEST(DVDesignerAreaScrollViewTest, ANewSpreadJoinsTheAlbumWhenTheEntryHasFinished)
{
    CanvasTestProject project({3});
    OpenedDesigner designer(project);
    designer.open(-1, true);
    EXPECT_TRUE(designer.manager()->parameters().createdAsEmpty);
    // Cleared before the wait this time, because the call that arrives with the end of the entry
    // is the one under test.
    designer.recorder.calls.clear();
    ASSERT_TRUE(designer.waitUntilBuilt());
    EXPECT_EQ(designer.recorder.calls, QStringList{QStringLiteral("add")});

    // An existing spread is not added again.
    OpenedDesigner second(project);
    second.open(0, false);
    ASSERT_TRUE(second.waitUntilBuilt());
    EXPECT_TRUE(second.recorder.calls.isEmpty());
}

TEST_F(DVDesignerAreaScrollViewSpreadTest, TitleNamesTheDocumentTheSpreadAndTheZoom)
{
    ASSERT_TRUE(openSpread(1));
    DVDesignerAreaScrollView *scroll = designer.scrollView();
    scroll->scaleContentToRealSize();
    const QString format = LocalizedStrings::text(QStringLiteral("DesignerWindowTitle"));
    // If the lookup returned the key itself, there would be no placeholders to fill and the
    // comparisons below would mean nothing.
    ASSERT_NE(format, QStringLiteral("DesignerWindowTitle"));
    // The title counts spreads from one, so index 1 reads as 2.
    EXPECT_EQ(designer.window->windowTitle(),
              format.arg(QStringLiteral("Canvas Album")).arg(2).arg(100.0));
    DVManager *manager = designer.manager();
    // The zoom is the content scale relative to real size: half of the one to one value reads as
    // 50.
    manager->setContentScale(manager->scaleOneToOneValue() / 2.0);
    scroll->updateWindowTitle();
    EXPECT_EQ(designer.window->windowTitle(),
              format.arg(QStringLiteral("Canvas Album")).arg(2).arg(50.0));
}

TEST(DVDesignerAreaScrollViewTest, ScrollingKeepsAHundredPointsOfTheSpreadInView)
{
    CanvasTestProject project({3, 2});
    OpenedDesigner designer(project);
    designer.open(0, false);
    DVDesignerAreaScrollView *scroll = designer.scrollView();
    // Waits only until the spread is in place and its background shows, not for the whole entry,
    // because the next check needs the time before the limits apply.
    ASSERT_TRUE(processEventsUntil(
        [&designer] { return designer.canvas()->spreadLayer()->isBackgroundShown(); }));
    const QRectF spread = designer.canvas()->spreadLayer()->frame();
    const QRectF visible = scroll->documentVisibleRect();

    // Before the entry has finished there is no limit.
    scroll->scrollCanvasToPoint(QPointF(spread.right() - 20, visible.top()));
    EXPECT_EQ(scroll->documentVisibleRect().left(), spread.right() - 20);

    ASSERT_TRUE(designer.waitUntilBuilt());
    // A slow machine may still have been placing the spread above: the limits are checked
    // against where it stands now.
    const QRectF built = designer.canvas()->spreadLayer()->frame();
    const QPointF middle(built.center().x() - visible.width() / 2,
                         built.center().y() - visible.height() / 2);
    scroll->scrollCanvasToPoint(middle);
    // Asks for a position that leaves 50 points of the spread at the left of the view; the scroll
    // view pulls it back to 100.
    scroll->scrollCanvasToPoint(QPointF(built.right() - 50, middle.y()));
    EXPECT_EQ(scroll->documentVisibleRect().left(), built.right() - 100);
    // At the limit the scroller gets a range that ends at its current value, so it cannot be
    // dragged further out. A value of -1, checked below, means no limit.
    EXPECT_EQ(scroll->horizontalScroller()->minValue(), 0.0);
    EXPECT_FLOAT_EQ(float(scroll->horizontalScroller()->maxValue()),
                    float(scroll->horizontalScroller()->floatValue()));
    scroll->scrollCanvasToPoint(middle);
    // The same from above: with the spread's top at 1000 and a view 500 high, the request is 560,
    // which shows 60 points, and the result is 600, which shows 100.
    scroll->scrollCanvasToPoint(QPointF(middle.x(), built.top() + 60 - visible.height()));
    EXPECT_EQ(scroll->documentVisibleRect().top(), built.top() + 100 - visible.height());
    EXPECT_EQ(scroll->verticalScroller()->maxValue(), 1.0);

    // Back in the middle, both scrollers are free again.
    scroll->scrollCanvasToPoint(middle);
    EXPECT_EQ(scroll->horizontalScroller()->minValue(), -1.0);
    EXPECT_EQ(scroll->verticalScroller()->maxValue(), -1.0);

    // While the zoom moves the view itself nothing is checked.
    scroll->setLockValidationSpreadPosition(true);
    // Only 10 points stay in view, and with the lock set the position is taken as it is.
    scroll->scrollCanvasToPoint(QPointF(built.right() - 10, middle.y()));
    EXPECT_EQ(scroll->documentVisibleRect().left(), built.right() - 10);
}

TEST_F(DVDesignerAreaScrollViewSpreadTest, BackButtonReachesTheWindowAfterTheEvent)
{
    ASSERT_TRUE(openSpread(0));
    designer.scrollView()->backButtonWasPressed();
    // Still zero right after the call: the press is passed on through the event loop, so the
    // view's handler has returned before the window reacts.
    EXPECT_EQ(designer.recorder.backButtonPresses, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return designer.recorder.backButtonPresses == 1; }));
}

TEST(DVDesignerAreaScrollViewTest, WithoutManagerOrWindowEveryCallIsNeutral)
{
    // Built on its own, with no designer opened in it. The calls below must neither crash nor need
    // a particular order, and each query must return its neutral value.
    DVDesignerAreaMainView mainView;
    mainView.resize(800, 500);
    DVDesignerAreaScrollView *scroll = mainView.designerScrollView();
    EXPECT_TRUE(mainView.isBackTransitionAllowed());
    EXPECT_EQ(mainView.numberOfPreviewItems(), 0);
    EXPECT_FALSE(mainView.previewItemAtIndex(0).has_value());
    scroll->performStepsToSaveTemplate();
    scroll->postProcessTransition();
    scroll->updateViewMode();
    scroll->bleedModePressed();
    EXPECT_FALSE(scroll->bleedModeButton()->isChecked());
    scroll->fitModePressed();
    scroll->scaleContentToRealSize();
    scroll->willFinishUndoRedo();
    scroll->didFinishUndoRedo();
    scroll->undoManagerCheckpointNotification();
    EXPECT_FALSE(scroll->isSaveButtonEnabled());
    EXPECT_FALSE(scroll->checkIfUserMadeChangesWithImageFrames());
    EXPECT_FALSE(scroll->saveTemplateWasPressed());
    EXPECT_TRUE(scroll->windowTitleText().isEmpty());
    EXPECT_EQ(scroll->createFrameViewFromDVFrame(nullptr), nullptr);
    EXPECT_TRUE(scroll->contentViewLayerList().isEmpty());
    EXPECT_TRUE(scroll->contentViewProxyImage(scroll->designerContentView()).isNull());
    EXPECT_TRUE(scroll->imageWithUUID(QStringLiteral("photo"), QSizeF(10, 10), nullptr, {}).isNull());
    EXPECT_EQ(scroll->realImageSizeWithUUID(QStringLiteral("photo")), 1.0);
    // -1 stands for an unknown scale, unlike the 1.0 for the real image size above.
    EXPECT_EQ(scroll->outputScaleFactorForImageWithUUID(QStringLiteral("photo"), QSizeF(), 1.0), -1.0);
    EXPECT_EQ(scroll->observedUndoManager(), nullptr);
    // The transitions run without a manager too: nothing to grow, nothing built.
    scroll->beginTransitionWithSpreadViewFrame(QRectF(0, 0, 100, 40), QRectF(), QRectF(), QImage(),
                                               false);
    // Gives anything the transition has queued a turn before the canvas is checked for items.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scroll->designerContentView()->designerViewObjects().isEmpty());
    mainView.beginBackTransitionWithSpreadViewFrame(QRectF(), QRectF(), QRectF(), false);
    EXPECT_EQ(scroll->designerContentView()->spreadLayer(), nullptr);
}
