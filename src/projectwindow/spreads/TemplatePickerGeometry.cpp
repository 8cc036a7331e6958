/*
 * Works out where the template picker's parts go, as functions of the sizes passed in, with no
 * state kept between calls. rowHeight sets both row frames, and thumbnailFrameRect scales a
 * layout's frames into a thumbnail.
 */
#include "TemplatePickerGeometry.h"

#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <algorithm>
#include <cmath>

namespace TemplatePickerGeometry {

double roundHalfAway(double value)
{
    // 2.5 gives 3 and -2.5 gives -3. The float cast can lift a value onto a half first: 0.49999999
    // becomes 0.5, then 1.
    return double(std::round(float(value)));
}

double rowHeight(double height)
{
    // A height of 211 gives 98: the rows span 11 to 109 and 111 to 209.
    return roundHalfAway((height - kTopStrip) / 2) - 2;
}

QRectF exactRowFrame(double width, double height)
{
    return QRectF(kRowX, kTopStrip, std::max(0.0, width - kRowX), rowHeight(height));
}

QRectF nearRowFrame(double width, double height)
{
    const double lh = rowHeight(height);
    return QRectF(kRowX, kTopStrip + 2 + lh, std::max(0.0, width - kRowX), lh);
}

double arrowApexX(double width, bool fitMode)
{
    return fitMode ? width / 2 : width / 2 + 4;
}

QRectF shadowSourceRect(double width, double height, bool fitMode)
{
    // Fit mode reaches 10 points past both sides; otherwise it is 5 on the left and 15 on the
    // right.
    const double inset = fitMode ? 10 : 5;
    return QRectF(-inset, 0, width + 20, height);
}

// The titles are placed y-up from the bottom edge; these give their y-down centres.
double exactTitleCentreY(double height)
{
    // At height 200 this gives 61, the separator 105 and the near title 155.
    return height - (roundHalfAway(1.5 * (height / 2)) - 11);
}

double nearTitleCentreY(double height)
{
    return height - roundHalfAway((height / 2 - 11) / 2);
}

double separatorY(double height)
{
    return height - (roundHalfAway(height / 2 - 7.5) + 2);
}

QSizeF thumbnailSize(double rowHeight, const QSizeF &referenceSpreadSize)
{
    const double h = std::max(0.0, rowHeight - kRowInsetTop - kRowInsetBottom);
    // Without a usable reference height the thumbnail is square. A row 98 high and a 400 by 200
    // spread give 120 by 60.
    if (referenceSpreadSize.height() <= 0)
        return QSizeF(h, h);
    return QSizeF(roundHalfAway(h * referenceSpreadSize.width() / referenceSpreadSize.height()), h);
}

QRectF leftArrowFrame(const QSizeF &rowSize)
{
    return QRectF(17, rowSize.height() / 2 - kArrowHeight / 2, kArrowWidth, kArrowHeight);
}

QRectF rightArrowFrame(const QSizeF &rowSize)
{
    return QRectF(rowSize.width() - 61, rowSize.height() / 2 - kArrowHeight / 2, kArrowWidth,
                  kArrowHeight);
}

bool arrowsShown(double rowWidth, double listWidth)
{
    // Equality shows the arrows: a row of 500 has them with a list of 551, not 550.
    return !(rowWidth > listWidth - kRowInsetRight);
}

double arrowScrollX(bool left, double visibleX, double visibleWidth, double listWidth,
                    double pitch)
{
    if (left) {
        const double x = visibleX - pitch;
        return x <= 0 ? 0 : x;
    }
    const double x = visibleX + pitch;
    // The furthest scroll puts the list's end at the view's right edge.
    const double last = listWidth - visibleWidth;
    return x > last ? last : x;
}

double scrollXForThumbnail(qint64 index, double pitch, double pickerPointX)
{
    // The thumbnail's centre minus the picker point, unclamped: with pitch 100 and point 200,
    // index 2 gives 50 and index 0 gives -150.
    return roundHalfAway(pitch * double(index + 1) - pickerPointX - pitch / 2);
}

QList<const LayoutFrame *> framesInDrawingOrder(const TemplateLayout &layout)
{
    QList<const LayoutFrame *> frames;
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        if (frame)
            frames.append(frame.get());
    }
    // The pointers are borrowed from the layout. Frames equal in both keys keep their array order.
    std::stable_sort(frames.begin(), frames.end(),
                     [](const LayoutFrame *a, const LayoutFrame *b) {
                         if (a->layoutOrder() != b->layoutOrder())
                             return a->layoutOrder() < b->layoutOrder();
                         return a->ordinalNumber() < b->ordinalNumber();
                     });
    return frames;
}

QRectF thumbnailFrameRect(const QRectF &frame, double layoutSpreadHeight,
                          const QSizeF &librarySpreadSize, const QRectF &drawingArea,
                          const QSizeF &bounds, qint32 pageSide)
{
    const double ws = librarySpreadSize.width();
    const double hs = librarySpreadSize.height();
    if (ws <= 0 || hs <= 0 || drawingArea.isEmpty())
        return {};
    // Template space is y-down; the thumbnail's drawing space is y-up.
    const double flippedY = layoutSpreadHeight - frame.y() - frame.height();
    double x = drawingArea.x() + drawingArea.width() * float(frame.x() / ws);
    const double y = drawingArea.y() + drawingArea.height() * float(flippedY / hs);
    const double w = drawingArea.width() * float(frame.width() / ws);
    const double h = drawingArea.height() * float(frame.height() / hs);
    // Frames of the left half get a negative x and fall outside the thumbnail.
    if (pageSide == 1)
        x = roundHalfAway(x - bounds.width() / 2);
    return QRectF(x, bounds.height() - y - h, w, h);
}

} // namespace TemplatePickerGeometry
