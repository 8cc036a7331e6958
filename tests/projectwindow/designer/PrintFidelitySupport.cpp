/*
 * Measures how closely a picture shown on the canvas agrees with the same spread in a file, down
 * to fractions of a pixel. A picture is first turned into a Grey, a plane of light values that can
 * be read between pixels; locate slides a canvas region over the file to find its shift, and
 * pictureShift does so for up to nine patches of one frame. frameEdges finds where a photo begins
 * against the page, while inkBox and pageInsideFrame compare colours directly in the QImage.
 * Offsets such as toFile and toPicture are added to canvas coordinates to reach the other picture,
 * so shifts and edges come back in canvas pixels. runReader runs an outside program and collects
 * what it prints.
 */
#include "PrintFidelitySupport.h"

#include "DesignerBridgeTestSupport.h"

#include <QColor>
#include <QImageReader>
#include <QProcess>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace DesignerBridgeTest;

namespace printfidelity {

namespace {

constexpr int kStartWait = 20000;

/// A light profile along one line of a picture, sampled at a fractional offset.
using Profile = std::function<double(int)>;

/// Where the step from the page outside to the photo inside lies along a profile, by the area
/// it leaves, in [from, to); none when the step is too faint or the sides are not flat.
std::optional<double> stepFromOutside(const Profile &light, int from, int to)
{
    // The levels of the two sides are read just beyond the window, so the profile must be readable
    // from from - 3 up to to + 2.
    const double outside = light(from - 1);
    const double inside = light(to);
    // A step under 35 levels would let noise move the result. The second probe on each side checks
    // flatness, with 3 levels allowed on the plain page but 10 in the photo, which has texture of
    // its own.
    if (std::abs(inside - outside) < 35 || std::abs(light(from - 3) - outside) > 3
        || std::abs(light(to + 2) - inside) > 10)
        return std::nullopt;
    // Each pixel adds the share of it that is still outside, and the division by the signed step
    // makes this work for photos lighter or darker than the page. With outside 255, inside 55,
    // from 95 and to 104, pixels 95 to 99 add 1 each, pixel 100 at 155 adds 0.5 and the rest 0, so
    // the step lies at 100.5. The clamp keeps one odd pixel from shifting the sum by more than
    // 1.2.
    double area = 0;
    for (int i = from; i < to; ++i)
        area += std::clamp((inside - light(i)) / (inside - outside), -0.2, 1.2);
    return from + area;
}

} // namespace

// Returns the program's exit code, or -1 when it does not start, does not finish in time or
// crashes. The output is left untouched if the program never started or timed out, but is filled
// after a crash, so a test can still print it.
int runReader(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    // Error messages land in the same output as normal text, in one stream for the caller.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kStartWait) || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

Grey::Grey(const QImage &picture)
{
    // The conversion guarantees 32 bits a pixel, which the cast of each scan line to QRgb below
    // relies on.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    width = rgb.width();
    height = rgb.height();
    values.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x)
            values[size_t(y) * size_t(width) + size_t(x)] =
                float(0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]));
    }
}

// Coordinates outside the picture take the nearest border pixel, so callers may read past the
// edges without a check. The picture must have at least one pixel.
float Grey::at(int x, int y) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return values[size_t(y) * size_t(width) + size_t(x)];
}

float Grey::sample(double x, double y) const
{
    // Rounding down, not towards zero, keeps the weights between 0 and 1 for negative coordinates:
    // -0.25 lies between pixels -1 and 0 with fx = 0.75.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = float(x - x0);
    const float fy = float(y - y0);
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy)
           + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

/// Looks for the canvas's region `shown` (canvas pixels) in `file`, where the canvas maps to the
/// file by `toFile`: the shift within `reach` pixels that matches best, to about a tenth of a
/// pixel (the best whole shift, then a finer grid round a parabola's minimum).
Found locate(const Grey &canvas, const QRect &shown, const Grey &file, const QPointF &toFile,
             int reach)
{
    Found found;
    const int w = shown.width();
    const int h = shown.height();
    if (w <= 0 || h <= 0)
        return found;
    std::vector<float> mine(size_t(w) * size_t(h));
    double sum = 0;
    double squares = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = canvas.at(shown.left() + x, shown.top() + y);
            mine[size_t(y) * size_t(w) + size_t(x)] = v;
            sum += v;
            squares += double(v) * v;
        }
    }
    const double count = double(w) * double(h);
    const double mean = sum / count;
    // The standard deviation of the canvas region's light. Callers use it to discard regions too
    // even to be placed; the floor at zero guards the root against a tiny negative from rounding.
    found.spread = std::sqrt(std::max(0.0, squares / count - mean * mean));
    // The file resampled once onto the canvas's grid, `reach` pixels wider on each side.
    const int rw = w + 2 * reach;
    const int rh = h + 2 * reach;
    std::vector<float> theirs(size_t(rw) * size_t(rh));
    for (int y = 0; y < rh; ++y) {
        for (int x = 0; x < rw; ++x)
            theirs[size_t(y) * size_t(rw) + size_t(x)] = file.sample(
                shown.left() + x - reach + toFile.x(), shown.top() + y - reach + toFile.y());
    }
    // Mean squared difference for a whole shift. It only moves an index into the resampled file,
    // so trying all of them costs no further interpolation; dx and dy must stay within reach or
    // the index leaves the buffer.
    const auto wholeCost = [&](int dx, int dy) {
        double total = 0;
        for (int y = 0; y < h; ++y) {
            const float *a = &mine[size_t(y) * size_t(w)];
            const float *b = &theirs[size_t(y + dy + reach) * size_t(rw) + size_t(dx + reach)];
            for (int x = 0; x < w; ++x) {
                const double d = double(a[x]) - double(b[x]);
                total += d * d;
            }
        }
        return total / count;
    };
    // The same cost for a fractional shift, which has to interpolate the file again for each pixel
    // and is therefore kept for the few candidates near the minimum.
    const auto fineCost = [&](double dx, double dy) {
        double total = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double d = double(mine[size_t(y) * size_t(w) + size_t(x)])
                                 - file.sample(shown.left() + x + toFile.x() + dx,
                                               shown.top() + y + toFile.y() + dy);
                total += d * d;
            }
        }
        return total / count;
    };
    double best = std::numeric_limits<double>::max();
    int bx = 0;
    int by = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const double c = wholeCost(dx, dy);
            // On a tie the first shift tried wins, so a perfectly flat region ends at (-reach,
            // -reach). That is why a shift means nothing without a look at spread.
            if (c < best) {
                best = c;
                bx = dx;
                by = dy;
            }
        }
    }
    // Offset of the lowest point of the parabola through three neighbouring costs. Costs 9, 1 and
    // 5 give a curve of 12 and an offset of 0.5 * 4 / 12, about 0.17 towards the cheaper
    // neighbour. A flat curve gives 0 instead of a division by zero.
    const auto vertex = [](double before, double at, double after) {
        const double curve = before - 2.0 * at + after;
        return curve > 0.0 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
    };
    QPointF estimate(bx, by);
    // A best shift on the rim of the search has a neighbour outside the resampled buffer, so it
    // stays a whole number there.
    if (std::abs(bx) < reach && std::abs(by) < reach)
        estimate += QPointF(vertex(wholeCost(bx - 1, by), best, wholeCost(bx + 1, by)),
                            vertex(wholeCost(bx, by - 1), best, wholeCost(bx, by + 1)));
    QPointF at = estimate;
    // The cost is taken anew at the estimate, because the whole-shift minimum belongs to another
    // position. The grid then tries up to 0.2 pixels either way in steps of 0.1.
    best = fineCost(estimate.x(), estimate.y());
    for (int sy = -2; sy <= 2; ++sy) {
        for (int sx = -2; sx <= 2; ++sx) {
            const QPointF p = estimate + QPointF(sx, sy) * 0.1;
            const double c = fineCost(p.x(), p.y());
            if (c < best) {
                best = c;
                at = p;
            }
        }
    }
    found.shift = at;
    found.error = std::sqrt(best);
    return found;
}

// A picture that cannot be read back fails the test without stopping it, and the path is returned
// all the same.
QString keepPicture(const QImage &picture, const QString &name)
{
    const QString file = keepDesignerScreenshot(picture, name);
    QImageReader reader(file);
    EXPECT_FALSE(reader.read().isNull()) << file.toStdString();
    return file;
}

/// The box of the pixels of `region` that differ from the page colour.
QRect inkBox(const QImage &picture, const QRect &region, const QColor &page)
{
    // Stays null when nothing stands out from the page. The scan lines are read as QRgb, so the
    // picture must have a 32-bit format.
    QRect box;
    const QRect inside = region.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = line[x];
            const int distance = std::abs(qRed(p) - page.red()) + std::abs(qGreen(p) - page.green())
                                 + std::abs(qBlue(p) - page.blue());
            // The three channel differences are summed: on a white page (220, 225, 230) gives 35 +
            // 30 + 25 = 90 and still counts as page.
            if (distance > 90)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QString describe(const QPointF &p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
}

// Measures each side on many lines across it and takes the median. A side is left empty when it
// lies within 12 pixels of the spread's border, where there is too little page outside to compare
// with, or when too few lines gave a clear step.
Edges frameEdges(const Grey &picture, const QPointF &toPicture, const QRectF &frame,
                 const QSize &spread)
{
    const auto sample = [&](double x, double y) {
        return double(picture.sample(x + toPicture.x(), y + toPicture.y()));
    };
    const auto median = [](std::vector<double> values) -> std::optional<double> {
        // Lines are 2 pixels apart, so 20 steps need about 40 pixels of usable side. The median
        // lets a minority of lines misled by photo detail pass without effect.
        if (values.size() < 20)
            return std::nullopt;
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    Edges edges;
    // Starting 12 pixels in from the corners keeps the adjoining sides out of the profiles.
    const int rowsFrom = int(frame.top()) + 12;
    const int rowsTo = int(frame.bottom()) - 12;
    const int columnsFrom = int(frame.left()) + 12;
    const int columnsTo = int(frame.right()) - 12;
    if (frame.left() > 12) {
        std::vector<double> steps;
        const int at = int(std::floor(frame.left()));
        for (int y = rowsFrom; y < rowsTo; y += 2) {
            const auto step = stepFromOutside([&](int i) { return sample(i, y); }, at - 5, at + 4);
            if (step)
                steps.push_back(*step);
        }
        edges.left = median(steps);
    }
    if (frame.right() < spread.width() - 12) {
        std::vector<double> steps;
        const int at = int(std::ceil(frame.right()));
        for (int y = rowsFrom; y < rowsTo; y += 2) {
            // Read from the right: index i is pixel at - 1 - i.
            const auto step =
                stepFromOutside([&](int i) { return sample(2 * at - 1 - i, y); }, at - 4, at + 5);
            // Undoes the mirroring. With at = 500 and page from pixel 500 on, indexes 496 to 499
            // read pixels 503 to 500, the step comes out at 500, and 2 * 500 - 500 gives the edge
            // at 500.
            if (step)
                steps.push_back(2.0 * at - *step);
        }
        edges.right = median(steps);
    }
    if (frame.top() > 12) {
        std::vector<double> steps;
        const int at = int(std::floor(frame.top()));
        for (int x = columnsFrom; x < columnsTo; x += 2) {
            const auto step = stepFromOutside([&](int i) { return sample(x, i); }, at - 5, at + 4);
            if (step)
                steps.push_back(*step);
        }
        edges.top = median(steps);
    }
    if (frame.bottom() < spread.height() - 12) {
        std::vector<double> steps;
        const int at = int(std::ceil(frame.bottom()));
        for (int x = columnsFrom; x < columnsTo; x += 2) {
            const auto step =
                stepFromOutside([&](int i) { return sample(x, 2 * at - 1 - i); }, at - 4, at + 5);
            if (step)
                steps.push_back(2.0 * at - *step);
        }
        edges.bottom = median(steps);
    }
    return edges;
}

namespace {

/// The mean light step between neighbouring pixels of a region, across and down: a soft
/// gradient (an out-of-focus wall) has little of either and places nothing to a pixel.
QPointF detailOf(const Grey &picture, const QRect &region)
{
    double across = 0;
    double down = 0;
    for (int y = region.top(); y < region.bottom(); ++y) {
        for (int x = region.left(); x < region.right(); ++x) {
            across += std::abs(picture.at(x + 1, y) - picture.at(x, y));
            down += std::abs(picture.at(x, y + 1) - picture.at(x, y));
        }
    }
    // The loops leave out the last row and column, which have no neighbour inside the region; the
    // minimum of 1 covers a region one pixel wide or high.
    const double count = std::max(1.0, double(region.width() - 1) * double(region.height() - 1));
    return QPointF(across / count, down / count);
}

} // namespace

// Reports the mean and the largest shift over the patches that could be placed. With none, the
// mean keeps its default, so the patch count must be looked at before a small shift is taken as
// agreement.
PictureFound pictureShift(const Grey &canvas, const QRectF &frame, const QSize &spread,
                          const Grey &file, const QPointF &toFile)
{
    PictureFound result;
    // The inset keeps the frame's edge out of the patches, even when locate moves them by its
    // reach of 4 pixels.
    const QRect inside = frame.toAlignedRect()
                             .adjusted(10, 10, -10, -10)
                             .intersected(QRect(QPoint(0, 0), spread).adjusted(6, 6, -6, -6));
    if (inside.width() < 40 || inside.height() < 40)
        return result;
    // Nine patches over the frame, corners, sides and middle, so that a scale off shows too.
    QList<QRect> patches;
    QStringList names;
    const QSize side(std::min(160, inside.width()), std::min(160, inside.height()));
    const char *rows[] = {"top", "middle", "bottom"};
    const char *columns[] = {"left", "centre", "right"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Patches sit at the start, middle and end of the free room: a width of 400 with
            // patches of 160 gives offsets 0, 120 and 240. At 160 or less the three coincide, and
            // the check below keeps one.
            const int x = inside.left() + (inside.width() - side.width()) * column / 2;
            const int y = inside.top() + (inside.height() - side.height()) * row / 2;
            const QRect patch(QPoint(x, y), side);
            if (!patches.contains(patch)) {
                patches.append(patch);
                names.append(QStringLiteral("%1 %2").arg(QLatin1String(rows[row]),
                                                         QLatin1String(columns[column])));
            }
        }
    }
    QPointF total;
    for (qsizetype i = 0; i < patches.size(); ++i) {
        const QRect &patch = patches.at(i);
        // A flat or soft patch (sky, a wall out of focus) places nothing; the file is the sharp
        // one of the two.
        const QPointF detail = detailOf(file, patch.translated(toFile.toPoint()));
        // Detail is needed in both directions, since a patch with stripes one way only could slide
        // along them at no cost.
        if (detail.x() < 1.5 || detail.y() < 1.5) {
            result.detail += QStringLiteral(" %1 soft").arg(names.at(i));
            continue;
        }
        const Found found = locate(canvas, patch, file, toFile, 4);
        if (found.spread < 8.0)
            continue;
        result.detail += QStringLiteral(" %1 %2").arg(names.at(i), describe(found.shift));
        ++result.patches;
        total += found.shift;
        // The mean alone can hide a wrong scale: shifts of +1 on the left and -1 on the right
        // cancel to 0, while the largest one still shows.
        if (std::hypot(found.shift.x(), found.shift.y())
            > std::hypot(result.worst.x(), result.worst.y()))
            result.worst = found.shift;
    }
    if (result.patches > 0)
        result.mean = total / double(result.patches);
    return result;
}

// The share of a one-pixel ring, 3 pixels inside the frame, that still has the page's colour; a
// photo that stops short of its frame raises it. Returns 0 too when no ring pixel lies within the
// clip.
double pageInsideFrame(const QImage &picture, const QPointF &toPicture, const QRectF &frame,
                       const QRect &within, const QColor &page)
{
    const QRect ring = frame.translated(toPicture).toAlignedRect().adjusted(3, 3, -3, -3);
    const QRect clip = within.translated(toPicture.toPoint()).intersected(picture.rect());
    qsizetype total = 0;
    qsizetype bare = 0;
    const auto look = [&](int x, int y) {
        if (!clip.contains(x, y))
            return;
        const QRgb p = picture.pixel(x, y);
        ++total;
        if (std::abs(qRed(p) - page.red()) + std::abs(qGreen(p) - page.green())
                + std::abs(qBlue(p) - page.blue())
            <= 30)
            ++bare;
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        look(x, ring.top());
        look(x, ring.bottom());
    }
    // The corners were already counted with the top and bottom rows, so the sides leave them out.
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        look(ring.left(), y);
        look(ring.right(), y);
    }
    return total > 0 ? double(bare) / double(total) : 0.0;
}

/// A picture resampled onto another grid: the part `source` of it (fractional) averaged into
/// `size` pixels.
QImage resampled(const QImage &picture, const QRectF &source, const QSize &size)
{
    const Grey grey(picture);
    QImage result(size, QImage::Format_RGB32);
    const double sx = source.width() / size.width();
    const double sy = source.height() / size.height();
    // Enough sample points that neighbours are at most one source pixel apart: a scale of 2.5
    // gives 3 each way, 9 in all, and enlarging gives 1.
    const int steps = std::max(1, int(std::ceil(std::max(sx, sy))));
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The 0.5 taken off turns positions counted from pixel edges into the pixel centres
            // that Grey::sample expects. At a scale of 2 from source 0, the first output pixel
            // reads exactly pixels 0 and 1 in each direction.
            double sum = 0;
            for (int j = 0; j < steps; ++j) {
                for (int i = 0; i < steps; ++i)
                    sum += grey.sample(source.x() + (x + (i + 0.5) / steps) * sx - 0.5,
                                       source.y() + (y + (j + 0.5) / steps) * sy - 0.5);
            }
            const int v = std::clamp(int(std::lround(sum / (steps * steps))), 0, 255);
            line[x] = qRgb(v, v, v);
        }
    }
    return result;
}

} // namespace printfidelity
