/*
 * Fits a scroll area's content widget to its direct children: one pass to measure them, one
 * resize, one shift.
 */
#include "ScrollContentView.h"

#include <QAbstractScrollArea>

#include <algorithm>

#include <limits>

void ScrollContentView::adjustViewHeightToContent()
{
    const QList<QWidget *> subviews = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // With children at y 20 (height 100) and y 150 (height 250) in a scroll area 300 high, bottom
    // is 400 and top 20: the height becomes 400 and the children move to 0 and 130.
    qint64 bottom = std::numeric_limits<qint32>::min();
    qint64 top = qint64(std::numeric_limits<qint32>::max()) + 1;
    for (const QWidget *subview : subviews) {
        if (!subview->isHidden())
            bottom = std::max<qint64>(bottom, subview->y() + subview->height());
        // Hidden children count towards the top, though not towards the bottom.
        top = std::min<qint64>(top, subview->y());
    }
    qint64 height = 0;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            height = scrollArea->height();
            break;
        }
    }
    height = std::max(height, bottom);
    resize(width(), int(std::clamp<qint64>(height, 0, QWIDGETSIZE_MAX)));
    if (subviews.isEmpty() || top == 0)
        return;
    for (QWidget *subview : subviews)
        subview->move(subview->x(), int(subview->y() - top));
}
