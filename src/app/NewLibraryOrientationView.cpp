/*
 * Forwards each press, whichever the button, to the delegate after QFrame has handled it.
 */
#include "NewLibraryOrientationView.h"

#include <QMouseEvent>

void NewLibraryOrientationView::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (m_delegate)
        m_delegate->newLibraryOrientationViewDidClick(this);
}
