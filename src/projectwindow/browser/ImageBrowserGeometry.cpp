/*
 * Turns zoom, widths and indexes into grid measures without keeping any state. The grid path runs
 * from zoomMaximum through columnsForZoom to cellSizeForZoom, and the remaining functions stand
 * alone.
 */
#include "ImageBrowserGeometry.h"

#include <algorithm>
#include <cmath>

namespace ImageBrowserGeometry {

float roundPoint(float value)
{
    return std::round(value);
}

float zoomMaximum(bool namesShown)
{
    return namesShown ? kZoomMaximumWithNames : kZoomMaximumWithoutNames;
}

int columnsForZoom(float zoom, bool namesShown)
{
    // With names, zoom 14 gives 14 - 14 + 6 = 6 columns and zoom 6 gives 14. Replacing 0 keeps
    // cellSizeForZoom from dividing by zero.
    const int columns = int(zoomMaximum(namesShown)) - int(std::ceil(zoom)) + 6;
    return columns == 0 ? kDefaultColumns : columns;
}

QSizeF cellSizeForZoom(float zoom, double scrollWidth, bool namesShown)
{
    const int n = columnsForZoom(zoom, namesShown);
    // For width 1000 and 6 columns, (996 - 84) / 6 = 152.
    const double raw = ((scrollWidth - double(kBoundsInset)) + double(kCellInsetW) * -2.0 * n) / n;
    const float width = roundPoint(float(raw));
    const float height = namesShown ? width + kNameLineHeight : width;
    return QSizeF(width, height);
}

float tabWidthForTitleWidth(double titleWidth)
{
    const auto rounded = qint64(std::round(titleWidth));
    // The added amount flips parity: 40 and 41 both give 71.
    return float(rounded % 2 != 0 ? rounded + 30 : rounded + 31);
}

float importButtonWidth(double titleWidth)
{
    return std::max(104.0f, roundPoint(float(11.0 + titleWidth)));
}

float binsLabelWidth(double titleWidth)
{
    return std::max(34.0f, roundPoint(float(11.0 + titleWidth)));
}

QRectF emptyPictureRect(const QSizeF &gridSize)
{
    const float x = roundPoint(float(gridSize.width() / 2 - 37));
    const float y = roundPoint(float(gridSize.height() / 2 - 38.666666666666664 + 1));
    return QRectF(x, y, kEmptyPictureWidth, kEmptyPictureHeight);
}

double revealScrollY(qint64 index, qint64 columns, double rowPitch, double viewHeight)
{
    const qint64 n = columns > 0 ? columns : kDefaultColumns;
    // Counts rows through the target: index 13 with 6 columns is row 3, so pitch 100 and height
    // 250 scroll to 50.
    const qint64 row = index / n + 1;
    return std::max(0.0, double(row) * rowPitch - viewHeight);
}

QSizeF thumbnailMargins(const QSizeF &drawn, bool namesShown)
{
    QSizeF margins;
    if (drawn.width() > drawn.height())
        margins = QSizeF(0, (drawn.width() - drawn.height()) / 2);
    else
        margins = QSizeF((drawn.height() - drawn.width()) / 2, 0);
    if (namesShown)
        margins.setHeight(margins.height() + kNameLineHeight);
    return margins;
}

} // namespace ImageBrowserGeometry
