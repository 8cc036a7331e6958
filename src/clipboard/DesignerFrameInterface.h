#pragma once
#include <QColor>
#include <QRectF>

class DesignerImageFrameInterface;
class LayoutFrame;

/// What the clipboard payload reads of a designer image frame. The designer's frame implements
/// it.
class DesignerFrameInterface
{
public:
    virtual ~DesignerFrameInterface() = default;

    virtual qint64 index() const = 0;
    virtual QRectF frame() const = 0;
    /// Null when the frame holds no image.
    virtual const DesignerImageFrameInterface *imageFrame() const = 0;
    virtual qint32 strokeUnitType() const = 0;
    virtual QColor strokeColor() const = 0;
    virtual double strokeWidth() const = 0;
    virtual double opacity() const = 0;
    /// The layout frame the frame was made from; null when it has none.
    virtual const LayoutFrame *originalLayoutFrame() const = 0;
    virtual bool imageHasForcedOrientation() const = 0;
};
