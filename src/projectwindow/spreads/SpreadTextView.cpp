#include "SpreadTextView.h"

#include <foundation/TextProperties.h>

#include <QPainter>

#include <algorithm>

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
    // again at the screen's resolution (96 per inch, not 72), so that is taken back, for the
    // size and for the tracking Qt applies in pixels of that resolution.
    m_font = format.font();
    const double k = 72.0 / logicalDpiY();
    if (m_font.pointSizeF() > 0)
        m_font.setPointSizeF(m_font.pointSizeF() * k);
    if (m_font.letterSpacingType() == QFont::AbsoluteSpacing && m_font.letterSpacing() != 0.0)
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, m_font.letterSpacing() * k);
    update();
}

QSizeF SpreadTextView::fittingSize() const
{
    const QSizeF box = TextProperties::printedTextSize(m_text, m_format.font());
    return {std::max(box.width(), TextProperties::drawnTextWidth(m_text, m_font, this)),
            box.height()};
}

void SpreadTextView::setLeftMargin(double margin)
{
    setTextOrigin(QPointF(margin, 0));
}

void SpreadTextView::setTextOrigin(const QPointF &origin)
{
    m_textOrigin = origin;
    update();
}

void SpreadTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_format.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                                : m_format.foreground().color());
    TextProperties::drawText(painter, QRectF(m_textOrigin, fittingSize()), m_text, m_font);
}
