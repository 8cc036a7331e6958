/*
 * Strokes a one-unit outline on the spread's frame while display mode 1 is on, and draws nothing
 * during a transition or before the spread and manager exist.
 */
#include "DVContentView.h"

#include "DVRowBands.h"
#include "DVSpreadContentView.h"

#include <designer/model/DVManager.h>
#include <images/ImageLabel.h>

#include <QPainter>

void DVContentView::drawBleedComponents(QPainter *painter) const
{
    if (m_transitionInProcess || !m_spreadLayer || !m_designerManager
        || m_designerManager->parameters().displayMode != 1)
        return;
    QPen pen(ImageLabel::colorForComponentType(3).value_or(QColor(255, 0, 0)));
    pen.setWidthF(1.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF outline = m_spreadLayer->frame();
    // The area passed reaches one unit past the outline, because the pen straddles it.
    DVRowBands::paint(*painter, outline.adjusted(-1.0, -1.0, 1.0, 1.0),
                      [painter, &outline] { painter->drawRect(outline); });
    painter->restore();
}
