#pragma once
// The network module's blocking HTTP/1.1 connection (libcurl), for large request bodies (the
// upload storage).
#include "Http.h"

#include <memory>

std::unique_ptr<Http::Connection> newModuleConnection();

/// Makes every request of the process follow the system's proxy settings (the environment's
/// http_proxy, https_proxy and no_proxy, and the desktop's), once.
void useSystemProxies();
