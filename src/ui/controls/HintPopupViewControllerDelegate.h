#pragma once

class HintPopupViewController;
class QKeyEvent;

/// What the owner of a hint hears. Every operation is optional: the defaults do nothing.
class HintPopupViewControllerDelegate
{
public:
    virtual ~HintPopupViewControllerDelegate() = default;
    /// After the hint has handled a key press; owners send the key on to their own window.
    virtual void hintPopupViewControllerDidHandledKeyDownEvent(QKeyEvent *event) { (void)event; }
    virtual void hintPopupViewControllerWillShowPopup(HintPopupViewController *controller)
    {
        (void)controller;
    }
    virtual void hintPopupViewControllerDidShowPopup(HintPopupViewController *controller)
    {
        (void)controller;
    }
    /// After the hint has closed. The owner may drop the controller now, with deleteLater().
    virtual void hintPopupViewControllerDidClose(HintPopupViewController *controller)
    {
        (void)controller;
    }
};
