// Placement of photographs in frames, the marks over them and the crop view's geometry, as
// tables of the worked cases.
#include <ui/controls/CustomImageCell.h>
#include <ui/controls/CustomImageView.h>
#include <ui/controls/ImageViewFrames.h>
#include <ui/controls/ImageViewWithWarningIconAndImageNumber.h>
#include <ui/controls/OpenPageImageGeometry.h>
#include <ui/controls/OpenPageImageOverlayView.h>
#include <ui/controls/SpreadViewStacking.h>
#include <ui/controls/WarningIcon.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each component is compared on its own, so a failure names the value that is off and the others
// are still checked. The default tolerance of 0.01 lets the tables hold two decimals, such as
// 206.67 for 206.666...
void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << "height";
}

// Starts a cell at origin 0,0 with the same original and current image size. Opacity must be set
// here because a new cell has opacity 0, which would make any drawing check pass without proof.
CustomImageCell fillCell(QSizeF bounds, QSizeF image)
{
    CustomImageCell cell;
    cell.setControlViewBounds(QRectF(QPointF(0, 0), bounds));
    cell.setOriginalImageSize(image);
    cell.setImageSize(image);
    cell.setOpacity(1);
    return cell;
}

} // namespace

TEST(CustomImageCellTest, DrawnRectanglesOfTheWorkedCases)
{
    struct Case
    {
        const char *name;
        QSizeF bounds;
        QSizeF image;
        // As the rows show, 0 fills the frame, 1 fits the image and 2 keeps the image's own size.
        qint32 mode;
        double zoom;
        // A fraction of the frame, not points: 0.25 of a 300 wide frame moves the image by 75,
        // from -150 to -75.
        QPointF offset;
        qint32 bleedSides;
        double innerBleed;
        double trim;
        // Takes the place of the trim when set: with bleed 3 and trim 5 the image grows by 3 on
        // the left and right, not by 5 or 8.
        double bleed;
        QRectF frameArgument; // empty: the bounds through drawnImageRect
        QRectF expected;
    };
    // Filling scales by the larger ratio and centres the rest: a 3:2 image in a 200x300 frame
    // becomes 450x300, so x = (200 - 450) / 2 = -125. Trim and bleed widen the area to fill first:
    // trim 5 gives width 310, height 310 / 1.5 = 206.67 and y = -3.33. With inner bleed 20 on the
    // left, the 320 wide image takes all its surplus there, at x = -20, where centring would give
    // -10. Fitting the 3:2 image in the 300x100 frame takes the full width, so the height of 200
    // overflows by 50 above and below.
    const Case cases[] = {
        {"frame-shaped image", {300, 200}, {1500, 1000}, 0, 1, {0, 0}, 0, 0, 0, 0, {}, {0, 0, 300, 200}},
        {"offset cannot uncover the left edge", {300, 200}, {1500, 1000}, 0, 1, {0.1, 0}, 0, 0, 0, 0, {}, {0, 0, 300, 200}},
        {"portrait frame", {200, 300}, {1500, 1000}, 0, 1, {0, 0}, 0, 0, 0, 0, {}, {-125, 0, 450, 300}},
        {"zoom 2", {300, 200}, {1500, 1000}, 0, 2, {0, 0}, 0, 0, 0, 0, {}, {-150, -100, 600, 400}},
        {"zoom 2 with offset", {300, 200}, {1500, 1000}, 0, 2, {0.25, 0}, 0, 0, 0, 0, {}, {-75, -100, 600, 400}},
        {"zoom 0 counts as 1", {300, 200}, {1500, 1000}, 0, 0, {0, 0}, 0, 0, 0, 0, {}, {0, 0, 300, 200}},
        {"image without height fills as a square", {300, 200}, {100, 0}, 0, 1, {0, 0}, 0, 0, 0, 0, {}, {0, -50, 300, 300}},
        {"bleed 3 over trim 5", {300, 200}, {1500, 1000}, 0, 1, {0, 0}, 0, 0, 5, 3, {}, {-3, -2, 306, 204}},
        {"trim 5", {300, 200}, {1500, 1000}, 0, 1, {0, 0}, 0, 0, 5, 0, {}, {-5, -3.33, 310, 206.67}},
        {"inner bleed left", {300, 200}, {1600, 1000}, 0, 1, {0, 0}, 1 | 32, 20, 0, 0, {}, {-20, 0, 320, 200}},
        {"fit wide", {100, 100}, {200, 100}, 1, 1, {0, 0}, 0, 0, 0, 0, {}, {0, 25, 100, 50}},
        {"fit tall", {100, 100}, {100, 200}, 1, 1, {0, 0}, 0, 0, 0, 0, {}, {25, 0, 50, 100}},
        {"fit overflows a wide frame", {300, 100}, {150, 100}, 1, 1, {0, 0}, 0, 0, 0, 0, {}, {0, -50, 300, 200}},
        {"natural size ignores the origin", {100, 100}, {50, 50}, 2, 1, {0, 0}, 0, 0, 0, 0, {10, 10, 100, 100}, {25, 25, 50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomImageCell cell = fillCell(c.bounds, c.image);
        cell.setDrawingMode(c.mode);
        cell.setZoomScale(c.zoom);
        cell.setOriginOffset(c.offset);
        cell.setLayoutBleedSides(c.bleedSides);
        cell.setInnerBleedOffset(c.innerBleed);
        cell.setIndividualTrim(c.trim);
        cell.setIndividualBleed(c.bleed);
        // An empty initialiser leaves the rectangle null, which selects the cell's own bounds. The
        // natural size row passes a frame at 10,10 and still expects 25,25, centred by size alone;
        // honouring the origin would give 35,35.
        const QRectF drawn = c.frameArgument.isNull() ? cell.drawnImageRect()
                                                      : cell.calculateDranwRectWithRect(c.frameArgument);
        expectRect(drawn, c.expected);
        // Zoom 0 must also be replaced in the getter's answer, not just in the drawing.
        if (c.zoom == 0) {
            EXPECT_EQ(cell.zoomScale(), 1.0);
        }
    }
}

TEST(CustomImageCellTest, DestinationAndCutRectangles)
{
    struct Case
    {
        const char *name;
        double zoom;
        double stroke;
        qint32 bleedSides;
        QRectF destination;
        // In image pixels, while the destination is in view points. At zoom 1 the 600 pixel image
        // covers 300 points, so a stroke inset of 4 points cuts 8 pixels. At zoom 2 one point is
        // one pixel and the image starts at -150,-100, so the cut starts at 150,100.
        QRectF cut;
    };
    const Case cases[] = {
        {"zoom 1", 1, 0, 0, {0, 0, 300, 200}, {0, 0, 600, 400}},
        {"zoom 2 cuts the middle", 2, 0, 0, {0, 0, 300, 200}, {150, 100, 300, 200}},
        {"stroke 4", 1, 4, 0, {4, 4, 292, 192}, {8, 8, 584, 384}},
        {"stroke 4, left bleed", 1, 4, 1 | 2, {0, 4, 296, 192}, {0, 8, 592, 384}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomImageCell cell = fillCell({300, 200}, {600, 400});
        cell.setZoomScale(c.zoom);
        cell.setStrokeWidth(c.stroke);
        // A bleeding side gets no stroke inset: with the left side bleeding the destination starts
        // at 0 and is 300 - 4 = 296 wide, against 292 with all four insets.
        cell.setLayoutBleedSides(c.bleedSides);
        const QRectF destination = cell.includeStrokeWidthIntoImageRect(QRectF(0, 0, 300, 200));
        expectRect(destination, c.destination);
        // The cut depends on the destination, so the stroke has to be taken off first; otherwise
        // source and target would differ in scale and the photo would be stretched.
        expectRect(cell.cuttedImageRect(QRectF(0, 0, 300, 200), destination), c.cut);
    }
}

TEST(CustomImageCellTest, EmptyViewsDrawNothingAndYieldNoNaN)
{
    // Both sides zero, then each alone, since either can end up as a divisor in an aspect ratio or
    // a scale.
    for (const QSizeF bounds : {QSizeF(0, 0), QSizeF(0, 100), QSizeF(100, 0)}) {
        CustomImageCell cell = fillCell(bounds, {600, 400});
        // The tilt brings the rotation arithmetic into play on the empty bounds as well.
        cell.setRotateAngle(0.2);
        const QRectF drawn = cell.drawnImageRect();
        EXPECT_FALSE(std::isnan(drawn.x()) || std::isnan(drawn.width()));
        QRectF target;
        QRectF source;
        // False tells the caller there is nothing to draw.
        EXPECT_FALSE(cell.drawingRects(&target, &source));
        QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared first; alpha 0 at the end then
        // shows that the red photo left no mark.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        QImage photo(60, 40, QImage::Format_RGB32);
        photo.fill(Qt::red);
        cell.drawWithFrame(&painter, photo);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(5, 5).alpha(), 0);
    }
    // A new cell is transparent until its owner sets the opacity.
    EXPECT_EQ(CustomImageCell().opacity(), 0.0);
}

// Image and frame have the same 3:2 shape, so at plain fill size there is no surplus, and turning
// it would bare the corners. The edges are tested as bounds: the drawn rectangle may reach past
// the frame but must not stop short of it.
TEST(CustomImageCellTest, TiltedImageStillCoversTheFrame)
{
    CustomImageCell cell = fillCell({300, 200}, {600, 400});
    cell.setParentFrame(QRectF(0, 0, 300, 200));
    cell.setRotateAngle(0.2);
    const QRectF drawn = cell.drawnImageRect();
    EXPECT_LE(drawn.left(), 0.01);
    EXPECT_LE(drawn.top(), 0.01);
    EXPECT_GE(drawn.right(), 299.99);
    EXPECT_GE(drawn.bottom(), 199.99);
}

// A cell whose whole-pixel view only rounds its frame places the photo in the exact frame, as
// the print does: one point larger, the view would otherwise grow and shift the photo.
TEST(CustomImageCellTest, ThePhotoIsPlacedInTheExactFrameTheViewRounds)
{
    // 65.04 / 43.36 is 1.5, the shape of the photo, so the plain case fills this frame with no
    // surplus.
    const QRectF exact(0.27, 0.57, 65.04, 43.36); // y-up, in the view's coordinates
    struct Case
    {
        const char *name;
        double zoom;
        QPointF offset;
        double tilt;
    };
    const Case cases[] = {
        {"plain", 1.0, {}, 0.0},
        {"zoomed and moved", 1.4, {0.1, -0.05}, 0.0},
        {"tilted", 1.1, {-0.05, 0.08}, 0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomImageCell rounded = fillCell({66, 44}, {1500, 1000});
        rounded.setPlacementFrame(exact);
        // The reference: a cell whose bounds are the exact size at the origin. Moving its answer
        // by the exact frame's corner must give what the rounded cell draws.
        CustomImageCell alone = fillCell(exact.size(), {1500, 1000});
        // Both cells get the same settings. Offsets are fractions of the frame, so 0.1 means 6.504
        // points in the exact frame but 6.6 in the 66 wide view; using the wrong one would show
        // here.
        for (CustomImageCell *cell : {&rounded, &alone}) {
            cell->setZoomScale(c.zoom);
            cell->setOriginOffset(c.offset);
            cell->setRotateAngle(c.tilt);
        }
        // The tight tolerance leaves room for floating-point rounding alone.
        expectRect(rounded.drawnImageRect(), alone.drawnImageRect().translated(exact.topLeft()),
                   1e-9);
    }
    // Without an exact frame the bounds place it.
    CustomImageCell plain = fillCell({66, 44}, {1500, 1000});
    expectRect(plain.drawnImageRect(), {0, -0, 66, 44});
}

TEST(ImageViewFramesTest, StrokeAndSelectionFrames)
{
    struct StrokeCase
    {
        const char *name;
        // Where the border lies: 0 keeps the view's own rectangle, 1 grows it by half the width on
        // each side (6 gives 106), 2 by the full width (6 gives 112).
        qint32 type;
        double width;
        bool bleeds;
        // The view's place in the 300x300 container, which decides the edges it touches. The
        // expected rectangle is in the view's own coordinates.
        QRectF frame;
        QRectF expected;
    };
    const StrokeCase strokes[] = {
        {"inside", 0, 6, false, {10, 10, 100, 100}, {0, 0, 100, 100}},
        {"centred", 1, 6, false, {10, 10, 100, 100}, {-3, -3, 106, 106}},
        {"outside", 2, 6, false, {10, 10, 100, 100}, {-6, -6, 112, 112}},
        {"bleeds at the left edge", 0, 4, true, {0, 10, 100, 100}, {-4, 0, 104, 100}},
        {"bleeds on every side", 0, 4, true, {0, 0, 300, 300}, {-4, -4, 308, 308}},
    };
    for (const StrokeCase &c : strokes) {
        SCOPED_TRACE(c.name);
        // With bleeding on, a side that touches the container's edge is pushed out by the stroke
        // width, so the border falls outside there: at x = 0 and width 4 the frame runs from -4
        // and is 104 wide.
        expectRect(ImageViewFrames::strokeFrame(QRectF(QPointF(), c.frame.size()), c.width, c.type,
                                                c.bleeds, c.frame, QRectF(0, 0, 300, 300), 1),
                   c.expected);
    }
    // The selection covers the visible part, in the view's own coordinates: a view at x = -20
    // loses its first 20 points, leaving 80.
    expectRect(ImageViewFrames::selectionFrame({0, 0, 100, 100}, {-20, 10, 100, 100}, {0, 0, 300, 300}),
               {20, 0, 80, 100});
    expectRect(ImageViewFrames::selectionFrame({0, 0, 100, 100}, {250, 250, 100, 100}, {0, 0, 300, 300}),
               {0, 0, 50, 50});
}

TEST(ImageViewFramesTest, WarningIconAndCaptionPlacement)
{
    struct Case
    {
        const char *name;
        QRectF frame;
        // A sum of bits, as the rows show: 8 is bottom, 2 top, 16 left, 32 centre and 64 right, so
        // 72 is bottom right and 18 is top left.
        qint64 alignment;
        QRectF expected;
    };
    const Case cases[] = {
        {"bottom right", {40, 30, 300, 200}, 72, {308, 38, 24, 24}},
        {"bottom centre", {40, 30, 300, 200}, 40, {178, 38, 24, 24}},
        {"top left", {40, 30, 300, 200}, 18, {48, 198, 24, 24}},
        {"left, half outside", {-50, 0, 200, 200}, 16 | 8, {8, 8, 24, 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The icon keeps 8 points from the edges, with y pointing up. Bottom right gives x = 340 -
        // 8 - 24 = 308 and y = 30 + 8 = 38. For the frame at x = -50 the margin counts from the
        // visible edge at 0, so x is 8 and not -42.
        expectRect(ImageViewFrames::warningIconFrame(c.frame, {400, 300}, {24, 24}, c.alignment, {}),
                   c.expected);
    }
    // Caption: as wide as its text, no wider than the visible part, at least 18.
    EXPECT_EQ(ImageViewFrames::imageNumberFrame({270, 0, 100, 100}, {300, 300}, 20, 40).width(), 30);
    // Just 10 points of this view are visible, so the minimum of 18 wins over the visible width.
    EXPECT_EQ(ImageViewFrames::imageNumberFrame({290, 0, 100, 100}, {300, 300}, 20, 40).width(), 18);
    // The caption hangs from the top edge in y-up coordinates: 30 + 200 - 20 = 210.
    expectRect(ImageViewFrames::imageNumberFrame({40, 30, 300, 200}, {400, 300}, 20, 40),
               {40, 210, 40, 20});
    // Width 100 still gets the 16 point icon and 101 gets the 30 point one. Either way it touches
    // the right edge and its y equals its size: 100 - 16 = 84, 101 - 30 = 71.
    expectRect(ImageViewFrames::warningIconFrameForRect({0, 0, 100, 80}), {84, 16, 16, 16});
    expectRect(ImageViewFrames::warningIconFrameForRect({0, 0, 101, 80}), {71, 30, 30, 30});
    EXPECT_TRUE(ImageViewFrames::warningIconFrameForRect({}).isNull());
}

namespace {

// Serves a fixed list as the stacking order, later entries lying above earlier ones. It holds
// plain pointers and owns none of the views.
class StackOfViews : public SpreadViewStacking
{
public:
    QList<CustomImageView *> views;
    QList<CustomImageView *> zArrayImageViews() const override { return views; }
};

} // namespace

TEST(ImageViewWithWarningIconTest, IconsUseTheVisiblePartAndFadeWhenCovered)
{
    QWidget spread;
    spread.resize(400, 300);
    StackOfViews stack;
    auto *lower = new ImageViewWithWarningIconAndImageNumber(&spread);
    lower->setGeometry(20, 20, 200, 150);
    auto *upper = new ImageViewWithWarningIconAndImageNumber(&spread);
    upper->setGeometry(150, 100, 200, 150);
    stack.views = {lower, upper};
    lower->setSpreadView(&stack);
    upper->setSpreadView(&stack);
    lower->showWarningIcon(QStringLiteral("Upscaled"));
    upper->showWarningIcon(QStringLiteral("Upscaled"));
    // The lower view's icon sits bottom right (y-up), under the upper view: half opacity.
    EXPECT_EQ(lower->warningIconAlpha(), 0.5);
    // Nothing lies above the last view in the list, so its icon stays opaque.
    EXPECT_EQ(upper->warningIconAlpha(), 1.0);
    // Fading to half does not count as hiding.
    EXPECT_TRUE(lower->isWarningIconShown());
    // A frame whose shorter side is under 100 uses the small icon.
    EXPECT_FALSE(lower->isNeedUseSmallWarningImage());
    lower->resize(150, 90);
    EXPECT_TRUE(lower->isNeedUseSmallWarningImage());
    // The caption: at the top-left of the visible part; same text keeps the size.
    upper->updateImageNumberCaption(QStringLiteral("12"));
    const QRectF caption = upper->imageNumberFrame();
    // Caption coordinates belong to the spread, not to the view. The view's top is 100 below the
    // top of the 300 high spread, so in y-up terms the caption's upper edge is at 200.
    EXPECT_EQ(caption.x(), 150);
    EXPECT_EQ(caption.y() + caption.height(), 300 - 100);
    const qint64 width = upper->imageNumberTextFieldWidth();
    upper->updateImageNumberCaption(QStringLiteral("12"));
    EXPECT_EQ(upper->imageNumberTextFieldWidth(), width);
    // An icon sticking out of its own view vanishes.
    upper->setWarningIconRightMargin(-40);
    // The margin of -40 pushes the icon past the view's right edge.
    EXPECT_EQ(upper->warningIconAlpha(), 0.0);
    // Without a spread view: full opacity.
    QWidget alone;
    alone.resize(300, 300);
    auto *single = new ImageViewWithWarningIconAndImageNumber(&alone);
    single->setGeometry(10, 10, 200, 200);
    single->showWarningIcon(QStringLiteral("x"));
    single->updateWarningIconOpacityRecursive(false);
    EXPECT_EQ(single->warningIconAlpha(), 1.0);
    // Icon and caption go with their view.
    QPointer<QLabel> icon = upper->warningIconImageView();
    // QPointer clears itself when its object is destroyed, so null after the delete proves the
    // labels are gone and not left behind on the spread.
    QPointer<QLabel> label = upper->imageNumberTextField();
    // The view leaves the list before it is deleted, so the stack does not hand out a dangling
    // pointer.
    stack.views = {lower};
    delete upper;
    EXPECT_TRUE(icon.isNull());
    EXPECT_TRUE(label.isNull());
}

TEST(CustomImageViewTest, SelectionOverlayAndRotationState)
{
    QWidget spread;
    spread.resize(300, 300);
    auto *view = new CustomImageView(&spread);
    // The y-up value is 300 - 190 - 100 = 10.
    view->setGeometry(-20, 190, 100, 100); // y-up frame (-20, 10, 100, 100)
    view->setSelected(true);
    EXPECT_EQ(view->selectionOpacity(), 1.0);
    expectRect(view->selectionFrame(), {20, 0, 80, 100});
    // Hiding makes the frame invisible while the view stays selected; deselecting then also clears
    // the hidden state, so the next selection starts visible.
    view->hideSelection(true, false);
    EXPECT_EQ(view->selectionOpacity(), 0.0);
    EXPECT_TRUE(view->isSelectionHidden());
    view->setSelected(false);
    EXPECT_FALSE(view->isSelectionHidden());
    // Duration 0 applies the colour at once, which is why the next check needs no waiting.
    view->setOverlayColorWithAnimationDuration(QColor(255, 0, 0, 128), 0);
    EXPECT_EQ(view->shownOverlayColor(), QColor(255, 0, 0, 128));
    view->setOverlayColor(QColor());
    // This change may be animated, so the check runs the event loop until the overlay is fully
    // transparent, for at most two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(view->shownOverlayColor().alpha(), 0, 2000);
    EXPECT_FALSE(view->shouldDrawRotatedImage());
    view->setRotateAngle(0.1);
    EXPECT_TRUE(view->shouldDrawRotatedImage());
    // An empty identifier leaves the view without an image.
    view->updateFromUUID(QString());
    EXPECT_TRUE(view->image().isNull());
}

// The exact frame places the photo while the view only rounds it; a view an animation has
// moved on places it in its own bounds until it is given its frame again.
TEST(CustomImageViewTest, TheExactFrameHoldsOnlyWhileTheViewRoundsIt)
{
    QWidget spread;
    spread.resize(300, 300);
    auto *view = new CustomImageView(&spread);
    view->setGeometry(20, 30, 66, 44);
    view->cell().setOriginalImageSize({1500, 1000});
    view->setPlacementFrame(QRectF(-0.27, 0.43, 65.04, 43.36)); // y-down, the view's own
    // y-up: 44 - 0.43 - 43.36 = 0.21.
    expectRect(view->drawnImageRect(), {-0.27, 0.21, 65.04, 43.36});
    // 120x80 is no longer a rounding of 65.04x43.36, so the view's own bounds take over.
    view->setGeometry(20, 30, 120, 80);
    expectRect(view->drawnImageRect(), {0, 0, 120, 80});
    // The exact frame was set aside, not dropped: returning to the old geometry brings it back
    // without a second setPlacementFrame call.
    view->setGeometry(20, 30, 66, 44);
    expectRect(view->drawnImageRect(), {-0.27, 0.21, 65.04, 43.36});
}

TEST(OpenPageImageGeometryTest, FittingZoomTiltAndDrags)
{
    OpenPageImageGeometry same;
    same.setImageAspectRatio(1.5);
    same.setMainImageDrawingRect({50, 50, 300, 200});
    // Image and frame have the same shape, so there is no surplus to drag and the offset stays 0.
    expectRect(same.movingAreaRect(), {50, 50, 300, 200});
    same.dragBy(30, 20);
    expectRect(same.movingAreaRect(), {50, 50, 300, 200});
    EXPECT_EQ(same.originOffset(), QPointF(0, 0));

    // Landscape image in a portrait frame: only horizontal drags move it, up to the edges.
    OpenPageImageGeometry wide;
    wide.setImageAspectRatio(1.5);
    wide.setMainImageDrawingRect({100, 0, 200, 300});
    // Height 300 needs width 450, and centring on the frame gives x = 100 + (200 - 450) / 2 = -25.
    expectRect(wide.movingAreaRect(), {-25, 0, 450, 300});
    wide.dragBy(10, 40);
    expectRect(wide.movingAreaRect(), {-15, 0, 450, 300});
    EXPECT_NEAR(wide.originOffset().x(), 10.0 / 200, 1e-9);
    // The surplus is 125 on each side, so the drag stops when the image's left edge meets the
    // frame's at x = 100. The offset counts from the centre and reports the clamped 125 / 200, not
    // the 510 asked for.
    wide.dragBy(500, 0);
    expectRect(wide.movingAreaRect(), {100, 0, 450, 300});
    EXPECT_NEAR(wide.originOffset().x(), 125.0 / 200, 1e-9);

    // Zoom 150 then 120: the total follows and the image shrinks about its centre.
    OpenPageImageGeometry zoom;
    zoom.setImageAspectRatio(1.5);
    zoom.setMainImageDrawingRect({0, 0, 300, 200});
    zoom.setImageScaleFactor(150);
    EXPECT_EQ(zoom.totalScale(), 150);
    expectRect(zoom.movingAreaRect(), {-75, -50, 450, 300});
    // The factor is absolute: 120 after 150 gives 120 percent of the fitted size, not 180. 300x200
    // becomes 360x240, and half of the growth goes to each side: -30 and -20.
    zoom.setImageScaleFactor(120);
    EXPECT_EQ(zoom.totalScale(), 120);
    expectRect(zoom.movingAreaRect(), {-30, -20, 360, 240});
    // Factors below 100 are raised to 100, as a smaller image would bare the frame.
    zoom.setImageScaleFactor(50);
    EXPECT_EQ(zoom.imageScaleFactor(), 100);
    EXPECT_EQ(zoom.totalScale(), 100);

    // Tilt: the image covers the bounding box of the turned frame.
    OpenPageImageGeometry tilt;
    tilt.setImageAspectRatio(1.5);
    tilt.setMainImageDrawingRect({0, 0, 300, 200});
    tilt.setRotateAngle(0.1);
    // No zoom was set, so the surplus over 100 comes from the tilt alone.
    EXPECT_GT(tilt.totalScale(), 100);
    const QRectF box = tilt.scaledActiveAreaRect();
    const QRectF m = tilt.movingAreaRect();
    EXPECT_LE(m.left(), box.left() + 1e-6);
    EXPECT_GE(m.right(), box.right() - 1e-6);

    // Default offset: back at the exact centre, the image jumps to it.
    OpenPageImageGeometry jump;
    jump.setImageAspectRatio(1.5);
    jump.setMainImageDrawingRect({100, 0, 200, 300});
    jump.setDefaultOriginOffset({0.1, 0});
    jump.dragBy(10, 0);
    // The two drags cancel out, so the image is at offset 0 again when the default replaces it.
    jump.dragBy(-10, 0);
    EXPECT_EQ(jump.originOffset(), QPointF(0.1, 0));
}

TEST(OpenPageImageGeometryTest, FittingShortcutCoversTheMargins)
{
    OpenPageImageGeometry g;
    // The shape of the frame with 5 added on every side. An ordinary fill of 300x200 would give
    // about 300 x 203.2 and leave the margins at the left and right uncovered.
    g.setImageAspectRatio(310.0 / 210.0);
    g.setInsidePrintTreemRect({5, 5, 5, 5});
    g.setMainImageDrawingRect({0, 0, 300, 200});
    // Grown by the margin on every side, so no strip of the frame is left uncovered.
    expectRect(g.movingAreaRect(), {-5, -5, 310, 210});
}

TEST(OpenPageImageOverlayTest, GridLinesAndTimer)
{
    OpenPageImageOverlayView overlay;
    overlay.resize(400, 300);
    overlay.setInsideRect({50, 40, 300, 200});
    overlay.setInsideRectStrokeColor(Qt::yellow);
    const QList<QRectF> lines = overlay.gridLineRects();
    ASSERT_EQ(lines.size(), 4);
    // The vertical lines start just before the thirds of the 300 wide rectangle, 97 and 198
    // against 100 and 200, counted from its left edge at 50.
    EXPECT_EQ(lines.at(0).x(), 50 + 97);
    EXPECT_EQ(lines.at(2).x(), 50 + 198);
    const QList<QRectF> bleed = OpenPageImageOverlayView::lineRects(
        LinePositions{0, 100, 0, 100, 0, 0}, {400, 300});
    // Positions of 0 yield no line, so just the two 100s count. Their one point lines lie side by
    // side, at 100 and 99. The size is asserted because the indexing below depends on it.
    ASSERT_EQ(bleed.size(), 2);
    expectRect(bleed.at(0), {0, 100, 400, 1});
    expectRect(bleed.at(1), {0, 99, 400, 1});

    // Mode 0: a hide request runs after the delay; a new request cancels it.
    overlay.gridHideTimer()->setInterval(30);
    // The first argument shows the grid at once, the second asks for it to be hidden later. The
    // interval was cut to 30 ms beforehand to keep the test short.
    overlay.showGrid(true, true);
    EXPECT_TRUE(overlay.isGridShown());
    EXPECT_TRUE(overlay.gridHideTimer()->isActive());
    overlay.showGrid(true, false);
    EXPECT_FALSE(overlay.gridHideTimer()->isActive());
    overlay.showGrid(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay.isGridShown(), 2000);
    // The timer's interval was overridden above, so the regular delay is checked through its
    // constant.
    EXPECT_EQ(OpenPageImageOverlayView::kGridHideDelayMilliseconds, 2000);
    // Mode 2 never shows it, mode 1 never hides it.
    overlay.setGridVisibility(2);
    overlay.showGrid(true, false);
    EXPECT_FALSE(overlay.isGridShown());
    overlay.setGridVisibility(1);
    overlay.showGrid(false, true);
    EXPECT_TRUE(overlay.isGridShown());
    // A zero-size inside rectangle draws nothing, not even the veil.
    overlay.setBackgroundColor(QColor(255, 255, 255, 191));
    // The veil colour is already set, so a transparent pixel at 5,5, outside the rectangle, shows
    // that the whole overlay was skipped.
    overlay.setInsideRect({10, 10, 0, 100});
    const QImage drawn = overlay.renderOverlay(1);
    EXPECT_EQ(drawn.pixelColor(5, 5).alpha(), 0);
    overlay.setInsideRect({50, 40, 300, 200});
    overlay.setInsideColor(Qt::transparent);
    const QImage veiled = overlay.renderOverlay(1);
    EXPECT_EQ(veiled.pixelColor(5, 5).alpha(), 191);
    // 200,150 lies within the inside rectangle, where the transparent inside colour replaces the
    // veil instead of being blended over it.
    EXPECT_EQ(veiled.pixelColor(200, 150).alpha(), 0);
}
