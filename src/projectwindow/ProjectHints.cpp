// The hint popovers a project window keeps open: input is held back for a moment as one
// appears, a key it handled goes on to the window, and it is forgotten as it closes.
#include "ProjectHints.h"
#include "FVProjectWindow.h"

#include <ui/controls/HintPopupViewController.h>

#include <QTimer>

ProjectHints::ProjectHints(FVProjectWindow &window)
    : m_window(window)
{
}

ProjectHints::~ProjectHints()
{
    // Detaches first, so that a popover closing later has no delegate to call back.
    for (const QPointer<HintPopupViewController> &controller :
         std::as_const(m_hintsPopupViewControllers)) {
        if (controller)
            controller->setDelegate(nullptr);
    }
    m_hintsPopupViewControllers.clear();
    // A hint that closed stays the window's child until the window goes, and must not report
    // its end to an object that is gone.
    const QList<HintPopupViewController *> children =
        m_window.findChildren<HintPopupViewController *>();
    // The delegate is compared first, so a child hint that reports to another object keeps its
    // delegate.
    for (HintPopupViewController *controller : children) {
        if (controller->delegate() == this)
            controller->setDelegate(nullptr);
    }
}

void ProjectHints::didClickOutsideActiveArea(TrackingEventView *)
{
    if (m_window.isPickingTemplateMode())
        m_window.m_templatePicker->hideTemplatePickerView();
}

void ProjectHints::addHintPopupViewController(HintPopupViewController *controller)
{
    if (!controller)
        return;
    // Set even for a hint already in the list: adding it twice attaches it again but keeps a
    // single entry.
    controller->setDelegate(this);
    if (!m_hintsPopupViewControllers.contains(controller))
        m_hintsPopupViewControllers.append(controller);
}

void ProjectHints::removeHintPopupViewController(HintPopupViewController *controller)
{
    m_hintsPopupViewControllers.removeAll(QPointer<HintPopupViewController>(controller));
}

void ProjectHints::closeAllHints()
{
    // The list is copied and emptied, and each delegate removed, before the popover closes.
    // Closing therefore cannot re-enter hintPopupViewControllerDidClose and change a list that is
    // being walked.
    const QList<QPointer<HintPopupViewController>> open = m_hintsPopupViewControllers;
    m_hintsPopupViewControllers.clear();
    for (const QPointer<HintPopupViewController> &hint : open) {
        if (hint) {
            hint->setDelegate(nullptr);
            hint->closePopover();
        }
    }
}

void ProjectHints::hintPopupViewControllerDidHandledKeyDownEvent(QKeyEvent *event)
{
    // The flag is up just for this direct call, so the window can tell a key handed on by a hint
    // from one of its own.
    m_window.m_shouldIgnoreFirstResponder = true;
    m_window.keyPressEvent(event);
    m_window.m_shouldIgnoreFirstResponder = false;
}

void ProjectHints::hintPopupViewControllerWillShowPopup(HintPopupViewController *)
{
    // Blocks with no time limit yet: the timer starts once the popup has appeared, and a popup
    // that closes lifts the block at once.
    m_shouldBlockUIActions = true;
}

void ProjectHints::hintPopupViewControllerDidShowPopup(HintPopupViewController *)
{
    blockAllEventsWithDelay(kHintBlockingSeconds);
}

void ProjectHints::hintPopupViewControllerDidClose(HintPopupViewController *controller)
{
    m_hintsPopupViewControllers.removeAll(QPointer<HintPopupViewController>(controller));
    cancelDisablingEvents();
}

void ProjectHints::hideHintsPopoverForAction(const QString &actionName,
                                             const std::function<void()> &completion)
{
    // The match is kept in a guarded pointer and the loop left before closing, because closing can
    // report back and remove the entry from this same list. The removal at the end then finds
    // nothing, which does no harm.
    QPointer<HintPopupViewController> closed;
    for (const QPointer<HintPopupViewController> &controller :
         std::as_const(m_hintsPopupViewControllers)) {
        if (controller && controller->popoverIsOpenedForAction(actionName)) {
            closed = controller;
            break;
        }
    }
    if (!closed)
        return;
    closed->closePopover();
    if (completion)
        completion();
    m_hintsPopupViewControllers.removeAll(closed);
}

void ProjectHints::blockAllEventsWithDelay(double seconds)
{
    // With kHintBlockingSeconds the timer runs int(1.5 * 1000) = 1500 ms.
    m_shouldBlockUIActions = true;
    auto *timer = new QTimer(&m_window);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &m_window, [this, timer] {
        // The timer leaves the list before it is deleted, so cancelDisablingEvents does not meet a
        // dead pointer.
        m_enableEventsTimers.removeAll(timer);
        timer->deleteLater();
        enableAllEvents();
    });
    m_enableEventsTimers.append(timer);
    timer->start(int(seconds * 1000));
}

void ProjectHints::enableAllEvents()
{
    m_shouldBlockUIActions = false;
}

void ProjectHints::cancelDisablingEvents()
{
    for (QTimer *timer : std::as_const(m_enableEventsTimers)) {
        // Stopped first, since deleteLater waits for the event loop and the timer could still fire
        // before that.
        timer->stop();
        timer->deleteLater();
    }
    m_enableEventsTimers.clear();
    enableAllEvents();
}
