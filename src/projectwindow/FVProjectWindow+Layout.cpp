/*
 * Shows and hides the image browser, the right panel and the timeline, and carries the resulting
 * sizes into the three nested split views. A toggle turns scroll animation off and clears the
 * timeline's active elements, hides or shows its pane with a length for its split view, and lets
 * updateMainView re-apply the lengths of all three splits. Buttons, menu and picker frame are then
 * refreshed from the new state. Whether a panel is visible is read from its widget and not from a
 * separate flag, so these parts cannot disagree. The three toggles do nothing while a template is
 * being picked.
 */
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

// Frames from the window size

qreal FVProjectWindow::maxImageBrowserHeight() const
{
    return Geometry::maxImageBrowserHeight(height());
}

bool FVProjectWindow::isImageBrowserViewVisible() const
{
    // isHidden looks at the panel's own state. A panel that is not hidden still counts as visible
    // while the window around it is off the screen, where isVisible would give false.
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

// Reads each panel's present size and hands it back to its split view, from the outermost split
// inwards. A hidden panel counts as 0, so it claims no room.
void FVProjectWindow::updateMainView()
{
    QWidget *rightPanel = m_rightPanelSuperview->panelWidget();
    // The panel is the second pane of its split, so its length is the second number: a right panel
    // 340 wide gives {0, 340}, a hidden one {0, 0}.
    m_splitViews->applySubviewLengths(m_splitMainAreaContext,
                                      {0, isContextViewVisible() ? rightPanel->width() : 0});
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    m_splitViews->applySubviewLengths(m_splitWithImageBrowser, {0, browser});
    // Read only after the browser's split has its lengths, because the timeline lies inside that
    // split's upper pane and its height may just have changed.
    const int timeline = isTimelineViewVisible() ? m_timelineView->panelWidget()->height() : 0;
    m_splitViews->applySubviewLengths(m_splitSpreadsTimeline, {0, timeline});
}

void FVProjectWindow::adjustContextViewFrame()
{
    if (!isContextViewVisible())
        return;
    const QRectF fitted = Geometry::fittedRightPanelFrame(
        QRectF(m_rightPanelSuperview->panelWidget()->geometry()), m_splitMainAreaContext->width());
    // Only the x of the fitted frame is used: placing the handle there fixes the panel's width as
    // well. The handler that splitterMoved calls for a dragged handle is then called directly, so
    // a move by code has the same follow-up.
    m_splitMainAreaContext->setPosition(fitted.x(), 0);
    m_splitViews->splitViewDidResizeSubviews(m_splitMainAreaContext);
}

// Panel toggles

qint64 FVProjectWindow::beginPanelToggle()
{
    m_scrollSyncHandler->setUseAnimation(false);
    // Returned so that the caller can pass it to finishPanelToggle once the panes have their new
    // sizes.
    const qint64 active = m_scrollSyncHandler->activeSpreadIndex();
    m_timelineView->activateTimelineElementsWithSpreadIndex(-1);
    return active;
}

// The scroll comes first, so that the timeline is activated for the index the handler reports
// afterwards. Animation comes back last, which keeps the jump itself from being animated.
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
    // The window leaves designer mode while the panes change. The flag is put back before the
    // button, menu and picker are refreshed, so these see the real mode; a new early return in
    // between would lose it.
    const bool designer = m_isDesignerViewMode;
    m_isDesignerViewMode = false;
    QWidget *browser = m_imageBrowserView->panelWidget();
    if (isImageBrowserViewVisible()) {
        m_splitViews->setPaneHidden(browser, true);
        m_splitViews->applySubviewLengths(m_splitWithImageBrowser, {0, 0});
    } else {
        // Taken before the pane is shown, from the frame kept for the hidden browser: a kept
        // height of 250 opens it with {0, 250}.
        const int height = m_splitViews->paneFrame(browser).height();
        m_splitViews->setPaneHidden(browser, false);
        m_splitViews->applySubviewLengths(m_splitWithImageBrowser, {0, height});
    }
    updateMainView();
    finishPanelToggle(active);
    m_isDesignerViewMode = designer;
    m_imageBrowserButton->setSelected(isImageBrowserViewVisible());
    m_commands->updateMainMenu();
    m_templatePicker->updatePickerViewFrame();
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
        m_splitViews->setPaneHidden(panel, true);
        m_splitViews->applySubviewLengths(m_splitMainAreaContext, {0, 0});
    } else {
        // A kept width below the least width for a shown panel, 0 included, is raised to that
        // minimum; a wider one is used as it is.
        const int width = std::max(m_splitViews->paneFrame(panel).width(),
                                   int(Geometry::kRightPanelShownMinWidth));
        m_splitViews->setPaneHidden(panel, false);
        m_splitViews->applySubviewLengths(m_splitMainAreaContext, {0, width});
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
    m_commands->updateMainMenu();
    m_templatePicker->updatePickerViewFrame();
}

void FVProjectWindow::showHideTimelinePressed()
{
    if (m_isPickingTemplateMode)
        return;
    const qint64 active = beginPanelToggle();
    QWidget *timeline = m_timelineView->panelWidget();
    if (isTimelineViewVisible()) {
        m_splitViews->setPaneHidden(timeline, true);
        m_splitViews->applySubviewLengths(m_splitSpreadsTimeline, {0, 0});
    } else {
        const int height = m_splitViews->paneFrame(timeline).height();
        m_splitViews->setPaneHidden(timeline, false);
        m_splitViews->applySubviewLengths(m_splitSpreadsTimeline, {0, height});
    }
    updateMainView();
    finishPanelToggle(active);
    m_imageBrowserButton->setSelected(isImageBrowserViewVisible());
    m_commands->updateMainMenu();
    m_templatePicker->updatePickerViewFrame();
    m_spreadsView->setIsHideArrow(!isTimelineViewVisible());
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(active);
}

void FVProjectWindow::showHideFitModeState(bool fitMode)
{
    // Set before the refreshes below, so that whatever they read of the mode is already the new
    // one. Centring comes after finishPanelToggle, so in fit mode it has the last word on the
    // list's position.
    m_isFitModeActivated = fitMode;
    m_scrollSyncHandler->setUseAnimation(false);
    m_timelineView->activateTimelineElementsWithSpreadIndex(-1);
    const qint64 active = m_scrollSyncHandler->activeSpreadIndex();
    m_commands->updateMainMenu();
    updateSpreadsView();
    finishPanelToggle(active);
    if (fitMode)
        m_spreadsView->centerCellForFitMode(active);
}
