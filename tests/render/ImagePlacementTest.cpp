/*
 * Checks where FVSpreadRenderer puts a photo in its frame, first as plain numbers and then in
 * pictures it draws. Tests set offset, zoom, tilt and flip on a timeline element, draw it with
 * drawImageInFrame, and compare pixels with the place calculateImageDrawRect gives for the same
 * element. That rectangle has y pointing up while picture rows run down, so comparisons turn the
 * vertical axis over. The drawing tests share a fixture whose image library maps ids to generated
 * files; settings must be given to the renderer before it draws. Sharpening and the choice between
 * original and cached file are checked as well.
 */
#include "RenderTestSupport.h"

#include <album/TimelineElement.h>
#include <foundation/ColorSpaceExtended.h>
#include <foundation/Utilities.h>
#include <render/FVSpreadRenderer.h>
#include <render/ImageSharpening.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rectangles are compared as text: QString writes a double with six significant digits by default,
// so tiny rounding differences do not fail a test, and a mismatch prints readable numbers.
QString rectText(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The default id is one the fixture's library knows. Tests that only compute rectangles pass the
// image size themselves and need no file behind the id.
TimelineElementPtr element(const QString &image = QStringLiteral("grid"))
{
    TimelineElementPtr timelineElement = TimelineElement::create();
    timelineElement->setImageUUID(image);
    return timelineElement;
}

TEST(ImagePlacementTest, DrawRectCoversTheFrameWithCropAndZoom)
{
    FVSpreadRenderer renderer(300, false);
    struct Case
    {
        const char *name;
        QSizeF image;
        QRectF frame;
        QPointF offset;
        double zoom;
        QRectF expected;
    };
    // The photo is scaled to cover the frame and centred: 3000 x 2000 into 300 x 300 scales by
    // 0.15 to 450 x 300, with x at (300 - 450) / 2 = -75. Offsets are fractions of the frame: 0.1
    // adds 30 and gives -45, while 0.3 would give 15 and bare the left side, so x stops at 0.
    // Results are relative to the frame's corner, which is why the frame at (10, 20) still yields
    // (0, 0).
    const Case cases[] = {
        {"landscape into square", {3000, 2000}, {0, 0, 300, 300}, {0, 0}, 1.0, {-75, 0, 450, 300}},
        {"crop offset", {3000, 2000}, {0, 0, 300, 300}, {0.1, 0}, 1.0, {-45, 0, 450, 300}},
        {"covering move pulls it back", {3000, 2000}, {0, 0, 300, 300}, {0.3, 0}, 1.0,
         {0, 0, 450, 300}},
        {"same aspect fills exactly", {400, 200}, {10, 20, 200, 100}, {0, 0}, 1.0, {0, 0, 200, 100}},
        {"zoom grows about the centre", {400, 200}, {0, 0, 200, 100}, {0, 0}, 2.0,
         {-100, -50, 400, 200}},
        {"portrait into landscape", {200, 400}, {0, 0, 300, 200}, {0, -0.1}, 1.0,
         {0, -220, 300, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineElementPtr e = element();
        // Offset and zoom are stored twice, once for square frames. Both get the same values, so
        // the expected rectangle holds whichever pair is read for the frame's type.
        e->setOriginOffset(c.offset);
        e->setOriginOffsetForSquare(c.offset);
        e->setZoomScale(c.zoom);
        e->setZoomScaleForSquare(c.zoom);
        const qint32 type = Utilities::layoutFrameTypeWithFrame(c.frame);
        EXPECT_EQ(rectText(renderer.calculateImageDrawRect(c.image, c.frame, type, *e, true, true)),
                  rectText(c.expected));
    }
}

TEST(ImagePlacementTest, FlipsDoNotScaleAndTiltsGrowTheCover)
{
    FVSpreadRenderer renderer(300, false);
    const TimelineElementPtr e = element();
    const QRectF frame(0, 0, 300, 200);
    const QRectF plain = renderer.calculateImageDrawRect({600, 400}, frame, 0, *e, true, true);
    e->setFlipType(3);
    // Value 3 sets both mirror bits. Mirroring must leave the rectangle alone, since the drawing
    // applies it separately.
    EXPECT_EQ(renderer.calculateImageDrawRect({600, 400}, frame, 0, *e, true, true), plain);
    e->setRotateAngle(0.2);
    const QRectF tilted = renderer.calculateImageDrawRect({600, 400}, frame, 0, *e, true, true);
    // A turned photo of the plain size would leave the frame's corners bare, so the rectangle has
    // to grow on account of the tilt.
    EXPECT_GT(tilted.width(), plain.width());
    EXPECT_TRUE(tilted.contains(frame)) << rectText(tilted).toStdString();
    // Nothing covers a frame or an image without an area.
    EXPECT_TRUE(renderer.calculateImageDrawRect({0, 400}, frame, 0, *e, true, true).isNull());
    // A QRectF is null only when width and height are both 0, so a result that kept one side's
    // length would fail here.
    EXPECT_TRUE(renderer.calculateImageDrawRect({600, 400}, {0, 0, 0, 200}, 0, *e, true, true).isNull());
}

TEST(ImagePlacementTest, SharpenPresetsAndRadii)
{
    EXPECT_EQ(FVSpreadRenderer::printSharpnessForSharpenPreset(0), 0.0);
    EXPECT_EQ(FVSpreadRenderer::printSharpnessForSharpenPreset(1), 0.6);
    EXPECT_EQ(FVSpreadRenderer::printSharpnessForSharpenPreset(2), 1.1);
    EXPECT_EQ(FVSpreadRenderer::printSharpnessForSharpenPreset(3), 1.6);
    // Presets run from 0 (none) to 3; a number past the last one sharpens nothing instead of
    // taking the strongest.
    EXPECT_EQ(FVSpreadRenderer::printSharpnessForSharpenPreset(4), 0.0);
    EXPECT_EQ(FVSpreadRenderer::sharpnessForSharpenPreset(1), 2.5);
    EXPECT_EQ(FVSpreadRenderer::sharpnessForSharpenPreset(3), 5.5);
    // The f suffix matters: 0.3f and the double 0.3 are different values, and the comparison is
    // exact. A version name that is not recognised falls back to 0.2.
    EXPECT_EQ(FVSpreadRenderer::sharpenRadiusForVersionName(QStringLiteral("original_2048x2048")), 0.3f);
    EXPECT_EQ(FVSpreadRenderer::sharpenRadiusForVersionName(QStringLiteral("original_1024x1024")), 0.2f);
    EXPECT_EQ(FVSpreadRenderer::sharpenRadiusForVersionName(QStringLiteral("other")), 0.2f);
}

TEST(ImagePlacementTest, UnsharpMaskRaisesEdgeContrastAndKeepsFlatAreas)
{
    // Two flat halves, 100 and 150, meet between columns 19 and 20. The levels leave room on both
    // sides, so the overshoot is not cut off at 0 or 255.
    QImage edge(40, 20, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < edge.width(); ++x) {
        const int level = x < 20 ? 100 : 150;
        for (int y = 0; y < edge.height(); ++y)
            edge.setPixelColor(x, y, QColor(level, level, level));
    }
    const QImage sharpened = ImageSharpening::unsharpMask(edge, 1.6f, 0.4f);
    ASSERT_EQ(sharpened.size(), edge.size());
    EXPECT_EQ(sharpened.format(), edge.format());
    const int dark = sharpened.pixelColor(19, 10).red();
    const int light = sharpened.pixelColor(20, 10).red();
    // The mask pushes the two sides of the step apart, by at least two levels each here.
    EXPECT_LE(dark, 98);
    EXPECT_GE(light, 152);
    // These columns lie about 15 pixels from the step, far beyond the reach of a 0.4 radius, so
    // they must keep their exact level.
    EXPECT_EQ(sharpened.pixelColor(5, 10).red(), 100);
    EXPECT_EQ(sharpened.pixelColor(35, 10).red(), 150);
    // A stronger preset sharpens more; nothing changes without a preset.
    const QImage stronger = ImageSharpening::unsharpMask(edge, 5.5f, 0.4f);
    EXPECT_LT(stronger.pixelColor(19, 10).red(), dark);
    EXPECT_EQ(ImageSharpening::unsharpMask(edge, 0.0f, 0.4f), edge);
}

// GoogleTest builds a new fixture for each test, so a test may replace the renderer's settings or
// add files to the folder without touching the others.
class FramePictureTest : public ::testing::Test
{
protected:
    FramePictureTest()
        : renderer(100, false)
    {
        // The two shapes matter to the tests: this one is twice as wide as high and is cropped at
        // the sides in the frames used, and its 800 x 400 is repeated where draw rectangles are
        // computed.
        EXPECT_TRUE(writeGridPicture(folder.filePath(QStringLiteral("grid.jpg")), QSize(800, 400)));
        EXPECT_TRUE(writeGridPicture(folder.filePath(QStringLiteral("square.png")), QSize(400, 400)));
        QHash<QString, RenderImageEntry> entries;
        entries.insert(QStringLiteral("grid"),
                       imageEntry(QStringLiteral("grid"), folder.filePath(QStringLiteral("grid.jpg"))));
        entries.insert(QStringLiteral("square"),
                       imageEntry(QStringLiteral("square"), folder.filePath(QStringLiteral("square.png"))));
        // This id is in the library but its file is never written, unlike an id the library does
        // not hold at all; both cases are tested.
        entries.insert(QStringLiteral("missing"),
                       imageEntry(QStringLiteral("missing"), folder.filePath(QStringLiteral("gone.jpg"))));
        FVSpreadRendererSettings settings;
        settings.imageLibrary = std::make_shared<const RenderImageLibrary>(entries);
        settings.colorProfile = ColorSpaceExtended::colorSpaceFromString(QStringLiteral("sRGB"));
        renderer.setSettings(settings);
    }

    /// The grid cell the picture shows at (x, y) from its top left, -1 for anything else.
    static int cellAt(const QImage &picture, int x, int y)
    {
        return nearestColor(probe(picture, x, y), GridPicture::cellColors());
    }

    /// The cell the draw rectangle puts at (x, y), with the flips.
    static int expectedCell(const QRectF &drawRect, double height, int x, int y, qint32 flip)
    {
        // Takes the centre of the pixel as a fraction of the photo's width. In a 200 x 160 frame
        // the 800 x 400 grid covers as 320 x 160 at x = -60, so x = 20 gives (20.5 + 60) / 320,
        // about 0.25.
        double u = (x + 0.5 - drawRect.x()) / drawRect.width();
        // Turns the row into a height above the frame's bottom, then into a fraction from the
        // photo's top. With the same rectangle, row 30 gives 1 - 129.5 / 160, about 0.19.
        double v = 1.0 - (height - y - 0.5 - drawRect.y()) / drawRect.height();
        // Bit 1 mirrors left to right and bit 2 top to bottom, so 3 does both. The rectangle
        // ignores flips, so they are applied here to the position within the photo.
        if (flip & 1)
            u = 1.0 - u;
        if (flip & 2)
            v = 1.0 - v;
        return GridPicture::cellAt(u, v);
    }

    QTemporaryDir folder;
    FVSpreadRenderer renderer;
};

TEST_F(FramePictureTest, PictureShowsTheCropZoomAndFlip)
{
    struct Case
    {
        const char *name;
        QPointF offset;
        double zoom;
        qint32 flip;
    };
    // The offsets stay inside what the crop leaves over, so none is pulled back: at zoom 1 there
    // are 60 pixels to spare on each side, and 0.25 of the 200 pixel width moves the photo by 50.
    const Case cases[] = {
        {"centred", {0, 0}, 1.0, 0}, {"shifted right", {0.25, 0}, 1.0, 0},
        {"zoomed", {0, 0.1}, 1.6, 0}, {"flipped across", {0, 0}, 1.0, 1},
        {"flipped both ways", {-0.2, 0}, 1.3, 3},
    };
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 200, 160));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineElementPtr e = element();
        e->setOriginOffset(c.offset);
        e->setZoomScale(c.zoom);
        e->setFlipType(c.flip);
        const QImage picture = renderer.drawImageInFrame(frame, *e, 0, true, 0.0);
        ASSERT_EQ(picture.size(), QSize(200, 160));
        const QRectF drawRect = renderer.calculateImageDrawRect({800, 400}, frame.frame(), 0, *e,
                                                                true, true);
        for (const QPoint point : {QPoint(20, 30), QPoint(100, 40), QPoint(180, 30), QPoint(30, 130),
                                   QPoint(120, 120), QPoint(170, 140)}) {
            // Packs the point into one number for the failure message: (20, 30) shows as 20030.
            SCOPED_TRACE(point.x() * 1000 + point.y());
            // Probes that fall on a cell's edge tell nothing.
            const int expected = expectedCell(drawRect, 160, point.x(), point.y(), c.flip);
            // Compares the cell with those three pixels away on both diagonals. Near an edge,
            // resampling and JPEG mix neighbouring colours, so the nearest colour could be either
            // cell's.
            if (expected != expectedCell(drawRect, 160, point.x() + 3, point.y() + 3, c.flip)
                || expected != expectedCell(drawRect, 160, point.x() - 3, point.y() - 3, c.flip))
                continue;
            EXPECT_EQ(cellAt(picture, point.x(), point.y()), expected);
        }
    }
}

TEST_F(FramePictureTest, TiltTurnsThePictureCounterClockwiseAndStillCoversTheFrame)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 200, 200));
    const TimelineElementPtr e = element(QStringLiteral("square"));
    // Angles are in radians and a positive one turns the photo to the left.
    e->setRotateAngle(M_PI / 2.0);
    const QImage quarter = renderer.drawImageInFrame(frame, *e, 2, true, 0.0);
    ASSERT_EQ(quarter.size(), QSize(200, 200));
    // A quarter turn to the left brings the top-right cell to the top left.
    EXPECT_EQ(cellAt(quarter, 20, 30), 3);
    // Upright, cell 3 is at the top right, 7 at the bottom right and 0 at the top left. The
    // quarter turn takes bottom right to top right and top left to bottom left. Checking three
    // corners tells a turn from a mirroring.
    EXPECT_EQ(cellAt(quarter, 180, 30), 7);
    EXPECT_EQ(cellAt(quarter, 20, 170), 0);

    e->setRotateAngle(0.3);
    const QImage tilted = renderer.drawImageInFrame(frame, *e, 2, true, 0.0);
    // The turned picture's edges pass through the frame's corners: the pixels just inside are
    // covered.
    for (const QPoint corner : {QPoint(2, 2), QPoint(197, 2), QPoint(2, 197), QPoint(197, 197)})
        EXPECT_EQ(qAlpha(tilted.pixel(corner)), 255) << corner.x() << "," << corner.y();
}

// A tilt stored past a full turn, or past the point where the cover's growth turns back, still
// covers the frame, drawn as the same tilt within a turn (it shrank the photo to a part of its
// frame, or left the frame empty).
TEST_F(FramePictureTest, TiltsOfAnySizeCoverTheFrameAsTheirRemainderDoes)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 200, 160));
    // The first three rows differ by whole turns, for example 2 pi - 0.3 against -0.3. The last
    // has the same tilt on both sides, so there only the check of the corners tells anything; at
    // about 2.64 it lies past a quarter turn.
    const struct
    {
        double stored;
        double within;
    } cases[] = {
        {2.4 + 2.0 * M_PI, 2.4},
        {-0.3 - 4.0 * M_PI, -0.3},
        {2.0 * M_PI - 0.3, -0.3},
        {M_PI - 0.5, M_PI - 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const TimelineElementPtr e = element();
        e->setZoomScale(1.1);
        e->setRotateAngle(c.stored);
        const QImage stored = renderer.drawImageInFrame(frame, *e, 0, true, 0.0);
        ASSERT_EQ(stored.size(), QSize(200, 160));
        for (const QPoint corner : {QPoint(1, 1), QPoint(198, 1), QPoint(1, 158), QPoint(198, 158)})
            EXPECT_EQ(qAlpha(stored.pixel(corner)), 255) << corner.x() << "," << corner.y();
        // Same photo and zoom as the first element, so the way the tilt is stored is the one
        // difference between the two pictures.
        const TimelineElementPtr same = element();
        same->setZoomScale(1.1);
        same->setRotateAngle(c.within);
        const QImage within = renderer.drawImageInFrame(frame, *same, 0, true, 0.0);
        ASSERT_EQ(within.size(), stored.size());
        qsizetype differing = 0;
        for (int y = 0; y < within.height(); ++y) {
            for (int x = 0; x < within.width(); ++x) {
                // Sine and cosine of a larger angle round a little differently, which can shift
                // edge pixels slightly. Differences up to 8 grey levels are ignored, and fewer
                // than 320 of the 32000 pixels may exceed that.
                if (std::abs(qGray(within.pixel(x, y)) - qGray(stored.pixel(x, y))) > 8)
                    ++differing;
            }
        }
        EXPECT_LT(differing, 200 * 160 / 100)
            << "pixels that differ from the same tilt within a turn";
    }
}

TEST_F(FramePictureTest, BorderShowsInsideTheFrameExceptOnBleedingSides)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 200, 160));
    // Only the left side bleeds, so the other three show that the border is left out per side and
    // not for the whole frame.
    frame.setHasBleedOnLeft(true);
    const TimelineElementPtr e = element();
    e->setStrokeWidth(0.06); // 6 pixels at 100 dpi show inside the frame
    e->setStrokeColor(QColor(255, 255, 255));
    const QImage picture = renderer.drawImageInFrame(frame, *e, 0, true, 0.0);
    const QList<QColor> white = {QColor(255, 255, 255)};
    // A 6 pixel border fills columns 194 to 199 on the right and rows 154 to 159 at the bottom, so
    // probes about 3 pixels from the edge fall in its middle, and row 12 further down is clear of
    // it.
    EXPECT_EQ(nearestColor(probe(picture, 197, 80), white), 0) << "right";
    EXPECT_EQ(nearestColor(probe(picture, 100, 2), white), 0) << "top";
    EXPECT_EQ(nearestColor(probe(picture, 100, 157), white), 0) << "bottom";
    EXPECT_EQ(nearestColor(probe(picture, 2, 80), white), -1) << "the bleeding left side";
    EXPECT_EQ(nearestColor(probe(picture, 100, 12), white), -1) << "beyond the border";
}

TEST_F(FramePictureTest, MissingFilesAndEmptyFramesGiveNoPicture)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 200, 160));
    // The first id has an entry whose file does not exist, the second has no entry. Callers get a
    // null image for both and have to check for it.
    EXPECT_TRUE(renderer.drawImageInFrame(frame, *element(QStringLiteral("missing")), 0, true, 0).isNull());
    EXPECT_TRUE(renderer.drawImageInFrame(frame, *element(QStringLiteral("unknown")), 0, true, 0).isNull());
    frame.setFrame(QRectF(0, 0, 0, 160));
    EXPECT_TRUE(renderer.drawImageInFrame(frame, *element(), 0, true, 0).isNull());
}

TEST_F(FramePictureTest, IndividualBleedGrowsTheCanvasOnEverySide)
{
    // Works on a copy of the current settings, which keeps the image library and colour profile
    // the fixture set; setSettings then puts the changed copy in force.
    FVSpreadRendererSettings settings = renderer.settings();
    settings.shouldPrintIndividualImages = true;
    settings.individualBleedValue = 10;
    renderer.setSettings(settings);
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 300, 200));
    const QImage picture = renderer.drawImageInFrame(frame, *element(), 0, true, 10);
    // The bleed is added on both sides of each axis: 300 + 2 x 10 = 320 and 200 + 2 x 10 = 220.
    EXPECT_EQ(picture.size(), QSize(320, 220));
}

TEST_F(FramePictureTest, ProofingUsesTheCachedVersionOnlyForSmallFrames)
{
    QHash<QString, RenderImageEntry> entries;
    const QString big = folder.filePath(QStringLiteral("grid_b.jpg"));
    // The smaller cached version has to exist on disk, since a path alone is not enough for it to
    // be chosen.
    ASSERT_TRUE(writeGridPicture(big, QSize(256, 128)));
    entries.insert(QStringLiteral("grid"), imageEntry(QStringLiteral("grid"), folder.filePath(QStringLiteral("grid.jpg")),
                                            big));
    entries.insert(QStringLiteral("nocache"),
                   imageEntry(QStringLiteral("nocache"), folder.filePath(QStringLiteral("grid.jpg")),
                              folder.filePath(QStringLiteral("never_b.jpg"))));
    FVSpreadRendererSettings settings = renderer.settings();
    settings.imageLibrary = std::make_shared<const RenderImageLibrary>(entries);
    renderer.setSettings(settings);
    const QString original = folder.filePath(QStringLiteral("grid.jpg"));
    // With the flag false the size decides: at 900 x 500 the original is read, at 800 x 500 the
    // cached file is good enough.
    EXPECT_EQ(renderer.loadImageDataResourceForImageUUID(QStringLiteral("grid"), false, {900, 500})->path,
              original);
    EXPECT_EQ(renderer.loadImageDataResourceForImageUUID(QStringLiteral("grid"), false, {800, 500})->path,
              big);
    // With the flag true the original is read even for a tiny frame, where the cached file would
    // do.
    EXPECT_EQ(renderer.loadImageDataResourceForImageUUID(QStringLiteral("grid"), true, {80, 50})->path,
              original);
    // This entry names a cached file that was never written, so the small frame falls back to the
    // original instead of getting nothing.
    EXPECT_EQ(renderer.loadImageDataResourceForImageUUID(QStringLiteral("nocache"), false, {80, 50})->path,
              original);
    EXPECT_FALSE(renderer.loadImageDataResourceForImageUUID(QStringLiteral("unknown"), true, {80, 50}));
}

/// A photo of four grey levels meeting at `split` (fractions of its width and height): the two
/// edges show, to a hundredth of a pixel, where the frame's picture put it.
bool writeQuadrantPicture(const QString &path, const QSize &size, const QPointF &split)
{
    QImage picture(size, QImage::Format_RGB32);
    // Rounds to a whole pixel so that the step falls exactly between two columns. The test that
    // uses this picture must repeat the same rounding: 0.43 of 1603 is 689.29, and the step is at
    // 689.
    const int sx = int(std::lround(split.x() * size.width()));
    const int sy = int(std::lround(split.y() * size.height()));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Gives 40 and 160 in the top half, 100 and 220 in the bottom half. Crossing the
            // vertical edge changes the level by 120 and the horizontal one by 60, wherever along
            // the edge it is measured.
            const int level = 40 + (x >= sx ? 120 : 0) + (y >= sy ? 60 : 0);
            picture.setPixel(x, y, qRgb(level, level, level));
        }
    }
    // Without a format name Qt goes by the file's extension, so one function writes both the JPEGs
    // and the PNG.
    return picture.save(path, nullptr, 97);
}

/// Where a step between two flat levels lies along a run of pixels, by the area it leaves:
/// `sample(i)` is the light of pixel i (which covers i to i + 1), the step lies in [from, to).
template <typename Sample>
double stepAt(Sample sample, int from, int to)
{
    // The two end pixels stand for the flat levels, so the run must hold one step, have a
    // different level at each end, and start and end clear of any blur. Every pixel adds the share
    // of it still at the first level. From 10, the levels 100, 100, 130, 160, 160 add 1, 1, 0.5,
    // 0, 0, which puts the step at 12.5. Falling steps work too, as both differences change sign.
    const double before = sample(from);
    const double after = sample(to - 1);
    double area = 0;
    for (int i = from; i < to; ++i)
        area += (after - sample(i)) / (after - before);
    return from + area;
}

double lightAt(const QImage &picture, int x, int y)
{
    return qGray(picture.pixel(x, y));
}

// A photo prints where its placement puts it, to a tenth of a pixel, whichever way its picture
// is made: the part of a large original resampled on its own (plain photos), the whole picture
// turned or mirrored, a shrink on load of a size that does not divide, a PNG, a full turn.
TEST_F(FramePictureTest, EdgesOfThePhotoLandWhereThePlacementPutsThem)
{
    // Off centre and different on each axis, so a mirrored photo or swapped axes would move the
    // steps well past the tolerance.
    const QPointF split(0.43, 0.57);
    const struct
    {
        const char *name;
        const char *file;
        QSize size;
        QPointF offset;
        double zoom;
        double tilt;
        qint32 flip;
    } cases[] = {
        {"plain", "q.jpg", {1600, 1000}, {}, 1.0, 0.0, 0},
        {"zoomed and moved", "q.jpg", {1600, 1000}, {0.07, -0.043}, 1.37, 0.0, 0},
        {"mirrored left-right", "q.jpg", {1600, 1000}, {0.07, -0.043}, 1.37, 0.0, 1},
        {"mirrored both ways", "q.jpg", {1600, 1000}, {}, 1.0, 0.0, 3},
        {"a size the shrink on load does not divide",
         "odd.jpg",
         {1603, 1001},
         {0.02, 0.05},
         1.11,
         0.0,
         0},
        {"a PNG", "q.png", {1600, 1000}, {-0.03, 0}, 1.2, 0.0, 0},
        {"a photo smaller than its frame", "small.jpg", {240, 150}, {0.05, 0.02}, 1.1, 0.0, 0},
        {"a full turn", "q.jpg", {1600, 1000}, {0.07, -0.043}, 1.37, 2.0 * M_PI, 0},
    };
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 331, 207));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        // Cases that name the same file share the one written first, so they must also give the
        // same size; another size needs another file name.
        if (!QFileInfo::exists(path)) {
            ASSERT_TRUE(writeQuadrantPicture(path, c.size, split));
        }
        // The id stays "q" while the file behind it changes, so each case installs a new library
        // before drawing.
        QHash<QString, RenderImageEntry> entries;
        entries.insert(QStringLiteral("q"), imageEntry(QStringLiteral("q"), path));
        FVSpreadRendererSettings settings = renderer.settings();
        settings.imageLibrary = std::make_shared<const RenderImageLibrary>(entries);
        renderer.setSettings(settings);
        const TimelineElementPtr e = element(QStringLiteral("q"));
        e->setOriginOffset(c.offset);
        e->setZoomScale(c.zoom);
        e->setRotateAngle(c.tilt);
        e->setFlipType(c.flip);
        const QImage picture = renderer.drawImageInFrame(frame, *e, 0, true, 0.0);
        ASSERT_EQ(picture.size(), QSize(331, 207));
        // The draw rectangle is y up; the picture's rows grow downwards.
        const QRectF r =
            renderer.calculateImageDrawRect(QSizeF(c.size), frame.frame(), 0, *e, true, true);
        // The steps lie between whole pixels of the photo.
        const double su = std::lround(split.x() * c.size.width()) / double(c.size.width());
        const double sv = std::lround(split.y() * c.size.height()) / double(c.size.height());
        // Mirroring puts a step as far from the opposite side as it was from its own. The
        // rectangle stays the same, so only the fraction changes.
        const double u = (c.flip & 1) ? 1.0 - su : su;
        const double v = (c.flip & 2) ? 1.0 - sv : sv;
        const double expectedX = r.x() + u * r.width();
        // The bracket is the distance from the picture's top to the photo's top. In the plain case
        // the photo is as high as the frame, so it is 0 and the step lies at 0.57 x 207 = 117.99.
        const double expectedY = (207.0 - r.y() - r.height()) + v * r.height();
        // The samples below reach 30 columns and 25 rows from the crossing, and these bounds keep
        // them inside the 331 x 207 picture. A case whose step falls outside stops the test before
        // a pixel beyond the image is read.
        ASSERT_GT(expectedX, 40);
        ASSERT_LT(expectedX, 290);
        ASSERT_GT(expectedY, 30);
        ASSERT_LT(expectedY, 177);
        const int ex = int(expectedX);
        const int ey = int(expectedY);
        // Along rows well above and below the horizontal step, and columns either side of the
        // vertical one.
        for (const int row : {ey - 25, ey + 25}) {
            // Samples 12 pixels either side of the expected column. The rows lie 25 pixels from
            // the horizontal step, so its blur cannot disturb the flat levels.
            const double x =
                stepAt([&](int i) { return lightAt(picture, i, row); }, ex - 12, ex + 13);
            EXPECT_NEAR(x, expectedX, 0.1) << "row " << row;
        }
        for (const int column : {ex - 30, ex + 30}) {
            // The same measure down a column, kept 30 pixels away from the vertical step; the
            // index now runs over rows.
            const double y =
                stepAt([&](int i) { return lightAt(picture, column, i); }, ey - 12, ey + 13);
            EXPECT_NEAR(y, expectedY, 0.1) << "column " << column;
        }
    }
}

} // namespace
