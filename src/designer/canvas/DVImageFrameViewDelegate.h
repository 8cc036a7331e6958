#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

class QObject;

/// What an image layer asks of the scroll view, which forwards to the project window. Main
/// thread.
class DVImageFrameViewDelegate
{
public:
    using ImageCallback = std::function<void(const QImage &picture)>;

    virtual ~DVImageFrameViewDelegate() = default;

    /// The picture for a frame of `viewSize` view points: one already in memory at once (then
    /// `done` is not called), or a null picture now and `done` later on the GUI thread while
    /// `context` lives.
    virtual QImage imageWithUUID(const QString &imageUUID, const QSizeF &viewSize,
                                 QObject *context, const ImageCallback &done) = 0;
    /// Width / height of the original image; 1 when not known.
    virtual double realImageSizeWithUUID(const QString &imageUUID) = 0;
    /// How much the image is enlarged in the output in a frame of `frameSize` (template units)
    /// at the crop scale `scale`; -1 when not known.
    virtual double outputScaleFactorForImageWithUUID(const QString &imageUUID,
                                                     const QSizeF &frameSize, double scale) = 0;
    /// The spread's size in view points at the fit zoom.
    virtual QSizeF imageFrameViewFittingSpreadSize() = 0;
};
