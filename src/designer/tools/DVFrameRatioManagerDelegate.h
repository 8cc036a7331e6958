#pragma once
#include <QString>

class DVFrameRatioManager;

/// The canvas's scroll view, as the frame-ratio manager asks it. Every call is optional.
class DVFrameRatioManagerDelegate
{
public:
    virtual ~DVFrameRatioManagerDelegate() = default;

    /// A conversion has finished (also when no frame changed): refresh the selection, the
    /// control panel and the window.
    virtual void ratioManagerDidUpdateRatioForFrame(DVFrameRatioManager *manager)
    {
        Q_UNUSED(manager)
    }
    /// Width over height of the image placed in the frame; 1.0 when there is no such frame.
    virtual double ratioManagerGetOriginalRatioForFrameWithID(DVFrameRatioManager *manager,
                                                              const QString &frameUUID)
    {
        Q_UNUSED(manager)
        Q_UNUSED(frameUUID)
        return 1.0;
    }
};
