/*
 * Opens and closes the template picker by sliding the whole panel stack down and up, and also
 * handles undo, the tool buttons and the status refreshes. To open, the spread is scrolled into
 * place, the picker is marked visible and laid out, and the stack slides away from it; picking
 * mode starts only when the slide ends. Closing marks the picker hidden, leaves picking mode at
 * once and slides the stack back. The stack's target comes from panelStackFrame, which depends on
 * the picker's visible mark, so that mark must change before the frame is asked for.
 */
#include "FVProjectWindow.h"

#include "MainProgressView.h"
#include "ProjectWindowGeometry.h"
#include "ScrollSyncHandler.h"
#include "TrackingEventView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "spreads/TemplatePickerViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <ui/controls/ToggleButton.h>

#include <QEasingCurve>
#include <QPropertyAnimation>

// The template picker

bool FVProjectWindow::isTemplatePickerViewVisible() const
{
    return m_templatePickerView && m_templatePickerView->isPickerVisible();
}

void FVProjectWindow::showTemplatePickerView()
{
    if (!m_templatePickerView)
        return;
    const qint64 spread = m_templatePickerView->spreadIndex();
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread, false);
    m_scrollSyncHandler->updateSpreadsViewSyncAnimated(false);
    m_timelineView->setHorizontalScrollerHidden(true);
    m_templatePickerView->setIsFitMode(m_isFitModeActivated);
    // Must come before panelStackFrame: with a browser 250 high the stack's target moves from y 0
    // to y 250 only once the picker is marked visible.
    m_templatePickerView->setIsPickerVisible(true);
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    const QRect stackEnd = panelStackFrame();
    // The picker's top is the main area's top; the stack, sliding down, uncovers it.
    const QRectF picker = ProjectWindowGeometry::pickerFrame(
        m_splitMainAreaContext->y() + browser, m_spreadsView->panelWidget()->width(), browser);
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(spread);
    QWidget *pickerWidget = m_templatePickerView->panelWidget();
    pickerWidget->setGeometry(picker.toRect());
    pickerWidget->show();
    m_trackingEventView->show();
    m_trackingEventView->raise();
    // The overlay covers the whole content, so it is told which part of it belongs to the picker.
    m_trackingEventView->setActiveArea(picker);
    addMoveAnimationForViewWithEndFrame(m_splitWithImageBrowser, stackEnd);
}

void FVProjectWindow::hideTemplatePickerView()
{
    if (!m_templatePickerView)
        return;
    // Put behind the stack first, so that the stack covers the picker as it slides back up.
    m_templatePickerView->panelWidget()->lower();
    updateStatusAreaWithState(1, QString());
    m_timelineView->setHorizontalScrollerHidden(false);
    m_templatePickerView->setIsFitMode(m_isFitModeActivated);
    m_templatePickerView->setIsPickerVisible(false);
    // Left at the start of the closing slide, whereas it is entered at the end of the opening one;
    // in between, the panel toggles work again.
    m_isPickingTemplateMode = false;
    const QRect stackEnd = panelStackFrame();
    m_trackingEventView->hide();
    m_trackingEventView->setActiveArea(QRectF());
    m_rightPanelSuperview->updateProjectInfo();
    addMoveAnimationForViewWithEndFrame(m_splitWithImageBrowser, stackEnd);
    m_spreadsView->restoreCellsState();
    m_spreadsView->setDisableUpdate(false);
    makeSpreadsViewFirstResponderer();
}

void FVProjectWindow::updatePickerViewFrame()
{
    if (!m_templatePickerView || !m_mainArea)
        return;
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    QRect stack = m_splitWithImageBrowser->geometry();
    // With the picker open and no slide running, the stack is put at its end frame. During a slide
    // its momentary position is left alone and the picker is placed by that.
    if (m_templatePickerView->isPickerVisible()
        && !(m_slideAnimation && m_slideAnimation->state() != QAbstractAnimation::Stopped)) {
        stack = panelStackFrame();
        m_splitWithImageBrowser->setGeometry(stack);
    }
    // The picker is a child of the content view while the stack sits in the main area inside the
    // split, so the offsets are added up: a split at y 40, a main area at 0 and a stack at 250
    // give 290.
    const qreal stackTop = m_splitMainAreaContext->y() + m_mainArea->y() + stack.y();
    const QRectF picker = ProjectWindowGeometry::pickerFrame(
        stackTop, m_spreadsView->panelWidget()->width(), browser);
    m_templatePickerView->panelWidget()->setGeometry(picker.toRect());
    m_trackingEventView->setActiveArea(picker);
}

void FVProjectWindow::addMoveAnimationForViewWithEndFrame(QWidget *view, const QRect &endFrame)
{
    if (!view)
        return;
    // Stopping an animation early does not emit finished, so the end of the interrupted slide is
    // handled by hand before a new one starts.
    if (m_slideAnimation && m_slideAnimation->state() != QAbstractAnimation::Stopped) {
        m_slideAnimation->stop();
        animationDidStop(false);
    }
    m_isAnimationStopped = false;
    // The size changes at once; only the position is animated.
    view->resize(endFrame.size());
    auto *animation = new QPropertyAnimation(view, "pos", this);
    animation->setDuration(kSlideMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(view->pos());
    animation->setEndValue(endFrame.topLeft());
    connect(animation, &QAbstractAnimation::finished, this, [this] { animationDidStop(true); });
    m_slideAnimation = animation;
    // The animation deletes itself once it stops, so each slide makes a new one.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Runs for finished and for interrupted slides alike. The visible mark tells the direction: after
// opening, the picker is raised above the stack and picking mode begins; after closing, only the
// flag below changes.
void FVProjectWindow::animationDidStop(bool)
{
    if (m_templatePickerView && m_templatePickerView->isPickerVisible()) {
        m_templatePickerView->panelWidget()->raise();
        m_isPickingTemplateMode = true;
    }
    m_isAnimationStopped = true;
}

// Undo and redo of the document

void FVProjectWindow::willPerformUndoRedo()
{
    m_imageBrowserView->willPerformUndoRedo();
    // The selection is dropped before the document changes, so that it cannot refer to an image or
    // spread that the undo or redo takes away.
    m_spreadsView->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    m_spreadsView->deselectAllSpreads();
}

void FVProjectWindow::didFinishUndoRedo()
{
    updateSubviews();
}

// Tools

void FVProjectWindow::mouseButtonSelected()
{
    // Both buttons and the flag change together, so exactly one tool is shown as selected.
    m_handButton->setSelected(false);
    m_mouseButton->setSelected(true);
    m_isHandToolActive = false;
}

void FVProjectWindow::handButtonSelected()
{
    m_handButton->setSelected(true);
    m_mouseButton->setSelected(false);
    m_isHandToolActive = true;
    m_hints->logHandToolSelectedAction();
}

// Status refreshes

void FVProjectWindow::updateProjectInfo()
{
    m_rightPanelSuperview->updateProjectInfo();
}

void FVProjectWindow::updateStatusArea()
{
    m_mainProgressView->updateInformationQueue();
    m_rightPanelSuperview->updateProjectInfo();
    m_rightPanelSuperview->updateFrames();
}

void FVProjectWindow::updateStatusAreaWithState(qint32 state, const std::optional<QString> &info)
{
    m_mainProgressView->updateInformationQueueWithState(state, info);
}
