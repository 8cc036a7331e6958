/*
 * Reports a press of any mouse button to the delegate, or to nobody while none is set.
 */
#include "CustomBoxView.h"

#include "CustomBoxViewDelegate.h"

#include <QMouseEvent>

CustomBoxView::CustomBoxView(QWidget *parent)
    : QFrame(parent)
{
}

void CustomBoxView::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (m_delegate)
        m_delegate->onCustomBox(this);
}
