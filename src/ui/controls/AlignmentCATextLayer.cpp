/*
 * Draws a string with the painter's state saved and restored around it; the margin shifts the
 * whole bounds and does not shrink them.
 */
#include "AlignmentCATextLayer.h"

#include <QPainter>

void AlignmentCATextLayer::drawInContext(QPainter *painter) const
{
    painter->save();
    painter->translate(m_leftTopMargin.width(), m_leftTopMargin.height());
    painter->setFont(m_font);
    painter->setPen(m_foregroundColor);
    const int flags = int(m_alignment) | (m_wrapped ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter->drawText(m_bounds, flags, m_string);
    painter->restore();
}
