/*
 * Draws one line of text in a shifted rectangle and leaves the painter's state as it was.
 */
#include "AlignmentTextFieldCell.h"

#include <QPainter>

QRectF AlignmentTextFieldCell::drawingRectForBounds(const QRectF &bounds) const
{
    // With a margin of 4, bounds from x 10 to 60 become 14 to 64.
    return bounds.translated(m_leftMargin, 0);
}

void AlignmentTextFieldCell::draw(QPainter *painter, const QRectF &bounds, const QString &text,
                                  const QFont &font, const QColor &color,
                                  Qt::Alignment alignment) const
{
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(drawingRectForBounds(bounds), int(alignment) | Qt::TextSingleLine, text);
    painter->restore();
}
