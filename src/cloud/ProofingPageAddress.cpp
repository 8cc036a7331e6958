/*
 * Screens address texts before the desktop opens them, in two strengths: any web page with a host,
 * or only pages of the proofing site. The opening functions go through the matching check and log
 * a refusal. A process-wide switch, off at start, widens the first check to plain http.
 */
#include "ProofingPageAddress.h"

#include "FVCloudProofingUtilities.h"

#include <platform/Log.h>

#include <QDesktopServices>

#include <atomic>

namespace {
std::atomic<bool> s_allowsPlainHttp = false;
constexpr qsizetype kMaxAddressLength = 4096;
} // namespace

namespace ProofingPageAddress {

std::optional<QUrl> openableAddress(const QString &text)
{
    // A text of exactly 4096 characters still passes.
    if (text.isEmpty() || text.size() > kMaxAddressLength)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && allowsPlainHttp()))
        return url;
    return std::nullopt;
}

bool open(const QString &text)
{
    const std::optional<QUrl> url = openableAddress(text);
    if (!url) {
        FV_LOG(QStringLiteral("refused to open a proofing address that is no web page: %1")
                   .arg(text.left(200)));
        return false;
    }
    // False can also mean that the desktop could not open the page, and that case is not logged
    // here.
    return QDesktopServices::openUrl(*url);
}

std::optional<QUrl> proofingSiteAddress(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxAddressLength)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // Scheme and host are judged by this call alone; the plain http switch is not asked here.
    if (!FVCloudProofingUtilities::isProofingServicePage(url))
        return std::nullopt;
    return url;
}

bool openProofingSitePage(const QString &text)
{
    const std::optional<QUrl> url = proofingSiteAddress(text);
    if (!url) {
        FV_LOG(QStringLiteral("refused to open an address that is not on the proofing site: %1")
                   .arg(text.left(200)));
        return false;
    }
    return QDesktopServices::openUrl(*url);
}

void setAllowsPlainHttp(bool allows)
{
    s_allowsPlainHttp = allows;
}

bool allowsPlainHttp()
{
    return s_allowsPlainHttp;
}

} // namespace ProofingPageAddress
