#pragma once
#include <QPointF>
#include <QRectF>

class DVControlPanelView;

/// What the control panel asks of the designer's canvas (the scroll view), which moves and
/// resizes the selection and passes the panel's buttons on to the project window. Points and
/// rectangles are output pixels with y growing downwards, as the fields show them. Main thread.
class DVControlPanelViewDelegate
{
public:
    virtual ~DVControlPanelViewDelegate() = default;
    /// Move the selection so that its bounding box starts at the point (one undo step).
    virtual void controlPanelViewDidMoveFrame(DVControlPanelView *panel, const QPointF &point) = 0;
    /// Make the selection's bounding box this rectangle (one undo step).
    virtual void controlPanelViewDidResizeFrame(DVControlPanelView *panel, const QRectF &frame) = 0;
    virtual void showHideImageBrowser() = 0;
    virtual void showHideContextView() = 0;
    virtual bool isImageBrowserHidden() const = 0;
    virtual bool isContextViewHidden() const = 0;
    /// Close the designer.
    virtual void backButtonWasPressed() = 0;
    /// Save the design as a template; true when it was saved.
    virtual bool saveTemplateWasPressed() = 0;
};
