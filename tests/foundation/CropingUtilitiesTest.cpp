/*
 * Checks the geometry behind cropping: how far an image must grow to fill its frame when tilted,
 * how images and frames are turned, how an image is pushed back over its bounds, and where a
 * square crop is placed around faces. Most tests run a table of inputs against values worked out
 * by formula or by hand. Results that arrive through a callback are checked inside it, and a
 * counter proves that it ran exactly once. Broken preconditions are expected to surface as
 * AssertionFailureException.
 */
#include <foundation/CropingUtilities.h>
#include <foundation/ImageResourceInterface.h>

#include <platform/Assert.h>
#include <platform/CrashReportClient.h>

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;

// Stands in for a photo in the crop computation: size, orientation and face rectangles come from
// the table, while the identifier and path are fixed. Orientation is passed separately and is not
// derived from the size, so a table row has to keep the two consistent.
class TestImageResource : public ImageResourceInterface
{
public:
    TestImageResource(QSizeF size, bool landscape, QStringList faces)
        : m_size(size)
        , m_landscape(landscape)
        , m_faces(std::move(faces))
    {
    }
    QString uuid() const override { return QStringLiteral("uuid"); }
    QString pathToOriginalFile() const override { return QStringLiteral("/photos/a.jpg"); }
    bool isLandscape() const override { return m_landscape; }
    QStringList faceFrames() const override { return m_faces; }
    QSizeF bigImageSize() const override { return m_size; }

private:
    QSizeF m_size;
    bool m_landscape;
    QStringList m_faces;
};

// Left half red, right half blue; or top half red, bottom half blue.
QImage halvesImage(int width, int height, bool sideBySide)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The whole image starts blue and red is painted over the first half, so the seam lies at
    // width / 2 or height / 2. For 20 x 10 side by side, columns 0 to 9 are red and 10 to 19 blue.
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(sideBySide ? QRect(0, 0, width / 2, height) : QRect(0, 0, width, height / 2),
                     Qt::red);
    return image;
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

} // namespace

TEST(CropingUtilitiesTest, TiltZoom)
{
    // The zoom is cos|a| + (longer side / shorter side) * sin|a|, the larger of the two scales
    // that TiltScales checks. The sign of the angle, the orientation of the frame and its origin
    // make no difference: 300 x 200 and 200 x 300 both use the ratio 1.5.
    const struct
    {
        QRectF frame;
        double angle;
        double zoom;
        double tolerance;
    } cases[] = {
        {{0, 0, 100, 100}, 0.0, 1.0, 1e-6},
        {{0, 0, 300, 200}, 0.1, std::cos(0.1) + 1.5 * std::sin(0.1), 1e-5},
        {{0, 0, 300, 200}, -0.1, std::cos(0.1) + 1.5 * std::sin(0.1), 1e-5},
        {{0, 0, 200, 300}, 0.2, std::cos(0.2) + 1.5 * std::sin(0.2), 1e-5},
        {{10, 20, 50, 50}, 0.3, std::cos(0.3) + std::sin(0.3), 1e-5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(CropingUtilities::rectScaleForTiltWithFrame(c.frame, c.angle), c.zoom,
                    c.tolerance);
    }
    // The same case as a plain number, independent of the formula in the table: 0.9950 + 1.5 *
    // 0.0998 = 1.1448.
    EXPECT_NEAR(CropingUtilities::rectScaleForTiltWithFrame({0, 0, 300, 200}, 0.1), 1.1448, 1e-4);
}

TEST(CropingUtilitiesTest, TiltScales)
{
    // Each scale is a side of the tilted frame's bounding box divided by the same side of the
    // frame. Horizontally that is cos + height / width * sin, vertically cos + width / height *
    // sin. After a quarter turn of 300 x 200 the box is 200 x 300, hence 200 / 300 and 300 / 200.
    const struct
    {
        QRectF frame;
        double angle;
        double horizontal;
        double vertical;
    } cases[] = {
        {{0, 0, 300, 200}, kPi / 2, 200.0 / 300.0, 300.0 / 200.0},
        {{0, 0, 300, 200}, 0.0, 1.0, 1.0},
        {{0, 0, 300, 200},
         -0.25,
         std::cos(0.25) + 200.0 / 300.0 * std::sin(0.25),
         std::cos(0.25) + 300.0 / 200.0 * std::sin(0.25)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        int calls = 0;
        CropingUtilities::rectScaleForTiltWithFrame(c.frame, c.angle,
                                                    [&](double horizontal, double vertical) {
                                                        ++calls;
                                                        EXPECT_NEAR(horizontal, c.horizontal, 1e-6);
                                                        EXPECT_NEAR(vertical, c.vertical, 1e-6);
                                                    });
        // Without the count, a callback that never ran would pass unnoticed, since the
        // expectations sit inside it. It also has to run before the call returns, because it
        // captures locals by reference.
        EXPECT_EQ(calls, 1);
    }
}

TEST(CropingUtilitiesTest, RotatedImageWithNothingToDoIsTheSameImage)
{
    const QImage image = halvesImage(20, 10, true);
    const QImage same = CropingUtilities::rotatedImage(image, 0.0, 0);
    // Equal cache keys mean that both images share the same pixel data, so nothing was copied or
    // redrawn.
    EXPECT_EQ(same.cacheKey(), image.cacheKey());
    // A null image stays null even when a turn and a mirroring are requested.
    EXPECT_TRUE(CropingUtilities::rotatedImage(QImage(), 1.0, 1).isNull());
}

TEST(CropingUtilitiesTest, RotatedImageMirrorsAndTurns)
{
    const QImage sideBySide = halvesImage(20, 10, true);
    const QImage stacked = halvesImage(20, 10, false);

    // The last argument selects the mirroring: 1 swaps left and right, 2 swaps top and bottom, 3
    // does both. The sampled pixels keep clear of the seam and the borders, where smoothing could
    // mix colours. Here column 2 comes from column 17, which was blue.
    const QImage mirrored = CropingUtilities::rotatedImage(sideBySide, 0.0, 1);
    EXPECT_NE(mirrored.cacheKey(), sideBySide.cacheKey());
    ASSERT_EQ(mirrored.size(), QSize(20, 10));
    EXPECT_EQ(pixel(mirrored, 2, 5), QColor(Qt::blue));
    EXPECT_EQ(pixel(mirrored, 17, 5), QColor(Qt::red));

    // Row 1 now comes from row 8 of the source, in the blue lower half.
    const QImage flippedUp = CropingUtilities::rotatedImage(stacked, 0.0, 2);
    ASSERT_EQ(flippedUp.size(), QSize(20, 10));
    EXPECT_EQ(pixel(flippedUp, 10, 1), QColor(Qt::blue));
    EXPECT_EQ(pixel(flippedUp, 10, 8), QColor(Qt::red));

    const QImage both = CropingUtilities::rotatedImage(sideBySide, 0.0, 3);
    EXPECT_EQ(pixel(both, 2, 5), QColor(Qt::blue));

    // A quarter turn counter-clockwise as seen: the right end rises to the top.
    const QImage turned = CropingUtilities::rotatedImage(sideBySide, kPi / 2, 0);
    // The canvas takes the turned size, so width and height change places.
    ASSERT_EQ(turned.size(), QSize(10, 20));
    EXPECT_EQ(pixel(turned, 5, 2), QColor(Qt::blue));
    EXPECT_EQ(pixel(turned, 5, 17), QColor(Qt::red));

    const QImage turnedBack = CropingUtilities::rotatedImage(sideBySide, -kPi / 2, 0);
    ASSERT_EQ(turnedBack.size(), QSize(10, 20));
    EXPECT_EQ(pixel(turnedBack, 5, 2), QColor(Qt::red));

    // Mirrored first, then turned.
    const QImage mirroredTurned = CropingUtilities::rotatedImage(sideBySide, kPi / 2, 1);
    ASSERT_EQ(mirroredTurned.size(), QSize(10, 20));
    EXPECT_EQ(pixel(mirroredTurned, 5, 2), QColor(Qt::red));

    // A small tilt grows the canvas to the turned image's bounding box; corners stay clear.
    const QImage tilted = CropingUtilities::rotatedImage(sideBySide, 0.1, 0);
    // 20 * 0.9950 + 10 * 0.0998 = 20.9 rounds up to 21 columns, and 10 * 0.9950 + 20 * 0.0998 =
    // 11.9 to 12 rows. Rounding down would cut off the outermost corners.
    EXPECT_EQ(tilted.width(), static_cast<int>(std::ceil(20 * std::cos(0.1) + 10 * std::sin(0.1))));
    EXPECT_EQ(tilted.height(),
              static_cast<int>(std::ceil(10 * std::cos(0.1) + 20 * std::sin(0.1))));
    EXPECT_EQ(pixel(tilted, 0, 0).alpha(), 0);
}

TEST(CropingUtilitiesTest, RotatedFrameIsTheBoundingBox)
{
    // A positive angle maps (x, y) to (-y, x) about the origin, so the y range 0 to 200 becomes
    // the x range -200 to 0, and the x range 0 to 300 becomes the y range.
    const QRectF turned = CropingUtilities::rotatedFrame({0, 0, 300, 200}, kPi / 2, {0, 0});
    EXPECT_NEAR(turned.x(), -200, 1e-9);
    EXPECT_NEAR(turned.y(), 0, 1e-9);
    EXPECT_NEAR(turned.width(), 200, 1e-9);
    EXPECT_NEAR(turned.height(), 300, 1e-9);

    // About the centre the box stays centred.
    const QRectF centred = CropingUtilities::rotatedFrame({0, 0, 300, 200}, kPi / 2, {150, 100});
    EXPECT_NEAR(centred.center().x(), 150, 1e-9);
    EXPECT_NEAR(centred.center().y(), 100, 1e-9);
    EXPECT_NEAR(centred.width(), 200, 1e-9);

    // With no angle the frame comes back exactly, wherever the pivot lies, so no tolerance is
    // needed.
    const QRectF same = CropingUtilities::rotatedFrame({5, 6, 7, 8}, 0.0, {100, 100});
    EXPECT_EQ(same, QRectF(5, 6, 7, 8));
}

TEST(CropingUtilitiesTest, ScaleFrameKeepsTheCentre)
{
    EXPECT_EQ(CropingUtilities::scaleFrame({10, 20, 100, 50}, {100, 50}, 1, 1),
              QRectF(10, 20, 100, 50));
    // The centre (60, 45) stays put while the size becomes 100 * 2 by 50 * 3. The origin is
    // therefore 60 - 100 = -40 and 45 - 75 = -30.
    EXPECT_EQ(CropingUtilities::scaleFrame({10, 20, 100, 50}, {100, 50}, 2, 3),
              QRectF(-40, -30, 200, 150));
    // The new size comes from the second argument and not from the frame, which contributes only
    // its centre.
    EXPECT_EQ(CropingUtilities::scaleFrame({0, 0, 100, 100}, {50, 50}, 1, 1),
              QRectF(25, 25, 50, 50));
}

TEST(CropingUtilitiesTest, ImagePositionCoversTheBounds)
{
    const QRectF bounds(0, 0, 100, 100);
    // An image edge that lies inside the bounds is moved out to the border, and the size never
    // changes. Gaps of 0.005 and 0.009 are left alone, while the larger ones here are closed. The
    // names count y upwards, so 'top' is the edge at y + height: -40 + 120 = 80 falls 20 short of
    // 100, and y becomes -20. An image smaller than the bounds cannot cover them; the far edge is
    // settled last, which puts 50 x 50 at (50, 50).
    const struct
    {
        const char *name;
        QRectF image;
        QRectF expected;
    } cases[] = {
        {"covers already", {-10, -10, 120, 120}, {-10, -10, 120, 120}},
        {"left edge 0.005 inside", {0.005, -10, 120, 120}, {0.005, -10, 120, 120}},
        {"left edge inside", {5, -10, 120, 120}, {0, -10, 120, 120}},
        {"right edge inside", {-30, -10, 120, 120}, {-20, -10, 120, 120}},
        {"narrower inside: right edge wins", {10, 10, 50, 50}, {50, 50, 50, 50}},
        {"bottom inside", {-10, 8, 120, 120}, {-10, 0, 120, 120}},
        {"top inside", {-10, -40, 120, 120}, {-10, -20, 120, 120}},
        {"top 0.009 inside", {-10, -20.009, 120, 120}, {-10, -20.009, 120, 120}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF result = CropingUtilities::adjustImagePositionWithFrame(c.image, bounds);
        EXPECT_NEAR(result.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(result.y(), c.expected.y(), 1e-9);
        EXPECT_EQ(result.size(), c.expected.size());
    }
}

TEST(CropingUtilitiesTest, ZeroSizesBreakTheInvariant)
{
    CrashReportClient::shared().clear();
    try {
        // One zero side is enough to trip the check; the height here is 10.
        CropingUtilities::adjustImagePositionWithFrame({0, 0, 10, 10}, {0, 0, 0, 10});
        FAIL() << "no assertion";
    } catch (const AssertionFailureException &e) {
        // The text is compared letter for letter, so the wording here and in the assertion has to
        // change together.
        EXPECT_TRUE(e.reason().contains(QStringLiteral("the bouds size should not be zero")));
    }
    try {
        CropingUtilities::adjustImagePositionWithFrame({0, 0, 10, 0}, {0, 0, 10, 10});
        FAIL() << "no assertion";
    } catch (const AssertionFailureException &e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("the image size should not be zero")));
    }
    try {
        CropingUtilities::adjustCropParametersForImageResource(nullptr, {0, 0, 10, 10},
                                                               [](const QPointF &) {});
        FAIL() << "no assertion";
    } catch (const AssertionFailureException &e) {
        EXPECT_TRUE(e.reason().contains(
            QStringLiteral("Image resource should not be nil, causes unexpected displaying of "
                           "crop parameters")));
    }
}

TEST(CropingUtilitiesTest, BoundingBoxOfRectangleTexts)
{
    EXPECT_EQ(CropingUtilities::boundingBoxFromFrames({QStringLiteral("{{10, 20}, {30, 40}}")}),
              QRectF(10, 20, 30, 40));
    // The union spans x from 10 to 110, set by the first and second rectangles, and y from 5 to
    // 71, set by the second and third. That gives 100 x 66, with the fraction in 50.5 read but not
    // decisive.
    EXPECT_EQ(CropingUtilities::boundingBoxFromFrames({QStringLiteral("{{10, 20}, {30, 40}}"),
                                                       QStringLiteral("{{100, 5}, {10, 10}}"),
                                                       QStringLiteral("{{50.5, 70}, {1, 1}}")}),
              QRectF(10, 5, 100, 66));
}

TEST(CropingUtilitiesTest, DefaultSquareCrop)
{
    // For landscape photos the expected offset equals (2000 - face centre x) / 3000: a centre of
    // 1500 gives 1 / 6 and a centre of 100 gives 1900 / 3000. Several faces count through their
    // common box, here x from 1000 to 2000. For portrait photos a single face decides, the one
    // with the largest centre y: of 550, 2000 and 1050 it is 2000, whereas the common box would be
    // centred at 1275. Without faces the crop stays in the middle.
    const struct
    {
        const char *name;
        QSizeF size;
        bool landscape;
        QStringList faces;
        QPointF offset;
    } cases[] = {
        {"landscape, faces centred at x 1500",
         {3000, 2000},
         true,
         {QStringLiteral("{{1400, 900}, {200, 200}}")},
         {1.0 / 6.0, 0}},
        {"landscape, faces' box centred at x 1500",
         {3000, 2000},
         true,
         {QStringLiteral("{{1000, 900}, {200, 200}}"), QStringLiteral("{{1800, 100}, {200, 200}}")},
         {1.0 / 6.0, 0}},
        {"landscape, face at the left edge",
         {3000, 2000},
         true,
         {QStringLiteral("{{0, 900}, {200, 200}}")},
         {0.5 + 400.0 / 3000.0, 0}},
        {"portrait, highest face centre at y 2000",
         {2000, 3000},
         false,
         {QStringLiteral("{{900, 500}, {100, 100}}"), QStringLiteral("{{900, 1950}, {100, 100}}"),
          QStringLiteral("{{100, 1000}, {100, 100}}")},
         {0, -0.11}},
        {"landscape without faces", {3000, 2000}, true, {}, {0, 0}},
        {"portrait without faces", {2000, 3000}, false, {}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TestImageResource resource(c.size, c.landscape, c.faces);
        int calls = 0;
        CropingUtilities::adjustCropParametersForImageResource(
            &resource, {0, 0, 100, 100}, [&](const QPointF &offset) {
                ++calls;
                EXPECT_NEAR(offset.x(), c.offset.x(), 1e-12);
                EXPECT_NEAR(offset.y(), c.offset.y(), 1e-12);
            });
        EXPECT_EQ(calls, 1);
    }
}

TEST(CropingUtilitiesTest, IndividualPrintZoom)
{
    // The trim is added on both ends of the longer side, and the sum is divided by that side: (400
    // + 2 * 10) / 400 = 1.05. Orientation does not matter, and no trim means no zoom.
    const struct
    {
        QRectF frame;
        double trim;
        double zoom;
    } cases[] = {
        {{0, 0, 400, 300}, 10, 420.0 / 400.0},
        {{0, 0, 300, 400}, 10, 420.0 / 400.0},
        {{0, 0, 200, 200}, 5, 210.0 / 200.0},
        {{0, 0, 400, 300}, 0, 1.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CropingUtilities::adjustZoomForIndividualImagesWithFrame(c.frame, c.trim),
                         c.zoom);
    EXPECT_DOUBLE_EQ(CropingUtilities::adjustZoomForIndividualImagesWithFrame({0, 0, 400, 300}, 10),
                     1.05);
}

TEST(CropingUtilitiesTest, AnglesAreTakenModuloAFullTurn)
{
    // Whole turns drop out and the sign survives: -0.3 - 4 * pi comes back as -0.3. Half a turn
    // has two spellings, pi and -pi, and both name the same direction.
    const struct
    {
        double angle;
        double expected;
    } cases[] = {
        {0.0, 0.0}, {0.3, 0.3},  {-0.3, -0.3},   {0.3 + 2 * kPi, 0.3}, {-0.3 - 4 * kPi, -0.3},
        {kPi, kPi}, {-kPi, kPi}, {3 * kPi, kPi},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        // The remainder by a full turn compares directions, so a result of -pi would match an
        // expected pi: their difference of 2 * pi leaves 0. The range checks below then make sure
        // that the angle was really reduced.
        const double turned = CropingUtilities::angleWithinOneTurn(c.angle);
        // The same direction, within one turn.
        EXPECT_NEAR(std::remainder(turned - c.expected, 2 * kPi), 0.0, 1e-12);
        EXPECT_GT(turned, -kPi - 1e-12);
        EXPECT_LE(turned, kPi);
    }
    // Not a number is left for the checks of whoever stores it.
    EXPECT_TRUE(
        std::isnan(CropingUtilities::angleWithinOneTurn(std::numeric_limits<double>::quiet_NaN())));
    // std::remainder of an infinity would be not-a-number, so a result that is still infinite
    // shows that the angle came back unreduced.
    EXPECT_TRUE(
        std::isinf(CropingUtilities::angleWithinOneTurn(std::numeric_limits<double>::infinity())));
    // The growth a tilt needs repeats every half turn: upside down needs none.
    const QRectF frame(0, 0, 300, 200);
    EXPECT_NEAR(CropingUtilities::rectScaleForTiltWithFrame(frame, kPi), 1.0, 1e-5);
    // pi - 0.1 has the same absolute sine and cosine as 0.1, so the zoom must agree.
    EXPECT_NEAR(CropingUtilities::rectScaleForTiltWithFrame(frame, kPi - 0.1),
                CropingUtilities::rectScaleForTiltWithFrame(frame, 0.1), 1e-5);
    EXPECT_NEAR(CropingUtilities::rectScaleForTiltWithFrame(frame, 0.1 + 2 * kPi),
                CropingUtilities::rectScaleForTiltWithFrame(frame, 0.1), 1e-5);
}
