#pragma once
#include <QList>
#include <QRectF>

#include <functional>

class QPainter;

/// Painting thin shapes that reach across the canvas (the spread's outline, the safe zone) band
/// by band. Qt's raster engine hands every run of about a hundred spans to its thread pool and
/// waits for it; an outline makes two spans a row, so one stroke round the spread costs more in
/// hand-offs than in pixels. Clipped to bands of whole device rows short of that, each call stays
/// on this thread, and each row is rasterised as it is in one call: the pixels are the same.
namespace DVRowBands {

/// Device rows per band: at most two spans a row keeps a band's spans under the pool's limit.
inline constexpr int kDeviceRows = 32;

/// The bands' edges in the painter's coordinates for `area`: whole device rows of the painter's
/// device transform `deviceTransform` (a plain scale and move), each band `rows` rows high, the
/// first edge above `area` and the last below it. Empty for any other transform.
QList<double> bandEdges(const QRectF &area, const QTransform &deviceTransform,
                        int rows = kDeviceRows);

/// Calls `draw` once per band of `area` (painter coordinates, the shape's whole extent) with the
/// painter clipped to that band; once and unclipped when the transform allows no bands.
void paint(QPainter &painter, const QRectF &area, const std::function<void()> &draw);

} // namespace DVRowBands
