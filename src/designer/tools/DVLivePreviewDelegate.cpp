/*
 * Copies a frame's look into a returned value: image placement first, then opacity and stroke.
 */
#include "DVLivePreviewDelegate.h"

#include <designer/objects/DVFrame.h>

DVFrameAppearance DVFrameAppearance::ofFrame(const DVFrame &frame)
{
    DVFrameAppearance appearance;
    // Without an image frame, zoom, offset and rotation stay as the appearance was constructed.
    if (const DVImageFrame *placement = frame.imageFrame()) {
        appearance.zoomScale = placement->zoomScale();
        appearance.originOffset = placement->originOffset();
        appearance.rotateAngle = placement->rotateAngle();
    }
    appearance.opacity = frame.opacity();
    appearance.strokeColor = frame.strokeColor();
    appearance.strokeWidth = frame.strokeWidth();
    appearance.strokeUnitType = frame.strokeUnitType();
    return appearance;
}
