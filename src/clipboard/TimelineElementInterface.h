#pragma once
#include <QColor>
#include <QPointF>
#include <QString>

/// What the clipboard payload reads of one placed image of the album. The timeline element
/// implements it.
class TimelineElementInterface
{
public:
    virtual ~TimelineElementInterface() = default;

    virtual QString imageUUID() const = 0;
    /// -1 on the ghost spread.
    virtual qint64 spreadIndex() const = 0;
    virtual qint64 realIndexInSpread() const = 0;
    virtual QPointF originOffset() const = 0;
    virtual QPointF originOffsetForSquare() const = 0;
    virtual double zoomScale() const = 0;
    virtual double zoomScaleForSquare() const = 0;
    virtual double rotateAngle() const = 0;
    virtual double opacity() const = 0;
    virtual qint32 flipType() const = 0;
    virtual qint32 storedUnitType() const = 0;
    virtual qint32 strokeType() const = 0;
    virtual QColor strokeColor() const = 0;
    virtual double strokeWidth() const = 0;
    virtual bool hasForcedOrientation() const = 0;
    /// The orientation as placed: the image's own, inverted when the orientation is forced;
    /// YES without an image.
    virtual bool isLandscape() const = 0;
};
