#include "DVBackgroundColorLayer.h"

#include <foundation/Utilities+ColorImage.h>

#include <QPainter>

#include <cmath>

DVBackgroundColorLayer::DVBackgroundColorLayer(QGraphicsItem *parent)
    : DVPlainLayer(parent, PaintsOwnContents{})
{
}

void DVBackgroundColorLayer::setLeftPageColor(const QColor &color)
{
    m_leftPageColor = color;
    update();
}

void DVBackgroundColorLayer::setRightPageColor(const QColor &color)
{
    m_rightPageColor = color;
    update();
}

QRectF DVBackgroundColorLayer::leftPageRect() const
{
    const double half = double(std::round(float(bounds().width() / 2.0)));
    return QRectF(0.0, 0.0, half, bounds().height());
}

QRectF DVBackgroundColorLayer::rightPageRect() const
{
    const double half = double(std::round(float(bounds().width() / 2.0)));
    return QRectF(half, 0.0, half, bounds().height());
}

QColor DVBackgroundColorLayer::fillColor(const QColor &color)
{
    if (!color.isValid())
        return QColor(Qt::white);
    return Utilities::colorWithIgnoringAlpha(color).toRgb();
}

void DVBackgroundColorLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(leftPageRect(), fillColor(m_leftPageColor));
    painter->fillRect(rightPageRect(), fillColor(m_rightPageColor));
}
