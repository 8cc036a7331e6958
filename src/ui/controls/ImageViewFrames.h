#pragma once
#include <QRectF>
#include <QSizeF>

/// Where the image views place what lies over their photograph: the stroke, the selection
/// border, the warning icon and the image-number caption. Widget-free and y-up (origin lower
/// left): `frame` is the view's frame in its superview, `superBounds` the superview's bounds.
namespace ImageViewFrames {

/// The stroke rectangle in the view's coordinates: inside the edge (type 0), centred on it (1)
/// or outside it (2); with bleeds, pushed past the sides that touch the spread's edge or the
/// fold (`layoutBleedSides` bits 32 and 64).
QRectF strokeFrame(const QRectF &bounds, double strokeWidth, qint32 strokeType, bool hasBleeds,
                   const QRectF &frame, const QRectF &superBounds, qint32 layoutBleedSides);

/// The part of the view inside its superview, in the view's coordinates (the selection frame).
QRectF selectionFrame(const QRectF &bounds, const QRectF &frame, const QRectF &superBounds);

/// The visible part V of the view: in the view's coordinates, from its frame and the size of
/// the superview.
QRectF visiblePart(const QRectF &frame, const QSizeF &superSize);

/// Margins of the warning icon from the visible part's edges, points.
struct IconMargins
{
    qint64 left = 8;
    qint64 top = 8;
    qint64 right = 8;
    qint64 bottom = 8;
};

/// Alignment bits of the warning icon.
enum IconAlignment : qint64 {
    AlignTop = 2,
    AlignVerticalCentre = 4,
    AlignBottom = 8,
    AlignLeft = 16,
    AlignHorizontalCentre = 32,
    AlignRight = 64,
};

/// The icon's frame in the superview for an icon of `iconSize`.
QRectF warningIconFrame(const QRectF &frame, const QSizeF &superSize, const QSizeF &iconSize,
                        qint64 alignment, const IconMargins &margins);

/// The caption's frame in the superview: at the visible part's top-left corner, as wide as its
/// text but no wider than the visible part, and at least 18 points.
QRectF imageNumberFrame(const QRectF &frame, const QSizeF &superSize, double captionHeight,
                        qint64 textWidth);

/// The stand-alone warning icon's frame for a cell rectangle; null for the zero rectangle.
QRectF warningIconFrameForRect(const QRectF &rect);

/// y-up rectangle in a space of `height` to Qt's y-down one, and back (the same flip).
inline QRectF flipped(const QRectF &rect, double height)
{
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace ImageViewFrames
