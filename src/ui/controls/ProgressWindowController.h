#pragma once
#include <platform/Dispatch.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class ProgressWindowControllerDelegate;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

/// The program's modal progress window: a status line, a progress bar, a percentage and, when
/// the work can be stopped, a Cancel button. The caller runs it modally on the main thread while
/// the work runs elsewhere; the work reports through the update operations from any thread (each
/// hands its change to the main thread without waiting) and closes the window when it is done,
/// which ends the modal run.
class ProgressWindowController final : public QObject
{
    Q_OBJECT
public:
    enum TaskType : quint32 {
        Indeterminate = 0,
        ImportingImages = 1,
        ExportingSpreads = 2,
        CopyingResources = 3,
    };
    static constexpr int kWidthWithCancel = 588;
    static constexpr int kWidthWithoutCancel = 480;

    /// The window of the interface file "ProgressWindowController"; Cancel is not offered.
    explicit ProgressWindowController(QObject *parent = nullptr);
    ~ProgressWindowController() override;

    /// The window, loaded on first use (see windowDidLoad). Main thread.
    QDialog *window();
    bool isWindowLoaded() const { return m_window != nullptr; }

    /// Titles the window "ImportingImages...".
    void setWindowLocalizedStrings();
    void cancelButtonPressed();
    /// Sets the bar and the type's status line. Main thread.
    void startProgressWithPercentage(double percentage);

    // Any thread.
    void updateProgressWithPercentage(double percentage);
    void updateProgressWithPercentage(double percentage, const QString &status);
    /// 100 × loaded ÷ total (0 for a total of 0), then the counted status line.
    void updateProgressWithCountOfLoadedImages(qint64 loaded, qint64 total);
    /// "<status word> loaded/total..." and the percentage.
    void updateProgressWithCountOfLoadedImages(qint64 loaded, qint64 total, double progressValue);
    void updateWithStatusString(const QString &status);
    void updateWithStatus(const QString &status);

    /// Stores the type and sets the window up for it (an unknown type only stores it).
    void updateWithType(quint32 type);

    /// The image library's progress report: passes the cancel request to the manager (any class
    /// with setShouldCancelImportProcess(bool)), then shows the count. Any thread.
    template <class ImagesManager>
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loaded,
                                                   qint64 total)
    {
        if (manager)
            manager->setShouldCancelImportProcess(isCancellationRequested());
        updateProgressWithCountOfLoadedImages(loaded, total);
    }
    /// The import has finished: closes the window on the main thread and waits for it.
    template <class ImagesManager>
    void imagesManagerDidFinishImporting(ImagesManager *)
    {
        closeOnMainThreadAndWait();
    }
    void closeOnMainThreadAndWait();

    /// Shows the window modally and returns when it has closed; at once when it was closed
    /// before. Main thread.
    void runModal();
    /// Closes the window, which ends its modal run. Main thread.
    void close();
    /// The window closed: the modal run ends.
    void windowWillClose();

    /// Shows "42%" for 42.4 (rounded as printf rounds); non-finite values show 0 %. Main thread.
    void updateProgressOnMainThreadWithPercentage(double percentage);

    quint32 type() const { return m_type; }
    /// Only stored; it takes effect when the window loads.
    void setType(quint32 type) { m_type = type; }
    bool isCancelButtonAvailable() const { return m_isCancelButtonAvailable; }
    void setIsCancelButtonAvailable(bool available) { m_isCancelButtonAvailable = available; }
    /// Read by the work at any time, on any thread; it never goes back to false.
    bool isCancellationRequested() const { return m_isCancellationRequested.load(); }
    void setDelegate(ProgressWindowControllerDelegate *delegate) { m_delegate = delegate; }
    ProgressWindowControllerDelegate *delegate() const { return m_delegate; }

    // Outlets, for the window's own code and tests.
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QLabel *percentageTextField() const { return m_percentageTextField; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QString statusString() const { return m_statusString; }

Q_SIGNALS:
    void windowClosed();

private:
    void windowDidLoad();
    /// Runs `change` on the main thread, after what was queued before, unless this is gone.
    void onMainThread(std::function<void()> change);

    std::unique_ptr<QDialog> m_window;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_percentageTextField = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_statusString;
    quint32 m_type = Indeterminate;
    bool m_isCancelButtonAvailable = false;
    bool m_closeRequested = false;
    std::atomic<bool> m_isCancellationRequested{false};
    ProgressWindowControllerDelegate *m_delegate = nullptr; // not owned
    std::shared_ptr<Dispatch::ContextGuard> m_guard;
};
