#include "DVRowBands.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace DVRowBands {

QList<double> bandEdges(const QRectF &area, const QTransform &deviceTransform, int rows)
{
    if (deviceTransform.type() > QTransform::TxScale || !(deviceTransform.m22() > 0.0) || rows < 1
        || !area.isValid())
        return {};
    const double scale = deviceTransform.m22();
    const double offset = deviceTransform.dy();
    const double top = std::floor(area.top() * scale + offset) - 1.0;
    const double bottom = std::ceil(area.bottom() * scale + offset) + 1.0;
    // Beyond any screen: drawn in one call.
    constexpr double kMostBands = 4096.0;
    if (!std::isfinite(top) || !std::isfinite(bottom) || (bottom - top) / rows > kMostBands)
        return {};
    QList<double> edges;
    // Each inner edge is one number shared by the band above and the band below, on a whole
    // device row, so the clips meet without a gap or an overlap.
    for (double row = top; row < bottom; row += rows)
        edges.append((row - offset) / scale);
    edges.append((bottom - offset) / scale);
    return edges;
}

void paint(QPainter &painter, const QRectF &area, const std::function<void()> &draw)
{
    const QList<double> edges = bandEdges(area, painter.deviceTransform());
    if (edges.size() < 2) {
        draw();
        return;
    }
    // Wide enough on both sides for any pen the shape is drawn with.
    const double margin = std::max(area.width(), area.height());
    const QRectF columns = area.adjusted(-margin, 0.0, margin, 0.0);
    for (qsizetype i = 0; i + 1 < edges.size(); ++i) {
        painter.save();
        painter.setClipRect(
            QRectF(columns.left(), edges.at(i), columns.width(), edges.at(i + 1) - edges.at(i)),
            Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

} // namespace DVRowBands
