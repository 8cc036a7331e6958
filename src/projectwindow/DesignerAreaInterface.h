#pragma once
#include <QString>
#include <QStringList>

class QWidget;

/// The designer opened inside the project window, as the window's own operations reach it. The
/// window holds one only while the designer is open; without one these calls are not made.
/// Main thread.
class DesignerAreaInterface
{
public:
    virtual ~DesignerAreaInterface() = default;
    /// The canvas, which takes the keyboard focus while designing.
    virtual QWidget *designerScrollView() = 0;
    /// The canvas's content view (the designer's first-responder class).
    virtual bool isContentView(const QWidget *view) const = 0;
    /// The inspector shows the frame information of the designer's frames again.
    virtual void updateContextViewLayoutFramesInfData() = 0;
    /// Places the images as new frames of the spread being designed.
    virtual void addImageToDesignerViewWithUUIDs(const QStringList &uuids) = 0;
    /// Selects the frame that shows the image.
    virtual void addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID) = 0;
    /// Shows or hides a resize cursor over the canvas: 0 up-down, 1 left-right.
    virtual void displayResizeCursor(bool show, qint32 cursorType) = 0;
};
