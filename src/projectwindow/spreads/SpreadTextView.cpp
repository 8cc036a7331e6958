#include "SpreadTextView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

SpreadTextView::SpreadTextView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpreadTextView::setText(const QString &text, const QTextCharFormat &format)
{
    m_text = text;
    m_format = format;
    // The cell's scale has turned the frame's points into pixels already; Qt would turn them
    // again at the screen's resolution (96 per inch, not 72), so that is taken back.
    m_font = format.font();
    if (m_font.pointSizeF() > 0)
        m_font.setPointSizeF(m_font.pointSizeF() * 72.0 / logicalDpiY());
    update();
}

QSizeF SpreadTextView::fittingSize() const
{
    const QFontMetricsF metrics(m_font, this);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop,
                                               m_text);
    return {std::ceil(bounds.width()), std::ceil(std::max(bounds.height(), metrics.height()))};
}

void SpreadTextView::setLeftMargin(double margin)
{
    m_leftMargin = margin;
    update();
}

void SpreadTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_format.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                                 : m_format.foreground().color());
    painter.drawText(QRectF(rect()).adjusted(m_leftMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     m_text);
}
