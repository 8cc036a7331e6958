// The image inspector's numbers as tables: the preview rectangle and scale, bleed, safe-zone and
// fold lines, the inside-trim inset, the low-resolution threshold, print size and resolution,
// and the metadata rows.
#include <projectwindow/inspector/ImageInspectorGeometry.h>
#include <projectwindow/inspector/ImageMetadataModel.h>

#include <templates/LayoutFrame.h>

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using ImageInspectorGeometry::AlbumPixels;
using ImageInspectorGeometry::CropPreviewLayout;

namespace {

// 24.25 x 12.25 inches at 300 dpi: 7275 x 3675 pixels; k = 2048 / 7275.
AlbumPixels geometryAlbum()
{
    // The lengths are in output pixels: 37.5 is an eighth of an inch at 300 dpi and 75 is a
    // quarter. Multiplied by k, about 0.2815, they become layout units, in which the album is 2048
    // wide and about 1034.6 high.
    AlbumPixels album;
    album.outputSize = QSizeF(7275, 3675);
    album.bleed = QSizeF(37.5, 37.5);
    album.safeZone = QSizeF(75, 75);
    album.dpi = 300;
    return album;
}

// Without the second argument the frame has no bleed on any side, so a test names just the sides
// it is about.
LayoutFrame geometryFrame(const QRectF &rect, qint64 bleedBits = 0)
{
    LayoutFrame frame;
    frame.setFrame(rect);
    frame.setLayoutBitMask(bleedBits);
    return frame;
}

} // namespace

// The preview keeps 25 points free at the left and right and 19 above and below. Width 300 leaves
// 250, the scale is 250 divided by the frame's width, the height is rounded to whole points, and
// the view is 38 higher than the preview.
TEST(ImageInspectorGeometryTest, PreviewRectangleAndScaleFollowTheInspectorWidth)
{
    struct Case
    {
        const char *name;
        double width;
        QSizeF frame;
        double scale;
        QRectF rect;
        double viewHeight;
    };
    // For the landscape row, 768 x 250 / 1024 is 187.5, which rounds to 188 and gives a view
    // height of 226. A zero width is taken as 1, so the scale is 250 and the height 10 x 250. A
    // zero height is taken as 1 too, but 0.25 rounds to 0 and only the margins remain.
    const Case cases[] = {
        {"landscape frame", 300, {1024, 768}, 250.0 / 1024, {25, 19, 250, 188}, 226},
        {"portrait frame", 300, {500, 1000}, 0.5, {25, 19, 250, 500}, 538},
        {"zero width counts as one", 300, {0, 10}, 250, {25, 19, 250, 2500}, 2538},
        {"zero height counts as one", 300, {1000, 0}, 0.25, {25, 19, 250, 0}, 38},
        {"narrow inspector", 151, {1024, 1024}, 101.0 / 1024, {25, 19, 101, 101}, 139},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle passed in has no height, so the expected heights can come from the frame
        // and the scale alone.
        const CropPreviewLayout layout = ImageInspectorGeometry::cropPreviewLayout(c.width, QRectF(0, 0, c.width, 0), c.frame);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.previewRect, c.rect);
        EXPECT_DOUBLE_EQ(layout.viewHeight, c.viewHeight);
    }
}

TEST(ImageInspectorGeometryTest, BleedLinesStandOnlyOnTheSidesWithBleed)
{
    // The inner bleed is twice the outer one, so a line drawn with the wrong amount is noticed:
    // the offsets are 3 and 5 points.
    const AlbumPixels album = [] {
        AlbumPixels a = geometryAlbum();
        a.innerBleed = 75;
        return a;
    }();
    const QRectF r(25, 19, 250, 188);
    const double s = 250.0 / 1024;
    const double k = 2048 / 7275.0;
    // The cast to float belongs to the expected value. Near a half, rounding the float and
    // rounding the double can give different whole points.
    const double o = std::round(float(37.5 * k * s));
    const double u = std::round(float(75 * k * s));
    struct Case
    {
        const char *name;
        qint64 bits;
        LinePositions expected;
    };
    // The view's y axis points upwards, so the top line is at 19 + 188 - 3 = 204 and the bottom
    // one at 22. Positions that a row does not name keep their default, which states that no line
    // belongs there.
    const Case cases[] = {
        {"no bleed", 0, {}},
        {"left edge only", LayoutFrame::BleedOnLeft, {.left = r.x() + o}},
        {"top and bottom", LayoutFrame::BleedOnTop | LayoutFrame::BleedOnBottom,
         {.top = r.y() + r.height() - o, .bottom = r.y() + o}},
        {"right", LayoutFrame::BleedOnRight, {.right = r.x() + r.width() - o}},
        {"inner bleed both sides", LayoutFrame::InnerBleedOnLeft | LayoutFrame::InnerBleedOnRight,
         {.insideLeft = r.x() + u, .insideRight = r.x() + r.width() - u}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LinePositions lines =
            ImageInspectorGeometry::bleedLinePositions(geometryFrame({0, 0, 1024, 768}, c.bits), r, s, album);
        EXPECT_DOUBLE_EQ(lines.left, c.expected.left);
        EXPECT_DOUBLE_EQ(lines.top, c.expected.top);
        EXPECT_DOUBLE_EQ(lines.right, c.expected.right);
        EXPECT_DOUBLE_EQ(lines.bottom, c.expected.bottom);
        EXPECT_DOUBLE_EQ(lines.insideLeft, c.expected.insideLeft);
        EXPECT_DOUBLE_EQ(lines.insideRight, c.expected.insideRight);
    }
    // Were the offset to round to 0, the bleed lines would lie on the preview's edges and the
    // table would prove little.
    EXPECT_GT(o, 0);
}

// The safe zone belongs to the page, not to the frame, so its lines can fall outside the preview.
// Here the left line is at 25 - 33 = -8 and the right one at 275 + 553 = 828.
TEST(ImageInspectorGeometryTest, SafeZoneLinesOfAFrameOnOnePage)
{
    const AlbumPixels album = geometryAlbum();
    const double k = 2048 / 7275.0;
    // The right edge is at 700, well short of the fold at 1024, so nothing about the fold should
    // come into play.
    const QRectF f(100, 100, 600, 400);
    const QRectF r(25, 19, 250, 167);
    const double s = 250.0 / 600;
    const LinePositions lines = ImageInspectorGeometry::safeZoneLinePositions(f, r, s, album);
    // About 21.1 layout units, the quarter inch that stays clear along each page edge.
    const double sh = 75 * k;
    EXPECT_DOUBLE_EQ(lines.left, r.x() - std::round(float((f.x() - sh) * s)));
    // The frame's y is measured from the top of the page while the view's grows upwards, so the
    // distance above the frame is added to the preview's upper edge.
    EXPECT_DOUBLE_EQ(lines.top, r.y() + r.height() + std::round(float((f.y() - sh) * s)));
    EXPECT_DOUBLE_EQ(lines.right, r.x() + r.width() + std::round(float((2048 - 700 - sh) * s)));
    // 3675 * k is the page height in layout units and 500 is the frame's lower edge. About 513.4
    // units remain below it, or 214 points, which puts the line at -195.
    EXPECT_DOUBLE_EQ(lines.bottom, r.y() - std::round(float((3675 * k - 500 - sh) * s)));
    // Without a gutter there are no fold lines.
    EXPECT_DOUBLE_EQ(lines.insideLeft, 0);
    EXPECT_DOUBLE_EQ(lines.insideRight, 0);
}

// The fold is at 1024, half the layout width. Inner bleed and gutter get different values, about
// 42.2 and 25.3 units, so that swapping them would show.
TEST(ImageInspectorGeometryTest, FoldShiftsAndGutterLines)
{
    AlbumPixels album = geometryAlbum();
    album.innerBleed = 150;
    album.safeZoneGutter = 90;
    const double k = 2048 / 7275.0;
    const double s = 0.25;
    const QRectF r(25, 19, 250, 100);
    const double n = 150 * k;
    const double g = 90 * k;

    // Left edge on the fold (within 0.1 units): no inner-bleed shift, gutter g inside the edge.
    const LinePositions onFold = ImageInspectorGeometry::safeZoneLinePositions({1024.05, 0, 1000, 400}, r, s, album);
    // The gutter of 25.3 units is 6.3 points at this scale and rounds to 6, so the line is at 31,
    // inside the frame.
    EXPECT_DOUBLE_EQ(onFold.insideLeft, r.x() + std::round(float(g * s)));
    // The inner bleed is absent from this formula: a frame that starts on the fold does not cross
    // it.
    EXPECT_DOUBLE_EQ(onFold.left, r.x() - std::round(float((1024.05 - 75 * k) * s)));

    // A frame across the fold: both side lines move inwards by the inner bleed.
    const QRectF across(824, 0, 400, 400);
    // The frame runs from 824 to 1224, so the fold is in its middle.
    const LinePositions crossing = ImageInspectorGeometry::safeZoneLinePositions(across, r, s, album);
    AlbumPixels noInner = album;
    noInner.innerBleed = 0;
    // The same frame without inner bleed is the reference, which leaves the shift alone as the
    // difference.
    const LinePositions plain = ImageInspectorGeometry::safeZoneLinePositions(across, r, s, noInner);
    // The exact shift is about 10.56 points, but both positions are rounded to whole points first,
    // so their difference may be 10 or 11. The tolerance of one point covers that.
    EXPECT_NEAR(crossing.left - plain.left, n * s, 1.0);
    EXPECT_NEAR(plain.right - crossing.right, n * s, 1.0);
    EXPECT_GT(crossing.left, plain.left);

    // A frame on the left page touching the fold on its right.
    const LinePositions leftPage = ImageInspectorGeometry::safeZoneLinePositions({24, 0, 1000, 400}, r, s, album);
    // The frame ends at 24 + 1000 = 1024. Its gutter line therefore lies 6 points inside the right
    // edge, at 269.
    EXPECT_DOUBLE_EQ(leftPage.insideRight, r.x() + r.width() + std::round(float(-g * s)));
}

TEST(ImageInspectorGeometryTest, InsideTrimInsetFromBleedElseTrim)
{
    struct Case
    {
        const char *name;
        double bleed;
        double trim;
        double expected;
    };
    const double k = 2048 / 7275.0;
    // The second row gives both values, so taking the trim by mistake would yield 9 instead of 5.
    // Ceil makes any fraction a whole point: 30 * k * 0.5 is about 4.2 and becomes 5.
    const Case cases[] = {
        {"neither", 0, 0, 0},
        {"bleed", 30, 60, std::ceil(float(30 * k * 0.5))},
        {"trim when no bleed", 0, 60, std::ceil(float(60 * k * 0.5))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlbumPixels album = geometryAlbum();
        album.individualBleed = c.bleed;
        album.individualTrim = c.trim;
        EXPECT_DOUBLE_EQ(ImageInspectorGeometry::insideTrimInset(0.5, album), c.expected);
    }
}

TEST(ImageInspectorGeometryTest, LowResolutionWarningThreshold)
{
    struct Case
    {
        const char *name;
        double factor;
        double threshold;
        bool browser;
        bool shown;
    };
    // The factor is a ratio and the threshold a per cent value, so 1.5 meets 150 exactly and the
    // warning already shows there, while 1.4999 stays below. In the image browser it is hidden
    // whatever the factor.
    const Case cases[] = {
        {"at the threshold", 1.5, 150, false, true},
        {"above", 2.0, 150, false, true},
        {"just below", 1.4999, 150, false, false},
        {"unknown factor", 0, 150, false, false},
        {"image browser", 3.0, 150, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageInspectorGeometry::showsUpscaleWarning(c.factor, c.threshold, c.browser), c.shown);
    }
}

TEST(ImageInspectorGeometryTest, FrameSizeInThePrimaryUnit)
{
    AlbumPixels album = geometryAlbum();
    // A frame of 4 x 3 inches plus the bleed on its left and top.
    const double scale = 7275.0 / 2048;
    // Built backwards from the answer: 4 inches are 1200 pixels, the bleed adds 37.5, and dividing
    // by the scale gives layout units. The function has to take the bleed off again on the two
    // flagged sides to arrive at 4 x 3.
    LayoutFrame frame = geometryFrame(
        {0, 0, (1200 + 37.5) / scale, (900 + 37.5) / scale},
        LayoutFrame::BleedOnLeft | LayoutFrame::BleedOnTop);
    const std::optional<QSizeF> inches = ImageInspectorGeometry::frameSizeInInches(frame, album);
    ASSERT_TRUE(inches.has_value());
    EXPECT_NEAR(inches->width(), 4.0, 1e-9);
    EXPECT_NEAR(inches->height(), 3.0, 1e-9);
    struct Case
    {
        const char *unit;
        QString text;
    };
    // Pixels are inches times the dpi and centimetres are inches times 2.54. A unit that is not
    // handled, here "mm", falls back to inches, and so does its label.
    const Case cases[] = {
        {"px", QStringLiteral("1200.00x900.00 px")},
        {"cm", QStringLiteral("10.16x7.62 cm")},
        {"in", QStringLiteral("4.00x3.00 in")},
        {"mm", QStringLiteral("4.00x3.00 in")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(ImageInspectorGeometry::frameSizeText(*inches, QLatin1String(c.unit), 300), c.text);
    }
    // Without an output size there is no scale from layout units to pixels, and without a dpi none
    // from pixels to inches. Both give no value instead of dividing by zero.
    album.outputSize = QSizeF(0, 0);
    EXPECT_FALSE(ImageInspectorGeometry::frameSizeInInches(frame, album).has_value());
    // Restored first, so that the dpi is the only bad value in the second check.
    album = geometryAlbum();
    album.dpi = 0;
    EXPECT_FALSE(ImageInspectorGeometry::frameSizeInInches(frame, album).has_value());
}

TEST(ImageInspectorGeometryTest, EffectiveResolutionIsEmptyWhileTheFactorIsUnknown)
{
    // 300 / 1.25 is exactly 240 in binary floating point, which is why a plain equality holds.
    EXPECT_EQ(ImageInspectorGeometry::effectivePPI(300, 1.25), std::optional<double>(240));
    EXPECT_EQ(QString::asprintf("%0.0f", *ImageInspectorGeometry::effectivePPI(300, 1.25)), QStringLiteral("240"));
    // NaN is in the list because each ordered comparison with it is false, so a check for "zero or
    // less" alone would let it through.
    for (const double factor : {0.0, -1.0, std::nan("")}) {
        SCOPED_TRACE(factor);
        EXPECT_FALSE(ImageInspectorGeometry::effectivePPI(300, factor).has_value());
    }
    EXPECT_FALSE(ImageInspectorGeometry::effectivePPI(0, 1.0).has_value());
}

TEST(ImageMetadataModelTest, DatesAreShownInTheMediumPattern)
{
    // Month names depend on the locale, so the expected text is built with the default locale and
    // not written out.
    const QString july = QLocale().toString(QDate(2016, 7, 4), QStringLiteral("d MMM yyyy"));
    struct Case
    {
        const char *name;
        QString stored;
        std::optional<QString> shown;
    };
    // The space separates the date from the time, and without one there is nothing to show. A date
    // that fails to parse, such as month 13, is shown as it was stored and is not dropped.
    const Case cases[] = {
        {"date and time", QStringLiteral("2016:07:04 10:15:30"), july + QStringLiteral(" 10:15:30")},
        {"no space", QStringLiteral("2016:07:04"), std::nullopt},
        {"date that does not parse", QStringLiteral("2016:13:45 10:15:30"),
         QStringLiteral("2016:13:45 10:15:30")},
        {"empty", QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageMetadataModel::formattedDateFromString(c.stored), c.shown);
    }
}

TEST(ImageMetadataModelTest, CheckedFieldsBecomeRowsWithTheirFormats)
{
    auto field = [](const char *name, bool checked) {
        return QVariantMap{{QStringLiteral("fieldName"), QLatin1String(name)},
                           {QStringLiteral("displayName"), QLatin1String(name)},
                           {QStringLiteral("checked"), checked}};
    };
    // Six of the seven fields are checked, but four rows result: LensModel has no value in the
    // picture, and the DateTimeOriginal below has no time part, so it cannot be formatted.
    const QVariantList fields{field("Make", true),          field("Model", false),
                              field("ApertureValue", true), field("FlashFired", true),
                              field("ImageSize", true),     field("LensModel", true),
                              field("DateTimeOriginal", true)};
    const QVariantMap exif{{QStringLiteral("Make"), QStringLiteral("Camera Co")},
                           {QStringLiteral("Model"), QStringLiteral("X100")},
                           {QStringLiteral("ApertureValue"), 2.8},
                           {QStringLiteral("FlashFired"), false},
                           {QStringLiteral("ImageSize"), QStringLiteral("6000x4000")},
                           {QStringLiteral("DateTimeOriginal"), QStringLiteral("2016:07:04")}};
    // Starts as false, so the true checked below must have been written by the call.
    bool anyChecked = false;
    const QList<ImageMetadataModel::Row> rows = ImageMetadataModel::exifRows(fields, exif, &anyChecked);
    EXPECT_TRUE(anyChecked);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).second, QStringLiteral("Camera Co"));
    // The unchecked Model leaves no gap, so the aperture follows the maker directly.
    EXPECT_EQ(rows.at(1).second, QStringLiteral("f/2.8"));
    // A stored false is still a value and gets a row, unlike a key that is missing.
    EXPECT_EQ(rows.at(2).second, QStringLiteral("No"));
    EXPECT_EQ(rows.at(3).second, QStringLiteral("6000x4000 px"));

    EXPECT_TRUE(ImageMetadataModel::exifRows({field("LensModel", true)}, {}, &anyChecked).isEmpty());
    // The flag tells whether a field is checked, not whether a row came out, so it is true here
    // with an empty list.
    EXPECT_TRUE(anyChecked);
    ImageMetadataModel::exifRows({field("Make", false)}, exif, &anyChecked);
    // The flag still held true from the call before, so the function must write false as well.
    EXPECT_FALSE(anyChecked);

    ImageMetadataModel model;
    model.setRows({{QStringLiteral("Label"), QStringLiteral("Value")}});
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("Label"));
    // Only the label column has a tool tip. The value column answers with an invalid variant.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Value"));
    // Row 5 does not exist in a model of one row. The call must neither fail nor append.
    model.replaceRow(5, {QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(model.rows().size(), 1);
}
