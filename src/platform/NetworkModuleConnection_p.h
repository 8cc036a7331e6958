#pragma once
// The network module's blocking HTTP/1.1 connection (libcurl), for large request bodies (the
// upload storage).
#include "Http.h"

#include <QNetworkProxy>

#include <memory>
#include <optional>

std::unique_ptr<Http::Connection> newModuleConnection();

/// Makes every request of the process follow the system's proxy settings (the environment's
/// http_proxy, https_proxy and no_proxy, and the desktop's), once.
void useSystemProxies();

/// The proxy the system's settings name for `url` (HTTP or SOCKS 5), none for a direct way.
std::optional<QNetworkProxy> systemProxyFor(const QUrl &url);
/// The proxy as the user is told of it: "host:port", never its credentials.
QString proxyName(const QNetworkProxy &proxy);
