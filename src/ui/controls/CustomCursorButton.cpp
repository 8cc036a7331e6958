/*
 * Swaps the cursor on enter and puts the earlier one back on leave.
 */
#include "CustomCursorButton.h"

void CustomCursorButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_currentCursor = cursor();
    // cursor() also returns an inherited shape; this flag tells leaveEvent whether to restore or
    // unset.
    m_hadOwnCursor = testAttribute(Qt::WA_SetCursor);
    if (m_cursor)
        setCursor(*m_cursor);
}

void CustomCursorButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (!m_cursor)
        return;
    if (m_hadOwnCursor)
        setCursor(m_currentCursor);
    else
        unsetCursor();
}
