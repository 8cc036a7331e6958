/*
 * Runs DVManager's corrective work on one opened spread: bleed, connections between neighbours,
 * the gap after a resize, a paste or an edit of its value, page colours and default borders. Most
 * tests replace the spread's frames by chosen rectangles, change them the way a tool would, call
 * the manager and then compare rectangles, connection bits, undo steps and redraw counters. Gaps
 * have two scales: the parameters hold the stored value, and gapInTemplateUnits() turns it into
 * the units of the frame rectangles, kept in the fixture as gap.
 */
#include "DesignerModelTestSupport.h"

#include <templates/LayoutFrame.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DVUpkeepTestLocal {

class DVUpkeepTest : public DesignerModelTest
{
protected:
    // The order matters: the base class prepares the document, place() makes one spread with three
    // images, open() creates the manager, and only then are parameters and a layout there to
    // compute the gap from. The gap must exceed 1 unit so that losing it cannot hide inside the
    // tolerances, the widest being 0.1.
    void SetUp() override
    {
        DesignerModelTest::SetUp();
        place({3});
        open(0);
        gap = DVManager::gapInTemplateUnits(manager->parameters().spreadGap, layout());
        ASSERT_GT(gap, 1.0);
    }
    /// Replaces the spread's frames by image frames at these rectangles.
    QList<DVFramePtr> useFrames(const QList<QRectF> &rects)
    {
        layout().clear();
        QList<DVFramePtr> frames;
        for (const QRectF &rect : rects) {
            auto layoutFrame = std::make_shared<LayoutFrame>();
            layoutFrame->setFrame(rect);
            auto frame = std::make_shared<DVFrame>(layoutFrame);
            frame->setUuid(Utilities::generateStringUUID());
            auto placement = std::make_shared<DVImageFrame>();
            placement->setUuid(document.images.addImages(1, [](qsizetype) { return true; }).first());
            frame->setImageFrame(placement);
            layout().addFrame(frame);
            frames.append(frame);
        }
        // Runs after the last frame is in, since a neighbour may come later in the list than the
        // frame it touches.
        manager->findConnectionsBetweenAllFrames();
        return frames;
    }
    /// What the selection tool does to the selection for a resize by `scale` about its corner.
    QList<DVSelectedFrameRecord> resizeSelection(const QSizeF &scale)
    {
        // The box is taken once, before the loop, because moving the first frame would already
        // change it. With left edges at 100 and 500 + gap and a factor of 1.5, the first frame
        // ends at 700 and the second starts at 700 + 1.5 x gap: the gap is scaled too, which is
        // what the manager has to repair.
        const QRectF box = layout().selectionBoundingBox();
        QList<DVSelectedFrameRecord> records;
        for (const DVObjectPtr &object : layout().selectedFrames()) {
            const QRectF before = object->frame();
            records.append(DVSelectedFrameRecord{.object = object, .frame = before});
            object->setFrame(QRectF(box.x() + (before.x() - box.x()) * scale.width(),
                                    box.y() + (before.y() - box.y()) * scale.height(),
                                    before.width() * scale.width(), before.height() * scale.height()));
        }
        return records;
    }
    static qint64 bits(const DVFramePtr &frame) { return frame->originalLayoutFrame()->connections(); }
    double gap = 0;
};

} // namespace DVUpkeepTestLocal

using namespace DVUpkeepTestLocal;

TEST_F(DVUpkeepTest, BleedIsTakenOffAndPutBack)
{
    const QSizeF spread = layout().spreadSize();
    const QSizeF bleed = manager->normalizedBleedSize();
    const QList<DVFramePtr> frames =
        useFrames({QRectF(0, 0, 500, 400), QRectF(800, 300, 300, 200),
                   QRectF(spread.width() - 400, spread.height() - 300, 400, 300)});
    frames.at(0)->setSelected(true);
    EXPECT_FALSE(manager->removeBleedForSelectedObjects()) << "nothing has bleed yet";

    manager->adjustBleedForAllObjects();
    // The outer edges move to minus the bleed and the size grows by the same amount, so the right
    // and bottom edges stay at 500 and 400. The frame in the opposite corner keeps its origin and
    // only grows.
    EXPECT_TRUE(rectsNear(frames.at(0)->frame(), QRectF(-bleed.width(), -bleed.height(),
                                                        500 + bleed.width(), 400 + bleed.height())));
    EXPECT_EQ(frames.at(1)->frame(), QRectF(800, 300, 300, 200)) << "inside frames keep their size";
    EXPECT_TRUE(rectsNear(frames.at(2)->frame(),
                          QRectF(spread.width() - 400, spread.height() - 300,
                                 400 + bleed.width(), 300 + bleed.height())));

    EXPECT_TRUE(manager->removeBleedForSelectedObjects());
    EXPECT_TRUE(rectsNear(frames.at(0)->frame(), QRectF(0, 0, 500, 400)));
    EXPECT_GT(frames.at(2)->frame().width(), 400) << "not selected, still in the bleed";
    EXPECT_TRUE(manager->removeBleedFromAllObjects());
    EXPECT_TRUE(rectsNear(frames.at(2)->frame(), QRectF(spread.width() - 400, spread.height() - 300, 400, 300)));
    // The result says whether a frame was changed, so a second run answers false.
    EXPECT_FALSE(manager->removeBleedFromAllObjects());

    manager->adjustBleedForSelectedObjects();
    EXPECT_NEAR(frames.at(0)->frame().x(), -bleed.width(), 1e-3);
    EXPECT_NEAR(frames.at(0)->frame().y(), -bleed.height(), 1e-3);
    EXPECT_NEAR(frames.at(2)->frame().width(), 400, 1e-3);
}

// Frame 0 ends at x = 500 and y = 400, and its neighbours start one gap further on, so each pair
// is marked on both facing sides. Frame 3 has no frame one gap away.
TEST_F(DVUpkeepTest, ConnectionsLinkFramesAcrossTheGap)
{
    const QList<DVFramePtr> frames = useFrames({QRectF(100, 100, 400, 300),
                                                QRectF(500 + gap, 100, 400, 300),
                                                QRectF(100, 400 + gap, 400, 200),
                                                QRectF(1300, 100, 200, 200)});
    EXPECT_TRUE(bits(frames.at(0)) & LayoutFrame::ConnectionRight);
    EXPECT_TRUE(bits(frames.at(0)) & LayoutFrame::ConnectionBottom);
    EXPECT_TRUE(bits(frames.at(1)) & LayoutFrame::ConnectionLeft);
    EXPECT_TRUE(bits(frames.at(2)) & LayoutFrame::ConnectionTop);
    EXPECT_FALSE(bits(frames.at(3)) & (LayoutFrame::ConnectionLeft | LayoutFrame::ConnectionRight
                                       | LayoutFrame::ConnectionTop | LayoutFrame::ConnectionBottom));
}

TEST_F(DVUpkeepTest, GapIsRestoredAfterAMultiFrameResize)
{
    const QList<DVFramePtr> frames = useFrames({QRectF(100, 100, 400, 300), QRectF(500 + gap, 100, 400, 300)});
    frames.at(0)->setSelected(true);
    frames.at(1)->setSelected(true);
    const qint64 before0 = bits(frames.at(0));
    const qint64 before1 = bits(frames.at(1));
    const QList<DVSelectedFrameRecord> records = resizeSelection(QSizeF(1.5, 1.0));
    // Confirms that the resize really spoiled the gap; otherwise the check after the repair would
    // prove nothing.
    EXPECT_NEAR(frames.at(1)->frame().left() - frames.at(0)->frame().right(), gap * 1.5, 1e-6);
    const int redraws = canvas.allFramesUpdates;

    manager->updateTemplateLayoutFramesAfterResizingWithScale(QSizeF(1.5, 1.0), records);
    EXPECT_NEAR(frames.at(1)->frame().left() - frames.at(0)->frame().right(), gap, 0.01);
    EXPECT_DOUBLE_EQ(frames.at(0)->frame().left(), 100) << "an edge that stayed is not moved";
    EXPECT_DOUBLE_EQ(frames.at(0)->frame().top(), 100);
    EXPECT_GT(canvas.allFramesUpdates, redraws);
    EXPECT_EQ(bits(frames.at(0)), before0);
    EXPECT_EQ(bits(frames.at(1)), before1);
}

TEST_F(DVUpkeepTest, GapRestorationLeavesSingleFramesAndTinyFramesAlone)
{
    {
        // With one frame selected there is no gap inside the selection to restore, so the resized
        // rectangle has to stay.
        SCOPED_TRACE("one frame");
        const QList<DVFramePtr> frames = useFrames({QRectF(100, 100, 400, 300), QRectF(500 + gap, 100, 400, 300)});
        frames.at(0)->setSelected(true);
        const QList<DVSelectedFrameRecord> records = resizeSelection(QSizeF(1.2, 1.0));
        const QRectF resized = frames.at(0)->frame();
        manager->restoreGapForCurrentSelectionWithResizeScale(QSizeF(1.2, 1.0), records);
        EXPECT_EQ(frames.at(0)->frame(), resized);
    }
    {
        SCOPED_TRACE("smallest edge near the largest gap");
        // m = 100 and a largest gap of 95 units: 0.1 x 100 > 100 - 95.
        DVParameters &p = manager->parameters();
        p.maxSpreadGap = 95.0 / DVManager::gapInTemplateUnits(1.0, layout());
        const QList<DVFramePtr> frames = useFrames({QRectF(100, 100, 100, 100), QRectF(200 + gap, 100, 100, 100)});
        frames.at(0)->setSelected(true);
        frames.at(1)->setSelected(true);
        EXPECT_DOUBLE_EQ(manager->minEdgeWidthFrames(layout().selectedFrames()), 100);
        const QList<DVSelectedFrameRecord> records = resizeSelection(QSizeF(1.2, 1.0));
        const QRectF second = frames.at(1)->frame();
        manager->restoreGapForCurrentSelectionWithResizeScale(QSizeF(1.2, 1.0), records);
        EXPECT_EQ(frames.at(1)->frame(), second);
    }
    auto text = std::make_shared<DVTextFrame>();
    text->setFrame(QRectF(0, 0, 5, 5));
    // Text frames do not count as edges. With none but text in the list the result is this large
    // marker, not the 5 units of the text frame.
    EXPECT_EQ(manager->minEdgeWidthFrames({text}), 2147483647.0);
}

TEST_F(DVUpkeepTest, PastedFramesAreRespacedToTheSpreadsGap)
{
    const double inches = DVManager::gapInTemplateUnits(1.0, layout());
    const double oldGap = 0.25 * inches;
    manager->parameters().spreadGap = 0.125;
    // The frames are laid out 0.25 apart while the spread's gap is 0.125, as after copying from a
    // spread with a wider gap.
    const QList<DVFramePtr> frames = useFrames({QRectF(100, 100, 400, 300), QRectF(500 + oldGap, 100, 400, 300)});
    manager->findConnectionsBetweenAllFrames();
    // Connections are found at the copied gap, as the frame tool gives them.
    frames.at(0)->originalLayoutFramePtr()->setConnections(LayoutFrame::ConnectionRight);
    frames.at(1)->originalLayoutFramePtr()->setConnections(LayoutFrame::ConnectionLeft);
    // One frame alone has no partner in the list, so its connection to the right moves nothing.
    manager->setNewGapDistanceForNewlyCreatedFrames({frames.at(0)}, 0.25);
    EXPECT_EQ(frames.at(0)->frame(), QRectF(100, 100, 400, 300));

    manager->setNewGapDistanceForNewlyCreatedFrames({frames.at(0), frames.at(1)}, 0.25);
    // Both facing edges take half of the difference: 0.125 / 2 = 0.0625 each, which closes 0.25 to
    // 0.125.
    const double move = (0.25 - 0.125) / 2 * inches;
    EXPECT_NEAR(frames.at(0)->frame().right(), 500 + move, 1e-6);
    EXPECT_NEAR(frames.at(1)->frame().left(), 500 + oldGap - move, 1e-6);
    EXPECT_NEAR(frames.at(1)->frame().left() - frames.at(0)->frame().right(), 0.125 * inches, 1e-6);
}

TEST_F(DVUpkeepTest, LiveGapChangesAndTheirFinalAreOneUndoStep)
{
    const QList<DVFramePtr> frames = useFrames({QRectF(100, 100, 400, 300), QRectF(500 + gap, 100, 400, 300)});
    const double stored = manager->parameters().spreadGap;
    const qint32 storedUnit = manager->parameters().gapUnitType;
    const double inches = DVManager::gapInTemplateUnits(1.0, layout());
    for (const double live : {0.12, 0.15, 0.2}) {
        // With false as the last argument the call is a preview: parameters and frames keep their
        // values and no undo step is made. Only the final call with true stores the gap, on the
        // parameters and on the spread itself, as one step.
        manager->updateTemplateLayoutGapDistance(live, 2, false);
        EXPECT_DOUBLE_EQ(manager->parameters().spreadGap, stored);
        EXPECT_NEAR(frames.at(1)->frame().left() - frames.at(0)->frame().right(), gap, 1e-6)
            << "the model keeps the stored gap";
    }
    EXPECT_EQ(visitUndo.undoCount(), 0);
    const int redraws = canvas.allFramesUpdates;
    manager->updateTemplateLayoutGapDistance(0.2, 2, true);
    EXPECT_GT(canvas.allFramesUpdates, redraws);
    EXPECT_EQ(visitUndo.undoCount(), 1);
    EXPECT_DOUBLE_EQ(manager->parameters().spreadGap, 0.2);
    EXPECT_EQ(manager->parameters().gapUnitType, 2);
    EXPECT_DOUBLE_EQ(spread(0)->templateLayoutGapDistance(), 0.2);
    // Reads the frames from the layout again instead of using the earlier pointers, so the check
    // does not depend on the objects staying the same.
    EXPECT_NEAR(imageFrames().at(1)->frame().left() - imageFrames().at(0)->frame().right(),
                0.2 * inches, 0.01);

    visitUndo.undo();
    EXPECT_DOUBLE_EQ(manager->parameters().spreadGap, stored);
    EXPECT_EQ(manager->parameters().gapUnitType, storedUnit);
    // Translated there and back, to the half unit the translation keeps.
    EXPECT_NEAR(imageFrames().at(1)->frame().left() - imageFrames().at(0)->frame().right(), gap, 0.1);
    EXPECT_TRUE(visitUndo.canRedo());
    visitUndo.redo();
    EXPECT_DOUBLE_EQ(manager->parameters().spreadGap, 0.2);
}

TEST_F(DVUpkeepTest, PageColoursPreviewWithoutUndoAndChangeWithOne)
{
    DVParameters &p = manager->parameters();
    p.spreadLeftPageColor = Qt::white;
    p.spreadRigtPageColor = Qt::white;
    // True as the last argument means a preview, which fills the temporary colour and sets the
    // flag to use it. The final call clears the flag, writes the stored colours and adds the one
    // undo step.
    manager->updateSpreadBackgroundColorWithLeftPageColor(Qt::red, Qt::blue, true);
    EXPECT_TRUE(p.shouldUseTempSpreadColor);
    EXPECT_EQ(p.tempSpreadLeftPageColor, QColor(Qt::red));
    EXPECT_EQ(p.spreadLeftPageColor, QColor(Qt::white));
    EXPECT_EQ(visitUndo.undoCount(), 0);
    EXPECT_EQ(canvas.spreadContentUpdates, 1);

    manager->updateSpreadBackgroundColorWithLeftPageColor(Qt::green, Qt::yellow, false);
    EXPECT_FALSE(p.shouldUseTempSpreadColor);
    EXPECT_EQ(p.spreadLeftPageColor, QColor(Qt::green));
    EXPECT_EQ(p.spreadRigtPageColor, QColor(Qt::yellow));
    EXPECT_EQ(visitUndo.undoCount(), 1);
    visitUndo.undo();
    EXPECT_EQ(p.spreadLeftPageColor, QColor(Qt::white)) << "the stored colour, not the preview";
    EXPECT_EQ(p.spreadRigtPageColor, QColor(Qt::white));
    // One redraw each for the preview, the change and the undo: 1 + 1 + 1 = 3.
    EXPECT_EQ(canvas.spreadContentUpdates, 3);
}

TEST_F(DVUpkeepTest, DefaultBorderAndTheInspectorsFrame)
{
    DVParameters &p = manager->parameters();
    p.defaultBorderColor = QColor(1, 2, 3);
    p.defaultBorderWidth = 0.04;
    p.defaultBorderUnitType = 2;
    const DVFramePtr frame = useFrames({QRectF(10, 10, 100, 100)}).first();
    manager->applyDefaultParametersForDesignerObject(frame);
    EXPECT_EQ(frame->strokeColor(), QColor(1, 2, 3));
    EXPECT_DOUBLE_EQ(frame->strokeWidth(), 0.04);
    EXPECT_EQ(frame->strokeUnitType(), 2);
    auto text = std::make_shared<DVTextFrame>();
    // No expectation follows: the call just has to accept an object that is not an image frame.
    manager->applyDefaultParametersForDesignerObject(text);

    p.insideBleed = 0;
    // Without inside bleed the frame's own LayoutFrame comes back, so a caller that wrote to the
    // result would change the model. With 30 a separate object is returned and the original keeps
    // its rectangle.
    EXPECT_EQ(manager->translateLayoutFrameForCVDispaly(frame->originalLayoutFramePtr()),
              frame->originalLayoutFramePtr());
    p.insideBleed = 30;
    const LayoutFramePtr shown = manager->translateLayoutFrameForCVDispaly(frame->originalLayoutFramePtr());
    EXPECT_NE(shown, frame->originalLayoutFramePtr());
    EXPECT_EQ(frame->frame(), QRectF(10, 10, 100, 100)) << "the frame itself is not changed";
}
