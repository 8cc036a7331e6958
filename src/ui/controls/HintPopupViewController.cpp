/*
 * Runs one popover around one hint view and passes its signals on to the delegate. A show opens
 * the popover at once or, when it is already open, asks it to close and stores a block that
 * popoverDidClose() runs to open it again. The popover points at the given view or at a 1-by-1
 * anchor widget made inside it, which is deleted when its hint has closed. The hint type has to be
 * set before the show, because the popover's size is taken from the laid-out view at that moment.
 */
#include "HintPopupViewController.h"

#include "HintPopupView.h"
#include "HintPopupViewControllerDelegate.h"
#include "Popover.h"

#include <QKeyEvent>
#include <QWidget>

HintPopupViewController::HintPopupViewController(QObject *parent)
    : QObject(parent)
    , m_popover(std::make_unique<Popover>())
{
    m_view = new HintPopupView;
    m_popover->setContentWidget(m_view);
    m_popover->setBehavior(Popover::ApplicationDefined);
    m_popover->setAnimates(true);
    connect(m_popover.get(), &Popover::popoverWillShow, this,
            &HintPopupViewController::popoverWillShow);
    connect(m_popover.get(), &Popover::popoverDidShow, this,
            &HintPopupViewController::popoverDidShow);
    connect(m_popover.get(), &Popover::popoverWillClose, this,
            &HintPopupViewController::popoverWillClose);
    connect(m_popover.get(), &Popover::popoverDidClose, this,
            &HintPopupViewController::popoverDidClose);
    connect(m_view, &HintPopupView::mousePressed, this, &HintPopupViewController::mouseDown);
    connect(m_view, &HintPopupView::keyPressed, this, &HintPopupViewController::keyDown);
}

HintPopupViewController::~HintPopupViewController()
{
    // The popover's signals must not reach a controller half destroyed.
    m_popover->disconnect(this);
    // The anchors are children of the view pointed at, not of the controller, so they would
    // outlive it without this. The pointers are null when that view has already taken its anchors
    // with it.
    delete m_popupPositionView;
    delete m_pendingPositionView;
}

HintPopupViewController *HintPopupViewController::instance(QObject *parent)
{
    return new HintPopupViewController(parent);
}

void HintPopupViewController::showHintForActionName(const QString &actionName, QWidget *view,
                                                    int preferredEdge)
{
    if (!view)
        return;
    const bool reshow = m_popover->isShown();
    QWidget *target = view;
    // Both coordinates must be above 0: (12.6, 30.2) puts the anchor at (13, 30), while (0, 40)
    // points at the whole view.
    if (m_popupPosition.x() > 0 && m_popupPosition.y() > 0) {
        auto *anchor = new QWidget(view);
        anchor->setGeometry(qRound(m_popupPosition.x()), qRound(m_popupPosition.y()), 1, 1);
        // A click on the anchor's pixel still reaches the view under it.
        anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        anchor->show();
        // Made before the popover watches the anchor, so this runs first when the view goes
        // with it: the close that follows must not touch a widget being destroyed.
        connect(anchor, &QObject::destroyed, this, [this, anchor] {
            if (m_popupPositionView.data() == anchor)
                m_popupPositionView = nullptr;
            if (m_pendingPositionView.data() == anchor)
                m_pendingPositionView = nullptr;
        });
        // The hint still closing points at the old anchor, so the new one waits in a slot of its
        // own. A further show during the close replaces the waiting anchor.
        if (reshow) {
            delete m_pendingPositionView;
            m_pendingPositionView = anchor;
        } else {
            m_popupPositionView = anchor;
        }
        target = anchor;
    }
    m_currentActionName = actionName;
    m_popover->setContentSize(m_view->size());
    if (!reshow) {
        m_popover->showRelativeToRect(target->rect(), target, preferredEdge);
        return;
    }
    m_popover->performClose();
    QPointer<Popover> popover = m_popover.get();
    // The view may be destroyed while the old hint closes; the guarded pointers then make the
    // block do nothing.
    QPointer<QWidget> chosen = target;
    m_closingPopoverCompletionBlock = [this, popover, chosen, actionName, preferredEdge] {
        if (!popover || !chosen)
            return;
        // The name is recorded again here: the close of the previous hint cleared it.
        m_currentActionName = actionName;
        popover->showRelativeToRect(chosen->rect(), chosen, preferredEdge);
    };
}

void HintPopupViewController::setPopoverBehavior(int behavior)
{
    m_popoverBehavior = behavior;
    m_popover->setBehavior(behavior);
}

void HintPopupViewController::setHintPopupType(qint32 type)
{
    m_view->setHintPopupType(type);
}

qint32 HintPopupViewController::hintPopupType() const
{
    return m_view->hintPopupType();
}

void HintPopupViewController::closePopover()
{
    m_popover->performClose();
}

bool HintPopupViewController::popoverIsOpened() const
{
    return m_popover->isShown();
}

bool HintPopupViewController::popoverIsOpenedForAction(const QString &actionName) const
{
    return m_currentActionName && *m_currentActionName == actionName;
}

void HintPopupViewController::keyDown(QKeyEvent *event)
{
    if (m_delegate)
        m_delegate->hintPopupViewControllerDidHandledKeyDownEvent(event);
}

void HintPopupViewController::mouseDown()
{
    closePopover();
}

void HintPopupViewController::popoverWillShow()
{
    if (m_delegate)
        m_delegate->hintPopupViewControllerWillShowPopup(this);
}

void HintPopupViewController::popoverDidShow()
{
    if (m_delegate)
        m_delegate->hintPopupViewControllerDidShowPopup(this);
}

void HintPopupViewController::popoverWillClose()
{
    // Cleared as the close begins, so popoverIsOpenedForAction() already answers false before the
    // popover is gone.
    m_currentActionName.reset();
}

void HintPopupViewController::popoverDidClose()
{
    // The rest of this method still uses members, so a delegate that drops the controller here has
    // to do it with deleteLater().
    if (m_delegate)
        m_delegate->hintPopupViewControllerDidClose(this);
    if (m_popupPositionView) {
        m_popupPositionView->setParent(nullptr);
        delete m_popupPositionView;
    }
    m_popupPosition = QPointF();
    std::function<void()> reshow = std::move(m_closingPopoverCompletionBlock);
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly; otherwise
    // a later close could show this hint again.
    m_closingPopoverCompletionBlock = nullptr;
    if (reshow) {
        // The waiting anchor becomes the shown one, so that the next close deletes it.
        m_popupPositionView = m_pendingPositionView;
        m_pendingPositionView = nullptr;
        reshow();
    }
}
