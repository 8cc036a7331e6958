/*
 * Works out the numbers behind a crop preview: its size, the positions of its bleed and safe-zone
 * lines, and the frame's printed size and resolution. The functions keep no state. Album margins
 * arrive in output pixels, are turned into template units by templateUnitsPerPixel, and then into
 * preview lengths by the preview's scale, as cropPreviewLayout computes it. Line positions count y
 * upwards, so a top line lies near y + height.
 */
#include "ImageInspectorGeometry.h"

#include <templates/LayoutFrame.h>

#include <cmath>

namespace ImageInspectorGeometry {

// Narrowing to float first absorbs tiny double errors near a half: 0.49999999999 becomes 0.5 and
// rounds to 1. Halves go away from zero, so -2.5 gives -3.
double roundSingle(double value)
{
    return double(std::round(float(value)));
}

CropPreviewLayout cropPreviewLayout(double inspectorWidth, const QRectF &bounds,
                                    const QSizeF &frameSize)
{
    const double available = inspectorWidth - 2 * kPreviewSideMargin;
    // A zero side counts as 1, which keeps the division below defined.
    const double width = frameSize.width() == 0 ? 1 : frameSize.width();
    const double height = frameSize.height() == 0 ? 1 : frameSize.height();
    CropPreviewLayout layout;
    // The scale stays unrounded while the rectangle is rounded. With 200 available, a 400 x 300
    // frame gets scale 0.5 and a 200 x 150 preview.
    layout.scale = available / width;
    layout.previewRect = QRectF(bounds.x() + kPreviewSideMargin, bounds.y() + kPreviewTopMargin,
                                roundSingle(available), roundSingle(height * layout.scale));
    layout.viewHeight = layout.previewRect.height() + kPreviewExtraHeight;
    return layout;
}

double AlbumPixels::templateUnitsPerPixel() const
{
    // The negated test also catches NaN. A result of 0 shrinks the converted margins to nothing.
    if (!(outputSize.width() > 0))
        return 0;
    return kTemplateWidth / outputSize.width();
}

LinePositions bleedLinePositions(const LayoutFrame &frameNoBleed, const QRectF &previewRect,
                                 double scale, const AlbumPixels &album)
{
    const double k = album.templateUnitsPerPixel();
    const double o = roundSingle(album.bleed.width() * k * scale);
    const double t = roundSingle(album.bleed.height() * k * scale);
    const double u = roundSingle(album.innerBleed * k * scale);
    const QRectF &r = previewRect;
    LinePositions lines;
    // Each line is set only if the frame has the matching flag; otherwise it stays as constructed.
    if (frameNoBleed.hasBleedOnLeft())
        lines.left = r.x() + o;
    if (frameNoBleed.hasBleedOnTop())
        lines.top = r.y() + r.height() - t;
    if (frameNoBleed.hasBleedOnRight())
        lines.right = r.x() + r.width() - o;
    if (frameNoBleed.hasBleedOnBottom())
        lines.bottom = r.y() + t;
    if (frameNoBleed.hasInnerBleedOnLeft())
        lines.insideLeft = r.x() + u;
    if (frameNoBleed.hasInnerBleedOnRight())
        lines.insideRight = r.x() + r.width() - u;
    return lines;
}

// Here f is the frame in template units with y downwards, and r is its preview. Each distance is
// how far the safe line lies outside the frame's edge; a negative one moves it inside. For a frame
// at x = 0 with a safe zone of 10 and scale 0.5, dL is -5 and the left line is at r.x + 5.
LinePositions safeZoneLinePositions(const QRectF &f, const QRectF &r, double scale,
                                    const AlbumPixels &album)
{
    const double k = album.templateUnitsPerPixel();
    const double sh = album.safeZone.width() * k;
    const double sv = album.safeZone.height() * k;
    const double ow = album.outputSize.width() * k;
    const double oh = album.outputSize.height() * k;
    const double gutter = album.safeZoneGutter * k;
    const double m = ow / 2;
    const double right = f.x() + f.width();
    // The 0.1 tolerance lets an edge that misses the middle by a small error still count as
    // touching it.
    const bool touchesLeft = std::fabs(m - f.x()) <= double(0.1f);
    const bool touchesRight = std::fabs(m - right) <= double(0.1f);
    const bool crosses = f.x() < m && m < right;
    double rawInner = 0;
    double inner = 0;
    if (crosses || touchesLeft || touchesRight) {
        rawInner = album.innerBleed * k;
        // A frame touching the middle takes no inner bleed into its outer distances; one that
        // truly crosses it does.
        inner = (touchesLeft || touchesRight) ? 0 : rawInner;
    }
    const double dL = roundSingle((f.x() - sh - inner) * scale);
    const double dT = roundSingle((f.y() - sv) * scale);
    const double dR = roundSingle((ow - (right + inner) - sh) * scale);
    const double dB = roundSingle((oh - (f.y() + f.height()) - sv) * scale);
    LinePositions lines;
    lines.left = r.x() - dL;
    lines.top = r.y() + r.height() + dT;
    lines.right = r.x() + r.width() + dR;
    lines.bottom = r.y() - dB;
    if (gutter > 0) {
        // For a frame crossing the middle, insideLeft falls to the right of the middle and
        // insideRight to the left. With x from 400 to 600, middle 500, gutter 10, no inner bleed
        // and scale 1, they land at r.x + 110 and r.x + 90.
        const double gL = touchesLeft ? roundSingle(-gutter * scale)
                                      : roundSingle((f.x() - gutter - m + rawInner) * scale);
        const double gR = touchesRight ? roundSingle(-gutter * scale)
                                       : roundSingle((m - right - gutter + rawInner) * scale);
        lines.insideLeft = r.x() - gL;
        lines.insideRight = r.x() + r.width() + gR;
    }
    return lines;
}

double insideTrimInset(double scale, const AlbumPixels &album)
{
    // A positive individual bleed takes precedence over the trim.
    const double value = album.individualBleed > 0 ? album.individualBleed : album.individualTrim;
    if (!(value > 0))
        return 0;
    // Rounding up keeps a thin trim visible: 0.2 becomes 1.
    return double(std::ceil(float(value * album.templateUnitsPerPixel() * scale)));
}

bool showsUpscaleWarning(double outputScaleFactor, double thresholdPercent, bool fromImageBrowser)
{
    if (fromImageBrowser)
        return false;
    // Reaching the threshold already warns: at 150 percent, a factor of exactly 1.5 returns true.
    return !(outputScaleFactor < thresholdPercent / 100);
}

std::optional<QSizeF> frameSizeInInches(const LayoutFrame &frameBleed, const AlbumPixels &album)
{
    if (!(album.outputSize.width() > 0) || !(album.dpi > 0))
        return std::nullopt;
    // Output pixels per template unit, the inverse of templateUnitsPerPixel.
    const double scale = album.outputSize.width() / kTemplateWidth;
    double width = frameBleed.frame().width() * scale;
    double height = frameBleed.frame().height() * scale;
    for (const bool set : {frameBleed.hasBleedOnLeft(), frameBleed.hasBleedOnRight(),
                           frameBleed.hasInnerBleedOnLeft(), frameBleed.hasInnerBleedOnRight()}) {
        // Each flagged side takes off one bleed. A 3000 pixel width with 30 off both left and
        // right gives 2940, or 9.8 inches at 300 dpi.
        if (set)
            width -= album.bleed.width();
    }
    for (const bool set : {frameBleed.hasBleedOnTop(), frameBleed.hasBleedOnBottom()}) {
        if (set)
            height -= album.bleed.height();
    }
    return QSizeF(width / album.dpi, height / album.dpi);
}

QString frameSizeText(const QSizeF &inches, const QString &primaryUnit, double dpi)
{
    double width = inches.width();
    double height = inches.height();
    QString symbol = QStringLiteral("in");
    // Case is ignored, and a unit other than cm or px falls back to inches.
    const QString unit = primaryUnit.toLower();
    if (unit == QLatin1String("cm")) {
        width *= double(2.54f);
        height *= double(2.54f);
        symbol = QStringLiteral("cm");
    } else if (unit == QLatin1String("px")) {
        // Pixels are rounded to whole numbers but still printed with two decimals, such as
        // 3000.00.
        width = std::round(width * dpi);
        height = std::round(height * dpi);
        symbol = QStringLiteral("px");
    }
    return QStringLiteral("%1x%2 %3")
        .arg(QString::number(width, 'f', 2), QString::number(height, 'f', 2), symbol);
}

std::optional<double> effectivePPI(double dpi, double outputScaleFactor)
{
    // Zero, negative, NaN and infinite factors give no value. Otherwise enlargement lowers the
    // resolution: 300 dpi at factor 2 gives 150.
    if (!(outputScaleFactor > 0) || !std::isfinite(outputScaleFactor) || !(dpi > 0))
        return std::nullopt;
    return dpi / outputScaleFactor;
}

} // namespace ImageInspectorGeometry
