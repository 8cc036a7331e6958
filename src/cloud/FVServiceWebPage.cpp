#include "FVServiceWebPage.h"

#include "FVCloudProofingUtilities.h"
#include "FVWebEngineProfile.h"

#include <platform/Log.h>

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>

namespace {

/// Catches the address of a window the page asked for and hands it to the browser.
class ServicePageWindowCatcher final : public QWebEnginePage
{
public:
    explicit ServicePageWindowCatcher(QObject *parent)
        : QWebEnginePage(FVWebEngineProfile::sharedProfile(), parent)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        FVServiceWebPage::openExternalLink(url);
        deleteLater();
        return false;
    }
};

} // namespace

FVServiceWebPage::FVServiceWebPage(QObject *parent)
    : QWebEnginePage(FVWebEngineProfile::sharedProfile(), parent)
{
}

bool FVServiceWebPage::openExternalLink(const QUrl &url)
{
    if (!FVCloudProofingUtilities::isOpenableExternalLink(url))
        return false;
    return QDesktopServices::openUrl(url);
}

FVServiceWebPage::Decision FVServiceWebPage::decide(const QUrl &url, const QUrl &mainFrameUrl,
                                                    NavigationType type, bool isMainFrame)
{
    if (url.scheme() == QLatin1String(FVCloudProofingUtilities::kHookScheme)) {
        return isMainFrame && FVCloudProofingUtilities::isProofingServicePage(mainFrameUrl)
                   ? Decision::Hook
                   : Decision::Refuse;
    }
    if (url == QUrl(QStringLiteral("about:blank")))
        return Decision::Load; // how the program empties a page
    if (!isMainFrame) {
        // Frames inside a service page may show other sites, but only over the web.
        return FVCloudProofingUtilities::isOpenableExternalLink(url) ? Decision::Load
                                                                     : Decision::Refuse;
    }
    if (FVCloudProofingUtilities::isServiceHostPage(url))
        return Decision::Load;
    // Other places open in the browser when the user or the page sent us there from a
    // service page; a first load of a foreign address is simply refused.
    const bool fromServicePage = FVCloudProofingUtilities::isServiceHostPage(mainFrameUrl);
    if (fromServicePage && type != NavigationTypeReload && type != NavigationTypeBackForward
        && FVCloudProofingUtilities::isOpenableExternalLink(url))
        return Decision::OpenInBrowser;
    return Decision::Refuse;
}

bool FVServiceWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                               bool isMainFrame)
{
    switch (decide(url, this->url(), type, isMainFrame)) {
    case Decision::Load:
        return !isMainFrame || !m_serviceDecider || m_serviceDecider(url, type);
    case Decision::Hook: {
        QPointer<FVServiceWebPage> self(this);
        QTimer::singleShot(0, this, [self, url] {
            if (!self || !self->m_hookHandler)
                return;
            FVCloudProofingUtilities::parceTiggerHookUrl(
                url, [&](const QString &action, const QVariant &data) {
                    self->m_hookHandler(action, data, url);
                });
        });
        return false;
    }
    case Decision::OpenInBrowser:
        openExternalLink(url);
        return false;
    case Decision::Refuse:
        if (url.scheme() == QLatin1String(FVCloudProofingUtilities::kHookScheme))
            FV_LOG(QStringLiteral("Ignored a page call from a page outside the proofing service"));
        return false;
    }
    return false;
}

QWebEnginePage *FVServiceWebPage::createWindow(WebWindowType)
{
    return new ServicePageWindowCatcher(this);
}

void FVServiceWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &,
                                                int, const QString &)
{
    // Service pages' console output may carry tokens; it is not logged.
}
