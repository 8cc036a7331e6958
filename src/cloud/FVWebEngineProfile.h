#pragma once
#include <QUrl>

namespace WebEngine {
class Profile;
}

/// The web-engine profile of the program's service pages (login, upload, proofing, in-app
/// messages): off the record, scripts on, plug-ins off, third-party cookies refused, the
/// program's hook scheme known and never loaded. The service hosts' cookies go both ways
/// between it and the shared cookie jar, so a login on a page also logs the web-service client
/// in; clearing the shared jar clears it too. Main thread.
class FVWebEngineProfile
{
public:
    /// The one profile, made on first use (which opens the web engine) and kept until the
    /// application ends; null when the web engine cannot be opened.
    static WebEngine::Profile *sharedProfile();
    /// The cookie belongs to one of the service hosts.
    static bool isServiceCookieDomain(const QString &cookieDomain);
};
