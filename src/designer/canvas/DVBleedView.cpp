/*
 * Works out, from the parent frame's position on its spread and the bleed flags of its layout
 * frame, which strips of the frame lie outside the spread, and fills them with half-transparent
 * white.
 */
#include "DVBleedView.h"

#include "DVFrameView.h"
#include "DVSpreadContentView.h"

#include <templates/LayoutFrame.h>

#include <QPainter>

#include <cmath>

DVBleedView::DVBleedView(QGraphicsItem *parent)
    : DVPlainLayer(parent, PaintsOwnContents{})
{
}

QList<QRectF> DVBleedView::stripRects() const
{
    const auto *frameView = dynamic_cast<const DVFrameView *>(parentItem());
    const auto *spread =
        frameView ? dynamic_cast<const DVSpreadContentView *>(frameView->parentItem()) : nullptr;
    const DVFramePtr model = frameView ? frameView->designerFrame() : nullptr;
    const LayoutFrame *layoutFrame = model ? model->originalLayoutFrame() : nullptr;
    // Without a frame as parent, a spread above it or a layout frame there are no strips, and
    // paint draws nothing.
    if (!spread || !layoutFrame)
        return {};
    const QRectF f = frameView->frame();
    const QSizeF spreadSize = spread->bounds().size();
    const double w = bounds().width();
    const double h = bounds().height();
    QList<QRectF> strips;
    if (layoutFrame->hasBleedOnLeft())
        strips.append(QRectF(0.0, 0.0, std::abs(f.x()), h));
    if (layoutFrame->hasBleedOnTop())
        strips.append(QRectF(0.0, 0.0, w, std::abs(f.y())));
    // For a spread 500 wide and a frame at x 450 with width 70, the strip starts at 50 in this
    // item and is 20 wide.
    if (layoutFrame->hasBleedOnRight())
        strips.append(QRectF(spreadSize.width() - f.x(), 0.0,
                             f.x() + f.width() - spreadSize.width(), h));
    if (layoutFrame->hasBleedOnBottom())
        strips.append(QRectF(0.0, spreadSize.height() - f.y(), w,
                             f.y() + f.height() - spreadSize.height()));
    return strips;
}

void DVBleedView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QColor white(255, 255, 255);
    white.setAlphaF(0.5f);
    for (const QRectF &strip : stripRects()) {
        // A frame that ends inside the spread despite its flag gives a negative size here, which
        // is skipped.
        if (strip.width() > 0.0 && strip.height() > 0.0)
            painter->fillRect(strip, white);
    }
}
