/*
 * Turns the pointer events of an unpainted strip into delegate calls and keeps the resize cursor
 * up to date. The strip moves nothing itself. Presses and releases of any button are passed on,
 * drags only while the left button is held.
 */
#include "SpliterResizer.h"

#include <QMouseEvent>

SpliterResizer::SpliterResizer(QWidget *parent)
    : QWidget(parent)
{
    // Keeps Qt from filling the strip; together with the empty paintEvent() this lets what lies
    // beneath show through.
    setAttribute(Qt::WA_NoSystemBackground);
}

// Without tracking, Qt sends moves only while a button is held, and hovering would no longer
// refresh the cursor.
void SpliterResizer::customInit()
{
    setMouseTracking(true);
}

void SpliterResizer::paintEvent(QPaintEvent *) {}

void SpliterResizer::showResizeCursor()
{
    setCursor(m_isShowVerticalResizeCursor ? Qt::SplitHCursor : Qt::SplitVCursor);
    if (m_delegate)
        m_delegate->splitterResizerShouldDisplayResizeCursor(this, true);
}

void SpliterResizer::mousePressEvent(QMouseEvent *event)
{
    if (m_delegate)
        m_delegate->splitterResizerDidCatchMouseDown(this, event);
    // Accepted even without a delegate, so the press does not travel on to the parent widget.
    event->accept();
}

void SpliterResizer::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        if (m_delegate)
            m_delegate->splitterResizerDidCatchMouseDragging(this, event);
        event->accept();
        return;
    }
    showResizeCursor();
    QWidget::mouseMoveEvent(event);
}

void SpliterResizer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_delegate)
        m_delegate->splitterResizerDidCatchMouseUp(this, event);
    event->accept();
}

void SpliterResizer::enterEvent(QEnterEvent *event)
{
    showResizeCursor();
    m_alphaValue = 1;
    QWidget::enterEvent(event);
}

void SpliterResizer::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    if (m_delegate)
        m_delegate->splitterResizerShouldDisplayResizeCursor(this, false);
    m_alphaValue = 0;
    QWidget::leaveEvent(event);
}
