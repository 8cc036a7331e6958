/*
 * Checks where an image frame layer places its photo, given the photo's proportions and a model
 * holding zoom, offset, angle and flip. In the placement tests a delegate double answers the
 * proportions, the model is handed to the layer, and the layout call then computes the geometry
 * that is compared with hand-worked rectangles, trigonometry or the spread cell's result. Setting
 * the model comes before the layout call, since the layout reads its values and can correct them.
 * No picture is loaded or painted, so only geometry and scale factors are covered.
 */
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVImageFrameViewDelegate.h>
#include <foundation/CropingUtilities.h>
#include <ui/controls/CustomImageCell.h>

#include <cmath>

namespace {

// Answers the image's proportions; pictures are not asked for here.
class ProportionsOnlyDelegate final : public DVImageFrameViewDelegate
{
public:
    explicit ProportionsOnlyDelegate(double ratio)
        : ratio(ratio)
    {
    }
    // Returns a null image and never calls the callback; the geometry under test needs only the
    // proportions.
    QImage imageWithUUID(const QString &, const QSizeF &, QObject *, const ImageCallback &) override
    {
        return QImage();
    }
    // Despite its name this answers width divided by height: 1.5 makes a photo 150 wide when it is
    // 100 high.
    double realImageSizeWithUUID(const QString &) override { return ratio; }
    // Hands the scale straight back, which lets a test read the crop scale the layer worked out.
    double outputScaleFactorForImageWithUUID(const QString &, const QSizeF &, double scale) override
    {
        return scale;
    }
    QSizeF imageFrameViewFittingSpreadSize() override { return QSizeF(); }
    double ratio;
};

struct Placement
{
    double ratio = 1.5;
    double zoom = 1.0;
    // The offset is a fraction, not points: in the 100-point frame 0.1 moves the photo by 10.
    // Positive x moves it right and positive y moves it up, although the layer's own y grows
    // downwards.
    QPointF offset;
    double angle = 0.0;
    // Works as two bits: 1 mirrors left to right, 2 mirrors top to bottom, 3 does both.
    qint32 flip = 0;
};

Placement placement(double ratio = 1.5, double zoom = 1.0, const QPointF &offset = QPointF(),
                    double angle = 0.0, qint32 flip = 0)
{
    // The values are matched by position, so they must follow the order in which the struct
    // declares its fields. Swapping ratio and zoom would still compile.
    return Placement{ratio, zoom, offset, angle, flip};
}

DVImageFramePtr placementFrame(const Placement &placement)
{
    auto imageFrame = std::make_shared<DVImageFrame>();
    imageFrame->setUuid(QStringLiteral("photo"));
    imageFrame->setZoomScale(placement.zoom);
    imageFrame->setOriginOffset(placement.offset);
    imageFrame->setRotateAngle(placement.angle);
    imageFrame->setFlipType(placement.flip);
    return imageFrame;
}

} // namespace

// A 100-point square frame without stroke or bleed.
TEST(DVImageFrameViewTest, PhotoCoversTheFrameMovedByItsOffsetAndGrownByItsZoom)
{
    struct Case
    {
        const char *name;
        Placement placement;
        QRectF expected;
    };
    // A 3:2 photo covering the square is 150 wide, so it starts at (100 - 150) / 2 = -25. An
    // offset of 0.3 would move that to 5 and bare the left side, so it stops at 0. An offset of
    // -0.9 would give -115, but the right edge must still reach 100, so it stops at -50.
    const Case cases[] = {
        {"3:2 in a square", placement(), {-25, 0, 150, 100}},
        {"offset 0.1 to the right", placement(1.5, 1.0, {0.1, 0}), {-15, 0, 150, 100}},
        {"offset 0.3 stops at the left edge", placement(1.5, 1.0, {0.3, 0}), {0, 0, 150, 100}},
        {"offset far left stops at the right edge", placement(1.5, 1.0, {-0.9, 0}), {-50, 0, 150, 100}},
        {"2:3 moved up by 0.1", placement(2.0 / 3.0, 1.0, {0, 0.1}), {0, -35, 100, 150}},
        {"square zoomed 1.5", placement(1.0, 1.5), {-25, -25, 150, 150}},
        {"zoom 0 counts as 1", placement(1.5, 0.0), {-25, 0, 150, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProportionsOnlyDelegate delegate(c.placement.ratio);
        DVImageFrameView layer;
        layer.setImageFrameDelegate(&delegate);
        // Held here as well so that the zoom can be read back after the layout.
        const DVImageFramePtr imageFrame = placementFrame(c.placement);
        layer.setDesignerImageFrame(imageFrame);
        layer.updateImageFrameAfterScaling(QRectF(0, 0, 100, 100));
        // The tilt factor of angle 0 is 1 up to single-precision rounding.
        EXPECT_TRUE(rectsNear(layer.frame(), c.expected, 1e-3));
        EXPECT_EQ(layer.transformRotation(), 0.0);
        // The layout writes its correction into the model: a stored zoom of 0 has become 1
        // afterwards, and other values stay as they were.
        EXPECT_EQ(imageFrame->zoomScale(), c.placement.zoom == 0.0 ? 1.0 : c.placement.zoom);
    }
}

// As the print places it: the tilt grows the photo, the offset moves it in the turned axes and
// stops where the turned photo would leave a corner of the frame bare.
TEST(DVImageFrameViewTest, TiltTurnsThePhotoAboutItsCentreAndCarriesTheOffset)
{
    ProportionsOnlyDelegate delegate(1.5);
    DVImageFrameView layer;
    layer.setImageFrameDelegate(&delegate);
    const double angle = 0.1;
    const DVImageFramePtr model = placementFrame(placement(1.5, 1.0, {0.1, 0.2}, angle));
    layer.setDesignerImageFrame(model);
    const QRectF frame(0, 0, 100, 100);
    layer.updateImageFrameAfterScaling(frame);

    const double tilt = CropingUtilities::rectScaleForTiltWithFrame(frame, angle);
    EXPECT_GT(tilt, 1.0);
    // The frame gives the photo's size before turning, not the larger box around the turned photo;
    // the angle is reported separately.
    EXPECT_NEAR(layer.frame().width(), 150 * tilt, 1e-3);
    EXPECT_NEAR(layer.frame().height(), 100 * tilt, 1e-3);
    EXPECT_EQ(layer.transformRotation(), angle);

    // The photo is exactly as high as the turned frame needs: the upward offset has no room and
    // stops; the offset to the right moves the centre turned with the photo (counter-clockwise
    // as seen).
    const QPointF centre = layer.mapToParent(layer.bounds().center());
    // With angle 0.1 the 10-point shift becomes about 9.95 to the right and 1.00 up, so the centre
    // lands near (59.95, 49.00).
    EXPECT_NEAR(centre.x(), 50 + 10 * std::cos(angle), 1e-3);
    EXPECT_NEAR(centre.y(), 50 - 10 * std::sin(angle), 1e-3);
    // Every corner of the frame is covered.
    for (const QPointF corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        // Mapping the corner back into the photo's own axes undoes the turn, so a plain rectangle
        // test is enough. The small margin is for corners that lie right on the photo's edge.
        const QPointF inPhoto = layer.mapFromParent(corner);
        EXPECT_TRUE(layer.bounds().adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(inPhoto))
            << corner.x() << "," << corner.y();
    }
    // A corner turns the same way: the top-right corner rises.
    const QPointF topRight = layer.mapToParent(layer.bounds().topRight())
                             - layer.mapToParent(layer.bounds().center());
    // Unturned, this corner is exactly half the height above the centre. Only a counter-clockwise
    // turn lifts it further, so the strict comparison also catches a wrong sign of the angle.
    EXPECT_LT(topRight.y(), -layer.frame().height() / 2.0);
}

TEST(DVImageFrameViewTest, FlipsMirrorThePhotoInItsFrame)
{
    struct Case
    {
        const char *name;
        qint32 flip;
        QPointF flipFactors;
        QPointF topLeftLandsAt;
    };
    // The photo lies at (-25, 0, 150, 100) and is mirrored about its own centre, so its place
    // stays the same while its top-left corner moves to x = 125, to y = 100, or to both.
    const Case cases[] = {
        {"none", 0, {1, 1}, {-25, 0}},
        {"horizontal", 1, {-1, 1}, {125, 0}},
        {"vertical", 2, {1, -1}, {-25, 100}},
        {"both", 3, {-1, -1}, {125, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProportionsOnlyDelegate delegate(1.5);
        DVImageFrameView layer;
        layer.setImageFrameDelegate(&delegate);
        const DVImageFramePtr model = placementFrame(placement(1.5, 1.0, {}, 0.0, c.flip));
    layer.setDesignerImageFrame(model);
        layer.updateImageFrameAfterScaling(QRectF(0, 0, 100, 100));
        EXPECT_EQ(layer.transformFlip(), c.flipFactors);
        const QPointF corner = layer.mapToParent(QPointF(0, 0));
        EXPECT_NEAR(corner.x(), c.topLeftLandsAt.x(), 1e-3);
        EXPECT_NEAR(corner.y(), c.topLeftLandsAt.y(), 1e-3);
    }
}

TEST(DVImageFrameViewTest, InsideBleedLaysThePhotoOutUnderTheFold)
{
    // The frame touches the fold on its left: inside bleed 20, border 2.
    ProportionsOnlyDelegate delegate(1.2);
    DVImageFrameView layer;
    layer.setImageFrameDelegate(&delegate);
    // Proportions of 1.2 match the widened 120 x 100 area exactly, so nothing is cropped and the
    // layer's frame can be compared with that area directly.
    const DVImageFramePtr model = placementFrame(placement(1.2));
    layer.setDesignerImageFrame(model);
    layer.setHasInsideBleedOnLeft(true);
    layer.setInsideBleedOffset(20);
    layer.setWidthOfBorder(2);
    // The bleed widens the area from 100 to 120. On the left side it starts at -(20 - 2) = -18, so
    // it ends at 102.
    EXPECT_EQ(layer.adjustDrawnImageRect(QRectF(0, 0, 100, 100)), QRectF(-18, 0, 120, 100));
    layer.updateImageFrameAfterScaling(QRectF(0, 0, 100, 100));
    EXPECT_TRUE(rectsNear(layer.frame(), QRectF(-18, 0, 120, 100)));

    layer.setHasInsideBleedOnLeft(false);
    layer.setHasInsideBleedOnRight(true);
    // With the fold on the right the left edge stays at 0 and the border width does not shift it.
    EXPECT_EQ(layer.adjustDrawnImageRect(QRectF(0, 0, 100, 100)), QRectF(0, 0, 120, 100));
}

// The canvas places a photo where the spreads list's cells place it (y counted the other way).
TEST(DVImageFrameViewTest, PlacementAgreesWithTheSpreadCells)
{
    const Placement placements[] = {
        placement(1.5),
        placement(1.5, 1.3, {0.08, -0.05}),
        placement(2.0 / 3.0, 1.1, {-0.02, 0.12}),
        placement(1.0, 2.0, {0.4, 0.4}),
    };
    const QRectF frame(0, 0, 180, 120);
    for (const Placement &p : placements) {
        SCOPED_TRACE(p.zoom);
        ProportionsOnlyDelegate delegate(p.ratio);
        DVImageFrameView layer;
        layer.setImageFrameDelegate(&delegate);
        const DVImageFramePtr model = placementFrame(p);
    layer.setDesignerImageFrame(model);
        layer.updateImageFrameAfterScaling(frame);

        CustomImageCell cell;
        cell.setDrawingMode(CustomImageCell::DrawingModeFill);
        cell.setControlViewBounds(frame);
        // Only the proportions of this size matter for the comparison: a ratio of 1.5 gives 1500 x
        // 1000.
        cell.setOriginalImageSize(QSizeF(1000 * p.ratio, 1000));
        cell.setZoomScale(p.zoom);
        cell.setOriginOffset(p.offset);
        const QRectF upward = cell.drawnImageRect();
        // Converts a bottom-based y to a top-based one. In the frame of height 120, a photo 150
        // high at y = -10 would come to 120 + 10 - 150 = -20.
        const QRectF downward(upward.x(), frame.height() - upward.y() - upward.height(),
                              upward.width(), upward.height());
        EXPECT_TRUE(rectsNear(layer.frame(), downward, 1e-6));
    }
}

TEST(DVImageFrameViewTest, OutputScaleTakesTheTiltIntoTheCropScale)
{
    ProportionsOnlyDelegate delegate(1.5);
    DVImageFrameView layer;
    layer.setImageFrameDelegate(&delegate);
    const DVImageFramePtr model = placementFrame(placement(1.5, 1.25, {}, 0.2));
    layer.setDesignerImageFrame(model);
    const QRectF rect(0, 0, 100, 100);
    // The delegate double answers the scale it was given.
    EXPECT_DOUBLE_EQ(layer.outputScaleFactorForImageIn(rect, QSizeF(300, 300)),
                     1.25 + CropingUtilities::rectScaleForTiltWithFrame(rect, 0.2) - 1.0);
    // Without a placement the factor is not known.
    DVImageFrameView empty;
    EXPECT_EQ(empty.outputScaleFactorForImageIn(rect, QSizeF(300, 300)), -1.0);
}
