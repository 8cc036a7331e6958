// The three split views of a project window: where each divider may go, which panes take a share
// as a split changes size, the frames of hidden panes, and the divider drags drawn on the overlay.
#include "ProjectSplitViews.h"
#include "FVProjectWindow.h"

#include "DesignerAreaInterface.h"
#include "ProjectWindowGeometry.h"
#include "ScrollSyncHandler.h"
#include "TrackingEventView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <QResizeEvent>

#include <algorithm>

namespace Geometry = ProjectWindowGeometry;

namespace {

int splitLength(const CustomSplitView *split)
{
    return split->isVertical() ? split->width() : split->height();
}

} // namespace

ProjectSplitViews::ProjectSplitViews(FVProjectWindow &window)
    : m_window(window)
{
}

// Divider limits and sizes

qreal ProjectSplitViews::splitViewConstrainMaxCoordinate(CustomSplitView *splitView,
                                                         qreal proposedMaximum, qint64)
{
    if (splitView == m_window.m_splitWithImageBrowser)
        return Geometry::imageBrowserDividerLimits(splitView->height(), m_window.height(),
                                                   !m_window.isImageBrowserViewVisible(),
                                                   m_window.m_minBrowserHeight)
            .greatest;
    if (splitView == m_window.m_splitMainAreaContext)
        return Geometry::rightPanelDividerLimits(splitView->width(),
                                                 !m_window.isContextViewVisible())
            .greatest;
    if (splitView == m_window.m_splitSpreadsTimeline)
        return Geometry::timelineDividerLimits(splitView->height()).greatest;
    return proposedMaximum;
}

qreal ProjectSplitViews::splitViewConstrainMinCoordinate(CustomSplitView *splitView,
                                                         qreal proposedMinimum, qint64)
{
    if (splitView == m_window.m_splitWithImageBrowser)
        return Geometry::imageBrowserDividerLimits(splitView->height(), m_window.height(),
                                                   !m_window.isImageBrowserViewVisible(),
                                                   m_window.m_minBrowserHeight)
            .least;
    if (splitView == m_window.m_splitMainAreaContext)
        return Geometry::rightPanelDividerLimits(splitView->width(),
                                                 !m_window.isContextViewVisible())
            .least;
    if (splitView == m_window.m_splitSpreadsTimeline)
        return Geometry::timelineDividerLimits(splitView->height()).least;
    return proposedMinimum;
}

bool ProjectSplitViews::splitViewShouldAdjustSizeOfSubview(CustomSplitView *,
                                                           QWidget *subview) const
{
    if (m_window.m_isDesignerViewMode && subview == m_window.m_imageBrowserView->panelWidget())
        return false;
    if (subview == m_window.m_timelineView->panelWidget())
        return false;
    if (subview == m_window.m_rightPanelSuperview->panelWidget())
        return Geometry::rightPanelAdjustsSize(subview->size());
    return true;
}

void ProjectSplitViews::splitViewDidResizeSubviews(CustomSplitView *)
{
    if (m_window.m_isAnimationStopped)
        m_window.m_templatePicker->updatePickerViewFrame();
    m_window.m_designer->placeDesignerOverUpperPane();
}

QRect ProjectSplitViews::paneFrame(const QWidget *pane) const
{
    return pane->isHidden() ? m_hiddenPaneFrames.value(pane, pane->geometry()) : pane->geometry();
}

void ProjectSplitViews::setPaneHidden(QWidget *pane, bool hidden)
{
    if (hidden == pane->isHidden())
        return;
    if (hidden)
        m_hiddenPaneFrames.insert(pane, pane->geometry());
    pane->setHidden(hidden);
}

QList<QRectF> ProjectSplitViews::subviewFrames(const CustomSplitView *split) const
{
    QList<QRectF> frames;
    for (int i = 0; i < split->count(); ++i)
        frames.append(QRectF(paneFrame(split->widget(i))));
    return frames;
}

void ProjectSplitViews::setSubviewFrames(CustomSplitView *split, const QList<QRectF> &frames)
{
    QList<int> lengths;
    for (int i = 0; i < split->count(); ++i) {
        QWidget *pane = split->widget(i);
        const QRectF frame = frames.value(i, QRectF(paneFrame(pane)));
        // A hidden pane keeps the frame for when it is shown again.
        if (pane->isHidden())
            m_hiddenPaneFrames.insert(pane, frame.toRect());
        lengths.append(qRound(split->isVertical() ? frame.width() : frame.height()));
    }
    applySubviewLengths(split, lengths);
}

void ProjectSplitViews::applySubviewLengths(CustomSplitView *split, const QList<int> &lengths)
{
    QList<int> sizes;
    int firstShown = -1;
    int taken = 0;
    for (int i = 0; i < split->count(); ++i) {
        const bool shown = !split->widget(i)->isHidden();
        if (shown && firstShown < 0) {
            firstShown = i;
            sizes.append(0);
            continue;
        }
        const int length = shown ? std::max(0, lengths.value(i, 0)) : 0;
        sizes.append(length);
        taken += length;
    }
    if (firstShown >= 0)
        sizes[firstShown] = std::max(0, splitLength(split) - taken);
    split->setSizes(sizes);
    splitViewDidResizeSubviews(split);
}

// Divider drags, drawn on the overlay

void ProjectSplitViews::splitViewDidSelectDivider(CustomSplitView *splitView, qint64,
                                                  const QPointF &point)
{
    m_window.m_scrollSyncHandler->setDisallowNextSync(true);
    const QRectF frame(QPointF(splitView->mapTo(m_window.m_contentView, QPoint(0, 0))),
                       splitView->size());
    m_window.m_trackingEventView->setDrawingRect(Geometry::dividerDrawingRect(
        splitView->isVertical(), m_window.m_trackingEventView->mapFrom(&m_window, point), frame));
    m_window.m_trackingEventView->show();
    m_window.m_trackingEventView->raise();
}

void ProjectSplitViews::splitViewDidChangeDivider(CustomSplitView *splitView, qint64,
                                                  const QPointF &point)
{
    // The split view reports a point held at a limit in window coordinates already, so the
    // point needs no correction for the timeline's split.
    const QRectF frame(QPointF(splitView->mapTo(m_window.m_contentView, QPoint(0, 0))),
                       splitView->size());
    m_window.m_trackingEventView->setDrawingRect(Geometry::dividerDrawingRect(
        splitView->isVertical(), m_window.m_trackingEventView->mapFrom(&m_window, point), frame));
}

void ProjectSplitViews::splitViewDidReleaseDivider(CustomSplitView *, qint64, const QPointF &)
{
    m_window.m_scrollSyncHandler->setDisallowNextSync(false);
    m_window.m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(
        m_window.m_scrollSyncHandler->activeSpreadIndex(), false);
    m_window.m_trackingEventView->setDrawingRect(QRectF());
    m_window.m_trackingEventView->hide();
}

std::optional<bool> ProjectSplitViews::splitViewAllowSplitterResizeAtIndex(
    CustomSplitView *splitView, qint64)
{
    if (splitView != m_window.m_splitWithImageBrowser
        && splitView != m_window.m_splitMainAreaContext
        && splitView != m_window.m_splitSpreadsTimeline)
        return std::nullopt;
    // Only a press made while a grip shows its resize cursor drags.
    if (!m_resizeCursorShown.value(splitView, false))
        return false;
    if (splitView == m_window.m_splitSpreadsTimeline && !m_window.isTimelineViewVisible())
        return false;
    return true;
}

void ProjectSplitViews::splitViewAllowSplitterResizeCursor(CustomSplitView *splitView, bool show)
{
    m_resizeCursorShown.insert(splitView, show);
    if (!m_window.m_isDesignerViewMode || !m_window.m_designerArea)
        return;
    if (splitView == m_window.m_splitWithImageBrowser)
        m_window.m_designerArea->displayResizeCursor(show, 0);
    else if (splitView == m_window.m_splitMainAreaContext)
        m_window.m_designerArea->displayResizeCursor(show, 1);
}

bool ProjectSplitViews::resizeSplitWithItsRules(CustomSplitView *split, QResizeEvent *event)
{
    const QList<int> before = split->sizes();
    const QSize oldSize = event->oldSize();
    // The split view lays its panes out its own way first; then the window's rules decide.
    static_cast<QObject *>(split)->event(event);
    const int oldTotal = split->isVertical() ? oldSize.width() : oldSize.height();
    const int newTotal = split->isVertical() ? split->width() : split->height();
    if (oldTotal > 0 && newTotal != oldTotal) {
        QList<bool> adjustable;
        for (int i = 0; i < split->count(); ++i)
            adjustable.append(!split->widget(i)->isHidden()
                              && splitViewShouldAdjustSizeOfSubview(split, split->widget(i)));
        split->setSizes(ProjectWindowGeometry::adjustedSubviewSizes(before, newTotal, adjustable));
    }
    splitViewDidResizeSubviews(split);
    return true;
}

void ProjectSplitViews::checkIfIBframeCorrect()
{
    const QList<QRectF> frames = subviewFrames(m_window.m_splitWithImageBrowser);
    if (frames.size() != 2)
        return;
    const Geometry::BrowserSplitFrames corrected = Geometry::correctedImageBrowserFrames(
        {.upperArea = frames.at(0), .imageBrowser = frames.at(1)},
        m_window.m_splitWithImageBrowser->height(), m_window.maxImageBrowserHeight(),
        m_window.m_splitMainAreaContext->height());
    setSubviewFrames(m_window.m_splitWithImageBrowser,
                     {corrected.upperArea, corrected.imageBrowser});
}
