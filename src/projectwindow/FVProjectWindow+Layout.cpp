#include "FVProjectWindow.h"

#include "DesignerAreaInterface.h"
#include "ProjectWindowGeometry.h"
#include "ScrollSyncHandler.h"
#include "TrackingEventView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <ui/controls/ConfirmButton.h>

#include <algorithm>

namespace Geometry = ProjectWindowGeometry;

namespace {

int splitLength(const CustomSplitView *split)
{
    return split->isVertical() ? split->width() : split->height();
}

} // namespace

// Divider limits and sizes

qreal FVProjectWindow::splitViewConstrainMaxCoordinate(CustomSplitView *splitView,
                                                       qreal proposedMaximum, qint64)
{
    if (splitView == m_splitWithImageBrowser)
        return Geometry::imageBrowserDividerLimits(splitView->height(), height(),
                                                   !isImageBrowserViewVisible(),
                                                   m_minBrowserHeight)
            .greatest;
    if (splitView == m_splitMainAreaContext)
        return Geometry::rightPanelDividerLimits(splitView->width(), !isContextViewVisible())
            .greatest;
    if (splitView == m_splitSpreadsTimeline)
        return Geometry::timelineDividerLimits(splitView->height()).greatest;
    return proposedMaximum;
}

qreal FVProjectWindow::splitViewConstrainMinCoordinate(CustomSplitView *splitView,
                                                       qreal proposedMinimum, qint64)
{
    if (splitView == m_splitWithImageBrowser)
        return Geometry::imageBrowserDividerLimits(splitView->height(), height(),
                                                   !isImageBrowserViewVisible(),
                                                   m_minBrowserHeight)
            .least;
    if (splitView == m_splitMainAreaContext)
        return Geometry::rightPanelDividerLimits(splitView->width(), !isContextViewVisible())
            .least;
    if (splitView == m_splitSpreadsTimeline)
        return Geometry::timelineDividerLimits(splitView->height()).least;
    return proposedMinimum;
}

bool FVProjectWindow::splitViewShouldAdjustSizeOfSubview(CustomSplitView *, QWidget *subview) const
{
    if (m_isDesignerViewMode && subview == m_imageBrowserView->panelWidget())
        return false;
    if (subview == m_timelineView->panelWidget())
        return false;
    if (subview == m_rightPanelSuperview->panelWidget())
        return Geometry::rightPanelAdjustsSize(subview->size());
    return true;
}

void FVProjectWindow::splitViewDidResizeSubviews(CustomSplitView *)
{
    if (m_isAnimationStopped)
        updatePickerViewFrame();
    placeDesignerOverUpperPane();
}

QRect FVProjectWindow::paneFrame(const QWidget *pane) const
{
    return pane->isHidden() ? m_hiddenPaneFrames.value(pane, pane->geometry()) : pane->geometry();
}

void FVProjectWindow::setPaneHidden(QWidget *pane, bool hidden)
{
    if (hidden == pane->isHidden())
        return;
    if (hidden)
        m_hiddenPaneFrames.insert(pane, pane->geometry());
    pane->setHidden(hidden);
}

QList<QRectF> FVProjectWindow::subviewFrames(const CustomSplitView *split) const
{
    QList<QRectF> frames;
    for (int i = 0; i < split->count(); ++i)
        frames.append(QRectF(paneFrame(split->widget(i))));
    return frames;
}

void FVProjectWindow::setSubviewFrames(CustomSplitView *split, const QList<QRectF> &frames)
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

void FVProjectWindow::applySubviewLengths(CustomSplitView *split, const QList<int> &lengths)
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

void FVProjectWindow::splitViewDidSelectDivider(CustomSplitView *splitView, qint64,
                                                const QPointF &point)
{
    m_scrollSyncHandler->setDisallowNextSync(true);
    const QRectF frame(QPointF(splitView->mapTo(m_contentView, QPoint(0, 0))), splitView->size());
    m_trackingEventView->setDrawingRect(Geometry::dividerDrawingRect(
        splitView->isVertical(), m_trackingEventView->mapFrom(this, point), frame));
    m_trackingEventView->show();
    m_trackingEventView->raise();
}

void FVProjectWindow::splitViewDidChangeDivider(CustomSplitView *splitView, qint64,
                                                const QPointF &point)
{
    // The split view reports a point held at a limit in window coordinates already, so the
    // point needs no correction for the timeline's split.
    const QRectF frame(QPointF(splitView->mapTo(m_contentView, QPoint(0, 0))), splitView->size());
    m_trackingEventView->setDrawingRect(Geometry::dividerDrawingRect(
        splitView->isVertical(), m_trackingEventView->mapFrom(this, point), frame));
}

void FVProjectWindow::splitViewDidReleaseDivider(CustomSplitView *, qint64, const QPointF &)
{
    m_scrollSyncHandler->setDisallowNextSync(false);
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(m_scrollSyncHandler->activeSpreadIndex(),
                                                        false);
    m_trackingEventView->setDrawingRect(QRectF());
    m_trackingEventView->hide();
}

std::optional<bool> FVProjectWindow::splitViewAllowSplitterResizeAtIndex(CustomSplitView *splitView,
                                                                         qint64)
{
    if (splitView != m_splitWithImageBrowser && splitView != m_splitMainAreaContext
        && splitView != m_splitSpreadsTimeline)
        return std::nullopt;
    // Only a press made while a grip shows its resize cursor drags.
    if (!m_resizeCursorShown.value(splitView, false))
        return false;
    if (splitView == m_splitSpreadsTimeline && !isTimelineViewVisible())
        return false;
    return true;
}

void FVProjectWindow::splitViewAllowSplitterResizeCursor(CustomSplitView *splitView, bool show)
{
    m_resizeCursorShown.insert(splitView, show);
    if (!m_isDesignerViewMode || !m_designerArea)
        return;
    if (splitView == m_splitWithImageBrowser)
        m_designerArea->displayResizeCursor(show, 0);
    else if (splitView == m_splitMainAreaContext)
        m_designerArea->displayResizeCursor(show, 1);
}

// Frames from the window size

qreal FVProjectWindow::maxImageBrowserHeight() const
{
    return Geometry::maxImageBrowserHeight(height());
}

bool FVProjectWindow::isImageBrowserViewVisible() const
{
    return !m_imageBrowserView->panelWidget()->isHidden();
}

bool FVProjectWindow::isContextViewVisible() const
{
    return !m_rightPanelSuperview->panelWidget()->isHidden();
}

bool FVProjectWindow::isTimelineViewVisible() const
{
    return !m_timelineView->panelWidget()->isHidden();
}

void FVProjectWindow::updateMainView()
{
    QWidget *rightPanel = m_rightPanelSuperview->panelWidget();
    applySubviewLengths(m_splitMainAreaContext,
                        {0, isContextViewVisible() ? rightPanel->width() : 0});
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    applySubviewLengths(m_splitWithImageBrowser, {0, browser});
    const int timeline = isTimelineViewVisible() ? m_timelineView->panelWidget()->height() : 0;
    applySubviewLengths(m_splitSpreadsTimeline, {0, timeline});
}

void FVProjectWindow::adjustContextViewFrame()
{
    if (!isContextViewVisible())
        return;
    const QRectF fitted = Geometry::fittedRightPanelFrame(
        QRectF(m_rightPanelSuperview->panelWidget()->geometry()), m_splitMainAreaContext->width());
    m_splitMainAreaContext->setPosition(fitted.x(), 0);
    splitViewDidResizeSubviews(m_splitMainAreaContext);
}

// Panel toggles

qint64 FVProjectWindow::beginPanelToggle()
{
    m_scrollSyncHandler->setUseAnimation(false);
    const qint64 active = m_scrollSyncHandler->activeSpreadIndex();
    m_timelineView->activateTimelineElementsWithSpreadIndex(-1);
    return active;
}

void FVProjectWindow::finishPanelToggle(qint64 activeSpreadIndex)
{
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(activeSpreadIndex, false);
    m_timelineView->activateTimelineElementsWithSpreadIndex(
        m_scrollSyncHandler->activeSpreadIndex());
    m_scrollSyncHandler->setUseAnimation(true);
}

void FVProjectWindow::showHideImageBrowser()
{
    if (m_isPickingTemplateMode)
        return;
    const qint64 active = beginPanelToggle();
    const bool designer = m_isDesignerViewMode;
    m_isDesignerViewMode = false;
    QWidget *browser = m_imageBrowserView->panelWidget();
    if (isImageBrowserViewVisible()) {
        setPaneHidden(browser, true);
        applySubviewLengths(m_splitWithImageBrowser, {0, 0});
    } else {
        const int height = paneFrame(browser).height();
        setPaneHidden(browser, false);
        applySubviewLengths(m_splitWithImageBrowser, {0, height});
    }
    updateMainView();
    finishPanelToggle(active);
    m_isDesignerViewMode = designer;
    m_imageBrowserButton->setSelected(isImageBrowserViewVisible());
    updateMainMenu();
    updatePickerViewFrame();
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(active);
}

void FVProjectWindow::showHideContextView()
{
    if (m_isPickingTemplateMode)
        return;
    const qint64 active = beginPanelToggle();
    QWidget *panel = m_rightPanelSuperview->panelWidget();
    if (isContextViewVisible()) {
        setPaneHidden(panel, true);
        applySubviewLengths(m_splitMainAreaContext, {0, 0});
    } else {
        const int width =
            std::max(paneFrame(panel).width(), int(Geometry::kRightPanelShownMinWidth));
        setPaneHidden(panel, false);
        applySubviewLengths(m_splitMainAreaContext, {0, width});
    }
    updateMainView();
    if (isTimelineViewVisible()) {
        m_timelineView->activateTimelineElementsWithSpreadIndex(
            m_scrollSyncHandler->activeSpreadIndex());
        m_scrollSyncHandler->setUseAnimation(true);
    }
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(active);
    m_contextViewButton->setSelected(isContextViewVisible());
    updateMainMenu();
    updatePickerViewFrame();
}

void FVProjectWindow::showHideTimelinePressed()
{
    if (m_isPickingTemplateMode)
        return;
    const qint64 active = beginPanelToggle();
    QWidget *timeline = m_timelineView->panelWidget();
    if (isTimelineViewVisible()) {
        setPaneHidden(timeline, true);
        applySubviewLengths(m_splitSpreadsTimeline, {0, 0});
    } else {
        const int height = paneFrame(timeline).height();
        setPaneHidden(timeline, false);
        applySubviewLengths(m_splitSpreadsTimeline, {0, height});
    }
    updateMainView();
    finishPanelToggle(active);
    m_imageBrowserButton->setSelected(isImageBrowserViewVisible());
    updateMainMenu();
    updatePickerViewFrame();
    m_spreadsView->setIsHideArrow(!isTimelineViewVisible());
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(active);
}

void FVProjectWindow::showHideFitModeState(bool fitMode)
{
    m_isFitModeActivated = fitMode;
    m_scrollSyncHandler->setUseAnimation(false);
    m_timelineView->activateTimelineElementsWithSpreadIndex(-1);
    const qint64 active = m_scrollSyncHandler->activeSpreadIndex();
    updateMainMenu();
    updateSpreadsView();
    finishPanelToggle(active);
    if (fitMode)
        m_spreadsView->centerCellForFitMode(active);
}
