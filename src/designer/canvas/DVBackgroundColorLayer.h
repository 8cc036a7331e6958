#pragma once
#include "DVPlainLayer.h"

#include <QColor>
#include <QList>
#include <QRectF>

/// The page colours under a spread's design: the left half in the left page's colour, the right
/// half in the right page's, each made opaque. Main thread only.
class DVBackgroundColorLayer final : public DVPlainLayer
{
public:
    explicit DVBackgroundColorLayer(QGraphicsItem *parent = nullptr);

    QColor leftPageColor() const { return m_leftPageColor; }
    void setLeftPageColor(const QColor &color);
    QColor rightPageColor() const { return m_rightPageColor; }
    void setRightPageColor(const QColor &color);

    /// The two pages in the item's coordinates: the left one roundf(width / 2) wide.
    QRectF leftPageRect() const;
    QRectF rightPageRect() const;
    /// A page colour as it is filled: opaque, white for none.
    static QColor fillColor(const QColor &color);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    /// The opaque parts of the frames stacked above the pages, in the pages' coordinates.
    QList<QRectF> opaqueAreasAbove() const;

    QColor m_leftPageColor;
    QColor m_rightPageColor;
};
