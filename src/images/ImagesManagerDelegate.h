#pragma once
#include <QtGlobal>

class ImagesManager;

/// Told of the progress and the end of imports. Both calls may come from worker threads; an
/// implementation hands its work to the main thread.
class ImagesManagerDelegate
{
public:
    virtual ~ImagesManagerDelegate() = default;
    virtual void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager,
                                                           qint64 loadedCount, qint64 totalCount)
    {
        Q_UNUSED(manager);
        Q_UNUSED(loadedCount);
        Q_UNUSED(totalCount);
    }
    virtual void imagesManagerDidFinishImporting(ImagesManager *manager) { Q_UNUSED(manager); }
};
