#pragma once
#include <QRectF>
#include <QSizeF>

/// The image browser's measures, without widgets: the grid's columns and cell size from the
/// zoom, the top bar's widths, the tab widths, the empty grid's picture and the reveal scroll.
/// Lengths are points; roundings follow the single-precision rules the panel uses.
namespace ImageBrowserGeometry {

inline constexpr float kBoundsInset = 4.0f;
inline constexpr float kCellInsetH = 4.0f;
inline constexpr float kCellInsetW = 7.0f;
/// The name line under a thumbnail.
inline constexpr float kNameLineHeight = 27.0f;
inline constexpr float kZoomMinimum = 6.0f;
inline constexpr float kZoomMaximumWithNames = 14.0f;
inline constexpr float kZoomMaximumWithoutNames = 18.0f;
inline constexpr int kDefaultColumns = 6;
inline constexpr qreal kEmptyPictureWidth = 74;
inline constexpr qreal kEmptyPictureHeight = 58;

/// Halves away from zero, in single precision.
float roundPoint(float value);
float zoomMaximum(bool namesShown);
/// Higher zoom, fewer columns; a count of 0 becomes 6.
int columnsForZoom(float zoom, bool namesShown);
/// The grid cell for the zoom in a scroll view `scrollWidth` wide.
QSizeF cellSizeForZoom(float zoom, double scrollWidth, bool namesShown);
/// A category tab for a title measured `titleWidth` wide: always an odd width.
float tabWidthForTitleWidth(double titleWidth);
/// The tab after the last category.
inline constexpr float kAddTabWidth = 30.0f;
float importButtonWidth(double titleWidth);
float binsLabelWidth(double titleWidth);
/// Where the empty grid draws its picture, in a grid of that size (y down).
QRectF emptyPictureRect(const QSizeF &gridSize);
/// The scroll position that brings the row of the cell at `index` to the bottom of a view
/// `viewHeight` high, with `columns` per row and rows `rowPitch` apart; never negative.
double revealScrollY(qint64 index, qint64 columns, double rowPitch, double viewHeight);
/// Empty margins around a thumbnail drawn as `drawn` in its cell, for the drag picture.
QSizeF thumbnailMargins(const QSizeF &drawn, bool namesShown);

} // namespace ImageBrowserGeometry
