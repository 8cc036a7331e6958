/*
 * Checks the life of a frame drawn with the frame tool, from the press to the release, and the
 * frames made from a rectangle or a pasted item. A press creates a small frame and switches undo
 * registration off; the release switches it on again and either keeps the frame as one undo step
 * or drops it for being too small. Both sizes are measured in view points, so the zoom must be set
 * before the press. Frames made from a pasted item skip this sequence and add no undo step of
 * their own.
 */
#include "DesignerToolsTestSupport.h"

#include <clipboard/DesignerPasteboardItem.h>

namespace {

class DVFrameToolTest : public DesignerToolsTest
{
protected:
    /// A press, a drag that sizes the new frame as the canvas does, and the release.
    DVFramePtr draw(const QPointF &press, const QSizeF &dragged)
    {
        // Null when the layout refuses the frame. The release below is sent even then, because it
        // is what switches registration back on.
        const DVFramePtr frame = frameTool().createFrameWithPoint(press);
        if (frame && !dragged.isEmpty()) {
            frame->setSelected(true);
            // The selection box commits the drag while registration is still off.
            selectionTool().resizeFrames({frame}, frame->frame(), QRectF(press, dragged),
                                         DVResizeModeBottomRight, false, false, true, false);
        }
        frameTool().notifyFinishCreating();
        return frame;
    }
};

TEST_F(DVFrameToolTest, APressStartsAFrameOfFourViewPoints)
{
    // The side is 4 divided by the zoom, rounded to whole units: 8 at 0.5, and at 0.3 it is 13.33,
    // which gives 13.
    struct Case
    {
        double zoom;
        double side;
    };
    // At 1.6 the side 4 / 1.6 is 2.4999999999999996, 2.5 in single precision: it rounds to 3.
    const Case cases[] = {{1.0, 4}, {0.5, 8}, {2.0, 2}, {1.6, 3}, {0.3, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        manager->setContentScale(c.zoom);
        const DVFramePtr frame = frameTool().createFrameWithPoint(QPointF(100, 200));
        ASSERT_TRUE(frame);
        EXPECT_TRUE(sameFrame(frame->frame(), QRectF(100, 200, c.side, c.side)));
        EXPECT_EQ(frameTool().activeFrame(), frame);
        EXPECT_FALSE(visitUndo.isUndoRegistrationEnabled());
        // Without this release registration would still be off when the next case starts.
        frameTool().notifyFinishCreating();
        EXPECT_TRUE(visitUndo.isUndoRegistrationEnabled());
    }
}

TEST_F(DVFrameToolTest, TheReleaseKeepsOrDropsTheFrameByItsSize)
{
    struct Case
    {
        const char *name;
        double zoom;
        QSizeF dragged;
        bool kept;
    };
    // Both sides must reach 5 divided by the zoom. At 0.5 that is 10 units, so 12 x 9 is dropped
    // for its height and 12 x 10 stays. An empty brace gives an invalid QSizeF, which counts as
    // empty, so draw() skips the resize and the frame keeps its starting size.
    const Case cases[] = {
        {"a click at zoom 1", 1.0, {}, false},
        {"exactly five view points", 1.0, {5, 5}, true},
        {"just below five wide", 1.0, {4.9, 50}, false},
        {"9 high at zoom 0.5", 0.5, {12, 9}, false},
        {"10 high at zoom 0.5", 0.5, {12, 10}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layout().clear();
        visitUndo.removeAllActions();
        manager->setContentScale(c.zoom);
        const DVFramePtr frame = draw(QPointF(300, 300), c.dragged);
        EXPECT_EQ(layout().frames().contains(frame), c.kept);
        // The drag ran with registration off, so creation and sizing together make a single step,
        // and a dropped frame makes none.
        EXPECT_EQ(undoSteps(), c.kept ? 1 : 0);
        EXPECT_TRUE(visitUndo.isUndoRegistrationEnabled());
        if (!c.kept)
            continue;
        EXPECT_TRUE(rectsNear(frame->frame(), QRectF(QPointF(300, 300), c.dragged), 1e-9));
        visitUndo.undo();
        EXPECT_TRUE(layout().frames().isEmpty());
        visitUndo.redo();
        ASSERT_EQ(layout().frames().size(), 1);
        // Redo puts back the very same frame object, not a copy, so pointers held elsewhere still
        // match it.
        EXPECT_EQ(layout().frames().first(), frame);
        visitUndo.undo();
        EXPECT_TRUE(layout().frames().isEmpty());
    }
}

TEST_F(DVFrameToolTest, NewFramesTakeTheDefaultBorder)
{
    // The defaults are read when a frame is created, so they have to be set before the call.
    manager->parameters().defaultBorderColor = QColor(1, 2, 3);
    manager->parameters().defaultBorderWidth = 0.02;
    manager->parameters().defaultBorderUnitType = 2;
    const DVFramePtr frame = frameTool().createFrameWithRect(QRectF(10, 20, 300, 200));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->strokeColor(), QColor(1, 2, 3));
    EXPECT_DOUBLE_EQ(frame->strokeWidth(), 0.02);
    EXPECT_EQ(frame->strokeUnitType(), 2);
    EXPECT_EQ(frame->imageFrame(), nullptr);
    EXPECT_TRUE(layout().frames().contains(frame));
}

TEST_F(DVFrameToolTest, ARefusedFrameLeavesNothingBehind)
{
    // Fills two rows of twelve with frames that do not overlap; the frame drawn next would be the
    // 25th.
    for (int i = 0; i < 24; ++i)
        addImageFrame(QRectF(10 + 80 * (i % 12), 10 + 300 * (i / 12), 60, 60));
    const int alerts = canvas.frameLimitAlerts;
    EXPECT_FALSE(draw(QPointF(500, 800), QSizeF(100, 100)));
    // The refusal reaches the canvas as exactly one alert, although the release follows the failed
    // press.
    EXPECT_EQ(canvas.frameLimitAlerts, alerts + 1);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(visitUndo.isUndoRegistrationEnabled());
}

TEST_F(DVFrameToolTest, AReleaseWithoutANewFrameRegistersNothing)
{
    const DVFramePtr kept = draw(QPointF(300, 300), QSizeF(200, 100));
    ASSERT_EQ(undoSteps(), 1);
    // A press off the page makes no frame, yet the canvas still sends the release.
    frameTool().notifyFinishCreating();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(layout().frames().contains(kept));
}

TEST_F(DVFrameToolTest, FramesFromPastedItems)
{
    // Every value is set explicitly, so a property lost on the way from the item to the frame
    // shows up in a comparison below.
    DesignerPasteboardItem item;
    item.setFrame(QRectF(100, 100, 300, 200));
    item.setConnections(LayoutFrame::ConnectionLeft);
    item.setStrokeColor(QColor(9, 8, 7));
    item.setStoredUnitType(1);
    item.setStrokeWidth(0.1);
    item.setOpacity(0.4);
    item.setIsEmptyFrame(false);
    item.setImageUuid(QStringLiteral("0123456789abcdef0123456789abcdef"));
    item.setOriginOffset(QPointF(0.1, 0.2));
    item.setZoomScale(1.5);
    item.setRotateAngle(0.25);
    item.setFlipType(2);
    item.setIsLandscape(true);

    const DVFramePtr frame = frameTool().createFrameWithPasteboardItem(item, 7);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(layout().frames().contains(frame));
    EXPECT_TRUE(frame->selected());
    EXPECT_TRUE(sameFrame(frame->frame(), QRectF(100, 100, 300, 200)));
    EXPECT_EQ(frame->originalLayoutFrame()->connections(), LayoutFrame::ConnectionLeft);
    EXPECT_EQ(frame->strokeColor(), QColor(9, 8, 7));
    EXPECT_EQ(frame->strokeUnitType(), 1);
    EXPECT_DOUBLE_EQ(frame->strokeWidth(), 0.1);
    EXPECT_DOUBLE_EQ(frame->opacity(), 0.4);
    const DVImageFrame *image = frame->imageFrame();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->uuid(), item.imageUuid());
    EXPECT_EQ(image->originOffset(), QPointF(0.1, 0.2));
    EXPECT_DOUBLE_EQ(image->zoomScale(), 1.5);
    EXPECT_DOUBLE_EQ(image->rotateAngle(), 0.25);
    EXPECT_EQ(image->flipType(), 2);
    EXPECT_TRUE(image->isLandscape());
    // Creating a pasted frame leaves the history alone; an undo step for the paste has to come
    // from the caller.
    EXPECT_EQ(undoSteps(), 0);

    // The item still carries its image UUID and placement, so this shows that the empty flag alone
    // decides whether an image is attached.
    item.setIsEmptyFrame(true);
    const DVFramePtr empty = frameTool().createFrameWithPasteboardItem(item, 8);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->imageFrame(), nullptr);
}

} // namespace
