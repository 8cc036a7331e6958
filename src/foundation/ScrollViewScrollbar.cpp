#include "ScrollViewScrollbar.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// The area keeps each scroller in a container widget of its own; that is what is placed.
QWidget *placedWidget(QAbstractScrollArea *area, QScrollBar *bar)
{
    QWidget *widget = bar;
    while (widget && widget->parentWidget() != area)
        widget = widget->parentWidget();
    return widget;
}

// The area lays its children out on every resize it receives.
void relayOut(QAbstractScrollArea *area)
{
    QResizeEvent event(area->size(), area->size());
    QCoreApplication::sendEvent(area, &event);
}

} // namespace

namespace ScrollViewScrollbar {

void tileCustomScroller(QAbstractScrollArea *scrollView, const std::function<void()> &tilingStep)
{
    if (!scrollView)
        return;
    if (tilingStep)
        tilingStep();
    else
        relayOut(scrollView);

    const QRect bounds = scrollView->contentsRect();
    QScrollBar *vertical = scrollView->verticalScrollBar();
    QScrollBar *horizontal = scrollView->horizontalScrollBar();
    const int scrollerWidth = vertical ? vertical->sizeHint().width() : 0;

    if (QWidget *viewport = scrollView->viewport())
        viewport->setGeometry(bounds);
    if (QWidget *placed = placedWidget(scrollView, vertical)) {
        placed->setGeometry(bounds.x() + bounds.width() - scrollerWidth, bounds.y(), scrollerWidth,
                            bounds.height());
        placed->raise();
    }
    if (QWidget *placed = placedWidget(scrollView, horizontal)) {
        placed->setGeometry(bounds.x(), bounds.y() + bounds.height() - scrollerWidth,
                            bounds.width(), scrollerWidth);
        placed->raise();
    }
}

bool isTilingEvent(const QEvent *event)
{
    switch (event ? event->type() : QEvent::None) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::Show:
        return true;
    default:
        return false;
    }
}

} // namespace ScrollViewScrollbar
