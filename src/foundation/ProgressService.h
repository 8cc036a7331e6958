#pragma once
#include <QString>

#include <functional>

/// The kinds of long work the progress window knows.
enum class ProgressTaskType : quint32 {
    Indeterminate = 0,    // the caller's own title and status, no percentage
    ImportingImages = 1,  // "ImportingImage 3/12..."
    ExportingSpreads = 2, // titled "ExportingSpreads"
    CopyingResources = 3,
};

/// One piece of long work as model code asks for its progress window.
struct ProgressTask
{
    ProgressTaskType type = ProgressTaskType::Indeterminate;
    bool isCancelButtonAvailable = false;
    /// Window title of indeterminate work; the other types title the window themselves.
    QString title;
    /// First status line of indeterminate work.
    QString status;
    friend bool operator==(const ProgressTask &, const ProgressTask &) = default;
};

/// What the work reports through while it runs. Every operation is safe from any thread and
/// never waits for the interface.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
    /// Percentage 0 to 100.
    virtual void updateProgressWithPercentage(double percentage) = 0;
    virtual void updateProgressWithPercentageAndStatus(double percentage,
                                                       const QString &status) = 0;
    /// "<status word> loaded/total..." and the percentage; a total of 0 shows 0 %.
    virtual void updateProgressWithCountOfLoadedImages(qint64 loaded, qint64 total) = 0;
    virtual void updateWithStatus(const QString &status) = 0;
    /// A new window title; a window without one keeps its title.
    virtual void updateWithTitle(const QString &title) { Q_UNUSED(title); }
    /// Switches between the indeterminate bar (0) and progress by percentage (1).
    virtual void updateWithType(ProgressTaskType type) { Q_UNUSED(type); }
    /// The user pressed Cancel; it never goes back to false.
    virtual bool isCancellationRequested() const = 0;
};

/// Runs long work under the program's modal progress window. The interface layer installs the
/// real one at start-up; tests install a recording double.
class ProgressService
{
public:
    virtual ~ProgressService() = default;
    /// Shows the window of `task` modally while `work` runs on a background thread, and returns
    /// once the work has returned and the window has closed. Main thread only.
    virtual void runModal(const ProgressTask &task,
                          const std::function<void(ProgressReporter &reporter)> &work) = 0;

    /// The installed service, or null.
    static ProgressService *shared();
    /// Installs `service` (not owned; null removes it).
    static void setShared(ProgressService *service);

    /// Runs the work through the installed service; without one the work runs on the calling
    /// thread with a reporter that shows nothing and is never cancelled.
    static void run(const ProgressTask &task,
                    const std::function<void(ProgressReporter &reporter)> &work);
};
