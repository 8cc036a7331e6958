#pragma once
#include <QString>

/// Hears how much the image of an image-frame layer is enlarged in the output, each time the
/// layer works it out; the project window implements it and passes it to its preview. The
/// scroll view hands it to every frame layer it makes (not owned). Main thread.
class DVFrameViewWarningIconDelegate
{
public:
    virtual ~DVFrameViewWarningIconDelegate() = default;
    /// `factor`: output scale of the image (1 = one image pixel per output pixel); `frameUUID`:
    /// the identifier of the frame's model object.
    virtual void outputScaleFatorDidChange(double factor, const QString &frameUUID)
    {
        Q_UNUSED(factor)
        Q_UNUSED(frameUUID)
    }
};
