#include "ProgressService.h"

#include <QAtomicPointer>

namespace {

QAtomicPointer<ProgressService> s_progressService;

class SilentReporter final : public ProgressReporter
{
public:
    void updateProgressWithPercentage(double) override {}
    void updateProgressWithPercentageAndStatus(double, const QString &) override {}
    void updateProgressWithCountOfLoadedImages(qint64, qint64) override {}
    void updateWithStatus(const QString &) override {}
    bool isCancellationRequested() const override { return false; }
};

} // namespace

ProgressService *ProgressService::shared()
{
    return s_progressService.loadAcquire();
}

void ProgressService::setShared(ProgressService *service)
{
    s_progressService.storeRelease(service);
}

void ProgressService::run(const ProgressTask &task,
                          const std::function<void(ProgressReporter &reporter)> &work)
{
    if (ProgressService *service = shared()) {
        service->runModal(task, work);
        return;
    }
    SilentReporter reporter;
    work(reporter);
}
