// Thin shapes painted band by band give the pixels of one call: no row twice (a translucent
// outline would darken there), none left out, at every density and sub-pixel place.
#include <designer/canvas/DVRowBands.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A background that changes from pixel to pixel, so that a row blended twice shows.
QImage stripedCanvas(const QSize &size, qreal ratio)
{
    // The format has no transparency, so each translucent stroke mixes with the colours already
    // there and a second pass over the same row changes them again.
    QImage canvas(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x + y) * 3) & 0xff);
    }
    // Set after the filling, which counts device pixels. From here on a painter works in points:
    // at ratio 2 one point covers two pixels each way.
    canvas.setDevicePixelRatio(ratio);
    return canvas;
}

qsizetype differingPixels(const QImage &a, const QImage &b)
{
    // Expects two images of equal size, since the loops follow the first one only.
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(DVRowBandsTest, AnOutlineStrokedInBandsIsThePixelsOfOneStroke)
{
    QColor translucentGrey(84, 84, 84);
    translucentGrey.setAlphaF(0.4f);
    struct Case
    {
        const char *name;
        qreal ratio;
        QPointF move;
        QRectF rect;
        QColor colour;
        double penWidth;
        bool antialiased;
    };
    const Case cases[] = {
        {"whole points at 1x", 1.0, {0, 0}, {10, 10, 200, 300}, translucentGrey, 1.0, false},
        {"sub-point place at 2x", 2.0, {0.3, 0.7}, {10.37, 12.81, 187.26, 216.43}, translucentGrey,
         1.0, false},
        {"quarter points at 2x", 2.0, {0.25, 0.75}, {9.25, 15.75, 200.5, 230.25}, Qt::red, 1.0,
         false},
        {"a band edge through a horizontal side", 2.0, {0, 0}, {20, 15.5, 150, 32}, translucentGrey,
         1.0, false},
        {"a wide pen at 1.5x", 1.5, {0.1, 0.2}, {12.3, 11.7, 180.9, 250.1}, translucentGrey, 2.5,
         false},
        {"antialiased at 2x", 2.0, {0.4, 0.1}, {14.6, 10.2, 170.3, 240.7}, translucentGrey, 1.0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The canvas is 260 x 300 points in every case; rounding up keeps the last partial pixel
        // when the ratio gives a fraction.
        const QSize size(int(std::ceil(260 * c.ratio)), int(std::ceil(300 * c.ratio)));
        QImage once = stripedCanvas(size, c.ratio);
        QImage banded = stripedCanvas(size, c.ratio);
        QPen pen(c.colour);
        pen.setWidthF(c.penWidth);
        const auto stroke = [&](QImage &canvas, bool inBands) {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
            painter.translate(c.move);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const double w = c.penWidth;
            // Half of the pen lies outside the rectangle, so a pen of 2.5 reaches 1.25 beyond it.
            // Growing the area by the full width leaves room for rounding and soft edges; an area
            // that is too small would cut the outline.
            const QRectF area = c.rect.adjusted(-w, -w, w, w);
            if (!inBands) {
                painter.drawRect(c.rect);
                return;
            }
            // The shape is painted in several bands, not once.
            EXPECT_GT(DVRowBands::bandEdges(area, painter.deviceTransform()).size(), 3);
            // The callback draws the complete outline each time it runs, so the result can equal a
            // single stroke only if each pass leaves its mark on the rows of its own band.
            DVRowBands::paint(painter, area, [&] { painter.drawRect(c.rect); });
        };
        stroke(once, false);
        stroke(banded, true);
        EXPECT_EQ(differingPixels(once, banded), 0);
        // Guards against an empty success: two canvases on which nothing was painted would be
        // equal too.
        EXPECT_GT(differingPixels(once, stripedCanvas(size, c.ratio)), 0);
    }
}

TEST(DVRowBandsTest, BandEdgesLieOnWholeDeviceRowsRoundTheArea)
{
    struct Case
    {
        const char *name;
        QTransform device;
        QRectF area;
        int bands; // -1: none
    };
    // In the second case the area's top lies on device row 20.6 * 2 + 7.7 = 48.9 and its bottom on
    // 85 * 2 + 7.7 = 177.7, so the bands have to begin at row 48 or above and end at row 178 or
    // below.
    const Case cases[] = {
        {"1x", QTransform(), {0, 0, 100, 100}, 4},
        {"2x, moved by a fraction", QTransform::fromScale(2, 2) * QTransform::fromTranslate(3.3, 7.7),
         {10.2, 20.6, 50, 64.4}, 5},
        {"1.5x", QTransform::fromScale(1.5, 1.5), {0, 0, 30, 5}, 1},
        {"turned: no bands", QTransform().rotate(30), {0, 0, 100, 100}, -1},
        {"mirrored upside down: no bands", QTransform::fromScale(1, -1), {0, 0, 100, 100}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> edges = DVRowBands::bandEdges(c.area, c.device);
        // An empty list is the answer for transforms that cannot be banded, so there are no edges
        // to examine.
        if (c.bands < 0) {
            EXPECT_TRUE(edges.isEmpty());
            continue;
        }
        // Neighbouring bands share an edge, so four bands have five edges. The assertion also
        // protects the first and last lookups below.
        ASSERT_EQ(edges.size(), c.bands + 1);
        // Scale and shift alone give the row, which holds because the turned case has already been
        // skipped.
        const auto row = [&](double y) { return y * c.device.m22() + c.device.dy(); };
        // The comparison is strict: even when the area starts exactly on row 0, as at 1x, the
        // first edge must lie above it.
        EXPECT_LT(row(edges.first()), row(c.area.top()));
        EXPECT_GT(row(edges.last()), row(c.area.bottom()));
        for (qsizetype i = 0; i < edges.size(); ++i) {
            EXPECT_NEAR(row(edges.at(i)), std::round(row(edges.at(i))), 1e-9) << "edge " << i;
            if (i > 0) {
                // The limit counts device rows rather than points, so at 2x a band spans half as
                // many points as at 1x.
                EXPECT_LE(row(edges.at(i)) - row(edges.at(i - 1)), DVRowBands::kDeviceRows + 1e-9);
            }
        }
    }
}
