#pragma once
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

/// The addresses by which the proofing site's pages call the program: hook addresses of the
/// program's scheme seen by a web view, application addresses handed over by a browser, and the
/// fragment form the program gives a page. Stateless; any thread.
namespace FVCloudProofingUtilities {

inline constexpr const char *kHookScheme = "com-veltrane-folvara";

/// The action and the JSON data (an invalid QVariant when absent) of a hook address. Only the
/// query counts: its pieces are split at "&" and "=" before their escapes are decoded, so an
/// escaped "=" stays in its value. The completion runs once, before the call returns.
void parceTiggerHookUrl(const QUrl &url,
                        const std::function<void(const QString &action, const QVariant &data)>
                            &completion);
/// The action (the piece of the address before its last "/", absent with fewer than three
/// pieces) and the query's values, decoded as a whole before they are split.
void parceExternalUrl(
    const QUrl &url,
    const std::function<void(const std::optional<QString> &action, const QVariantMap &values)>
        &completion);
/// `url` + "#action=<action>&data=<parameters>"; text parameters go in as they are, anything
/// else as its JSON text with the characters an address may not hold escaped.
QString addFragmentToUrl(const QString &url, const QString &actionName,
                         const QVariant &parameters);

/// Strict UTF-8 percent decoding: a malformed escape or bytes that are no UTF-8 give nothing;
/// "+" stays "+".
std::optional<QString> percentDecodedUtf8(const QByteArray &text);

/// A web view acts on hooks only while its main frame shows an https page of the proofing host
/// (http only when that host is this computer, as in tests).
bool isProofingServicePage(const QUrl &mainFrameUrl);
/// The page is on one of the program's service hosts (proofing or general), by the same rule.
bool isServiceHostPage(const QUrl &url);
/// A link the program may hand to the desktop's browser: http or https with a host.
bool isOpenableExternalLink(const QUrl &url);

} // namespace FVCloudProofingUtilities
