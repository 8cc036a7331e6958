#pragma once
#include "DVPlainLayer.h"

#include <QList>

/// The bleed strips of an image frame in bleed display: the parts of the frame that lie off the
/// page, washed over in translucent white, so that the user sees what the trimming cuts away.
/// A child of the frame's item, as large as it. Main thread only.
class DVBleedView final : public DVPlainLayer
{
public:
    explicit DVBleedView(QGraphicsItem *parent = nullptr);

    /// The parts of the frame's item that lie off the spread on its bleeding sides, in this
    /// item's coordinates, in drawing order (left, top, right, bottom).
    QList<QRectF> stripRects() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;
};
