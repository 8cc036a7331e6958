/*
 * Steps through three comparison states, one per mouse press, painting the state's picture
 * stretched over the widget and reporting the new state to the delegate.
 */
#include "EqualButton.h"

#include <QMouseEvent>
#include <QPainter>

EqualButton::EqualButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void EqualButton::setOrderedImages(const QList<QPixmap> &images)
{
    m_orderedImages = images;
    if (m_orderedImages.size() > 2)
        m_currentImage = m_orderedImages.at(2);
    else if (!m_orderedImages.isEmpty())
        m_currentImage = m_orderedImages.last();
    update();
}

void EqualButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_orderedImages.size() > 2) {
        // Runs 2, 0, 1, 2. State and picture change before the delegate is told, so it can already
        // read the new state. With fewer than three pictures a press is taken but changes nothing.
        m_currentState = (m_currentState + 1) % 3;
        m_currentImage = m_orderedImages.at(m_currentState);
        if (m_delegate)
            m_delegate->equalButtonDidChangeState(m_currentState);
    }
    update();
}

void EqualButton::paintEvent(QPaintEvent *)
{
    if (m_currentImage.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(rect()), m_currentImage, QRectF(m_currentImage.rect()));
}
