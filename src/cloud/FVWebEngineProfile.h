#pragma once
#include <QUrl>

class QWebEngineProfile;

/// The web-engine profile of the program's service pages (login, upload, in-app messages):
/// off the record, scripts on, plug-ins off, third-party cookies refused. The service hosts'
/// cookies go both ways between it and the shared cookie jar, so a login on a page also logs
/// the web-service client in; clearing the shared jar clears it too. Main thread.
class FVWebEngineProfile
{
public:
    /// The one profile, made on first use and kept until the application ends.
    static QWebEngineProfile *sharedProfile();
    /// Registers the program's hook scheme with the web engine; before QApplication exists.
    static void registerUrlSchemes();
    /// The cookie belongs to one of the service hosts.
    static bool isServiceCookieDomain(const QString &cookieDomain);
};
