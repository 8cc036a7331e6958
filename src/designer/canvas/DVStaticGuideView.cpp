/*
 * Follows a guide in the model: a parameter update turns the guide's frame into a view rectangle
 * widened by 2 points on either side, and painting fills the one-point line inside that band. The
 * 2-point offset used for the band and the one in lineRect must stay equal, or the line leaves the
 * guide's place.
 */
#include "DVStaticGuideView.h"

#include <designer/model/DVManager.h>
#include <images/ImageLabel.h>

#include <QPainter>

DVStaticGuideView::DVStaticGuideView(QGraphicsItem *parent)
    : DVRootLayer(parent)
    , m_guideColor(ImageLabel::colorForComponentType(5).value_or(QColor(56, 255, 255)))
{
}

DVStaticGuidePtr DVStaticGuideView::staticGuide() const
{
    return std::dynamic_pointer_cast<DVStaticGuide>(designerObject());
}

void DVStaticGuideView::setStaticGuide(const DVStaticGuidePtr &guide)
{
    setDesignerObject(guide);
    if (guide)
        guide->setDelegate(this);
}

void DVStaticGuideView::setGuideColor(const QColor &color)
{
    m_guideColor = color;
    update();
}

void DVStaticGuideView::designerObjectDidUpdateParameters(DVObject *, bool)
{
    const DVStaticGuidePtr guide = staticGuide();
    const DVManager *manager = designerManager();
    if (!guide || !manager)
        return;
    QRectF r = manager->scaleFrame(guide->frame());
    if (guide->horizontal()) {
        // A guide scaled to y = 100 with height 0 gets a band from 98 to 102; lineRect starts 2
        // points down, so the line is drawn at 100 again.
        r.moveTop(r.y() - 2.0);
        r.setHeight(r.height() + 4.0);
    } else {
        r.moveLeft(r.x() - 2.0);
        r.setWidth(r.width() + 4.0);
    }
    setFrame(r);
    const DVTemplateLayoutPtr &layout = manager->designerLayout();
    // Text frames take their index as z value, so the count lies above them: 5 against indexes 0
    // to 4.
    setZValue(layout ? double(layout->frames().size()) : 0.0);
    update();
}

QRectF DVStaticGuideView::lineRect() const
{
    const DVStaticGuidePtr guide = staticGuide();
    const QRectF b = bounds();
    if (guide && guide->horizontal())
        return QRectF(0.0, 2.0, b.width(), 1.0);
    return QRectF(2.0, 0.0, 1.0, b.height());
}

void DVStaticGuideView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const DVStaticGuidePtr guide = staticGuide();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(lineRect(), guide && guide->selected() ? QColor(0, 255, 255) : m_guideColor);
}
