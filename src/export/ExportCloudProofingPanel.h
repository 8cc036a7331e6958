#pragma once
#include "ExportCloudProofingPanelInterface.h"

#include <cloud/FVCloudProofingUploader.h>
#include <render/FVSpreadRendererDelegate.h>

#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CloudProofingDocumentUpload;
class FVCloudProofingManager;
class FVServiceWebPage;
class QLabel;
class QProgressBar;
namespace WebEngine {
struct LoadingInfo;
}

/// The cloud-proofing upload panel: the service's upload page in a web view over the export
/// of the album's cloud-proofing version, and the upload the page starts once it has said
/// which album to upload into. Progress runs 0-10 while exporting and 10-100 while uploading.
///
/// The page calls the program through hook addresses (FVServiceWebPage: only from the main
/// frame of an https proofing page); each action's data is checked for kind and size, unknown
/// actions are logged and ignored. The program calls the page with fixed scripts; the one
/// value it passes, the document's name, goes in as a JSON literal.
///
/// Threads: the panel, the page and the alerts live on the main thread; the export runs on a
/// thread of the panel's, the upload on the uploader's; their reports reach the main thread
/// queued, so neither ever waits for it.
class ExportCloudProofingPanel final : public QDialog,
                                       public ExportCloudProofingPanelInterface,
                                       public FVSpreadRendererDelegate,
                                       public FVCloudProofingUploaderProtocol
{
    Q_OBJECT
public:
    struct Services
    {
        FVCloudProofingUploader::Services uploader;  // the upload's client and manager
        FVCloudProofingManager *manager = nullptr;   // not owned; the shared manager when null
        /// The user's e-mail address the page is told; none is kept when empty.
        std::function<QString()> userEmail;
        std::function<bool()> isDebugModeEnabled;    // the program's debug mode when empty
    };

    static constexpr int kPageRequestTimeoutMilliseconds = 60'000;
    /// The longest delay a page may ask for before a link opens.
    static constexpr double kMaxOpenLinkDelaySeconds = 60.0;
    /// The longest text the page may hand over in one value.
    static constexpr qsizetype kMaxPageValueLength = 4096;
    /// How long a close waits for the uploader's end report.
    static constexpr int kFinishingWaitMilliseconds = 30'000;

    /// The program's panel: the shared client, manager and settings.
    ExportCloudProofingPanel();
    explicit ExportCloudProofingPanel(Services services, QWidget *parent = nullptr);
    ~ExportCloudProofingPanel() override;

    // ExportCloudProofingPanelInterface
    void setCloudExportDelegate(ExportCloudProofingProtocol *delegate) override;
    void setDocumentName(const QString &name) override;
    void setCloudProofingExporter(AlbumExporter *exporter) override;
    void setCloudProofingExportType(qint64 type) override;
    void setAlbumPackageId(const std::optional<QString> &packageId) override;
    void setParentWindow(QWidget *window) override;
    FVSpreadRendererDelegate *rendererDelegate() override { return this; }
    void initializeWebView() override;
    void showWebProfoofingPanelForModalWindow(QWidget *window) override;
    void storeProjectIDKeyWithCompletionBlock(std::function<void(bool stored)> completion) override;
    void callOutdatedCallbackIfWebViewExistForProjectDocument(FVProjectDocument *document) override;
    QString returnLastSavedFVProjectId() const override;
    bool isExportToCloudProofingActive() const override { return m_isExportToCloudProofingActive; }
    bool isFinishingUpload() const override;

    // FVSpreadRendererDelegate (the export's thread)
    void imageRenderingFinished(FVSpreadRenderer *renderer) override;
    void finishExporting() override;
    void renderFailed(FVSpreadRenderer *renderer, const FVError &error) override;

    // FVCloudProofingUploaderProtocol (the uploader's threads)
    void cloudProofingRecivedTokenError(FVCloudProofingUploader &uploader) override;
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &uploader) override;
    void cloudProofingRecivedErrorDuringUploading(FVCloudProofingUploader &uploader,
                                                  bool withWebViewErrorMessage) override;
    void cloudProofingUploaderStartUploading(FVCloudProofingUploader &uploader) override;
    void cloudProofingUploaderUploadProgressChanged(FVCloudProofingUploader &uploader,
                                                    double progress) override;
    void cloudProofingUploaderFinishUploading(FVCloudProofingUploader &uploader,
                                              const QString &previewUrl, const QString &shareUrl,
                                              const QString &instructionsPageUrl) override;
    void cloudProofingUploaderCancelUpload(FVCloudProofingUploader &uploader) override;
    void cloudProofingUploaderInteraptedProjectIsOutdated() override;

    /// The address of the upload page for the kind, the album and the project id.
    static QUrl uploadPageUrl(qint64 exportType, const std::optional<QString> &albumPackageId,
                              const QString &projectId);

    /// The user's close: 1 unless the upload has begun while the export is complete but not
    /// yet reported; asks first while work is under way.
    void closePanel();
    void closeWebProfoofingPanel();
    void closeWebProfoofingPanelWithStatus(qint64 state, bool sendToDelegate);
    void cancelUploadingAlbum();

    // What the panel shows (tests read it as a user sees it).
    /// The page's view; made when the first page is asked for.
    /// The page's view once an upload began (an empty widget without the web engine).
    QWidget *webView() const { return m_webView; }
    QString stateText() const;
    int indicatorValue() const;
    qint64 exportedItemsCount() const { return m_exportedItemsCount.load(); }
    /// The uploader of the run; null before it was first needed and after the close.
    FVCloudProofingUploader *existingUploader() const;
    /// The address the page was asked for.
    QUrl pageRequestUrl() const { return m_pageRequestUrl; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    FVCloudProofingUploader *cloudProofingUploader();
    FVCloudProofingManager &manager() const;
    void updatedExporterSettingsAndStartExporting();
    void updateProgressWithValue(double value);
    void handlePageCall(const QString &action, const QVariant &data);
    void startUploadFromPage(const QVariantMap &data);
    void handleLoadingChanged(const WebEngine::LoadingInfo &info);
    void sendToExportdelegateCloseMethod(qint64 state);
    /// Lets go of the upload; its callbacks still running elsewhere end before this returns.
    void dropUpload();
    void removeExportedFolder();
    void clearPage();
    void waitForExportThread();
    void onMainThread(std::function<void()> fn);

    void notifyWebViewFinishUploadEvent();
    void notifyWebViewUploadErrorEvent();
    void notifyWebViewSetAlbumName();
    void notifyWebViewAboutOutdatedError();

    /// `cause` (when known) says why, before the album's general advice.
    void showCloudProofingUploadErrorAlert(const QString &cause = QString());
    void displayWarningAndCloseWindow(const QString &cause = QString());
    void displayWebViewWarningAndCloseWindow();
    void displayOutdateAlbumWarning();
    void cancelRemainingSpreadsIfExporting();
    void uploadErrorAlert();
    void cancelUploadAlert(int returnCode);
    void openInspector();
    bool isDebugMode() const;
    void ensureWebView();
    void runScriptInPage(const QString &script);

    Services m_services;
    QWidget *m_webView = nullptr; // the page's view
    FVServiceWebPage *m_page = nullptr;
    QLabel *m_cloudProofingStateTextField = nullptr;
    QProgressBar *m_cloudProofingExportIndicator = nullptr;
    QPointer<QWidget> m_inspector;
    std::atomic<qint64> m_exportedItemsCount = 0;
    bool m_outdatedAlertShown = false;
    bool m_cloudProofingUploaderInterapted = false;
    bool m_isExportToCloudProofingActive = false;
    bool m_watchLoadFailures = false;
    bool m_pageFailedBeforeShowing = false;
    QString m_pageFailureReason; // of a page that failed before the panel was up
    bool m_closed = true;
    ExportCloudProofingProtocol *m_cloudExportDelegate = nullptr; // not owned
    AlbumExporter *m_cloudProofingExporter = nullptr;             // not owned
    qint64 m_cloudProofingExportType = 0;
    std::optional<QString> m_albumPackageId;
    QString m_documentName;
    QPointer<QWidget> m_parentWindow;
    QUrl m_pageRequestUrl;

    mutable std::recursive_mutex m_mutex; // the count, the uploader's making
    std::shared_ptr<CloudProofingDocumentUpload> m_upload;
    std::thread m_exportThread;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
