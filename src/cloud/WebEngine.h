#pragma once
// The program's web pages (login, upload, proofing, in-app messages) run in the web engine,
// which brings some forty shared libraries and an OpenGL context with it. It lives in a module
// opened when the first page is made, so that start-up loads none of it. This header is what
// the program and the module agree on: plain classes, no web-engine type.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <platform/Http.h>

#include <functional>
#include <utility>

class QWidget;

namespace WebEngine {

enum class NavigationType { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };
enum class LoadStatus { Started, Stopped, Succeeded, Failed };
enum class ErrorDomain { None, Internal, Connection, Certificate, Http, Ftp, Dns, HttpStatusCode };

/// A change of a page's load.
struct LoadingInfo
{
    QUrl url;
    LoadStatus status = LoadStatus::Started;
    ErrorDomain errorDomain = ErrorDomain::None;
    int errorCode = 0;
    QString errorString;
    /// The engine could not show the page at all (not started, or its page process ended);
    /// `errorString` says why.
    bool engineUnavailable = false;
};

/// What a page tells its owner. Every handler is called on the main thread from the event loop
/// or from inside the engine's own call; none is called once the page is being destroyed.
struct PageHandlers
{
    /// Decides a navigation; without one every navigation loads.
    std::function<bool(const QUrl &url, NavigationType type, bool isMainFrame)> acceptNavigation;
    /// The first address of a window the page asked for; that window is never made.
    std::function<void(const QUrl &url)> windowRequested;
    std::function<void(const LoadingInfo &info)> loadingChanged;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString &title)> titleChanged;
};

using RequestHeaders = QList<std::pair<QByteArray, QByteArray>>;

/// One page in its view. The page is a child of its view: deleting the view deletes it.
class Page : public QObject
{
public:
    /// The view widget showing the page (a child of the widget the page was made for).
    virtual QWidget *view() const = 0;
    virtual void setHandlers(PageHandlers handlers) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void load(const QUrl &url, const RequestHeaders &headers = {}) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    /// Forgets the back-and-forward list.
    virtual void clearHistory() = 0;
    /// Runs `script` in the main frame; `done` (when given) gets its result.
    virtual void runJavaScript(const QString &script,
                               std::function<void(const QVariant &)> done = {}) = 0;
    /// A new top-level view of the engine's developer tools for this page; the caller owns it.
    virtual QWidget *createDevToolsView() = 0;

protected:
    explicit Page(QObject *parent)
        : QObject(parent)
    {
    }
};

/// How the profile is made.
struct ProfileSetup
{
    /// Schemes of the program's own addresses: known to the engine, never loaded (a load is
    /// refused), so that they reach the pages' navigation decisions.
    QList<QByteArray> refusedSchemes;
    QString httpUserAgent;
};

/// The one profile of the program's pages: off the record, scripts on, plug-ins off, no
/// window opened by a script, local content reaching neither files nor the web, unknown
/// schemes refused, third-party cookies refused, cache in memory. Main thread.
class Profile
{
public:
    using CookieHandler = std::function<void(const Http::Cookie &cookie)>;

    virtual ~Profile() = default;
    virtual void setHttpUserAgent(const QString &userAgent) = 0;
    /// The cookie as if `origin` had set it.
    virtual void setCookie(const Http::Cookie &cookie, const QUrl &origin) = 0;
    virtual void deleteAllCookies() = 0;
    /// Cookies the pages receive and lose.
    virtual void setCookieHandlers(CookieHandler added, CookieHandler removed) = 0;
    /// A page in a new view, a child of `parent` (a top-level view when it is null). Service
    /// pages' console output may carry tokens: it reaches the log only when asked for.
    virtual Page *createPage(QWidget *parent, bool logConsoleMessages) = 0;
};

/// Opens the module and makes the profile on the first call (later calls return it and ignore
/// `setup`). Null, with the reason in `error` and in the log, when the module cannot be
/// opened; it is not tried again. Main thread, with the application made.
Profile *openProfile(const ProfileSetup &setup, QString *error = nullptr);

/// The module is open (a page was made or asked for) in this process.
bool isLoaded();

/// Why no profile could be made; empty before the first try and after a success.
QString unavailableReason();

/// Prepares the process for the engine before it first starts: as root, where Chromium's
/// sandbox cannot run and would end the whole process, the engine runs without it (logged).
/// Called by openProfile; a program that starts the engine by other means calls it first.
void prepareProcessForEngine();

} // namespace WebEngine
