/*
 * Runs a modal dialog in which an album's spreads are exported on a thread of their own while a
 * web page in the dialog settles the target album and an uploader sends the exported files.
 * Showing the panel starts the export; the page's albumData call starts the upload from the export
 * folder. Reports of both are queued to the dialog's thread, and the upload pointer is guarded by
 * a mutex. An accepted close cancels and joins the export thread, removes the folder and empties
 * the page before the delegate hears of it. The exporter, export type and document name must be
 * set beforehand.
 */
#include "ExportCloudProofingPanel.h"

#include "AlbumExporter.h"
#include "ExportCloudProofingProtocol.h"

#include <cloud/CloudProofingDocumentUpload.h>
#include <cloud/CloudProofingLogger.h>
#include <cloud/CloudProofingStateRefresh.h>
#include <cloud/FVCloudProofingManager.h>
#include <cloud/FVCloudProofingUtilities.h>
#include <cloud/FVServiceWebPage.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <document/ProofingProjectKey.h>
#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Assert.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>
#include <webapi/WebRequestFraming.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kUploadPanelWidth = 1000;
constexpr int kUploadPanelHeight = 720;
/// Chromium's code for a navigation the program itself refused or stopped.
constexpr int kUploadPanelAbortedLoad = -3;

/// A text value of the page's data, bounded; none for any other kind or a longer text.
std::optional<QString> uploadPanelText(const QVariantMap &data, const char *key)
{
    const QVariant value = data.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    // A value that is too long is refused, not cut, since a shortened id or token would be a
    // different one.
    if (text.size() > ExportCloudProofingPanel::kMaxPageValueLength)
        return std::nullopt;
    return text;
}

// Also escapes separators, so an id stays within one path segment: "a/b" becomes "a%2Fb".
QString uploadPanelPathPart(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

ExportCloudProofingPanel::ExportCloudProofingPanel()
    : ExportCloudProofingPanel(Services{})
{
}

ExportCloudProofingPanel::ExportCloudProofingPanel(Services services, QWidget *parent)
    : QDialog(parent)
    , m_services(std::move(services))
{
    setWindowModality(Qt::ApplicationModal);
    resize(kUploadPanelWidth, kUploadPanelHeight);
    m_cloudProofingStateTextField = new QLabel(this);
    m_cloudProofingExportIndicator = new QProgressBar(this);
    m_cloudProofingExportIndicator->setRange(0, 100);
    m_cloudProofingExportIndicator->setTextVisible(false);

    auto *status = new QHBoxLayout;
    status->setContentsMargins(14, 8, 14, 12);
    status->addWidget(m_cloudProofingStateTextField, 1);
    status->addWidget(m_cloudProofingExportIndicator, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(status);
    // Asked once, when the panel is built; turning debug mode on later adds no shortcut to this
    // panel.
    if (isDebugMode()) {
        auto *inspect = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), this);
        connect(inspect, &QShortcut::activated, this, [this] { openInspector(); });
    }
}

bool ExportCloudProofingPanel::isDebugMode() const
{
    // An unset function counts as false, so a service left out falls back to the application's own
    // setting.
    return m_services.isDebugModeEnabled ? m_services.isDebugModeEnabled()
                                         : ApplicationVersion::isDebugModeEnabled();
}

void ExportCloudProofingPanel::ensureWebView()
{
    // Made for the first upload only: an export window that never uploads starts no engine.
    if (m_webView)
        return;
    m_page = new FVServiceWebPage(this);
    m_webView = m_page->view();
    m_webView->setAcceptDrops(false);
    m_webView->setContextMenuPolicy(isDebugMode() ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // Position 0 puts the view above the status row added by the constructor, and the stretch
    // gives it the remaining height. The cast relies on the constructor having installed a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_webView, 1);
    m_page->setHookHandler([this](const QString &action, const QVariant &data, const QUrl &) {
        handlePageCall(action, data);
    });
    connect(m_page, &FVServiceWebPage::loadingChanged, this,
            [this](const WebEngine::LoadingInfo &info) { handleLoadingChanged(info); });
    connect(m_page, &FVServiceWebPage::loadFinished, this, [this](bool) {
        m_page->clearHistory(); // no back-and-forward list
    });
}

// Does nothing until ensureWebView has made the page, so the notify methods can be called without
// checking for one.
void ExportCloudProofingPanel::runScriptInPage(const QString &script)
{
    if (m_page)
        m_page->runJavaScript(script);
}

// The export thread is told to stop and is joined first, because destroying a joinable std::thread
// ends the program. Then the page is silenced, and last the upload is cut off from this panel.
ExportCloudProofingPanel::~ExportCloudProofingPanel()
{
    m_alive->store(false);
    if (m_exportThread.joinable() && m_cloudProofingExporter)
        m_cloudProofingExporter->shouldCancelExportingSpreads = true;
    waitForExportThread();
    if (m_page) {
        // A page being destroyed may still report its load; nothing here may hear it then.
        m_page->disconnect(this);
        m_page->setHookHandler({});
        m_page->stop();
    }
    dropUpload();
    delete m_inspector;
}

FVCloudProofingManager &ExportCloudProofingPanel::manager() const
{
    return m_services.manager ? *m_services.manager : FVCloudProofingManager::sharedManager();
}

// Queues the function for the thread this dialog lives in, even when called from that same thread,
// so the caller goes on before it runs. Qt drops the queued call if the dialog is destroyed first,
// which is why the functions passed in may capture this.
void ExportCloudProofingPanel::onMainThread(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

// Properties set by the export window

void ExportCloudProofingPanel::setCloudExportDelegate(ExportCloudProofingProtocol *delegate)
{
    m_cloudExportDelegate = delegate;
}

void ExportCloudProofingPanel::setDocumentName(const QString &name)
{
    m_documentName = name;
}

// The pointer is borrowed: the panel does not delete it and sets it to null when a run ends, so it
// must be set again before the next showing.
void ExportCloudProofingPanel::setCloudProofingExporter(AlbumExporter *exporter)
{
    m_cloudProofingExporter = exporter;
}

// Must be set before initializeWebView and before the first cloudProofingUploader call; an upload
// already made does not follow a later change.
void ExportCloudProofingPanel::setCloudProofingExportType(qint64 type)
{
    m_cloudProofingExportType = type;
}

void ExportCloudProofingPanel::setAlbumPackageId(const std::optional<QString> &packageId)
{
    m_albumPackageId = packageId;
}

void ExportCloudProofingPanel::setParentWindow(QWidget *window)
{
    m_parentWindow = window;
}

// The uploader

FVCloudProofingUploader *ExportCloudProofingPanel::cloudProofingUploader()
{
    // The upload is made on first use and reused until dropUpload takes it away. One lock spans
    // the test and the creation, so two threads cannot each make one. The result is null when
    // there is no exporter or its document is not an FVProjectDocument, so callers have to check
    // it.
    std::lock_guard lock(m_mutex);
    if (!m_upload) {
        auto *document = m_cloudProofingExporter
                             ? dynamic_cast<FVProjectDocument *>(
                                   m_cloudProofingExporter->getCurrentDocument())
                             : nullptr;
        if (!document)
            return nullptr;
        m_upload = CloudProofingDocumentUpload::create(*document, this, m_services.uploader,
                                                       m_cloudProofingExportType == 1);
    }
    return &m_upload->uploader();
}

// Looks without creating, so that closing or asking for the state does not bring an upload into
// being. The lock ends on return; the pointer is good only while the upload itself is kept.
FVCloudProofingUploader *ExportCloudProofingPanel::existingUploader() const
{
    std::lock_guard lock(m_mutex);
    return m_upload ? &m_upload->uploader() : nullptr;
}

bool ExportCloudProofingPanel::isFinishingUpload() const
{
    const FVCloudProofingUploader *uploader = existingUploader();
    return uploader && uploader->isFinishingUpload();
}

void ExportCloudProofingPanel::storeProjectIDKeyWithCompletionBlock(
    std::function<void(bool stored)> completion)
{
    FVCloudProofingUploader *uploader = existingUploader();
    // With no upload the completion still runs, at once and with false, so a caller waiting for it
    // is not left hanging.
    if (!uploader) {
        if (completion)
            completion(false);
        return;
    }
    uploader->saveUniqueProjectId(false, [completion](bool saved) {
        if (completion)
            completion(saved);
    });
}

QString ExportCloudProofingPanel::returnLastSavedFVProjectId() const
{
    const FVCloudProofingUploader *uploader = existingUploader();
    return uploader ? uploader->lastSavedFvProjectId() : QString();
}

// The page

QUrl ExportCloudProofingPanel::uploadPageUrl(qint64 exportType,
                                            const std::optional<QString> &albumPackageId,
                                            const QString &projectId)
{
    // With host H, type 2, package 12 and project 34 the address is
    // H/albums/uploader_web_view/12/34. Type 1 ends in choose_album, and any other type ends in
    // the slash after uploader_web_view.
    QString albumPath;
    if (exportType == 2)
        albumPath = uploadPanelPathPart(albumPackageId.value_or(QString())) + QLatin1Char('/')
                    + uploadPanelPathPart(projectId);
    else if (exportType == 1)
        albumPath = QStringLiteral("choose_album");
    // The three-argument form fills all places in one pass. Chained calls would take the "%2" in
    // an escaped "%2F" for a place marker.
    return QUrl(QStringLiteral("%1/%2/%3")
                    .arg(FVWebAPI::proofingUrlHost(), QStringLiteral("albums/uploader_web_view"),
                         albumPath),
                QUrl::StrictMode);
}

void ExportCloudProofingPanel::initializeWebView()
{
    QString projectId;
    // Only the address of a published album contains the project id, so the other types do not
    // need an uploader at this point.
    if (m_cloudProofingExportType == 2) {
        if (FVCloudProofingUploader *uploader = cloudProofingUploader())
            projectId = uploader->getFVProjectId();
    }
    m_pageRequestUrl = uploadPageUrl(m_cloudProofingExportType, m_albumPackageId, projectId);
    // The page, and with it the e-mail header, goes to the proofing service only.
    if (!FVCloudProofingUtilities::isProofingServicePage(m_pageRequestUrl)) {
        FV_LOG(QStringLiteral("The upload page is not on the proofing service; not loaded"));
        // Said and closed, not left waiting on a page that never comes.
        const QString reason =
            localized("CloudProofingUploadPageOutsideService")
                .arg(m_pageRequestUrl.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                     QUrl(FVWebAPI::proofingUrlHost()).host());
        // While m_closed is set, displayWarningAndCloseWindow returns at once and the message
        // would be lost. It is kept here for showWebProfoofingPanelForModalWindow to report.
        if (m_closed) {
            m_pageFailedBeforeShowing = true; // reported once the panel is up
            m_pageFailureReason = reason;
        } else {
            displayWarningAndCloseWindow(reason);
        }
        return;
    }
    ensureWebView();
    WebEngine::RequestHeaders headers;
    const QString email = m_services.userEmail ? m_services.userEmail() : QString();
    if (!email.isEmpty())
        headers.append({QByteArrayLiteral("qz_user_email"), email.toUtf8()});
    headers.append({QByteArrayLiteral("http_qz_local"), WebRequestFraming::languageCode().toUtf8()});
    // Raised before the load starts, since handleLoadingChanged passes over failures while it is
    // false.
    m_watchLoadFailures = true;
    m_page->load(m_pageRequestUrl, headers);
    QPointer<ExportCloudProofingPanel> self(this);
    // Stops a load that has not given the page an address by then. Once the upload has begun or
    // the page has been cleared, the flag is down and the timer does nothing.
    QTimer::singleShot(kPageRequestTimeoutMilliseconds, this, [self] {
        if (self && self->m_watchLoadFailures && self->m_page->url().isEmpty())
            self->m_page->stop();
    });
}

void ExportCloudProofingPanel::handleLoadingChanged(const WebEngine::LoadingInfo &info)
{
    // Three things are passed over: any status but a failure, a failure after the page has handed
    // over its album data or been cleared, and a load the program stopped itself, as clearPage
    // does.
    if (info.status != WebEngine::LoadStatus::Failed || !m_watchLoadFailures
        || info.errorCode == kUploadPanelAbortedLoad)
        return;
    const QString reason = FVServiceWebPage::loadFailureReason(info);
    if (m_closed) {
        m_pageFailedBeforeShowing = true; // reported once the panel is up
        m_pageFailureReason = reason;
        return;
    }
    FV_LOG(QStringLiteral("ExportCloudProofingPanel: Error loading web view: %1 (%2)")
               .arg(info.errorString)
               .arg(info.errorCode));
    // Lowered before the modal alert, so that a further failure arriving while it is open does not
    // raise a second one.
    m_watchLoadFailures = false;
    displayWarningAndCloseWindow(reason);
}

// Clears what an earlier run left, starts the export, shows the dialog and then blocks in exec()
// until done() ends it. m_closed has to be false before the first report comes in, because a
// closed panel drops page calls and errors.
void ExportCloudProofingPanel::showWebProfoofingPanelForModalWindow(QWidget *window)
{
    if (window)
        m_parentWindow = window;
    setWindowTitle(localized("UploadAlbumCPTitle"));
    m_outdatedAlertShown = false;
    m_cloudProofingUploaderInterapted = false;
    m_isExportToCloudProofingActive = true;
    m_closed = false;
    m_cloudProofingExportIndicator->setRange(0, 100);
    m_cloudProofingExportIndicator->setValue(0);
    updatedExporterSettingsAndStartExporting();
    show();
    // Reading and clearing in one step makes a failure kept from before the showing count once.
    // Its alert closes the panel, and the m_closed test below then skips exec(), which would show
    // the dialog again and block.
    if (std::exchange(m_pageFailedBeforeShowing, false))
        displayWarningAndCloseWindow(std::exchange(m_pageFailureReason, QString()));
    raise();
    activateWindow();
    if (!m_closed)
        exec();
}

void ExportCloudProofingPanel::updatedExporterSettingsAndStartExporting()
{
    FV_ASSERT(m_cloudProofingExporter, QStringLiteral("Cloud proofing exported could not be nil!"));
    // Cleared before the thread starts, since finishExporting sets it at the end of the run;
    // clearing it later could wipe out the result of a short export.
    if (FVCloudProofingUploader *uploader = cloudProofingUploader())
        uploader->setExportingWasFinished(false);
    m_exportedItemsCount = 0;
    m_cloudProofingStateTextField->setText(localized("ExportingProofingSpreadsText"));
    updateProgressWithValue(0);
    removeExportedFolder();
    // Assigning to a std::thread that is still joinable ends the program, so an earlier run is
    // joined first.
    waitForExportThread();
    // The thread gets its own copy of the pointer and does not read the panel's member, which
    // closing sets to null.
    AlbumExporter *exporter = m_cloudProofingExporter;
    m_exportThread = std::thread([exporter] { exporter->startExporting(); });
}

// Blocks the caller until the export returns, so the closing paths set
// shouldCancelExportingSpreads first to keep the wait short. A second call finds nothing to join.
// It must not be called on the export thread, which cannot join itself.
void ExportCloudProofingPanel::waitForExportThread()
{
    if (m_exportThread.joinable())
        m_exportThread.join();
}

void ExportCloudProofingPanel::removeExportedFolder()
{
    if (!m_cloudProofingExporter)
        return;
    const QString folder = m_cloudProofingExporter->cloudProofingExportedFolder();
    // The empty path is ruled out first because QDir takes it for the current directory, which
    // removeRecursively would then delete.
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    if (!QDir(folder).removeRecursively())
        FV_LOG(QStringLiteral("Folvara could not remove temporary path: %1").arg(folder));
}

void ExportCloudProofingPanel::updateProgressWithValue(double value)
{
    // The conversion to int drops the fraction: 9.9 shows as 9.
    m_cloudProofingExportIndicator->setValue(int(std::clamp(value, 0.0, 100.0)));
}

QString ExportCloudProofingPanel::stateText() const
{
    return m_cloudProofingStateTextField->text();
}

int ExportCloudProofingPanel::indicatorValue() const
{
    return m_cloudProofingExportIndicator->value();
}

// The export's reports

void ExportCloudProofingPanel::imageRenderingFinished(FVSpreadRenderer *)
{
    double value = 0;
    {
        std::lock_guard lock(m_mutex);
        // Rendering fills the first ten of the bar's hundred points: 3 of 12 spreads give 3 / 12 *
        // 10 = 2.5, shown as 2. A total of zero gives 0 instead of a division by zero, and the
        // limit of 10 below keeps surplus reports out of the upload's share.
        const qint64 count = ++m_exportedItemsCount;
        const qint64 total =
            m_cloudProofingExporter ? m_cloudProofingExporter->proofingExportedSpreadCount() : 0;
        value = total > 0 ? double(float(count) / float(total) * 10.0f) : 0.0;
    }
    onMainThread([this, value] { updateProgressWithValue(std::min(value, 10.0)); });
}

void ExportCloudProofingPanel::finishExporting()
{
    // A run that failed this way closes the panel and is not marked as finished on the uploader.
    if (m_cloudProofingExporter && m_cloudProofingExporter->exportFailedNotEnoughFreeDiskSpace) {
        onMainThread([this] { closeWebProfoofingPanel(); });
        return;
    }
    onMainThread([this] { updateProgressWithValue(10); });
    // The lock keeps dropUpload on the dialog's thread from taking the upload away between the
    // test and the call.
    std::lock_guard lock(m_mutex);
    if (m_upload)
        m_upload->uploader().setExportingWasFinished(true);
}

// Whatever the error, the failure is recorded in the flag that finishExporting tests, so that the
// run ends by closing the panel and not as a finished export.
void ExportCloudProofingPanel::renderFailed(FVSpreadRenderer *, const FVError &)
{
    if (!m_cloudProofingExporter)
        return;
    m_cloudProofingExporter->shouldCancelExportingSpreads = true;
    m_cloudProofingExporter->exportFailedNotEnoughFreeDiskSpace = true;
}

// Page calls

void ExportCloudProofingPanel::handlePageCall(const QString &action, const QVariant &data)
{
    if (m_closed)
        return;
    // Data of any other kind becomes an empty map, so that each action below just finds its values
    // missing.
    const QVariantMap values =
        data.typeId() == QMetaType::QVariantMap ? data.toMap() : QVariantMap();
    if (action == QLatin1String("albumData")) {
        startUploadFromPage(values);
    } else if (action == QLatin1String("albumName")) {
        // An empty name passes; a missing one, one that is not text or one beyond the length limit
        // ends the panel with an error.
        const std::optional<QString> name = uploadPanelText(values, "name");
        if (name) {
            if (m_cloudExportDelegate) {
                const FVCloudProofingUploader *uploader = existingUploader();
                m_cloudExportDelegate->cloudProofingPanelReciveAlbumName(
                    this, *name, uploader ? uploader->packageIdString() : QString());
            }
        } else {
            FV_LOG(QStringLiteral("Error: Folvara recived incorrect albumName"));
            displayWarningAndCloseWindow();
        }
    } else if (action == QLatin1String("copyLink")) {
        if (const std::optional<QString> link = uploadPanelText(values, "link")) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(*link);
        }
    } else if (action == QLatin1String("openLink")) {
        const std::optional<QString> link = uploadPanelText(values, "link");
        if (!link)
            return;
        const QVariant timeout = values.value(QStringLiteral("timeout"));
        double seconds = 0;
        // Only a number counts as a delay in seconds; text leaves it at 0. The clamp makes a
        // negative delay 0 and bounds the product that is turned into an int of milliseconds.
        if (timeout.typeId() == QMetaType::Double || timeout.typeId() == QMetaType::LongLong
            || timeout.typeId() == QMetaType::Int)
            seconds = std::clamp(timeout.toDouble(), 0.0, kMaxOpenLinkDelaySeconds);
        const QUrl url(*link, QUrl::StrictMode);
        // The application object is the timer's context, not the panel, so the link still opens if
        // the panel is closed or destroyed during the delay.
        QTimer::singleShot(int(seconds * 1000), QCoreApplication::instance(),
                           [url] { FVServiceWebPage::openExternalLink(url); });
    } else if (action == QLatin1String("closeUpload")) {
        closePanel();
    } else if (action == QLatin1String("user_login")) {
        // Two answers have to arrive before the delegate is told, first the token and then the
        // refreshed albums, and the panel may be gone by then. The guarded pointer is therefore
        // tested at the very end, in a call queued to the application's thread. A status other
        // than 1 ends the chain silently.
        QPointer<ExportCloudProofingPanel> self(this);
        FVCloudProofingManager *manager = &this->manager();
        manager->updateUserLoginTokenWithCompletionBlock([self, manager](int status) {
            if (status != 1)
                return;
            manager->stateRefresh().updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
                *manager, [self](std::optional<QStringList>) {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self] {
                            if (self && self->m_cloudExportDelegate)
                                self->m_cloudExportDelegate->cloudProofingPanelRecivedLoginToken(
                                    self);
                        },
                        Qt::QueuedConnection);
                });
        });
    } else if (action == QLatin1String("report_invalid_login_token")) {
        manager().recivedInvalidLoginToken();
    } else if (action == QLatin1String("report_error")) {
        const std::optional<QString> title = uploadPanelText(values, "title");
        const std::optional<QString> message = uploadPanelText(values, "message");
        // Done before the alert, so that spreads are not rendered on while the user reads it.
        cancelRemainingSpreadsIfExporting();
        // The page's own wording is used only when title and message are both usable; otherwise
        // the general alert appears. Either way uploadErrorAlert closes the panel.
        if (title && message) {
            AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
                *title, {localized("OkPopupAlertButton")},
                QStringLiteral("warning_user_not_logged_in_to_cp"), *message);
            alert.request().parentWindow = this;
            alert.runModal();
            uploadErrorAlert();
        } else {
            showCloudProofingUploadErrorAlert();
        }
    } else {
        // Cut to 64 characters, since the page decides how long this text is.
        FV_LOG(QStringLiteral("Upload page: ignored the action \"%1\"").arg(action.left(64)));
    }
}

void ExportCloudProofingPanel::startUploadFromPage(const QVariantMap &data)
{
    // A page that hands over album data has loaded, so a later load failure need not close the
    // panel.
    m_watchLoadFailures = false;
    const std::optional<QString> packageId = uploadPanelText(data, "packageId");
    const std::optional<QString> name = uploadPanelText(data, "name");
    const std::optional<QString> userIdToken = uploadPanelText(data, "userIdToken");
    FVCloudProofingUploader *uploader = cloudProofingUploader();
    // The page's Upload pressed again while the album uploads: the running upload goes on.
    if (uploader && uploader->isUploadRunning()) {
        if (!uploader->packageIdString().isEmpty())
            FV_LOG(QStringLiteral("Error: Folvara recived new package id: %1 during exporting "
                                  "process!!!")
                       .arg(packageId.value_or(QString())));
        return;
    }
    const QString projectId = uploadPanelText(data, "FVProjectId").value_or(QString());
    const QString lastSaved = uploader ? uploader->lastSavedFvProjectId() : QString();
    // With "p1" saved last, a page that names "p2" or no project at all is a conflict. With
    // nothing saved yet there is nothing to compare, and for a new or newly picked album a
    // different project is expected.
    if (projectId != lastSaved && !lastSaved.isEmpty() && m_cloudProofingExportType == 2)
        displayOutdateAlbumWarning();
    // The warning above closes the panel, which also drops the upload; the uploader pointer taken
    // earlier must not be used after that.
    if (m_closed)
        return;
    // The package id must not be empty, while the name and the token only have to be present as
    // text.
    if (uploader && packageId && name && !packageId->isEmpty() && userIdToken) {
        const QString folder =
            m_cloudProofingExporter ? m_cloudProofingExporter->cloudProofingExportedFolder()
                                    : QString();
        m_upload->start(folder, *userIdToken, *packageId);
        if (m_cloudExportDelegate)
            m_cloudExportDelegate->cloudProofingPanelReciveAlbumName(this, *name, *packageId);
        notifyWebViewSetAlbumName();
        return;
    }
    // The request address carries the user's id token: only the checked values are logged.
    FV_LOG(QStringLiteral("Error: Folvara recived incorrect value for packageId ('%1') or "
                          "albumName ('%2').")
               .arg(packageId.value_or(QString()), name.value_or(QString())));
    displayWarningAndCloseWindow();
}

// Scripts to the page

void ExportCloudProofingPanel::notifyWebViewFinishUploadEvent()
{
    runScriptInPage(QStringLiteral("$(document).trigger('webViewHook', 'uploadFinished');"));
}

void ExportCloudProofingPanel::notifyWebViewUploadErrorEvent()
{
    runScriptInPage(QStringLiteral("$(document).trigger('webViewHook', 'uploadError');"));
}

void ExportCloudProofingPanel::notifyWebViewAboutOutdatedError()
{
    runScriptInPage(QStringLiteral("$(document).trigger('webViewHook', 'albumBecameOutdated');"));
}

void ExportCloudProofingPanel::notifyWebViewSetAlbumName()
{
    // Built as JSON so that quotes, backslashes and line breaks in the name are escaped and cannot
    // end the script's literal early: a "b" becomes {"name":"a \"b\""}.
    const QJsonObject value{{QStringLiteral("name"), m_documentName}};
    const QString literal =
        QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
    runScriptInPage(
        QStringLiteral("app.views.webView.triggerFromApp('set_album_name', %1);").arg(literal));
}

// The uploader's reports

void ExportCloudProofingPanel::cloudProofingRecivedTokenError(FVCloudProofingUploader &uploader)
{
    cloudProofingRecivedErrorDuringUploading(uploader, false);
}

void ExportCloudProofingPanel::cloudProofingRecivedErrorDuringUploading(
    FVCloudProofingUploader &uploader)
{
    cloudProofingRecivedErrorDuringUploading(uploader, false);
}

void ExportCloudProofingPanel::cloudProofingRecivedErrorDuringUploading(
    FVCloudProofingUploader &uploader, bool withWebViewErrorMessage)
{
    // Read before the upload is stopped and passed on by value, since the uploader may be gone
    // when the queued function runs.
    const QString reason = uploader.lastFailureReason();
    uploader.stopAlbumUploading();
    onMainThread([this, withWebViewErrorMessage, reason] {
        if (withWebViewErrorMessage)
            displayWebViewWarningAndCloseWindow();
        else
            displayWarningAndCloseWindow(reason);
    });
}

void ExportCloudProofingPanel::cloudProofingUploaderStartUploading(FVCloudProofingUploader &)
{
    onMainThread([this] {
        m_cloudProofingStateTextField->setText(localized("UploadingProofingAlbumText"));
    });
}

void ExportCloudProofingPanel::cloudProofingUploaderUploadProgressChanged(FVCloudProofingUploader &,
                                                                         double progress)
{
    // The upload fills the bar's other ninety points: a progress of 0.5 gives 10 + 45 = 55.
    const double value = 10.0 + 90.0 * std::clamp(progress, 0.0, 1.0);
    onMainThread([this, value] {
        // Only rising: reports of parallel files may arrive out of order.
        if (value >= indicatorValue())
            updateProgressWithValue(value);
    });
}

void ExportCloudProofingPanel::cloudProofingUploaderFinishUploading(FVCloudProofingUploader &,
                                                                   const QString &,
                                                                   const QString &,
                                                                   const QString &)
{
    // The panel stays open after a finished upload; closing is left to the user or to the page's
    // closeUpload call.
    onMainThread([this] {
        m_cloudProofingStateTextField->setText(localized("UploadProofingAlbumComplete"));
        notifyWebViewFinishUploadEvent();
    });
}

void ExportCloudProofingPanel::cloudProofingUploaderCancelUpload(FVCloudProofingUploader &)
{
    // Ending the run drops the upload. Queuing it keeps that from happening inside the uploader's
    // own call when both are on one thread.
    onMainThread([this] {
        sendToExportdelegateCloseMethod(0);
        NotificationCenter::defaultCenter().postNotification(
            QStringLiteral("cloudProofingUploaderCancelUpload"));
    });
}

void ExportCloudProofingPanel::cloudProofingUploaderInteraptedProjectIsOutdated()
{
    // Makes the next close take the cancel path in closeWebProfoofingPanelWithStatus instead of
    // asking the user.
    m_cloudProofingUploaderInterapted = true;
    auto *document = m_cloudProofingExporter
                         ? dynamic_cast<FVProjectDocument *>(
                               m_cloudProofingExporter->getCurrentDocument())
                         : nullptr;
    if (!document)
        return;
    callOutdatedCallbackIfWebViewExistForProjectDocument(document);
    QPointer<FVProjectDocument> guarded(document);
    FVCloudProofingManager *manager = &this->manager();
    // Queued on the application object so that the clean-up runs even if the panel is gone. The
    // document may be closed in the meantime, hence the guarded pointer.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guarded, manager] {
            if (!guarded)
                return;
            manager->removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(
                proofingProjectKey(guarded->cloudProofingURL()));
            if (ProjectDocumentWindow *window = guarded->docwindow())
                window->updateProofingContextViews();
            guarded->saveDocument();
        },
        Qt::QueuedConnection);
}

void ExportCloudProofingPanel::callOutdatedCallbackIfWebViewExistForProjectDocument(
    FVProjectDocument *document)
{
    // Conflict reports that arrive while the modal alert below is open end here, so one conflict
    // does not stack up several alerts.
    if (m_outdatedAlertShown || !document)
        return;
    m_outdatedAlertShown = true;
    CloudProofingLogger::shared().log(QStringLiteral("Cloud Proofing Upload Conflict"));
    notifyWebViewAboutOutdatedError();
    m_cloudProofingUploaderInterapted = true;
    AlertWithHelp::plainAlertWithMessageText(
        localized("CloudProofingConflictTitle"), {localized("OkPopupAlertButton")},
        localized("CloudProofingConflictText").arg(m_documentName))
        .runModal();
    const QString key = proofingProjectKey(document->cloudProofingURL());
    QPointer<FVProjectDocument> guarded(document);
    QPointer<ExportCloudProofingPanel> self(this);
    const bool removed = manager().removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(key);
    // If the properties could not be removed at once, one more attempt is queued, and the flag
    // stays up until that has run.
    if (removed) {
        m_outdatedAlertShown = false;
    } else {
        FVCloudProofingManager *manager = &this->manager();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, guarded, manager, key] {
                manager->removeProofingAlbumPropertiesAndUpdateProjectWithProjectPath(key);
                if (guarded && guarded->docwindow())
                    guarded->docwindow()->updateProofingContextViews();
                if (self)
                    self->m_outdatedAlertShown = false;
            },
            Qt::QueuedConnection);
    }
    if (ProjectDocumentWindow *window = document->docwindow())
        window->updateProofingContextViews();
}

// Closing

void ExportCloudProofingPanel::closeEvent(QCloseEvent *event)
{
    // The window's close button merely asks for a close. The event is refused, and closePanel runs
    // from the event loop, where it can put its question and, if the user says no, leave the
    // dialog open.
    event->ignore();
    if (!m_closed)
        QTimer::singleShot(0, this, [this] { closePanel(); });
}

// QDialog calls this for Escape. The base version is not called, as it would hide the dialog
// without asking or stopping anything.
void ExportCloudProofingPanel::reject()
{
    if (!m_closed)
        closePanel();
}

void ExportCloudProofingPanel::closePanel()
{
    // With 1 the close asks first if work is still running; with 0 it does not ask. It drops to 0
    // when an upload is running and the spread count has reached the total, say 12 of 12, while
    // the export is not yet marked as finished.
    qint64 state = 1;
    if (const FVCloudProofingUploader *uploader = existingUploader()) {
        const qint64 total =
            m_cloudProofingExporter ? m_cloudProofingExporter->proofingExportedSpreadCount() : 0;
        if (!uploader->exportingWasFinished() && uploader->isAlbumUploading()
            && m_exportedItemsCount.load() == total)
            state = 0;
    }
    closeWebProfoofingPanelWithStatus(state, true);
    m_isExportToCloudProofingActive = false;
}

void ExportCloudProofingPanel::closeWebProfoofingPanel()
{
    closeWebProfoofingPanelWithStatus(0, true);
}

void ExportCloudProofingPanel::closeWebProfoofingPanelWithStatus(qint64 state, bool sendToDelegate)
{
    if (m_closed)
        return; // one close, one report
    // The flag is cleared before the call because cancelUploadingAlbum comes back into this
    // method; with the flag still up, the two would call each other without end.
    if (m_cloudProofingUploaderInterapted) {
        m_cloudProofingUploaderInterapted = false;
        cancelUploadingAlbum();
        return;
    }
    FVCloudProofingUploader *uploader = existingUploader();
    const bool exportFinished = uploader ? uploader->exportingWasFinished() : false;
    const bool uploading = uploader && uploader->isAlbumUploading();
    const bool finishing = uploader && uploader->isFinishingUpload();
    // Asks only if the caller passed a state other than 0 and work would be lost. With no uploader
    // the export counts as unfinished, so the question comes then too. An upload in its finishing
    // step is not questioned.
    if (!finishing && state != 0 && (uploading || !exportFinished)) {
        // Set while the question is open; cancelUploadAlert lifts it after either answer.
        if (uploader)
            uploader->blockReportUploadEndMessage(true);
        AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
            localized("CancelAlbumUploadAlertTitle"),
            {localized("NoPopupAlertButton"), localized("YesPopupAlertButton")},
            localized("CancelAlbumUploadAlertText"));
        alert.request().parentWindow = this;
        // Escape keeps the upload going.
        alert.withEscapeButton(0);
        cancelUploadAlert(alert.runModal());
        return;
    }
    // Set ahead of the steps below, so that a close or an error arriving during them returns at
    // its first test.
    m_closed = true;
    m_isExportToCloudProofingActive = false; // also after a close that an error made
    // A closed panel wants no more spreads; the run's thread ends before anything is removed.
    if (m_exportThread.joinable()) {
        if (m_cloudProofingExporter)
            m_cloudProofingExporter->shouldCancelExportingSpreads = true;
        waitForExportThread();
    }
    removeExportedFolder();
    // State 1 stands only with a package id; a panel closed before the page named an album reports
    // 0.
    if (state == 1 && (!uploader || uploader->packageIdString().isEmpty()))
        state = 0;
    clearPage();
    done(QDialog::Rejected); // hides the panel and ends its modal run
    // Comes last because it gives up the exporter and the upload, which the steps above still use.
    // Without it, both stay until the uploader reports its cancel or the panel is destroyed.
    if (sendToDelegate)
        sendToExportdelegateCloseMethod(state);
}

void ExportCloudProofingPanel::clearPage()
{
    // Lowered first, so that stopping the load is not taken for a failed page.
    m_watchLoadFailures = false;
    if (m_page)
        m_page->stop();
    runScriptInPage(QStringLiteral("document.open();document.close()"));
}

void ExportCloudProofingPanel::sendToExportdelegateCloseMethod(qint64 state)
{
    // The end report may still be on its way: wait for it without blocking the event loop.
    if (isFinishingUpload()) {
        // The nested loop lets queued reports, such as the one being waited for, still be
        // delivered. It looks every 10 ms, and the single shot bounds the wait if the finishing
        // step does not end. Loop and timer are local, so neither outlives this block.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (!isFinishingUpload())
                loop.quit();
        });
        QTimer::singleShot(kFinishingWaitMilliseconds, &loop, &QEventLoop::quit);
        poll.start(10);
        loop.exec();
    }
    // Told while the upload still exists, so the delegate can call returnLastSavedFVProjectId or
    // storeProjectIDKeyWithCompletionBlock from its handler; after dropUpload both would find
    // nothing.
    if (m_cloudExportDelegate)
        m_cloudExportDelegate->cloudProofingPanelClosedWithState(this, state);
    if (m_cloudProofingExporter) {
        // The thread has to end before the exporter's delegate is cleared, or a running export
        // could be using it at that moment.
        m_cloudProofingExporter->shouldCancelExportingSpreads = true;
        waitForExportThread();
        m_cloudProofingExporter->setDelegate(nullptr);
    }
    m_cloudProofingExporter = nullptr;
    dropUpload();
}

void ExportCloudProofingPanel::dropUpload()
{
    std::shared_ptr<CloudProofingDocumentUpload> upload;
    {
        // The pointer is moved out under the lock and let go outside it, so that neither
        // releaseListener nor the upload's destructor runs with the mutex held.
        std::lock_guard lock(m_mutex);
        upload = std::move(m_upload);
    }
    // A step on another thread may still hold the upload: it reaches this panel no more.
    if (upload)
        upload->releaseListener();
}

void ExportCloudProofingPanel::cancelUploadingAlbum()
{
    FVCloudProofingUploader *uploader = existingUploader();
    if (uploader)
        uploader->stopAlbumUploading();
    closeWebProfoofingPanelWithStatus(0, false);
    // Looked up again and not reused, since the close may have run events that dropped the upload.
    if ((uploader = existingUploader()))
        uploader->blockReportUploadEndMessage(false);
}

// Alerts

void ExportCloudProofingPanel::showCloudProofingUploadErrorAlert(const QString &cause)
{
    const QString advice =
        localized("CloudProofingUploadErrorText")
            .arg(BrandedBuildManager::shortCompanyName(), BrandedBuildManager::supportEmail());
    AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
        localized("CloudProofingUploadErrorTitle"), {localized("OkPopupAlertButton")},
        QStringLiteral("error_export_web_proofing_upload"),
        cause.isEmpty() ? advice
                        : localized("CloudProofingUploadErrorCauseFormat").arg(cause, advice));
    alert.request().parentWindow = this;
    alert.runModal();
    // Closing waits for the alert to be answered, as the alert has this panel for its parent
    // window.
    uploadErrorAlert();
}

void ExportCloudProofingPanel::cancelRemainingSpreadsIfExporting()
{
    // With 5 of 12 spreads done the rest is cancelled; with 12 of 12 the flag is left alone.
    if (m_cloudProofingExporter
        && m_exportedItemsCount.load() < m_cloudProofingExporter->proofingExportedSpreadCount())
        m_cloudProofingExporter->shouldCancelExportingSpreads = true;
}

void ExportCloudProofingPanel::displayWarningAndCloseWindow(const QString &cause)
{
    // Several errors of one upload can be queued; once the first has closed the panel, the others
    // end here without an alert.
    if (m_closed)
        return;
    cancelRemainingSpreadsIfExporting();
    showCloudProofingUploadErrorAlert(cause);
}

// Leaves the panel open: the remaining spreads are cancelled and the page is told of the error,
// and it can ask for the close through closeUpload.
void ExportCloudProofingPanel::displayWebViewWarningAndCloseWindow()
{
    if (m_closed)
        return;
    cancelRemainingSpreadsIfExporting();
    notifyWebViewUploadErrorEvent();
}

void ExportCloudProofingPanel::displayOutdateAlbumWarning()
{
    CloudProofingLogger::shared().log(QStringLiteral("Cloud Proofing Upload Conflict"));
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        localized("CloudProofingConflictTitle"), {localized("OkPopupAlertButton")},
        localized("CloudProofingConflictText").arg(m_documentName));
    alert.request().parentWindow = this;
    alert.runModal();
    // Sent before the close, because clearPage empties the document that would receive it.
    notifyWebViewAboutOutdatedError();
    uploadErrorAlert();
}

// Common end of the error alerts: state 0 skips the question about cancelling, and the delegate is
// told.
void ExportCloudProofingPanel::uploadErrorAlert()
{
    closeWebProfoofingPanelWithStatus(0, true);
}

void ExportCloudProofingPanel::cancelUploadAlert(int returnCode)
{
    // The first button is No, which Escape also gives, and lets the upload go on. Any other answer
    // stops the upload and closes the panel without a report to the delegate from here.
    if (returnCode != AlertFirstButtonReturn) {
        if (FVCloudProofingUploader *uploader = existingUploader())
            uploader->stopAlbumUploading();
        closeWebProfoofingPanelWithStatus(0, false);
    }
    // Reached after both answers, so the block set before the question does not outlast it; the
    // upload is looked up anew because the close may have dropped it.
    if (FVCloudProofingUploader *uploader = existingUploader())
        uploader->blockReportUploadEndMessage(false);
}

void ExportCloudProofingPanel::openInspector()
{
    if (!m_page)
        return;
    if (!m_inspector) {
        m_inspector = m_page->createDevToolsView();
        if (!m_inspector)
            return;
        // Closing the inspector only hides it, so the pointer stays valid for the next opening;
        // the destructor deletes it.
        m_inspector->setAttribute(Qt::WA_DeleteOnClose, false);
        m_inspector->resize(900, 600);
    }
    m_inspector->show();
    m_inspector->raise();
}
