/*
 * Runs a piece of work on the pool while a modal progress window holds the main thread. runModal
 * builds a controller on its own stack, gives the work a WindowReporter that forwards to it, then
 * enters the modal run; the completion queued behind the work closes the window and so ends that
 * run. Controller and reporter live for one call, so work must not keep the reporter after it
 * returns.
 */
#include "ProgressWindowService.h"

#include "ProgressWindowController.h"

#include <platform/Dispatch.h>

#include <QDialog>
#include <QEventLoop>

#include <atomic>

namespace {

class WindowReporter final : public ProgressReporter
{
public:
    explicit WindowReporter(ProgressWindowController &controller)
        : m_controller(controller)
    {
    }
    void updateProgressWithPercentage(double percentage) override
    {
        m_controller.updateProgressWithPercentage(percentage);
    }
    void updateProgressWithPercentageAndStatus(double percentage, const QString &status) override
    {
        m_controller.updateProgressWithPercentage(percentage, status);
    }
    void updateProgressWithCountOfLoadedImages(qint64 loaded, qint64 total) override
    {
        m_controller.updateProgressWithCountOfLoadedImages(loaded, total);
    }
    void updateWithStatus(const QString &status) override { m_controller.updateWithStatus(status); }
    void updateWithTitle(const QString &title) override
    {
        // Touches the window itself, so it is handed to the main thread here; the percentage,
        // count and status updates make that hand-over inside the controller.
        Dispatch::main(&m_controller,
                       [this, title] { m_controller.window()->setWindowTitle(title); });
    }
    void updateWithType(ProgressTaskType type) override
    {
        Dispatch::main(&m_controller, [this, type] { m_controller.updateWithType(quint32(type)); });
    }
    bool isCancellationRequested() const override { return m_controller.isCancellationRequested(); }

private:
    ProgressWindowController &m_controller;
};

} // namespace

void ProgressWindowService::runModal(const ProgressTask &task,
                                     const std::function<void(ProgressReporter &reporter)> &work)
{
    ProgressWindowController controller;
    // Both values go in before window(), because the type takes effect when that call loads the
    // window.
    controller.setIsCancelButtonAvailable(task.isCancelButtonAvailable);
    controller.setType(quint32(task.type));
    QDialog *window = controller.window();
    if (task.type == ProgressTaskType::Indeterminate) {
        window->setWindowTitle(task.title);
        controller.updateWithStatus(task.status);
    } else {
        controller.startProgressWithPercentage(0);
    }

    WindowReporter reporter(controller);
    // Shared by the worker and this frame, so the flag stays alive whichever of them lets go last.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    Dispatch::concurrentAsync(
        [work, &reporter, finished] {
            work(reporter);
            finished->store(true);
        },
        &controller, [&controller] { controller.close(); }, Dispatch::Priority::High);
    controller.runModal();
    // The window only closes once the work has returned; the reporter must outlive it.
    while (!finished->load()) {
        QEventLoop loop;
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}
