#pragma once
#include <QColor>
#include <QPointF>
#include <QRectF>

class DVFrame;
class DVObject;

/// What an image frame shows: the crop, tilt and opacity of its image and its border.
struct DVFrameAppearance
{
    double zoomScale = 0.0;
    QPointF originOffset;
    double rotateAngle = 0.0;
    double opacity = 1.0;
    QColor strokeColor;
    double strokeWidth = 0.0;
    qint32 strokeUnitType = 0;

    /// The frame's own values (zeros for the image values of an empty frame).
    static DVFrameAppearance ofFrame(const DVFrame &frame);
    friend bool operator==(const DVFrameAppearance &, const DVFrameAppearance &) = default;
};

/// The canvas, for what a gesture or a control still being moved shows. A live step leaves the
/// model as it is, so its values reach the layers only through here; the commit then changes
/// the model and tells each object's own delegate (`DVObjectDelegate`), whose redraw from the
/// model ends the preview. Every call is optional; without a delegate a live step shows nothing.
class DVLivePreviewDelegate
{
public:
    virtual ~DVLivePreviewDelegate() = default;

    /// Show the object (image frame, text frame or user guide) at `frame`, template units.
    virtual void designerObjectShowLiveFrame(DVObject *object, const QRectF &frame)
    {
        Q_UNUSED(object)
        Q_UNUSED(frame)
    }
    /// Show the image frame with these values.
    virtual void designerFrameShowLiveAppearance(DVFrame *frame,
                                                 const DVFrameAppearance &appearance)
    {
        Q_UNUSED(frame)
        Q_UNUSED(appearance)
    }
};
