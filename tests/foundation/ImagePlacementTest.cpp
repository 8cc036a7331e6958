// The one placement of a photo in its frame that the print, the designer's canvas and the
// spreads list share: the worked cases, where the picture's pixels land, and tilts of any size.
#include <foundation/CropingUtilities.h>
#include <foundation/ImagePlacement.h>

#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Half a turn in radians; angles are folded by twice this value.
constexpr double kHalfTurn = 3.141592653589793;

// Compares the four numbers one by one, so a failure names the coordinate that is off instead of
// printing two whole rectangles.
void expectPlacedRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << "height";
}

// Sets the two sizes and leaves offset, zoom, margin, tilt and mirroring at their defaults, which
// place the photo centred, upright and just covering the frame.
ImagePlacement::Parameters photoInFrame(QSizeF image, QSizeF frame)
{
    ImagePlacement::Parameters parameters;
    parameters.imageSize = image;
    parameters.frameSize = frame;
    return parameters;
}

/// Where a point of the frame (frame-local, y up) lies in the picture, in fractions of it
/// from its top left; the picture is `pictureSize` pixels and the canvas as high as the frame.
QPointF pictureFractionAt(const ImagePlacement &placement, const QSizeF &pictureSize,
                          double frameHeight, const QPointF &framePoint)
{
    // The transform leads from picture pixels to the canvas, so finding what lies under a frame
    // point needs its inverse.
    const QTransform toCanvas = placement.pictureTransform(pictureSize, frameHeight);
    // The frame counts y upwards and the canvas downwards: in a frame 200 high, the bottom left
    // corner (0, 0) is canvas point (0, 200).
    const QPointF canvasPoint(framePoint.x(), frameHeight - framePoint.y());
    const QPointF picturePoint = toCanvas.inverted().map(canvasPoint);
    return QPointF(picturePoint.x() / pictureSize.width(), picturePoint.y() / pictureSize.height());
}

} // namespace

// Without a tilt the photo is scaled by the larger of the two side ratios, so that it covers the
// frame. For 3000x2000 in 300x300 these are 0.1 and 0.15; 0.15 gives 450x300, and centring puts x
// at (300 - 450) / 2 = -75.
TEST(ImagePlacementTest, DrawRectanglesOfTheWorkedCases)
{
    struct Case
    {
        const char *name;
        QSizeF image;
        QSizeF frame;
        // A fraction of the frame, not of the photo: 0.1 of a 300 wide frame moves x from -75 to
        // -45. An offset of 0.3 would move it to 15 and bare the left edge, so x stops at 0.
        QPointF offset;
        // Multiplies the covering size about the frame's centre: 200x100 at zoom 2 becomes 400x200
        // and starts at (-100, -50).
        double zoom;
        // Added on all four sides: a margin of 10 makes a 300x200 frame a 320x220 canvas. An
        // 800x400 photo then needs the scale 220 / 400 = 0.55, which gives 440x220 with x at (320
        // - 440) / 2 = -60, measured from the larger canvas.
        double margin;
        // In frame coordinates with y up, so a positive vertical offset raises y: from -75 to -45
        // in the portrait case.
        QRectF expected;
    };
    const Case cases[] = {
        {"landscape into a square", {3000, 2000}, {300, 300}, {}, 1.0, 0, {-75, 0, 450, 300}},
        {"offset right", {3000, 2000}, {300, 300}, {0.1, 0}, 1.0, 0, {-45, 0, 450, 300}},
        {"offset pulled back to cover",
         {3000, 2000},
         {300, 300},
         {0.3, 0},
         1.0,
         0,
         {0, 0, 450, 300}},
        {"offset up is y up", {2000, 3000}, {300, 300}, {0, 0.1}, 1.0, 0, {0, -45, 300, 450}},
        {"frame-shaped photo fills exactly", {400, 200}, {200, 100}, {}, 1.0, 0, {0, 0, 200, 100}},
        {"zoom grows about the centre", {400, 200}, {200, 100}, {}, 2.0, 0, {-100, -50, 400, 200}},
        {"zoom 0 counts as 1", {400, 200}, {200, 100}, {}, 0.0, 0, {0, 0, 200, 100}},
        {"margin grows the cover and centres it on the larger canvas",
         {800, 400},
         {300, 200},
         {},
         1.0,
         10,
         {-60, 0, 440, 220}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImagePlacement::Parameters parameters = photoInFrame(c.image, c.frame);
        parameters.originOffset = c.offset;
        parameters.zoomScale = c.zoom;
        parameters.margin = c.margin;
        const ImagePlacement placement = ImagePlacement::place(parameters);
        ASSERT_TRUE(placement.isValid());
        expectPlacedRect(placement.drawRect(), c.expected);
        // Exact equality holds because an upright photo is its own bounding box; with a tilt the
        // two sizes differ.
        EXPECT_EQ(placement.drawnSize(), placement.drawRect().size());
    }
}

// The renderers round the turned photo's box to whole pixels and draw the photo into it.
TEST(ImagePlacementTest, WholeUnitsRoundTheBoxAndTheDrawnSizeFollowsIt)
{
    // Odd sides and an uneven zoom give fractions to round. The covering scale 299 / 2000 = 0.1495
    // makes 448.5x299, and zoom 1.27 makes that 569.595x379.73, which rounds to 570x380.
    ImagePlacement::Parameters parameters = photoInFrame({3000, 2000}, {301, 299});
    parameters.originOffset = QPointF(0.013, -0.021);
    parameters.zoomScale = 1.27;
    const QRectF exact = ImagePlacement::place(parameters).drawRect();
    parameters.roundsToWholeUnits = true;
    const ImagePlacement rounded = ImagePlacement::place(parameters);
    const QRectF box = rounded.drawRect();
    // Position and size are rounded separately, so the right edge is the sum of two rounded
    // numbers and not the rounded exact edge.
    EXPECT_EQ(box, QRectF(std::round(exact.x()), std::round(exact.y()), std::round(exact.width()),
                          std::round(exact.height())));
    parameters.rotateAngle = 0.21;
    const ImagePlacement tilted = ImagePlacement::place(parameters);
    const QRectF tiltedBox = tilted.drawRect();
    // toRect() rounds to integers, so equality shows that the box of a tilted photo was already
    // whole.
    EXPECT_EQ(tiltedBox, tiltedBox.toRect());
    // The photo at its drawn size, turned, fills the rounded box.
    const QRectF turned = QTransform()
                              .rotateRadians(tilted.rotateAngle())
                              .mapRect(QRectF(QPointF(), tilted.drawnSize()));
    EXPECT_NEAR(turned.width(), tiltedBox.width(), 0.5);
    EXPECT_NEAR(turned.height(), tiltedBox.height(), 0.5);
}

TEST(ImagePlacementTest, PictureTransformPutsEveryCornerWhereTheMirrorsSay)
{
    // 3:2 in a 100-unit square: the photo spans x -25..125; the canvas is 100 high, y down.
    struct Case
    {
        const char *name;
        qint32 flip;
        QPointF topLeftLandsAt;
        QPointF bottomRightLandsAt;
    };
    // The flip value is a set of bits, and 3 mirrors both ways. Each mirror swaps the photo's
    // edges within the same span, so the area covered stays x -25..125 in all four cases.
    const Case cases[] = {
        {"none", 0, {-25, 0}, {125, 100}},
        {"left-right", CropingUtilities::FlipTypeHorizontal, {125, 0}, {-25, 100}},
        {"top-bottom", CropingUtilities::FlipTypeVertical, {-25, 100}, {125, 0}},
        {"both", 3, {125, 100}, {-25, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImagePlacement::Parameters parameters = photoInFrame({1500, 1000}, {100, 100});
        parameters.flipType = c.flip;
        const ImagePlacement placement = ImagePlacement::place(parameters);
        // Deliberately not the 1500x1000 the placement was computed with: the transform fits
        // whatever pixel size it is given into the placed photo. Here 600 pixels span 150 units,
        // so pixel 600 lands at -25 + 600 * 0.25 = 125.
        const QSizeF picture(600, 400);
        const QTransform t = placement.pictureTransform(picture, 100);
        // Two opposite corners are enough, because without a tilt they fix the scale and the
        // direction of both axes.
        const QPointF topLeft = t.map(QPointF(0, 0));
        const QPointF bottomRight = t.map(QPointF(600, 400));
        EXPECT_NEAR(topLeft.x(), c.topLeftLandsAt.x(), 1e-9);
        EXPECT_NEAR(topLeft.y(), c.topLeftLandsAt.y(), 1e-9);
        EXPECT_NEAR(bottomRight.x(), c.bottomRightLandsAt.x(), 1e-9);
        EXPECT_NEAR(bottomRight.y(), c.bottomRightLandsAt.y(), 1e-9);
    }
}

// A tilt turns the photo about the frame's centre, counter-clockwise as seen, and carries the
// offset with it; the turned photo still covers every corner of the frame, whatever the angle.
TEST(ImagePlacementTest, TiltsOfAnySizeKeepTheFrameCovered)
{
    // Small and large tilts in both directions, exactly half a turn, and two beyond a full turn
    // that have to fold back to 0.4 and -0.25.
    const double angles[] = {0.05,
                             -0.3,
                             0.7854,
                             1.2,
                             -1.5,
                             2.0,
                             kHalfTurn,
                             -2.9,
                             0.4 + 2 * kHalfTurn,
                             -0.25 - 6 * kHalfTurn};
    for (const QSizeF frame : {QSizeF(300, 200), QSizeF(150, 400)}) {
        for (const double angle : angles) {
            for (const QPointF offset : {QPointF(), QPointF(0.2, -0.35)}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 angle %3 offset %4,%5")
                                 .arg(frame.width())
                                 .arg(frame.height())
                                 .arg(angle)
                                 .arg(offset.x())
                                 .arg(offset.y())
                                 .toStdString());
                ImagePlacement::Parameters parameters = photoInFrame({4000, 3000}, frame);
                parameters.rotateAngle = angle;
                parameters.originOffset = offset;
                parameters.zoomScale = 1.1;
                const ImagePlacement placement = ImagePlacement::place(parameters);
                ASSERT_TRUE(placement.isValid());
                // std::remainder() subtracts the nearest multiple of a full turn, so the angle
                // ends up between minus and plus half a turn: 0.4 plus a full turn gives 0.4
                // again, while 2.0 stays 2.0.
                EXPECT_NEAR(placement.rotateAngle(), std::remainder(angle, 2 * kHalfTurn), 1e-12);
                const QSizeF picture(800, 600);
                // A turned photo is still convex, so if the four corners of the frame lie within
                // it, the whole frame does.
                for (const QPointF corner :
                     {QPointF(0, 0), QPointF(frame.width(), 0), QPointF(0, frame.height()),
                      QPointF(frame.width(), frame.height())}) {
                    const QPointF at =
                        pictureFractionAt(placement, picture, frame.height(), corner);
                    // The slack is a fraction of the picture: 1e-4 of 800 pixels is 0.08 pixel,
                    // enough for rounding errors but not for a visible gap.
                    EXPECT_GE(at.x(), -1e-4);
                    EXPECT_LE(at.x(), 1 + 1e-4);
                    EXPECT_GE(at.y(), -1e-4);
                    EXPECT_LE(at.y(), 1 + 1e-4);
                }
            }
        }
    }
    // Counter-clockwise as seen: the photo's right edge midpoint rises (y down: it goes up).
    ImagePlacement::Parameters parameters = photoInFrame({1000, 1000}, {100, 100});
    parameters.rotateAngle = 0.3;
    const ImagePlacement placement = ImagePlacement::place(parameters);
    // Untilted, this point lies level with the frame's centre (50, 50) and to its right. A
    // clockwise turn would push y above 50 instead; the check on x rules out a photo turned to the
    // far side.
    const QPointF rightMiddle = placement.pictureTransform({100, 100}, 100).map(QPointF(100, 50));
    EXPECT_LT(rightMiddle.y(), 50.0);
    EXPECT_GT(rightMiddle.x(), 50.0);
}

// A stored tilt beyond a full turn is the same tilt; it used to shrink the photo to a speck.
TEST(ImagePlacementTest, ATiltBeyondAFullTurnPlacesLikeItsRemainder)
{
    const QSizeF frame(360, 240);
    for (const double extraTurns : {1.0, 2.0, -1.0, -3.0}) {
        SCOPED_TRACE(extraTurns);
        ImagePlacement::Parameters parameters = photoInFrame({3000, 2000}, frame);
        parameters.originOffset = QPointF(0.05, 0.1);
        // Folding a large angle leaves a tiny floating point error. Whole units absorb it, so the
        // boxes can be compared exactly while the drawn sizes need a tolerance.
        parameters.roundsToWholeUnits = true;
        parameters.rotateAngle = 0.2;
        const ImagePlacement plain = ImagePlacement::place(parameters);
        parameters.rotateAngle = 0.2 + extraTurns * 2 * kHalfTurn;
        const ImagePlacement turned = ImagePlacement::place(parameters);
        ASSERT_TRUE(turned.isValid());
        EXPECT_EQ(turned.drawRect(), plain.drawRect());
        EXPECT_NEAR(turned.drawnSize().width(), plain.drawnSize().width(), 1e-6);
        EXPECT_NEAR(turned.drawnSize().height(), plain.drawnSize().height(), 1e-6);
        // Comparing the two placements alone would also pass if both had shrunk, so the size is
        // held against the frame as well.
        EXPECT_GT(turned.drawnSize().width(), frame.width());
    }
}

TEST(ImagePlacementTest, NothingIsPlacedWithoutAreasOrFiniteNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        QSizeF image;
        QSizeF frame;
        QPointF offset;
        double zoom;
    };
    // Each case spoils one value and keeps the others usable, so the refusal can be traced to that
    // value.
    const Case cases[] = {
        {"photo without height", {300, 0}, {100, 100}, {}, 1},
        {"frame without width", {300, 200}, {0, 100}, {}, 1},
        {"offset not a number", {300, 200}, {100, 100}, {nan, 0}, 1},
        {"infinite zoom", {300, 200}, {100, 100}, {}, infinity},
        {"infinite frame", {300, 200}, {infinity, 100}, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImagePlacement::Parameters parameters = photoInFrame(c.image, c.frame);
        parameters.originOffset = c.offset;
        parameters.zoomScale = c.zoom;
        const ImagePlacement placement = ImagePlacement::place(parameters);
        EXPECT_FALSE(placement.isValid());
        // An invalid placement answers with the identity, which would draw the picture at its own
        // pixel size; callers have to ask isValid() first.
        EXPECT_TRUE(placement.pictureTransform({10, 10}, 100).isIdentity());
    }
    // A tilt that is not a number counts as none.
    ImagePlacement::Parameters parameters = photoInFrame({300, 200}, {300, 200});
    // Unlike an offset that is not a number, which refuses the whole placement, such a tilt falls
    // back to 0 and the photo is placed upright.
    parameters.rotateAngle = nan;
    const ImagePlacement placement = ImagePlacement::place(parameters);
    ASSERT_TRUE(placement.isValid());
    EXPECT_EQ(placement.rotateAngle(), 0.0);
    expectPlacedRect(placement.drawRect(), {0, 0, 300, 200});
}
