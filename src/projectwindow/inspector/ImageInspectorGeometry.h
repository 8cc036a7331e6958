#pragma once
#include <templates/TemplateSpace.h>
#include <ui/controls/OpenPageImageOverlayView.h>

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class LayoutFrame;

/// The image inspector's numbers, widget-free: the crop preview's rectangle and scale, its bleed,
/// safe-zone and fold lines (in the preview's y-up space), the inside-trim inset, the
/// low-resolution test, the frame's print size and effective resolution. Template units span
/// 2,048 across the album's output width; album values come in output pixels.
namespace ImageInspectorGeometry {

/// Inspector margins around the preview rectangle.
inline constexpr double kPreviewSideMargin = 25;
inline constexpr double kPreviewTopMargin = 19;
inline constexpr double kPreviewExtraHeight = 38;
inline constexpr double kPlaceholderPreviewHeight = 250;
inline constexpr double kTemplateWidth = TemplateSpace::kWidth;

struct CropPreviewLayout
{
    /// Preview points per template unit.
    double scale = 0;
    /// Where the frame is drawn in the preview (y-up).
    QRectF previewRect;
    /// The preview's own height.
    double viewHeight = kPlaceholderPreviewHeight;
};

/// Nearest integer, halves away from zero, in single precision.
double roundSingle(double value);

/// The preview for an inspector `inspectorWidth` wide showing a frame of `frameSize` template
/// units (a zero side counts as 1); `bounds` is the preview's own rectangle.
CropPreviewLayout cropPreviewLayout(double inspectorWidth, const QRectF &bounds,
                                    const QSizeF &frameSize);

/// What the album says about its sizes, in output pixels.
struct AlbumPixels
{
    QSizeF outputSize;
    QSizeF bleed;
    QSizeF safeZone;
    double safeZoneGutter = 0;
    double innerBleed = 0;
    double individualBleed = 0;
    double individualTrim = 0;
    double dpi = 0;
    /// Template units per output pixel; 0 without an output width.
    double templateUnitsPerPixel() const;
};

/// Bleed lines of a frame (its bleed flags from `frameNoBleed`) drawn at `previewRect`.
LinePositions bleedLinePositions(const LayoutFrame &frameNoBleed, const QRectF &previewRect,
                                 double scale, const AlbumPixels &album);
/// Safe-zone and fold lines from the frame with bleed `frameBleed` (template units).
LinePositions safeZoneLinePositions(const QRectF &frameBleed, const QRectF &previewRect,
                                    double scale, const AlbumPixels &album);
/// The inset on each side of the preview for the individual-image bleed (else trim).
double insideTrimInset(double scale, const AlbumPixels &album);

/// The low-resolution icon shows at and above the threshold (a percentage).
bool showsUpscaleWarning(double outputScaleFactor, double thresholdPercent, bool fromImageBrowser);

/// Print size in inches of the frame without its bleed, from the frame with bleed; none without
/// an output width or resolution.
std::optional<QSizeF> frameSizeInInches(const LayoutFrame &frameBleed, const AlbumPixels &album);
/// "%0.2fx%0.2f unit" in the primary unit ("cm", "px", else inches).
QString frameSizeText(const QSizeF &inches, const QString &primaryUnit, double dpi);
/// Output resolution over the output scale factor; none while the factor is unknown (<= 0).
std::optional<double> effectivePPI(double dpi, double outputScaleFactor);

} // namespace ImageInspectorGeometry
