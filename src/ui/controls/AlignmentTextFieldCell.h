#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

/// Draws a line of text whose start lies `leftMargin` points further right than usual (the
/// text boxes drawn on spread cells).
class AlignmentTextFieldCell
{
public:
    qreal leftMargin() const { return m_leftMargin; }
    void setLeftMargin(qreal margin) { m_leftMargin = margin; }

    /// `bounds` moved right by the margin, same width.
    QRectF drawingRectForBounds(const QRectF &bounds) const;
    void draw(QPainter *painter, const QRectF &bounds, const QString &text, const QFont &font,
              const QColor &color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const;

private:
    qreal m_leftMargin = 0;
};
