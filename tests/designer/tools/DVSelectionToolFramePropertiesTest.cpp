/*
 * Checks how the selection tool edits the crop, opacity and stroke of frames given by identifier
 * or pointer. The last argument separates two paths: false sends the values only to the live
 * appearance, which the fixture records per frame, and true writes them to the frames and
 * registers one undo step. A drag is therefore a run of false calls closed by one true call, and
 * an undo must bring back the values from before the drag.
 */
#include "DesignerToolsTestSupport.h"

namespace {

// Provides one frame with an image and a stroke. Its crop values and opacity differ from those the
// edits apply, so a missed write or a wrong undo shows up.
class DVSelectionToolFramePropertiesTest : public DesignerToolsTest
{
protected:
    void SetUp() override
    {
        DesignerToolsTest::SetUp();
        frame = addImageFrame(QRectF(100, 100, 300, 200), true, true);
        frame->setOpacity(0.8);
        frame->setStrokeColor(QColor(10, 20, 30));
        frame->setStrokeWidth(0.05);
        frame->setStrokeUnitType(0);
        image = frame->imageFrame();
        image->setZoomScale(1.2);
        image->setOriginOffset(QPointF(0.1, -0.2));
        image->setRotateAngle(0.3);
    }
    DVFramePtr frame;
    // Plain pointer obtained from frame, usable only as long as the frame keeps this image.
    DVImageFrame *image = nullptr;
};

TEST_F(DVSelectionToolFramePropertiesTest, CropDragShowsLiveAndCommitsOneStep)
{
    // A slider drag: live values, then the final one.
    for (double zoom : {1.3, 1.4, 1.5})
        selectionTool().updateDVImageFrameViewForUUID(frame->uuid(), zoom, QPointF(0.2, 0.1), 0.5,
                                                      0.6, false);
    // The model must still hold the old values after the live calls. Otherwise the final call
    // would take a dragged value as the state to return to.
    EXPECT_DOUBLE_EQ(image->zoomScale(), 1.2);
    EXPECT_DOUBLE_EQ(frame->opacity(), 0.8);
    EXPECT_EQ(viewOf(frame).updates, 0);
    // Live appearances are kept by frame pointer, and the last call replaces the earlier ones, so
    // zoom 1.5 remains. The stroke colour was not passed; it is filled in from the frame.
    const DVFrameAppearance shown = live.liveAppearances.value(frame.get());
    EXPECT_DOUBLE_EQ(shown.zoomScale, 1.5);
    EXPECT_EQ(shown.originOffset, QPointF(0.2, 0.1));
    EXPECT_DOUBLE_EQ(shown.rotateAngle, 0.5);
    EXPECT_DOUBLE_EQ(shown.opacity, 0.6);
    EXPECT_EQ(shown.strokeColor, QColor(10, 20, 30));
    EXPECT_EQ(undoSteps(), 0);

    // The values equal the last live ones, yet they still have to be committed, since the
    // comparison is with the model.
    selectionTool().updateDVImageFrameViewForUUID(frame->uuid(), 1.5, QPointF(0.2, 0.1), 0.5, 0.6,
                                                  true);
    EXPECT_DOUBLE_EQ(image->zoomScale(), 1.5);
    EXPECT_EQ(image->originOffset(), QPointF(0.2, 0.1));
    EXPECT_DOUBLE_EQ(image->rotateAngle(), 0.5);
    EXPECT_DOUBLE_EQ(frame->opacity(), 0.6);
    EXPECT_EQ(viewOf(frame).updates, 1);
    ASSERT_EQ(undoSteps(), 1);
    // One step covers the image's zoom, offset and angle together with the frame's opacity.
    visitUndo.undo();
    EXPECT_DOUBLE_EQ(image->zoomScale(), 1.2);
    EXPECT_EQ(image->originOffset(), QPointF(0.1, -0.2));
    EXPECT_DOUBLE_EQ(image->rotateAngle(), 0.3);
    EXPECT_DOUBLE_EQ(frame->opacity(), 0.8);
    visitUndo.redo();
    EXPECT_DOUBLE_EQ(image->zoomScale(), 1.5);
}

// An empty frame has no image to crop, so zoom, offset and angle are ignored and the opacity is
// still applied and undoable.
TEST_F(DVSelectionToolFramePropertiesTest, CropOfAnEmptyFrameChangesOnlyItsOpacity)
{
    const DVFramePtr empty = addImageFrame(QRectF(500, 100, 200, 200));
    selectionTool().updateDVImageFrameViewForUUID(empty->uuid(), 2, QPointF(1, 1), 1, 0.4, true);
    EXPECT_DOUBLE_EQ(empty->opacity(), 0.4);
    EXPECT_EQ(empty->imageFrame(), nullptr);
    visitUndo.undo();
    EXPECT_DOUBLE_EQ(empty->opacity(), 1.0);
    // An identifier of no frame changes nothing and registers nothing.
    selectionTool().updateDVImageFrameViewForUUID(QStringLiteral("none"), 2, {}, 1, 0.4, true);
    // Zero also shows that the step undone above no longer counts.
    EXPECT_EQ(undoSteps(), 0);
}

// One edit gives several frames the same opacity, but the undo step has to remember a value for
// each of them.
TEST_F(DVSelectionToolFramePropertiesTest, OpacityOfSeveralFramesIsOneStepEachBackToItsOwn)
{
    const DVFramePtr second = addImageFrame(QRectF(500, 100, 200, 200), true, true);
    const DVFramePtr third = addImageFrame(QRectF(800, 100, 200, 200), true, true);
    frame->setOpacity(0.2);
    second->setOpacity(0.5);
    third->setOpacity(1.0);
    const QStringList uuids = {frame->uuid(), second->uuid(), third->uuid()};

    selectionTool().updateImageFrameViewsWithUUIDs(uuids, 0.3, false);
    EXPECT_DOUBLE_EQ(second->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(live.liveAppearances.value(second.get()).opacity, 0.3);

    selectionTool().updateImageFrameViewsWithUUIDs(uuids, 0.7, true);
    for (const DVFramePtr &f : {frame, second, third})
        EXPECT_DOUBLE_EQ(f->opacity(), 0.7);
    ASSERT_EQ(undoSteps(), 1);
    // A single undo returns 0.2, 0.5 and 1.0 to their own frames, unaffected by the live value 0.3
    // sent before.
    visitUndo.undo();
    EXPECT_DOUBLE_EQ(frame->opacity(), 0.2);
    EXPECT_DOUBLE_EQ(second->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(third->opacity(), 1.0);
}

// An undo step is registered only if the width, the colour without its alpha, or the unit really
// changes. For example, 0.0505 is 0.0005 from 0.05 and counts as equal, while 0.052 is 0.002 away
// and counts as a change.
TEST_F(DVSelectionToolFramePropertiesTest, StrokeEditsThatChangeNothingRegisterNothing)
{
    struct Case
    {
        const char *name;
        double width;
        QColor color;
        qint32 unit;
        bool registers;
    };
    const Case cases[] = {
        {"width within 0.001", 0.0505, QColor(10, 20, 30), 0, false},
        {"only the alpha differs", 0.05, QColor(10, 20, 30, 40), 0, false},
        {"width beyond 0.001", 0.052, QColor(10, 20, 30), 0, true},
        {"another colour", 0.05, QColor(10, 20, 31), 0, true},
        {"another unit", 0.05, QColor(10, 20, 30), 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has written its values to the frame, so the history and the stroke are
        // reset before each comparison.
        visitUndo.removeAllActions();
        frame->setStrokeWidth(0.05);
        frame->setStrokeColor(QColor(10, 20, 30));
        frame->setStrokeUnitType(0);
        // The view's counter runs on through the cases, so only its increase can be checked.
        const int updates = viewOf(frame).updates;
        selectionTool().updateDesignerElement(frame, 1, c.width, c.color, c.unit, true);
        EXPECT_EQ(undoSteps(), c.registers ? 1 : 0);
        // The frame takes the values and is redrawn either way.
        EXPECT_DOUBLE_EQ(frame->strokeWidth(), c.width);
        EXPECT_EQ(frame->strokeUnitType(), c.unit);
        EXPECT_EQ(viewOf(frame).updates, updates + 1);
    }
}

// The overloads change different parts of the stroke: one keeps each frame's colour, another each
// frame's width, the third sets both. Each committed call is one step for both frames.
TEST_F(DVSelectionToolFramePropertiesTest, StrokeOfSeveralFramesIsUndoneInOneStep)
{
    const DVFramePtr second = addImageFrame(QRectF(500, 100, 200, 200), true, true);
    second->setStrokeColor(QColor(200, 0, 0));
    second->setStrokeWidth(0.1);
    const QStringList uuids = {frame->uuid(), second->uuid()};

    // The live call shows the new width with the second frame's own red, while the model keeps its
    // old width.
    selectionTool().updateDeisgnerElementWithUUIDs(uuids, 0.25, 2, false);
    EXPECT_DOUBLE_EQ(frame->strokeWidth(), 0.05);
    EXPECT_DOUBLE_EQ(live.liveAppearances.value(second.get()).strokeWidth, 0.25);
    EXPECT_EQ(live.liveAppearances.value(second.get()).strokeColor, QColor(200, 0, 0));

    selectionTool().updateDeisgnerElementWithUUIDs(uuids, 0.25, 2, true);
    EXPECT_DOUBLE_EQ(frame->strokeWidth(), 0.25);
    EXPECT_EQ(frame->strokeColor(), QColor(10, 20, 30));
    EXPECT_EQ(second->strokeColor(), QColor(200, 0, 0));
    selectionTool().updateDeisgnerElementWithUUIDs(uuids, QColor(0, 0, 255), 2, true);
    EXPECT_EQ(second->strokeColor(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(second->strokeWidth(), 0.25);
    selectionTool().updateDeisgnerElementWithUUIDs(uuids, 3, 0.5, QColor(0, 255, 0), 1, true);
    EXPECT_EQ(frame->strokeUnitType(), 1);
    ASSERT_EQ(undoSteps(), 3);

    // The first undo takes back only the last edit, so the blue and the width 0.25 of the earlier
    // two are visible again. Two more undos lead each frame back to its own colour and width.
    visitUndo.undo();
    EXPECT_EQ(frame->strokeColor(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(second->strokeWidth(), 0.25);
    visitUndo.undo();
    visitUndo.undo();
    EXPECT_DOUBLE_EQ(frame->strokeWidth(), 0.05);
    EXPECT_EQ(frame->strokeColor(), QColor(10, 20, 30));
    EXPECT_EQ(second->strokeColor(), QColor(200, 0, 0));
    EXPECT_DOUBLE_EQ(second->strokeWidth(), 0.1);
    EXPECT_EQ(second->strokeUnitType(), 0);
}

} // namespace
