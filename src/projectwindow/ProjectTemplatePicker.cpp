/*
 * Opens and closes the template picker by sliding the panel stack off it and back over it. Showing
 * and hiding both change the picker's visible flag first, then ask the window for the stack's end
 * frame and start one slide towards it. When the slide ends, animationDidStop reads that flag to
 * tell an opening from a closing. The window's m_isAnimationStopped and m_isPickingTemplateMode
 * carry the result to the rest of the window, and updatePickerViewFrame keeps the frames in step
 * when the layout changes between slides.
 */
#include "ProjectTemplatePicker.h"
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

ProjectTemplatePicker::ProjectTemplatePicker(FVProjectWindow &window)
    : m_window(window)
{
}

bool ProjectTemplatePicker::isTemplatePickerViewVisible() const
{
    return m_window.m_templatePickerView && m_window.m_templatePickerView->isPickerVisible();
}

void ProjectTemplatePicker::showTemplatePickerView()
{
    if (!m_window.m_templatePickerView)
        return;
    // The spread the picker belongs to is brought into view without animation, so that the list is
    // not still scrolling while the stack slides.
    const qint64 spread = m_window.m_templatePickerView->spreadIndex();
    m_window.m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread, false);
    m_window.m_scrollSyncHandler->updateSpreadsViewSyncAnimated(false);
    m_window.m_timelineView->setHorizontalScrollerHidden(true);
    m_window.m_templatePickerView->setIsFitMode(m_window.m_isFitModeActivated);
    m_window.m_templatePickerView->setIsPickerVisible(true);
    const int browser = m_window.isImageBrowserViewVisible()
                            ? m_window.m_imageBrowserView->panelWidget()->height()
                            : 0;
    // Asked for after setIsPickerVisible(true); hideTemplatePickerView keeps the same order with
    // false.
    const QRect stackEnd = m_window.panelStackFrame();
    // The picker's top is the main area's top; the stack, sliding down, uncovers it.
    const QRectF picker =
        ProjectWindowGeometry::pickerFrame(m_window.m_splitMainAreaContext->y() + browser,
                                           m_window.m_spreadsView->panelWidget()->width(), browser);
    if (m_window.m_isFitModeActivated)
        m_window.m_spreadsView->centerCellForFitMode(spread);
    QWidget *pickerWidget = m_window.m_templatePickerView->panelWidget();
    pickerWidget->setGeometry(picker.toRect());
    pickerWidget->show();
    m_window.m_trackingEventView->show();
    // The overlay is raised above its siblings and takes the picker's rectangle as its active
    // area. The picker itself is raised when the slide ends.
    m_window.m_trackingEventView->raise();
    m_window.m_trackingEventView->setActiveArea(picker);
    addMoveAnimationForViewWithEndFrame(m_window.m_splitWithImageBrowser, stackEnd);
}

void ProjectTemplatePicker::hideTemplatePickerView()
{
    if (!m_window.m_templatePickerView)
        return;
    // Lowered before the slide starts, so that the stack passes over the picker on its way back.
    // The widget is not hidden here, just covered.
    m_window.m_templatePickerView->panelWidget()->lower();
    m_window.updateStatusAreaWithState(1, QString());
    m_window.m_timelineView->setHorizontalScrollerHidden(false);
    m_window.m_templatePickerView->setIsFitMode(m_window.m_isFitModeActivated);
    m_window.m_templatePickerView->setIsPickerVisible(false);
    m_window.m_isPickingTemplateMode = false;
    const QRect stackEnd = m_window.panelStackFrame();
    m_window.m_trackingEventView->hide();
    m_window.m_trackingEventView->setActiveArea(QRectF());
    m_window.m_rightPanelSuperview->updateProjectInfo();
    addMoveAnimationForViewWithEndFrame(m_window.m_splitWithImageBrowser, stackEnd);
    m_window.m_spreadsView->restoreCellsState();
    m_window.m_spreadsView->setDisableUpdate(false);
    m_window.makeSpreadsViewFirstResponderer();
}

void ProjectTemplatePicker::updatePickerViewFrame()
{
    if (!m_window.m_templatePickerView || !m_window.m_mainArea)
        return;
    const int browser = m_window.isImageBrowserViewVisible()
                            ? m_window.m_imageBrowserView->panelWidget()->height()
                            : 0;
    QRect stack = m_window.m_splitWithImageBrowser->geometry();
    // With the picker open and no slide running, the stack is set to its place at once. During a
    // slide its geometry belongs to the animation, so the picker is placed from wherever the stack
    // is at that moment.
    if (m_window.m_templatePickerView->isPickerVisible()
        && !(m_slideAnimation && m_slideAnimation->state() != QAbstractAnimation::Stopped)) {
        stack = m_window.panelStackFrame();
        m_window.m_splitWithImageBrowser->setGeometry(stack);
    }
    // Adds up the offsets of the nested views to get the stack's top in the coordinates that
    // pickerFrame works in.
    const qreal stackTop =
        m_window.m_splitMainAreaContext->y() + m_window.m_mainArea->y() + stack.y();
    const QRectF picker = ProjectWindowGeometry::pickerFrame(
        stackTop, m_window.m_spreadsView->panelWidget()->width(), browser);
    m_window.m_templatePickerView->panelWidget()->setGeometry(picker.toRect());
    m_window.m_trackingEventView->setActiveArea(picker);
}

void ProjectTemplatePicker::addMoveAnimationForViewWithEndFrame(QWidget *view,
                                                                const QRect &endFrame)
{
    if (!view)
        return;
    // A finished slide may still exist until its deferred deletion, hence the test of the state
    // besides the pointer. Stopping an animation midway does not emit finished, so
    // animationDidStop is called by hand. If a closing interrupts an opening, the picker's flag is
    // already false and the picker is not raised.
    if (m_slideAnimation && m_slideAnimation->state() != QAbstractAnimation::Stopped) {
        m_slideAnimation->stop();
        animationDidStop(false);
    }
    // Must follow the block above, whose animationDidStop call sets this flag to true.
    m_window.m_isAnimationStopped = false;
    // The size changes at once and just the position is animated, starting from where the view
    // stands now, so an interrupted slide turns round without a jump.
    view->resize(endFrame.size());
    // Parented to the window, which is also the context of the connection, so neither the
    // animation nor the callback outlives it.
    auto *animation = new QPropertyAnimation(view, "pos", &m_window);
    animation->setDuration(kSlideMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(view->pos());
    animation->setEndValue(endFrame.topLeft());
    QObject::connect(animation, &QAbstractAnimation::finished, &m_window,
                     [this] { animationDidStop(true); });
    m_slideAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The argument is ignored: an interrupted slide is treated like a completed one, and the picker's
// visible flag decides. Raising the picker puts it above the panels it overlaps by the margin.
void ProjectTemplatePicker::animationDidStop(bool)
{
    if (m_window.m_templatePickerView && m_window.m_templatePickerView->isPickerVisible()) {
        m_window.m_templatePickerView->panelWidget()->raise();
        m_window.m_isPickingTemplateMode = true;
    }
    m_window.m_isAnimationStopped = true;
}
