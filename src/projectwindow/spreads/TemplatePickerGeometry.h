#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>

class LayoutFrame;
class TemplateLayout;

/// The template picker's and its layout rows' geometry, in Qt's y-down coordinates of the
/// widget named (the picker's own drawing is worked out y-up and converted once here).
namespace TemplatePickerGeometry {

/// Rows start this far right of the picker's left edge; the titles sit left of them.
inline constexpr double kRowX = 182;
/// The transparent strip above the panel that holds the arrow.
inline constexpr double kTopStrip = 11;
inline constexpr double kTitleMaxWidth = 156;
inline constexpr double kTitleX = 26;
inline constexpr double kNotFoundMessageX = 234;
/// Revert of a preview after the pointer left a thumbnail.
inline constexpr int kPreviewRevertMilliseconds = 200;

/// Rounds halves away from zero in single precision.
double roundHalfAway(double value);

/// The height of each row for a picker `height` high.
double rowHeight(double height);
/// The exact-match row (first) and near-match row, y-down in the picker.
QRectF exactRowFrame(double width, double height);
QRectF nearRowFrame(double width, double height);
/// x of the arrow's apex.
double arrowApexX(double width, bool fitMode);
/// The rectangle the picker's shadow is built around (y-down in the picker).
QRectF shadowSourceRect(double width, double height, bool fitMode);
/// The vertical centres (y-down) of the exact-row title, the near-row title and the separator.
double exactTitleCentreY(double height);
double nearTitleCentreY(double height);
double separatorY(double height);

// Layout rows
/// Insets of a row's list: top, left, bottom, right.
inline constexpr double kRowInsetTop = 19;
inline constexpr double kRowInsetLeft = 41;
inline constexpr double kRowInsetBottom = 19;
inline constexpr double kRowInsetRight = 51;
inline constexpr double kCellInset = 8;
inline constexpr double kArrowWidth = 34;
inline constexpr double kArrowHeight = 44;
inline constexpr QSizeF kArrowImageSize{14, 24};

/// The thumbnail size in a row `rowHeight` high for a reference spread size.
QSizeF thumbnailSize(double rowHeight, const QSizeF &referenceSpreadSize);
/// Left and right arrow frames in a row of bounds `rowSize`.
QRectF leftArrowFrame(const QSizeF &rowSize);
QRectF rightArrowFrame(const QSizeF &rowSize);
/// Arrows show only when the list is at least 51 points wider than the row.
bool arrowsShown(double rowWidth, double listWidth);
/// The list's new x after an arrow press.
double arrowScrollX(bool left, double visibleX, double visibleWidth, double listWidth,
                    double pitch);
/// The list's x that brings thumbnail `index` near the middle of the picker; `pickerPointX` is
/// the picker's point ((visible width + 6) / 2 - 41) in the list's coordinates.
double scrollXForThumbnail(qint64 index, double pitch, double pickerPointX);

// Thumbnails
/// The frames in drawing order: ascending layer order, then reading order.
QList<const LayoutFrame *> framesInDrawingOrder(const TemplateLayout &layout);
/// A frame's rectangle (template units, y-down) in a thumbnail of `bounds` (y-down) whose frames
/// fill `drawingArea`; `layoutSpreadHeight` flips it, the library's spread size scales it.
/// Page side 1 shifts it left by half the thumbnail.
QRectF thumbnailFrameRect(const QRectF &frame, double layoutSpreadHeight,
                          const QSizeF &librarySpreadSize, const QRectF &drawingArea,
                          const QSizeF &bounds, qint32 pageSide);

} // namespace TemplatePickerGeometry
