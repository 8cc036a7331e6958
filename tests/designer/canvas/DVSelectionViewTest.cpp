// The selection box's geometry on its own: where the handles sit for a box, which handles a
// text selection and a guide selection show, the hit tests, the handle implied by a drag's
// direction, the clipping to the spread, keeping the pointer on the page and the 3-point drag
// threshold with its kept maximum.
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVStaticGuideView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/tools/DVResizeParameters.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

/// A spread 400 x 200 points with items at the given frames, the box over them.
struct SelectionBoxFixture
{
    explicit SelectionBoxFixture(const QList<QRectF> &frames, bool text = false)
    {
        spread.setFrame(QRectF(0, 0, 400, 200));
        for (const QRectF &frame : frames) {
            DVRootLayer *layer = text && layers.isEmpty()
                                     ? static_cast<DVRootLayer *>(new DVTextView)
                                     : new DVFrameView;
            layer->setParentItem(&spread);
            layer->setFrame(frame);
            layers.append(layer);
        }
        box = new DVSelectionView(&spread);
        box->updateBoundingBoxForElements(layers);
    }

    DVSpreadContentView spread;
    QList<DVRootLayer *> layers;
    DVSelectionView *box = nullptr;
};

TEST(DVSelectionViewTest, HandlesSitAroundTheBoxAndATextSelectionShowsOnlyCorners)
{
    SelectionBoxFixture fixture({QRectF(10, 20, 31, 40)});
    DVSelectionView &box = *fixture.box;
    EXPECT_EQ(box.frame(), QRectF(10, 20, 31, 40));
    EXPECT_FALSE(box.guideMode());
    const struct
    {
        qint32 mode;
        QPointF origin;
    } handles[] = {
        {DVResizeModeTopLeft, {-3, -3}},
        {DVResizeModeTopRight, {25, -3}},
        {DVResizeModeBottomLeft, {-3, 33}},
        {DVResizeModeBottomRight, {24, 33}},
        {DVResizeModeRight, {24, 13}},
        {DVResizeModeLeft, {-5, 13}},
        // round(10.5) + 2: halves away from zero.
        {DVResizeModeTop, {13, -3}},
        {DVResizeModeBottom, {13, 33}},
    };
    for (const auto &handle : handles) {
        EXPECT_EQ(box.handleRect(handle.mode), QRectF(handle.origin, QSizeF(10, 10)))
            << handle.mode;
    }
    EXPECT_EQ(box.shownHandleRects().size(), 8);
    EXPECT_EQ(box.borderLineRects().size(), 4);

    SelectionBoxFixture text({QRectF(10, 20, 100, 40), QRectF(150, 20, 50, 50)}, true);
    EXPECT_TRUE(text.box->isTextFrameSelected());
    EXPECT_EQ(text.box->frame(), QRectF(10, 20, 190, 50));
    EXPECT_EQ(text.box->shownHandleRects().size(), 4);
    // A press where a hidden middle handle lies is a resize area, but with no handle.
    const QPointF middleLeft = text.box->handleRect(DVResizeModeLeft).center();
    EXPECT_TRUE(text.box->pointInResizeArea(middleLeft));
    text.box->setResizeTypeForPoint(middleLeft);
    EXPECT_EQ(text.box->resizeMode(), DVResizeModeNone);
    text.box->setResizeTypeForPoint(text.box->handleRect(DVResizeModeBottomRight).center());
    EXPECT_EQ(text.box->resizeMode(), DVResizeModeBottomRight);
}

TEST(DVSelectionViewTest, AGuideOnlySelectionShowsNothingAndHasNoHandles)
{
    DVSpreadContentView spread;
    spread.setFrame(QRectF(0, 0, 400, 200));
    auto *guide = new DVStaticGuideView(&spread);
    guide->setFrame(QRectF(100, -10, 5, 220));
    DVSelectionView box(&spread);
    box.updateBoundingBoxForElements({guide});
    EXPECT_TRUE(box.guideMode());
    EXPECT_TRUE(box.shownHandleRects().isEmpty());
    EXPECT_TRUE(box.borderLineRects().isEmpty());
    EXPECT_FALSE(box.pointInResizeArea(QPointF(0, 0)));
    // The lone vertical guide's pointer is only kept on the page across the guide.
    EXPECT_EQ(box.adjustPointToSuperlayerBounds(QPointF(-50, 300)), QPointF(-50, 200));
}

TEST(DVSelectionViewTest, HitTestsClippingAndThePointerKeptOnThePage)
{
    SelectionBoxFixture fixture({QRectF(-20, 10, 100, 50), QRectF(200, 150, 250, 80)});
    DVSelectionView &box = *fixture.box;
    // Normal display clips the box to the spread.
    EXPECT_EQ(box.frame(), QRectF(0, 10, 400, 190));
    // Inside the box but between the two items is no move.
    EXPECT_TRUE(box.pointInSelectionArea(QPointF(150, 60)));
    EXPECT_FALSE(box.pointInAllowedSelectionArea(QPointF(150, 100)));
    EXPECT_TRUE(box.pointInAllowedSelectionArea(QPointF(20, 30)));
    // Right and bottom edges lie outside.
    EXPECT_FALSE(box.pointInSelectionArea(QPointF(400, 20)));
    // Beyond both the left and the top edge only x is corrected.
    EXPECT_EQ(box.adjustPointToSuperlayerBounds(QPointF(-5, -7)), QPointF(0, -7));
    EXPECT_EQ(box.adjustPointToSuperlayerBounds(QPointF(450, 100)), QPointF(400, 100));
    EXPECT_EQ(box.adjustPointToSuperlayerBounds(QPointF(100, 250)), QPointF(100, 200));
}

TEST(DVSelectionViewTest, TheHandleImpliedByADragsDirection)
{
    const struct
    {
        QPointF to;
        qint32 mode;
    } cases[] = {
        {{-1, -1}, DVResizeModeTopLeft},   {{-1, 0}, DVResizeModeLeft},
        {{-1, 1}, DVResizeModeBottomLeft}, {{0, 1}, DVResizeModeBottom},
        {{1, 1}, DVResizeModeBottomRight}, {{1, 0}, DVResizeModeRight},
        {{1, -1}, DVResizeModeTopRight},   {{0, -1}, DVResizeModeTop},
        {{0, 0}, DVResizeModeNone},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            DVSelectionView::selectionResizeModeForFirstPoint(QPointF(5, 5), QPointF(5, 5) + c.to),
            c.mode);
    }
}

// The threshold: more than 3 points on either axis, the largest distance kept until a commit.
TEST(DVSelectionViewTest, TheDragThresholdKeepsItsLargestDistanceUntilTheCommit)
{
    SelectionBoxFixture fixture({QRectF(10, 20, 100, 40)});
    DVSelectionView &box = *fixture.box;
    box.processMouseDown(QPointF(50, 40), QPointF(50, 40));
    EXPECT_TRUE(box.isMoving());
    EXPECT_FALSE(box.allowOperation(QPointF(53, 43), false));
    EXPECT_TRUE(box.allowOperation(QPointF(55, 40), false));
    // Back near the start it still counts.
    EXPECT_TRUE(box.allowOperation(QPointF(51, 40), false));
    EXPECT_EQ(box.maxDiffPoint(), QPointF(5, 3));
    EXPECT_TRUE(box.allowOperation(QPointF(51, 40), true));
    EXPECT_EQ(box.maxDiffPoint(), QPointF());
    EXPECT_FALSE(box.allowOperation(QPointF(51, 40), true));
    box.processMouseUp({});
    EXPECT_FALSE(box.isMoving());
    // A press on a handle starts a resize with that handle.
    box.processMouseDown(box.pos() + box.handleRect(DVResizeModeTopRight).center(), QPointF());
    EXPECT_TRUE(box.isResizing());
    EXPECT_EQ(box.resizeMode(), DVResizeModeTopRight);
}

} // namespace
