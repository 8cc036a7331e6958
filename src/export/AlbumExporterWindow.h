#pragma once
#include "ExportCloudProofingProtocol.h"
#include "ExportPrintAlbumBoxViewDelegate.h"

#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <render/FVSpreadRendererDelegate.h>

#include <QDialog>
#include <QMutex>
#include <QPointer>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AlbumExporter;
class ExportCloudProofingAlbumBoxView;
class ExportCloudProofingPanelInterface;
class ExportPrintAlbumBoxView;
class ExportProofingAlbumBoxView;
class FVProjectDocument;
class ProgressWindowController;
class QLabel;
class QPushButton;

/// What the export window asks of the layers above it: all optional, an empty one does
/// nothing (or answers no).
struct AlbumExporterWindowServices
{
    /// The cloud-proofing upload panel; without it a ticked cloud-proofing box uploads nothing.
    std::function<std::unique_ptr<ExportCloudProofingPanelInterface>()> makeCloudProofingPanel;
    /// The preferences window at a tab.
    std::function<void(int tab)> showSettingsWindowAtTab;
    /// Hands the document to the usage metrics as an export starts.
    std::function<void(FVProjectDocument *document)> exportMetricsFromDocument;
    /// Refreshes the album's proofing properties; the completion gets the token status.
    std::function<void(const QString &packageId, const QString &projectPath,
                       std::function<void(bool status)> completion)>
        updateProofingAlbumProperties;
    std::function<void()> updateRecentProjectsProofingAlbumProperties;
    // The project window's proofing views.
    std::function<bool()> isShouldShowProofingMenuItemEnabled;
    std::function<void(bool hidden)> setProofingNumberHidden;
    std::function<void()> reloadProofingContextViews;
    std::function<void()> updateSpreadsView;
    std::function<void()> clearIncompleteTasksCache;
    /// Opens a folder in the file browser.
    std::function<void(const QString &folder)> openFolder;
};

/// The export sheet of a project window: the print, proofing and cloud-proofing boxes, the
/// checks, the run under a progress window with its cancel, the outcome, the stored options
/// and the hand-over to the cloud-proofing panel.
///
/// The run starts `AlbumExporter::startExporting` on the window's own background thread while
/// the progress window runs modally; reports arrive on the exporter's threads and are counted
/// atomically; the finish ends the modal loop through Dispatch::mainSync and goes on queued on
/// the main thread.
class AlbumExporterWindow final : public QDialog,
                                  public FVSpreadRendererDelegate,
                                  public ExportPrintAlbumBoxViewDelegate,
                                  public ExportCloudProofingProtocol
{
    Q_OBJECT
public:
    explicit AlbumExporterWindow(AlbumExporterWindowServices services = {},
                                 QWidget *parent = nullptr);
    ~AlbumExporterWindow() override;

    void setDocument(FVProjectDocument *document); // not owned
    FVProjectDocument *document() const { return m_document; }
    void setDefaultValues();
    void setExportRange(const QString &range);
    void updateExportRange();
    void preselectCloudProofingExport();
    /// The stored options with the dialog's live choices laid over; none without options.
    std::optional<QVariantMap> currentExportOptions() const;
    /// Shows the window as a sheet on `window`; `didClose` runs when it ends.
    void beginSheetForWindow(QWidget *window, std::function<void()> didClose);

    void exportButtonPressed();
    void cancelButtonSelected();
    void changeExportQuality();

    // The checks, in their order; each shows its own alert when it fails.
    bool checkIfOriginalImagesExist() const;
    bool checkTemplates() const;
    bool checkExportMode() const;
    bool checkExportFolders() const;
    bool checkJPEGQuality() const;
    bool checkForDuplicates(AlbumExporter &exporter) const;
    /// A print run of an album whose lab package type is not described writes nothing.
    bool checkPackageType(const AlbumExporter &exporter) const;

    // Cloud proofing, the window's side.
    bool isExportToCloudProofingActive() const;
    bool isFinishingExportToCloudProofing() const;
    void showOutdatedAlert();
    QString currentFVProjectId() const;
    void updateCloudProofingExportOptions();
    void sendProofingPropertiesNotification();
    void displayAlertUploadToExistingAlbumOverwriteComments();

    // FVSpreadRendererDelegate (any thread)
    void imageRenderingFinished(FVSpreadRenderer *renderer) override;
    void finishExporting() override;
    void renderFailed(FVSpreadRenderer *renderer, const FVError &error) override;
    void packagingProgressDidChange(double progress) override;
    void copyingImagesProgressDidChange(double progress) override;

    // CustomExportBoxViewDelegate
    void exportBoxViewChangedState(CustomExportBoxView *box, qint64 state) override;
    void showHintImage(int hintType, QWidget *sender) override;

    // ExportCloudProofingProtocol
    void cloudProofingPanelReciveAlbumName(ExportCloudProofingPanelInterface *panel,
                                           const QString &albumName,
                                           const QString &albumPackageId) override;
    void cloudProofingPanelRecivedLoginToken(ExportCloudProofingPanelInterface *panel) override;
    void cloudProofingPanelClosedWithState(ExportCloudProofingPanelInterface *panel,
                                           qint64 state) override;

    // For the project window and tests.
    ExportPrintAlbumBoxView *exportPrintVersionBox() const { return m_exportPrintVersionBox; }
    ExportProofingAlbumBoxView *exportProofingAlbumBox() const { return m_exportProofingAlbumBox; }
    ExportCloudProofingAlbumBoxView *exportCloudProofingVersionBox() const
    {
        return m_exportCloudProofingVersionBox;
    }
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    ProgressWindowController *progressWindowController() const { return m_progressWindowController.get(); }
    AlbumExporter *albumExporter() const { return m_albumExporter.get(); }
    bool isExporting() const { return m_isExporting; }
    /// The folder and error of the run's first failure; none while it had none.
    std::optional<std::pair<QString, FVError>> firstFailure();
    qint64 countOfImages() const { return m_countOfImages; }
    qint64 currentProgress() const { return m_currentProgress.load(); }
    /// Waits until the run's background thread is idle. Main thread; for tests and closing.
    void waitForRunThread();
    /// The spreads the checks test: every spread when proofing or cloud proofing is ticked,
    /// else the print range when printing, else none.
    QList<qint64> testedSpreadIndexes() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool isBoxTicked(const CustomExportBoxView *box) const;
    bool isProofingBoxShown() const;
    bool isCloudBoxShown() const;
    void layoutDialog();
    void configureExporter(AlbumExporter &exporter) const;
    void finishOnMainThread();
    void handOverToCloudProofing();
    void renewProofingImageNumbers();
    void storeOptionValue(const QString &key, const QVariant &value);
    void passCancellationRequest();

    AlbumExporterWindowServices m_services;
    FVProjectDocument *m_document = nullptr; // not owned
    ExportPrintAlbumBoxView *m_exportPrintVersionBox = nullptr;
    ExportProofingAlbumBoxView *m_exportProofingAlbumBox = nullptr;
    ExportCloudProofingAlbumBoxView *m_exportCloudProofingVersionBox = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPointer<QLabel> m_hintImageView;
    std::unique_ptr<AlbumExporter> m_albumExporter;
    // After the exporter: the panel, which may still be running its export, goes first.
    std::unique_ptr<ExportCloudProofingPanelInterface> m_webViewPanel;
    std::unique_ptr<ProgressWindowController> m_progressWindowController;
    std::unique_ptr<SerialQueue> m_runQueue;
    std::shared_ptr<Dispatch::ContextGuard> m_guard;
    std::function<void()> m_didClose;
    qint64 m_countOfImages = 0;
    std::atomic<qint64> m_currentProgress = 0;
    /// The first failure of the run and the folder it was meant for: the one alert at its end.
    QMutex m_failureMutex;
    std::optional<std::pair<QString, FVError>> m_firstFailure; // under m_failureMutex
    /// Set while the window goes: a run still in flight then ends without waiting for the GUI.
    std::atomic<bool> m_closing = false;
    bool m_isExporting = false;
    bool m_lagacyProofingEnable = false;
};
