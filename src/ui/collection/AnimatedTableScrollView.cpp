/*
 * Keeps the scrollers floating over the content and turns wheel movement into scrolling along one
 * allowed axis. Changes to the hidden flags go through applyScrollerPolicies and then tile, and
 * range changes and tiling events call tile again. A wheel event either goes to QScrollArea as it
 * is or passes through originAfterWheel, whose result is written to both scroll bars.
 */
#include "AnimatedTableScrollView.h"

#include "WheelDelta.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/ScrollViewScrollbar.h>
#include <ui/controls/CustomScroller.h>

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

AnimatedTableScrollView::AnimatedTableScrollView(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The area takes ownership of each new bar and deletes the one it replaces, so the
    // rangeChanged connections below must be made after this.
    setVerticalScrollBar(new CustomScroller(Qt::Vertical, this));
    setHorizontalScrollBar(new CustomScroller(Qt::Horizontal, this));
    // A scroller that appears or goes re-tiles the area: keep them floating.
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, [this] { tile(); });
    applyScrollerPolicies();
}

void AnimatedTableScrollView::customInit()
{
    m_allowHorizontalScroll = true;
    m_allowVerticalScroll = false;
    m_hiddenHorizontalScrolles = true;
    m_hiddenVerticalScroller = true;
    applyScrollerPolicies();
    tile();
}

void AnimatedTableScrollView::setHiddenHorizontalScrolles(bool hidden)
{
    m_hiddenHorizontalScrolles = hidden;
    applyScrollerPolicies();
    tile();
}

void AnimatedTableScrollView::setHiddenVerticalScroller(bool hidden)
{
    m_hiddenVerticalScroller = hidden;
    applyScrollerPolicies();
    tile();
}

void AnimatedTableScrollView::applyScrollerPolicies()
{
    setHorizontalScrollBarPolicy(m_hiddenHorizontalScrolles ? Qt::ScrollBarAlwaysOff
                                                            : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(m_hiddenVerticalScroller ? Qt::ScrollBarAlwaysOff
                                                        : Qt::ScrollBarAsNeeded);
}

bool AnimatedTableScrollView::isHorizontallScrolling() const
{
    const DefaultsCenter &defaults = m_defaults ? *m_defaults : DefaultsCenter::sharedInstance();
    const qint64 mode = defaults.mouseScrolling();
    if (mode == 0)
        return defaults.horizontalScrolling();
    return mode == 2;
}

void AnimatedTableScrollView::tile()
{
    if (m_tiling)
        return;
    // Placing the scrollers can itself cause range changes or events that call tile again; the
    // flag ends that recursion.
    m_tiling = true;
    // The area has laid its children out already; only the floating placement is ours.
    ScrollViewScrollbar::tileCustomScroller(this, [] {});
    m_tiling = false;
}

bool AnimatedTableScrollView::event(QEvent *event)
{
    // The base class runs first, so that the floating placement is applied on top of the layout it
    // has just made.
    const bool handled = QScrollArea::event(event);
    if (ScrollViewScrollbar::isTilingEvent(event))
        tile();
    return handled;
}

QPointF AnimatedTableScrollView::originAfterWheel(const QPointF &origin, double deltaY) const
{
    const qreal step = std::round(float(WheelDelta::kPointsPerDelta * deltaY));
    QPointF result = origin;
    // A positive delta moves the origin back towards the start. The horizontal axis wins when both
    // are allowed, and with neither the origin comes back unchanged.
    if (m_allowHorizontalScroll)
        result.rx() -= step;
    else if (m_allowVerticalScroll)
        result.ry() -= step;
    return result;
}

void AnimatedTableScrollView::keyPressEvent(QKeyEvent *event)
{
    // QScrollArea would scroll on arrow and page keys; an ignored event passes to the parent
    // widget instead.
    event->ignore();
}

void AnimatedTableScrollView::wheelEvent(QWheelEvent *event)
{
    if (isHorizontallScrolling()) {
        QScrollArea::wheelEvent(event);
        return;
    }
    const QPointF origin(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF target = originAfterWheel(origin, WheelDelta::deltaOf(*event).y());
    // setValue limits the value to the bar's range, so a target past either end needs no check
    // here.
    horizontalScrollBar()->setValue(int(std::lround(target.x())));
    verticalScrollBar()->setValue(int(std::lround(target.y())));
    event->accept();
}
