#include "FVCloudProofingLoginWindowController.h"

#include "CloudProofingStateRefresh.h"
#include "FVCloudProofingManager.h"
#include "FVServiceWebPage.h"
#include "FVCloudProofingUtilities.h"

#include <document/FVProjectDocument.h>
#include <document/ProofingProjectKey.h>
#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/Log.h>
#include <webapi/WebRequestFraming.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

/// The login window: a close by the user goes to the controller's question.
class LoginWindowFrame final : public QWidget
{
public:
    explicit LoginWindowFrame(std::function<bool()> closeRequested)
        : m_closeRequested(std::move(closeRequested))
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_closeRequested())
            event->accept();
        else
            event->ignore();
    }

private:
    std::function<bool()> m_closeRequested;
};

constexpr int kLoginWindowWidth = 960;
constexpr int kLoginWindowHeight = 680;

/// Chromium's "host not found" (the name could not be resolved).
bool isLoginHostNotFound(const WebEngine::LoadingInfo &info)
{
    return info.errorDomain == WebEngine::ErrorDomain::Dns || info.errorCode == -105
           || info.errorCode == -137;
}

} // namespace

FVCloudProofingLoginWindowController &FVCloudProofingLoginWindowController::instance()
{
    static auto *shared = new FVCloudProofingLoginWindowController({}, QCoreApplication::instance());
    return *shared;
}

FVCloudProofingLoginWindowController::FVCloudProofingLoginWindowController(Services services,
                                                                           QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_window = new LoginWindowFrame([this] {
        if (m_closingByProgram)
            return true;
        QTimer::singleShot(0, this, [this] { performClose(); });
        return false;
    });
    m_window->setWindowTitle(localized("CloudProofingWindowName"));
    m_window->resize(kLoginWindowWidth, kLoginWindowHeight);
    m_page = new FVServiceWebPage(m_window);
    m_webView = m_page->view();
    m_webView->setAcceptDrops(false);
    const bool debug = m_services.isDebugModeEnabled ? m_services.isDebugModeEnabled()
                                                     : ApplicationVersion::isDebugModeEnabled();
    m_webView->setContextMenuPolicy(debug ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);

    m_page->setHookHandler([this](const QString &action, const QVariant &data, const QUrl &) {
        handleHook(action, data);
    });
    connect(m_page, &FVServiceWebPage::loadingChanged, this,
            [this](const WebEngine::LoadingInfo &info) { handleLoadingChanged(info); });
    connect(m_page, &FVServiceWebPage::loadFinished, this, [this](bool) {
        // The view keeps no back-and-forward list.
        m_page->clearHistory();
    });
    m_requestTimeout = new QTimer(this);
    m_requestTimeout->setSingleShot(true);
    m_requestTimeout->setInterval(kLoginRequestTimeoutMilliseconds);
    connect(m_requestTimeout, &QTimer::timeout, this, [this] { m_page->stop(); });
}

FVCloudProofingLoginWindowController::~FVCloudProofingLoginWindowController()
{
    // A page being destroyed may still report its load; nothing here may hear it then.
    m_page->disconnect(this);
    m_page->setHookHandler({});
    delete m_window;
}

FVCloudProofingManager &FVCloudProofingLoginWindowController::manager() const
{
    return m_services.manager ? *m_services.manager : FVCloudProofingManager::sharedManager();
}

QWidget *FVCloudProofingLoginWindowController::window() const
{
    return m_window;
}

void FVCloudProofingLoginWindowController::setShouldUseCloudProofing(bool use)
{
    m_shouldUseCloudProofing = use;
}

void FVCloudProofingLoginWindowController::updateWithLoginUrl(const QUrl &loginUrl)
{
    if (!loginUrl.isEmpty() && m_shouldUseCloudProofing) {
        if (m_pageLoaded)
            return;
        // Login pages come from the service only.
        if (!FVCloudProofingUtilities::isServiceHostPage(loginUrl)) {
            FV_LOG(QStringLiteral("Refused a login page outside the service hosts"));
            return;
        }
        m_pageLoaded = true;
        m_page->load(loginUrl, {{QByteArrayLiteral("http_qz_local"),
                                 WebRequestFraming::languageCode().toUtf8()}});
        m_loginUrl = loginUrl;
        m_requestTimeout->start();
        return;
    }
    const QUrl shown = m_page->url();
    if (m_shouldUseCloudProofing && shown.isValid() && !shown.isEmpty()
        && shown != QUrl(QStringLiteral("about:blank")))
        m_page->reload();
}

void FVCloudProofingLoginWindowController::showWindow()
{
    if (!m_shouldUseCloudProofing || QApplication::activeModalWidget())
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void FVCloudProofingLoginWindowController::setCloseButtonEnabled(bool enabled)
{
    if (m_closeEnabled == enabled)
        return;
    m_closeEnabled = enabled;
    const bool visible = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowCloseButtonHint, enabled);
    if (visible)
        m_window->show(); // changing the flags hides a window
}

void FVCloudProofingLoginWindowController::handleHook(const QString &action, const QVariant &data)
{
    if (action == QLatin1String("user_login_start")) {
        setCloseButtonEnabled(false);
    } else if (action == QLatin1String("user_login_error")) {
        setCloseButtonEnabled(true);
    } else if (action == QLatin1String("user_login")) {
        QPointer<FVCloudProofingLoginWindowController> self(this);
        manager().updateUserLoginTokenWithCompletionBlock([self](int status) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, status] {
                    if (!self)
                        return;
                    if (status == 1) {
                        FVCloudProofingManager &manager = self->manager();
                        manager.stateRefresh().updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
                            manager, [self](std::optional<QStringList> keys) {
                                QMetaObject::invokeMethod(
                                    QCoreApplication::instance(),
                                    [self, keys] {
                                        if (!self)
                                            return;
                                        self->checkProjectOwner(keys);
                                        self->updateOpenedProjects();
                                    },
                                    Qt::QueuedConnection);
                            });
                    }
                    self->setCloseButtonEnabled(true);
                    self->closeAndClear();
                },
                Qt::QueuedConnection);
        });
    } else if (action == QLatin1String("openLink")) {
        const QVariant link = data.typeId() == QMetaType::QVariantMap
                                  ? data.toMap().value(QStringLiteral("link"))
                                  : QVariant();
        if (link.typeId() == QMetaType::QString)
            FVServiceWebPage::openExternalLink(QUrl(link.toString(), QUrl::StrictMode));
    } else {
        FV_LOG(QStringLiteral("Login page: ignored the action \"%1\"").arg(action.left(64)));
    }
}

void FVCloudProofingLoginWindowController::checkProjectOwner(
    const std::optional<QStringList> &projectAddresses)
{
    QList<ProjectContext *> strangers;
    FVCloudProofingManager &manager = this->manager();
    for (FVProjectDocument *document : manager.openDocuments()) {
        if (!document)
            continue;
        const QString key = proofingProjectKey(document->cloudProofingURL());
        if (!manager.readPackageIdForProjectWithPath(key))
            continue;
        bool belongs = false;
        for (const QString &address : projectAddresses.value_or(QStringList())) {
            if (QUrl(address).path() == document->fullPathOnDisk()) {
                belongs = true;
                break;
            }
        }
        if (!belongs)
            strangers.append(document);
    }
    if (!strangers.isEmpty())
        Utilities::displayOwnerMismatchProjects(strangers);
}

void FVCloudProofingLoginWindowController::updateOpenedProjects()
{
    for (FVProjectDocument *document : manager().openDocuments()) {
        if (document)
            document->updateProofingStatusAndShowLoginWindow(false, false);
    }
}

void FVCloudProofingLoginWindowController::clearWebView()
{
    m_pageLoaded = false;
    m_requestTimeout->stop();
    m_page->stop();
    m_page->runJavaScript(QStringLiteral("document.open();document.close()"));
    m_page->load(QUrl(QStringLiteral("about:blank")));
    m_loginUrl.reset();
}

void FVCloudProofingLoginWindowController::closeAndClear()
{
    m_closingByProgram = true;
    m_window->close();
    m_closingByProgram = false;
    clearWebView();
}

void FVCloudProofingLoginWindowController::performClose()
{
    if (!m_closeEnabled)
        return;
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        localized("CloudProofingLoginPerformCloseAlertText"),
        {localized("DoNotUseCloudProofingButton"), localized("EnterCloudProofingButton")},
        QString());
    alert.request().parentWindow = m_window;
    // Escape leaves the user logging in: giving up cloud proofing is chosen on purpose.
    alert.withEscapeButton(1);
    if (alert.runModal() != AlertFirstButtonReturn)
        return; // the user goes on logging in
    m_shouldUseCloudProofing = false;
    closeAndClear();
}

void FVCloudProofingLoginWindowController::handleLoadingChanged(const WebEngine::LoadingInfo &info)
{
    if (info.status == WebEngine::LoadStatus::Started)
        return;
    m_requestTimeout->stop();
    if (info.status != WebEngine::LoadStatus::Failed)
        return;
    if (!m_pageLoaded || !isLoginHostNotFound(info))
        return;
    FV_LOG(QStringLiteral("FV Login web view error: %1 (%2)")
               .arg(info.errorString)
               .arg(info.errorCode));
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        localized("CloudProofingUploadErrorTitle"), {localized("OkPopupAlertButton")},
        info.errorString);
    alert.request().parentWindow = m_window;
    alert.runModal();
    closeAndClear();
}
