#pragma once
#include <QPointF>
#include <QString>

/// What the clipboard payload reads of the image inside a designer frame.
class DesignerImageFrameInterface
{
public:
    virtual ~DesignerImageFrameInterface() = default;

    virtual QString uuid() const = 0;
    virtual QPointF originOffset() const = 0;
    virtual double zoomScale() const = 0;
    virtual double rotateAngle() const = 0;
    virtual qint32 flipType() const = 0;
    virtual bool isLandscape() const = 0;
};
