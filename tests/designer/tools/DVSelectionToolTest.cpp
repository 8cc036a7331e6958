/*
 * Checks how the selection tool moves, flips, removes, adds and restacks frames and user guides,
 * along with the geometry behind the moves. A test puts objects in the fixture's layout, runs a
 * command and then reads the model, the views or the undo stack; undo and redo are judged by the
 * state they leave in the layout. Moves come in two kinds: live ones leave the model alone, and
 * the committing one changes it and registers a step. The last test adds steps from other tools
 * and then ends the visit, to see that the undo stack empties with it.
 */
#include "DesignerToolsTestSupport.h"

#include <templates/LayoutFrame.h>

#include <algorithm>

namespace {

class DVSelectionToolTest : public DesignerToolsTest
{
protected:
    QList<DVObjectPtr> selection() { return layout().selectedFrames(); }
    /// The labels of the frames from the bottom of the stack up.
    QStringList stackOrder(const QHash<DVObject *, QString> &labels)
    {
        QList<DVObjectPtr> frames = layout().frames();
        // Sorts a copy, so the layout's own list keeps its order for the checks that read it.
        // Being stable, the sort leaves frames with equal indexes in the order of that list.
        std::stable_sort(
            frames.begin(), frames.end(),
            [](const DVObjectPtr &a, const DVObjectPtr &b) { return a->index() < b->index(); });
        QStringList order;
        for (const DVObjectPtr &frame : frames)
            order.append(labels.value(frame.get()));
        return order;
    }
};

// One call moves three frames, so a single undo has to bring all three back. The views are checked
// beside the model because they hold a shown frame of their own.
TEST_F(DVSelectionToolTest, CommittedMoveOfThreeFramesIsOneUndoStep)
{
    const QList<QRectF> start = {QRectF(100, 100, 200, 100), QRectF(400, 100, 200, 100),
                                 QRectF(700, 300, 200, 100)};
    QList<DVFramePtr> frames;
    for (const QRectF &rect : start)
        frames.append(addImageFrame(rect, true, true));
    const QRectF box = layout().selectionBoundingBox();

    selectionTool().moveFrames(selection(), box, box.translated(50, 20), true, false);

    ASSERT_EQ(undoSteps(), 1);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(sameFrame(frames.at(i)->frame(), start.at(i).translated(50, 20)));
        EXPECT_TRUE(sameFrame(viewOf(frames.at(i)).shownFrame, start.at(i).translated(50, 20)));
    }
    visitUndo.undo();
    for (qsizetype i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(sameFrame(frames.at(i)->frame(), start.at(i)));
    visitUndo.redo();
    for (qsizetype i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(sameFrame(frames.at(i)->frame(), start.at(i).translated(50, 20)));
    // Undoing again after the redo shows that the step still holds the start frames.
    visitUndo.undo();
    for (qsizetype i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(sameFrame(frames.at(i)->frame(), start.at(i)));
}

TEST_F(DVSelectionToolTest, LiveMovesShowTheFramesAndLeaveTheModel)
{
    const DVFramePtr a = addImageFrame(QRectF(100, 100, 200, 100), true);
    const DVFramePtr b = addImageFrame(QRectF(400, 100, 200, 100), true);
    const QRectF box = layout().selectionBoundingBox();

    // Every live step of a gesture starts from the unchanged model; the commit comes last.
    for (int step = 1; step <= 3; ++step)
        selectionTool().moveFrames(selection(), box, box.translated(10 * step, 0), false, false);

    EXPECT_TRUE(sameFrame(a->frame(), QRectF(100, 100, 200, 100)));
    EXPECT_TRUE(sameFrame(b->frame(), QRectF(400, 100, 200, 100)));
    // The last live step shows its own offset from box, 30. Steps that built on one another would
    // add up to 10 + 20 + 30 = 60 and put this frame at 160.
    EXPECT_TRUE(sameFrame(live.liveFrames.value(a.get()), QRectF(130, 100, 200, 100)));
    EXPECT_TRUE(sameFrame(live.liveFrames.value(b.get()), QRectF(430, 100, 200, 100)));
    EXPECT_EQ(viewOf(a).updates, 0);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_FALSE(visitUndo.canUndo());

    // The commit can take the same old box as the live steps because the model has not moved in
    // between.
    selectionTool().moveFrames(selection(), box, box.translated(30, 0), true, false);
    EXPECT_TRUE(sameFrame(a->frame(), QRectF(130, 100, 200, 100)));
    EXPECT_EQ(undoSteps(), 1);
}

// The limit applies to each frame and not to the box around the selection. The frame at 1800 has
// 48 units of room before its right edge meets the end of the spread at 2048 and moves that far;
// the other moves the full 100, so the distance between them changes.
TEST_F(DVSelectionToolTest, EachMovedFrameStopsAtThePageOnItsOwn)
{
    const DVFramePtr nearEdge = addImageFrame(QRectF(1800, 100, 200, 100), true);
    const DVFramePtr inside = addImageFrame(QRectF(100, 100, 200, 100), true);
    const QRectF box = layout().selectionBoundingBox();

    selectionTool().moveFrames(selection(), box, box.translated(100, 0), true, false);

    EXPECT_TRUE(sameFrame(nearEdge->frame(), QRectF(kSpreadWidth - 200, 100, 200, 100)));
    EXPECT_TRUE(sameFrame(inside->frame(), QRectF(200, 100, 200, 100)));
}

TEST_F(DVSelectionToolTest, ShiftKeepsTheMoveInItsSector)
{
    struct Case
    {
        QPointF drag;
        bool shift;
        QPointF moved;
    };
    // In most diagonal rows the length comes from the vertical part of the drag, so (-8, -10)
    // gives (-10, -10) and not the shorter 8. The row going right and up takes it from the
    // horizontal part: (8, -10) gives (8, -8).
    const Case cases[] = {
        {{10, 3}, true, {10, 0}},
        {{3, 10}, true, {0, 10}},
        {{10, 8}, true, {8, 8}},
        {{-10, -8}, true, {-8, -8}},
        {{-8, -10}, true, {-10, -10}},
        {{0, 12}, true, {0, 12}},
        {{0, -12}, true, {0, -12}},
        {{12, 0}, true, {12, 0}},
        {{10, 3}, false, {10, 3}},
        {{8, -10}, true, {8, -8}},
        // The 22.5° bound: tan 67.5° in single precision is 2.4142137.
        {{100, 41.42}, true, {100, 0}},
        {{100, 41.43}, true, {41.43, 41.43}},
        {{-41.43, 100}, true, {-100, 100}},
        {{-41.42, 100}, true, {0, 100}},
        // Between 100 x tan 67.5° in double (241.4213562) and single precision (241.4213657):
        // still the diagonal.
        {{241.42136, 100}, true, {100, 100}},
        {{241.4214, 100}, true, {241.4214, 0}},
    };
    const QRectF box(500, 400, 100, 100);
    const QPointF down(600, 450);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x() << ", " << c.drag.y());
        // The move is the pointer's way from down, here the middle of the box's right edge, so the
        // box keeps its place under the pointer and doesn't jump to it.
        const QRectF moved = selectionTool().moveFrame(box, down, down + c.drag, c.shift);
        EXPECT_TRUE(rectsNear(moved, box.translated(c.moved), 1e-9));
    }
}

TEST_F(DVSelectionToolTest, UnionAndLineTests)
{
    // An empty list gives 2147483647 in all four fields. isEmpty() and isNull() are both false for
    // such a rectangle, so a caller has to look for the value itself.
    EXPECT_TRUE(sameFrame(DVSelectionTool::enumerateFrames({}, {}),
                          QRectF(2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0)));
    const DVFramePtr a = addImageFrame(QRectF(10, 20, 30, 40));
    const DVFramePtr b = addImageFrame(QRectF(100, 5, 10, 10));
    // The callback supplies each rectangle. Together the two frames reach from 10 to 110 across
    // and from 5 to 60 down, hence 100 x 55.
    EXPECT_TRUE(sameFrame(DVSelectionTool::enumerateFrames(
                              {a, b}, [](const DVObjectPtr &o, QRectF &r) { r = o->frame(); }),
                          QRectF(10, 5, 100, 55)));
    // y grows downwards: at x = 50 the line is at y = 50, so 10 lies above it and 60 below. Two
    // equal points make no line, and the answer is false.
    EXPECT_TRUE(DVSelectionTool::isAboveLine({50, 10}, {0, 0}, {100, 100}));
    EXPECT_FALSE(DVSelectionTool::isAboveLine({50, 60}, {0, 0}, {100, 100}));
    EXPECT_FALSE(DVSelectionTool::isAboveLine({50, 10}, {7, 7}, {7, 7}));
}

TEST_F(DVSelectionToolTest, FlipsToggleTheirBitAndUndoThemselves)
{
    const DVFramePtr frame = addImageFrame(QRectF(100, 100, 200, 100), true, true);
    DVImageFrame &image = *frame->imageFrame();
    struct Case
    {
        qint32 before;
        qint32 flip;
        qint32 after;
    };
    // Bit 1 is horizontal and bit 2 vertical. A flip clears its bits if one of them is already
    // set, and sets them otherwise. For a single bit this is a toggle, but not for both: 1 with
    // flip 3 gives 0, where an exclusive or would give 2.
    const Case cases[] = {{0, 1, 1}, {1, 1, 0}, {0, 2, 2}, {1, 2, 3},
                          {3, 2, 1}, {1, 3, 0}, {0, 3, 3}, {3, 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " flip " << c.flip);
        image.setFlipType(c.before);
        selectionTool().flipImagesForFrames({frame}, c.flip);
        EXPECT_EQ(image.flipType(), c.after);
    }
    image.setFlipType(0);
    // Starts the undo check from an empty stack, so that the two flips below are all it holds.
    visitUndo.removeAllActions();
    selectionTool().flipImagesForFrames({frame}, DVImageFrame::FlipHorizontal);
    selectionTool().flipImagesForFrames({frame}, DVImageFrame::FlipVertical);
    EXPECT_EQ(image.flipType(), 3);
    visitUndo.undo();
    // Steps come off in reverse order: the vertical flip goes first, 3 to 1, and then the
    // horizontal one.
    EXPECT_EQ(image.flipType(), 1);
    visitUndo.undo();
    EXPECT_EQ(image.flipType(), 0);
    visitUndo.redo();
    EXPECT_EQ(image.flipType(), 1);
}

// Neither frame has an image to flip, yet the call still refreshes the copied frames, once for
// both and not once per frame.
TEST_F(DVSelectionToolTest, FlippingSkipsTextFramesAndRefreshesForEmptyFrames)
{
    const DVFramePtr empty = addImageFrame(QRectF(100, 100, 200, 100));
    const DVTextFramePtr text = addTextFrame(QRectF(400, 100, 200, 40), 12);
    const int refreshes = canvas.copiedFramesRefreshes;
    selectionTool().flipImagesForFrames({empty, text}, DVImageFrame::FlipHorizontal);
    EXPECT_EQ(canvas.copiedFramesRefreshes, refreshes + 1);
    EXPECT_EQ(empty->imageFrame(), nullptr);
}

TEST_F(DVSelectionToolTest, RemovalUndoAndRedoRestoreEveryFrameExactly)
{
    const DVFramePtr bottom = addImageFrame(QRectF(0, 0, 300, 200), false, true);
    const DVFramePtr image = addImageFrame(QRectF(400, 100, 200, 100), true, true);
    const DVTextFramePtr text =
        addTextFrame(QRectF(100, 600, 300, 50), 18, true, QStringLiteral("Summer"));
    const DVFramePtr top = addImageFrame(QRectF(900, 100, 200, 100), false, true);
    // Taken before the removal, because the text frame is found again by its UUID and not through
    // this pointer.
    const QString textUUID = text->uuid();
    const QRectF textFrame = text->frame();

    selectionTool().removeSelectedFrames();
    ASSERT_EQ(layout().frames().size(), 2);
    ASSERT_EQ(undoSteps(), 1);

    visitUndo.undo();
    ASSERT_EQ(layout().frames().size(), 4);
    // The image frame comes back as the same object, so its pointer can be compared directly.
    EXPECT_TRUE(layout().frames().contains(image));
    const DVTextFramePtr restored =
        DVTemplateLayout::asTextFrame(layout().getFrameForUUID(textUUID));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->text(), QStringLiteral("Summer"));
    EXPECT_EQ(restored->textFontSize(), 18);
    EXPECT_TRUE(sameFrame(restored->frame(), textFrame));
    EXPECT_TRUE(sameFrame(image->frame(), QRectF(400, 100, 200, 100)));
    // Back selected, each at its place in the stacking, the layout frames in the same order.
    EXPECT_TRUE(image->selected());
    EXPECT_TRUE(restored->selected());
    EXPECT_FALSE(bottom->selected());
    EXPECT_FALSE(top->selected());
    // Takes the text frame as an argument because it is looked up afresh after each undo, while
    // the other frames are read through their first pointers. arrayFrames lists three layout
    // frames for the four frames: the text frame has no entry, and the image has to return between
    // bottom and top, not at the end.
    const auto expectStacking = [&](const DVTextFramePtr &caption) {
        EXPECT_EQ(bottom->index(), 0);
        EXPECT_EQ(image->index(), 1);
        EXPECT_EQ(caption->index(), 2);
        EXPECT_EQ(top->index(), 3);
        EXPECT_EQ(layout().arrayFrames(),
                  (QList<LayoutFramePtr>{bottom->originalLayoutFramePtr(),
                                         image->originalLayoutFramePtr(),
                                         top->originalLayoutFramePtr()}));
    };
    expectStacking(restored);

    // The redo has to remove the frames that the undo restored, and the undo after it must give
    // the same stacking once more.
    visitUndo.redo();
    EXPECT_EQ(layout().frames().size(), 2);
    EXPECT_FALSE(layout().getFrameForUUID(textUUID));
    visitUndo.undo();
    EXPECT_EQ(layout().frames().size(), 4);
    expectStacking(DVTemplateLayout::asTextFrame(layout().getFrameForUUID(textUUID)));
}

TEST_F(DVSelectionToolTest, ObjectsNotInTheLayoutAreSkippedAndLeaveNoUndoStep)
{
    addImageFrame(QRectF(0, 0, 300, 200), true);
    // Built outside the layout. Removing it changes nothing there, so no step may be left for undo
    // to act on.
    auto stranger = std::make_shared<DVFrame>(std::make_shared<LayoutFrame>());
    selectionTool().removeFrames({stranger});
    EXPECT_EQ(layout().frames().size(), 1);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(DVSelectionToolTest, AddingAtTheFrameLimitRegistersNoUndoStep)
{
    // Fills the layout to its limit of 24 in two rows of twelve: i % 12 picks the column and i /
    // 12 the row, so i = 13 lands at (90, 310).
    for (int i = 0; i < 24; ++i)
        addImageFrame(QRectF(10 + 80 * (i % 12), 10 + 300 * (i / 12), 60, 60));
    auto extra = std::make_shared<DVFrame>(std::make_shared<LayoutFrame>());
    extra->setFrame(QRectF(100, 800, 60, 60));
    const int alerts = canvas.frameLimitAlerts;

    selectionTool().addFrames({extra});

    EXPECT_EQ(canvas.frameLimitAlerts, alerts + 1);
    EXPECT_FALSE(layout().frames().contains(extra));
    EXPECT_EQ(undoSteps(), 0);

    // A text frame still goes in, and only it comes back out with undo.
    auto text = std::make_shared<DVTextFrame>();
    // Set by hand, so that the frame can be looked up after the undo.
    text->setUuid(QStringLiteral("caption"));
    text->setFrame(QRectF(100, 900, 200, 40));
    // The image frame is refused again, while the text frame goes in because the limit doesn't
    // hold it back. The step must cover just what was added, so undo leaves the 24 frames from the
    // start.
    selectionTool().addFrames({extra, text});
    ASSERT_EQ(undoSteps(), 1);
    visitUndo.undo();
    EXPECT_FALSE(layout().getFrameForUUID(QStringLiteral("caption")));
    EXPECT_EQ(layout().frames().size(), 24);
}

TEST_F(DVSelectionToolTest, ArrangeCommandsGiveTheOrdersTheyDescribe)
{
    struct Case
    {
        const char *name;
        QList<int> selected;
        qint32 command;
        QStringList order; // bottom first
    };
    // A label is the frame's place before the command, 0 at the bottom. The selected frames keep
    // their order among themselves: {2, 3} sent backward passes frame 1 and gives 0, 2, 3, 1, 4,
    // and {1, 3} brought to front closes its gap and gives 0, 2, 4, 1, 3. In the last two rows the
    // frame is already where the command would take it.
    const Case cases[] = {
        {"{1, 3} to front",
         {1, 3},
         DVSelectionTool::ArrangeBringToFront,
         {"0", "2", "4", "1", "3"}},
        {"{0, 2, 3} to front",
         {0, 2, 3},
         DVSelectionTool::ArrangeBringToFront,
         {"1", "4", "0", "2", "3"}},
        {"{2, 3} backward",
         {2, 3},
         DVSelectionTool::ArrangeSendBackward,
         {"0", "2", "3", "1", "4"}},
        {"{1, 3} to back", {1, 3}, DVSelectionTool::ArrangeSendToBack, {"1", "3", "0", "2", "4"}},
        {"{1} forward", {1}, DVSelectionTool::ArrangeBringForward, {"0", "2", "1", "3", "4"}},
        {"{1, 2} forward", {1, 2}, DVSelectionTool::ArrangeBringForward, {"0", "3", "1", "2", "4"}},
        {"top to front", {4}, DVSelectionTool::ArrangeBringToFront, {"0", "1", "2", "3", "4"}},
        {"bottom to back", {0}, DVSelectionTool::ArrangeSendToBack, {"0", "1", "2", "3", "4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layout().clear();
        visitUndo.removeAllActions();
        // Keyed by the object, because the indexes change with the command. Each row adds new
        // frames and so needs a new table.
        QHash<DVObject *, QString> labels;
        for (int i = 0; i < 5; ++i) {
            const DVFramePtr frame =
                addImageFrame(QRectF(100 * i, 0, 90, 90), c.selected.contains(i));
            labels.insert(frame.get(), QString::number(i));
        }
        const QStringList before = stackOrder(labels);

        selectionTool().arrangeSelectionWithType(c.command);

        EXPECT_EQ(stackOrder(labels), c.order);
        QList<qint64> indexes;
        for (const DVObjectPtr &frame : layout().frames())
            indexes.append(frame->index());
        // The indexes are read in the order of the layout's list, so this shows both that they run
        // from 0 without gaps and that the list itself is in stacking order.
        EXPECT_EQ(indexes, (QList<qint64>{0, 1, 2, 3, 4}));
        // Each view heard the index it ends with (frames added one by one are numbered from
        // 1, so every one of them changes).
        for (const DVObjectPtr &frame : layout().frames())
            EXPECT_EQ(viewOf(frame).shownIndex, frame->index());
        // Rows that leave the order as it was make no claim about undo steps.
        if (before != c.order) {
            EXPECT_EQ(undoSteps(), 1);
            visitUndo.undo();
            EXPECT_EQ(stackOrder(labels), before);
        }
    }
}

TEST_F(DVSelectionToolTest, AllowedArrangeMaskFollowsThePlaceOfTheSelection)
{
    struct Case
    {
        const char *name;
        int frames;
        QList<int> selected;
        qint64 mask;
    };
    // Bit 1 is set in every row. A block at the bottom adds 2 and 4, a block at the top adds 8 and
    // 16, and a frame in the middle gets all five, 31. So does a selection with a gap: {2, 4} of
    // five includes the top frame, but frame 3 lies between. Selecting all of four frames leaves
    // 1, while the only frame of a layout gets the mask of a single one on top.
    const Case cases[] = {
        {"block at the bottom", 4, {0, 1}, 1 + 2 + 4},
        {"block at the top", 4, {2, 3}, 1 + 8 + 16},
        {"spread out", 4, {0, 2}, 31},
        {"everything", 4, {0, 1, 2, 3}, 1},
        {"nothing", 4, {}, 1},
        {"single on top", 4, {3}, 1 + 8 + 16},
        {"single at the bottom", 4, {0}, 1 + 2 + 4},
        {"single in the middle", 4, {1}, 31},
        {"the only frame", 1, {0}, 1 + 8 + 16},
        {"top block with a hole", 5, {2, 4}, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layout().clear();
        for (int i = 0; i < c.frames; ++i)
            addImageFrame(QRectF(100 * i, 0, 90, 90), c.selected.contains(i));
        EXPECT_EQ(selectionTool().allowedArrangeOptionsForSelection(), c.mask);
    }
}

TEST_F(DVSelectionToolTest, UserGuideReleasedOutsideTheSpreadIsRemovedAsOneStep)
{
    const DVStaticGuidePtr guide = addUserGuide(300, false, true);
    const QRectF start = guide->frame();

    // Live steps may pass the edge; only the release decides.
    selectionTool().moveFrames({guide}, start, start.translated(-320, 0), false, true);
    // From x = 300 the drag of -320 takes the guide to -20, off the spread. A live step has to
    // leave it in the layout, since the drag may still come back.
    EXPECT_TRUE(layout().staticGuides().contains(guide));
    // The canvas pushes a guide released off the spread ten spread widths further out.
    selectionTool().moveFrames({guide}, start, start.translated(-320 - 10 * kSpreadWidth, 0), true,
                               true);
    EXPECT_FALSE(layout().staticGuides().contains(guide));
    // Moving the guide out and removing it count as one step. Undo brings back the same object, at
    // its frame from before the drag.
    ASSERT_EQ(undoSteps(), 1);
    visitUndo.undo();
    ASSERT_TRUE(layout().staticGuides().contains(guide));
    EXPECT_TRUE(sameFrame(guide->frame(), start));
    visitUndo.redo();
    EXPECT_FALSE(layout().staticGuides().contains(guide));
    // Puts the guide back in the layout for the move below.
    visitUndo.undo();

    // Released on the spread it is simply moved.
    selectionTool().moveFrames({guide}, start, start.translated(200, 0), true, true);
    EXPECT_TRUE(layout().staticGuides().contains(guide));
    EXPECT_TRUE(sameFrame(guide->frame(), start.translated(200, 0)));
}

} // namespace

namespace {

TEST_F(DVSelectionToolTest, EveryToolsUndoStepEndsWithTheVisit)
{
    const DVFramePtr frame = addImageFrame(QRectF(100, 100, 300, 200), true, true);
    const QRectF box = layout().selectionBoundingBox();
    selectionTool().moveFrames(selection(), box, box.translated(10, 0), true, false);
    selectionTool().flipImagesForFrames({frame}, DVImageFrame::FlipHorizontal);
    const DVFramePtr drawn = frameTool().createFrameWithPoint(QPointF(800, 100));
    // The new frame starts from a point and gets its size here, before notifyFinishCreating ends
    // the creation.
    drawn->setFrame(QRectF(800, 100, 200, 200));
    frameTool().notifyFinishCreating();
    guides().createStaticGuideAtPoint(QPointF(1500, 10), false);
    ratioManager().convertFrame({frame}, 3);
    const DVTextFramePtr text = textTool().createdDefaultTextFrame();
    textTool().addTextFrame(text);
    // A lower bound is enough: six edits come before it, and the test needs steps from several
    // tools, not an exact count.
    ASSERT_GE(undoSteps(), 5);

    // The undo manager outlives the visit: the steps that would call its tools are gone.
    manager.reset();
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_FALSE(visitUndo.canUndo());
    // With an empty stack this must do nothing. A step still left here would call into tools that
    // went away with the manager.
    visitUndo.undo();
}

} // namespace
