/*
 * Runs the proofing web page of the current project and carries calls between it and the program.
 * updateWithProject() and setProjectPath() find the project's package and load its address with
 * the user's token. The page calls the program by navigating to an address with the program's own
 * scheme, which acceptNavigation() stops and hands to handlePageAction(); calls the other way are
 * scripts sent through runTrigger(). The page's load report starts the exchange with the list of
 * spread identifiers, and later spread changes are reported against that list. Task counts per
 * spread are cached behind a mutex, and album status goes to the proofing manager.
 */
#include "ClientProofingWebView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <cloud/FVCloudProofingUtilities.h>
#include <cloud/FVWebEngineProfile.h>
#include <cloud/WebEngine.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <document/ProjectProofingManager.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DocumentRegistry.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <webapi/FVWebAPI.h>
#include <webapi/WebRequestFraming.h>

#include <QDesktopServices>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

// Turns a map into JSON text. A string list becomes an array and every other value a string, so a
// number 3 would reach the page as "3".
QString proofingJsonText(const QVariantMap &object)
{
    nlohmann::json json = nlohmann::json::object();
    for (auto it = object.cbegin(); it != object.cend(); ++it) {
        const QVariant &value = it.value();
        if (value.typeId() == QMetaType::QStringList) {
            nlohmann::json list = nlohmann::json::array();
            for (const QString &text : value.toStringList())
                list.push_back(text.toStdString());
            json[it.key().toStdString()] = list;
        } else {
            json[it.key().toStdString()] = value.toString().toStdString();
        }
    }
    return QString::fromStdString(json.dump());
}

// A JavaScript string literal of the text: JSON's own escaping, ASCII only, so no quote,
// backslash, line break or script text in it can end the literal.
QString proofingScriptLiteral(const QString &text)
{
    return QString::fromStdString(
        nlohmann::json(text.toStdString()).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
}

// Values from the page are checked before use: a missing, non-string or overlong identifier gives
// nullopt, so callers can tell it from an empty one, which passes.
std::optional<QString> proofingIdentifier(const QVariantMap &data, const char *key)
{
    const QVariant value = data.value(QLatin1String(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() > ClientProofingWebView::kMaxIdentifierLength)
        return std::nullopt;
    return text;
}

// Whole numbers only, from 0 to the given bound; anything else reads as 0.
qint64 proofingCount(const QVariantMap &data, const char *key, qint64 bound)
{
    const QVariant value = data.value(QLatin1String(key));
    bool ok = false;
    const double number = value.toDouble(&ok);
    // QVariant would also convert a text or a boolean to a number, so these types are turned away
    // by name. With a bound of 10, the values 3 and 10 pass, while 2.5, -1, 11 and the text "3"
    // all read as 0.
    if (!ok || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool
        || !std::isfinite(number) || number < 0 || number > double(bound) || std::floor(number) != number)
        return 0;
    return qint64(number);
}

bool proofingIsNumber(const QVariant &value)
{
    // The types are listed because a check for convertibility would let texts and booleans
    // through; floating-point values must also be finite.
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return std::isfinite(value.toDouble());
    default:
        return false;
    }
}

// The album status keys the program keeps, with what each must be.
QVariantMap knownAlbumStatus(const QVariantMap &page)
{
    // Values of the wrong type are left out, not set to a default, so that merging the result
    // keeps what was stored under those keys. Keys not listed here are dropped.
    QVariantMap known;
    for (const char *key : {"total_incomplete_tasks_count", "proofing_status",
                            "last_feedback_timestamp", "last_draft_upload_timestamp"}) {
        const QVariant value = page.value(QLatin1String(key));
        if (proofingIsNumber(value))
            known.insert(QLatin1String(key), value);
    }
    for (const char *key : {"album_preview_url", "album_manage_url", "album_short_url"}) {
        const QVariant value = page.value(QLatin1String(key));
        if (value.typeId() == QMetaType::QString && value.toString().size() <= 4096)
            known.insert(QLatin1String(key), value);
    }
    return known;
}

} // namespace

ClientProofingWebView::ClientProofingWebView(QObject *parent)
    : QObject(parent)
{
}

ClientProofingWebView::~ClientProofingWebView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_page) {
        // The handlers capture this and stop() can still cause a load report, so they are emptied
        // first.
        m_page->setHandlers({});
        m_page->stop();
    }
    delete m_view.data();
}

ProjectProofingManager *ClientProofingWebView::manager() const
{
    // A manager set on this object takes the place of the shared one. The result may be null, so
    // the callers test it.
    return m_manager ? m_manager : ProjectProofingManager::shared();
}

QWidget *ClientProofingWebView::webViewWidget()
{
    return m_view.data();
}

QWidget *ClientProofingWebView::proofingWebView() const
{
    return m_view.data();
}

void ClientProofingWebView::customInit()
{
    m_webViewLoaded = false;
    const std::lock_guard lock(m_cacheMutex);
    m_storedNumberOfIncompleteTasks.clear();
}

// Builds the page once and returns true from then on. A failure to get the profile or the page
// returns false with m_page still empty, so a later call tries again.
bool ClientProofingWebView::ensurePage()
{
    // Made for the first page address: a project without proofing starts no web engine.
    if (m_page)
        return true;
    WebEngine::Profile *profile = FVWebEngineProfile::sharedProfile();
    if (!profile)
        return false;
    // The profile refuses to load the program's scheme; its addresses reach the decision below.
    profile->setHttpUserAgent(WebRequestFraming::userAgent(ApplicationVersion::buildVersion(),
                                                           BrandedBuildManager::brandedBuildUserAgent()));
    m_page = profile->createPage(nullptr, true);
    if (!m_page)
        return false;
    m_view = m_page->view();
    m_view->setObjectName(QStringLiteral("proofingWebView"));
    m_view->resize(320, 221);
    // The view has no section to sit in yet and stays hidden until ClientProofingView takes it as
    // a child.
    m_view->hide();
    WebEngine::PageHandlers handlers;
    handlers.acceptNavigation = [this](const QUrl &url, WebEngine::NavigationType type,
                                       bool isMainFrame) {
        return acceptNavigation(url, isMainFrame, type == WebEngine::NavigationType::LinkClicked);
    };
    // A link that asks for a new window opens in the web browser (http and https only).
    handlers.windowRequested = [](const QUrl &url) {
        if (FVCloudProofingUtilities::isOpenableExternalLink(url))
            QDesktopServices::openUrl(url);
    };
    handlers.loadFinished = [this](bool ok) { pageLoadFinished(ok); };
    m_page->setHandlers(std::move(handlers));
    // The page shows no menu of its own unless the program runs in debug mode.
    m_view->setContextMenuPolicy(ApplicationVersion::isDebugModeEnabled() ? Qt::DefaultContextMenu
                                                                          : Qt::NoContextMenu);
    m_view->setAcceptDrops(false);
    m_timeout = new QTimer(this);
    // setProjectPath() starts the timer with each load and pageLoadFinished() ends it. If it runs
    // out first, the load is stopped, so a silent server cannot keep it open.
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(kRequestTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (m_page)
            m_page->stop();
    });
    return true;
}

void ClientProofingWebView::pageLoadFinished(bool)
{
    // Runs for successful and failed loads alike. The timer exists by now, because
    // setProjectPath() calls load() after ensurePage() has made it.
    m_timeout->stop();
    // The page keeps no way back to an earlier address (or its token).
    if (m_page)
        m_page->clearHistory();
}

void ClientProofingWebView::updateWithProject(FVProjectDocument *document)
{
    if (!document)
        return;
    // The document is remembered before the early return below, since projectIdTest() needs it
    // even when no load follows. That method tests m_documentObject before it uses m_document.
    m_document = document;
    m_documentObject = static_cast<QObject *>(document);
    const QString path = document->cloudProofingURL().toString();
    // The same project is not loaded twice. Without a valid token the path is not stored, so a
    // call after login with the same document still gets through.
    if (path == m_projectPath || !document->isValidUserToken())
        return;
    ProjectProofingManager *proofing = manager();
    const std::optional<QString> packageId =
        proofing ? proofing->readPackageIdForProjectWithPath(path) : std::nullopt;
    if (packageId && !m_observingSpreadCount) {
        m_observingSpreadCount = true;
        // Registered once, for the first document that has a package. The notification is matched
        // by the sender's address, and a base class part can have a different address from the
        // whole object, hence the cast to AlbumDocument before the one to void.
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(AlbumManager::kSpreadsCountDidChangeNotification),
            static_cast<const void *>(static_cast<AlbumDocument *>(document)), this,
            [this](const Notification &) { spreadsCountDidChanged(); });
    }
    setProjectPath(path);
}

std::optional<QUrl> ClientProofingWebView::baseRequestUrl() const
{
    if (!m_proofingPackageId || m_proofingPackageId->isEmpty())
        return std::nullopt;
    QUrl url(FVWebAPI::proofingUrlHost());
    // The identifier is one path segment, whatever it holds.
    url.setPath(QStringLiteral("/albums/proofing_web_view/")
                    + QString::fromLatin1(QUrl::toPercentEncoding(*m_proofingPackageId)),
                QUrl::StrictMode);
    // Checked on the finished address, so the host and path together must still count as a
    // proofing service page before a token is added to it.
    if (!FVCloudProofingUtilities::isProofingServicePage(url))
        return std::nullopt;
    return url;
}

std::optional<QUrl> ClientProofingWebView::pageRequestUrl(const QString &token) const
{
    std::optional<QUrl> url = baseRequestUrl();
    if (!url || token.isEmpty())
        return std::nullopt;
    QUrlQuery query;
    // The token is encoded by hand because QUrlQuery leaves a plus sign as it is, and servers
    // commonly read that as a space; "a+b" is sent as "a%2Bb".
    query.addQueryItem(QStringLiteral("login_token"),
                       QString::fromLatin1(QUrl::toPercentEncoding(token)));
    url->setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void ClientProofingWebView::setProjectPath(const QString &path)
{
    if (path == m_projectPath)
        return;
    // Stored before the request is known to work. If there is no package or token, the path still
    // counts as current, and a further call with it returns at once; reloadCloudProofing() is the
    // way to try again.
    m_projectPath = path;
    ProjectProofingManager *proofing = manager();
    m_proofingPackageId = proofing ? proofing->readPackageIdForProjectWithPath(path) : std::nullopt;
    const QString token = proofing ? proofing->userToken() : QString();
    const std::optional<QUrl> url = pageRequestUrl(token);
    if (!url || !ensurePage())
        return;
    m_page->load(*url, {{QByteArrayLiteral("http_qz_local"), WebRequestFraming::languageCode().toUtf8()}});
    // Each load restarts the full waiting time, so a project change during a load does not inherit
    // what was left of the earlier one.
    m_timeout->start();
    // Listeners get the address without the login token. The optional holds a value here, because
    // pageRequestUrl() was built from the same base.
    Q_EMIT pageRequested(*baseRequestUrl());
}

void ClientProofingWebView::reloadCloudProofing()
{
    const QString path = m_projectPath;
    // Clearing the stored path gets the reload past the comparison in setProjectPath(). If no
    // project was set, both are empty and nothing is loaded.
    m_projectPath.clear();
    setProjectPath(path);
    resetWebViewUpdateSettings();
}

QStringList ClientProofingWebView::spreadUUIDWithoutNewCreated(const QStringList &uuids) const
{
    QStringList kept;
    // Until uploadSpreadIds() has sent a first list there is nothing to compare with, so the
    // result is empty.
    if (!m_initialSpreadsUUIDs)
        return kept;
    for (const QString &uuid : uuids) {
        // Keeps the order of the given list and drops spreads made since the page got its list,
        // which the page has not been told about.
        if (m_initialSpreadsUUIDs->contains(uuid))
            kept.append(uuid);
    }
    return kept;
}

QString ClientProofingWebView::triggerScript(const QString &action, const QString &jsonText)
{
    // The JSON text is itself written as a string literal, so the page function receives text and
    // not an object. With this form of arg() both values are inserted in one step, so a "%2"
    // inside the first is not taken for a placeholder.
    return QStringLiteral("app.views.proofingWebView.triggerFromApp(%1, %2)")
        .arg(proofingScriptLiteral(action), proofingScriptLiteral(jsonText));
}

void ClientProofingWebView::runTrigger(const QString &action, const QVariantMap &object)
{
    if (m_page)
        m_page->runJavaScript(triggerScript(action, proofingJsonText(object)));
}

void ClientProofingWebView::uploadSpreadIds()
{
    if (!m_delegate)
        return;
    const QStringList uuids = m_delegate->listOfSpreadUUIDs();
    // Two copies with different lives: m_initialSpreadsUUIDs stays as the set the page knows until
    // the next upload, while m_spreadsUUIDs follows each change and is the last state compared.
    m_spreadsUUIDs = uuids;
    m_initialSpreadsUUIDs = uuids;
    runTrigger(QStringLiteral("report_local_spread_ids"), {{QStringLiteral("spread_ids"), uuids}});
}

void ClientProofingWebView::spreadsCountDidChanged()
{
    if (!m_webViewLoaded || !m_initialSpreadsUUIDs || !m_delegate)
        return;
    const QStringList current = m_delegate->listOfSpreadUUIDs();
    // Example: the page knows A, B, C, and the project now holds A, C, D. D is filtered out,
    // leaving a = A, C against b = A, B, C, so B is reported as deleted. If B returns, a has three
    // entries against two, and B is reported as restored. A change of order or a new spread leaves
    // the sizes equal and sends nothing.
    const QStringList a = spreadUUIDWithoutNewCreated(current);
    const QStringList b = spreadUUIDWithoutNewCreated(m_spreadsUUIDs);
    if (a.size() != b.size()) {
        QStringList changed;
        QString action;
        if (b.size() < a.size()) {
            action = QStringLiteral("report_spread_restored");
            for (const QString &uuid : a)
                if (!b.contains(uuid))
                    changed.append(uuid);
        } else {
            action = QStringLiteral("report_spread_deleted");
            for (const QString &uuid : b)
                if (!a.contains(uuid))
                    changed.append(uuid);
        }
        runTrigger(action, {{QStringLiteral("spread_ids"), changed}});
    }
    // Updated even when nothing was sent, so the next comparison starts from the present list.
    m_spreadsUUIDs = current;
}

void ClientProofingWebView::selectedSpreadAtIndex(qint64 spreadIndex)
{
    if (!m_webViewLoaded || !m_delegate)
        return;
    const QStringList uuids = m_delegate->listOfSpreadUUIDs();
    // The unsigned comparison covers both ends at once: -1 becomes a huge number and fails just
    // like an index past the last spread.
    if (quint64(spreadIndex) < quint64(uuids.size()))
        selectedSpreadWithUUID(uuids.at(spreadIndex));
    else
        selectedSpreadWithUUID(QString(QLatin1String("")));
}

void ClientProofingWebView::selectedSpreadWithUUID(const QString &spreadUUID)
{
    // A repeated selection is not sent again, so m_webViewSelectedSpreadUUID has to hold what the
    // page was last told.
    if (spreadUUID.isNull() || (m_webViewSelectedSpreadUUID && *m_webViewSelectedSpreadUUID == spreadUUID))
        return;
    m_webViewSelectedSpreadUUID = spreadUUID;
    runTrigger(QStringLiteral("select_spread"), {{QStringLiteral("spread_id"), spreadUUID}});
}

void ClientProofingWebView::setNavigationButtonState(bool enabled)
{
    if (m_page)
        m_page->runJavaScript(QStringLiteral("app.views.spreadPagination.setNavigationState({is_active:%1})")
                                  .arg(enabled ? QLatin1String("true") : QLatin1String("false")));
}

// Task cache

void ClientProofingWebView::updateSpreadWithNumberOfIncompleteTasks(const QString &spreadUUID,
                                                                    quint64 count)
{
    const std::lock_guard lock(m_cacheMutex);
    // Cached before the delegate is asked, so a count for a spread not found in the project now
    // can still be applied by a later reload from the cache.
    m_storedNumberOfIncompleteTasks.insert(spreadUUID, qint64(count));
    if (!m_delegate)
        return;
    for (const SpreadElementPtr &spread : m_delegate->listOfSpreadsInProject()) {
        if (spread && spread->uuid() == spreadUUID) {
            spread->setCloudProofingTasks(count);
            // An identifier is taken to belong to one spread, so the search ends at the first
            // match. List entries may be null, hence the test above.
            break;
        }
    }
}

void ClientProofingWebView::reloadSpreadsNumberOfIncompleteTasksFromCache()
{
    // The method called in the loop takes the same lock on the same thread, so the mutex has to be
    // recursive; a plain one would block here for good.
    const std::lock_guard lock(m_cacheMutex);
    // The loop runs over a copy because each call inserts into the stored map, which must not
    // change under its own iterator.
    const QMap<QString, qint64> cache = m_storedNumberOfIncompleteTasks;
    for (auto it = cache.cbegin(); it != cache.cend(); ++it)
        updateSpreadWithNumberOfIncompleteTasks(it.key(), quint64(it.value()));
}

void ClientProofingWebView::clearIncompleteTasksCache()
{
    const std::lock_guard lock(m_cacheMutex);
    const QMap<QString, qint64> cache = m_storedNumberOfIncompleteTasks;
    for (auto it = cache.cbegin(); it != cache.cend(); ++it)
        updateSpreadWithNumberOfIncompleteTasks(it.key(), 0);
    // Needed after the loop: setting the spreads to 0 has also written zeros into the cache.
    // Without this, the counts would read as 0 and not as unknown.
    m_storedNumberOfIncompleteTasks.clear();
}

qint64 ClientProofingWebView::numberOfIncompleteTasksForSpreadWithUUID(const QString &spreadUUID)
{
    const std::lock_guard lock(m_cacheMutex);
    // -1 means unknown, either because the page has not loaded or because it never reported this
    // spread; 0 means it reported no open tasks.
    if (!m_webViewLoaded || !m_storedNumberOfIncompleteTasks.contains(spreadUUID))
        return -1;
    return m_storedNumberOfIncompleteTasks.value(spreadUUID);
}

// Album status

void ClientProofingWebView::updateProjectProofingWithInfo(const QVariantMap &info)
{
    ProjectProofingManager *proofing = manager();
    if (m_projectPath.isEmpty() || !proofing)
        return;
    const std::optional<QVariantMap> stored = proofing->readProofingInfoForProjectWithPath(m_projectPath);
    // Status is merged into an existing record and never creates one, so a project without stored
    // proofing information is left alone.
    if (!stored)
        return;
    const QVariantMap page = knownAlbumStatus(info);
    bool changed = false;
    for (const char *key : {"total_incomplete_tasks_count", "proofing_status"}) {
        // An absent key reads as 0, so a key missing on both sides counts as equal. Stored 3
        // against reported 2 is a change, and so is a stored value that is not a number.
        const QVariant a = stored->value(QLatin1String(key), 0);
        const QVariant b = page.value(QLatin1String(key), 0);
        if (!proofingIsNumber(a) || !proofingIsNumber(b) || a.toLongLong() != b.toLongLong())
            changed = true;
    }
    for (const char *key : {"last_feedback_timestamp", "last_draft_upload_timestamp"}) {
        const QVariant a = stored->value(QLatin1String(key), 0);
        const QVariant b = page.value(QLatin1String(key), 0);
        // Times are compared as floating-point numbers, so a difference below one second counts
        // too, which the whole-number comparison above would lose.
        if (!proofingIsNumber(a) || !proofingIsNumber(b) || a.toDouble() != b.toDouble())
            changed = true;
    }
    // Just the counts, the status and the times decide. New link addresses are saved together with
    // such a change, not on their own.
    if (!changed)
        return;
    // Starting from the stored map keeps the keys that the page does not report; reported ones
    // replace their old values.
    QVariantMap merged = *stored;
    for (auto it = page.cbegin(); it != page.cend(); ++it)
        merged.insert(it.key(), it.value());
    // The manager is updated before the delegate is told, so a delegate that reads the information
    // back gets the new values.
    proofing->updateCloudProofingInfo(merged, m_projectPath);
    if (m_delegate)
        m_delegate->clientProofingWebViewReportAlbumStatusUpdated(this);
}

void ClientProofingWebView::updateProofingInfoOnCV()
{
    for (ProjectContext *context : DocumentRegistry::shared().documents()) {
        // The registry may list contexts of other kinds, and a project document may have no
        // window, so both are tested.
        if (auto *document = dynamic_cast<FVProjectDocument *>(context)) {
            if (ProjectDocumentWindow *window = document->docwindow())
                window->updateProjectInfo();
        }
    }
}

// The page's calls

bool ClientProofingWebView::acceptNavigation(const QUrl &url, bool isMainFrame, bool userClickedLink)
{
    // Returning true lets the navigation go ahead. Calls in the program's scheme are handled here
    // and then refused, so the page stays where it is.
    ProjectProofingManager *proofing = manager();
    const bool loggedIn = proofing && !proofing->userToken().isEmpty();
    if (url.scheme() == QLatin1String(kAppScheme) && loggedIn) {
        // Only the proofing site's own page, in its main frame, may call the program.
        const bool fromSite = m_page && FVCloudProofingUtilities::isProofingServicePage(m_page->url());
        if (isMainFrame && fromSite) {
            FVCloudProofingUtilities::parceTiggerHookUrl(
                url, [this](const QString &action, const QVariant &data) { handlePageAction(action, data); });
        } else {
            FV_LOG(QStringLiteral("ignored a proofing page call from a frame that is not the proofing site"));
        }
        return false;
    }
    // Frames inside the page load without further checks here. An address in the program's scheme
    // gets this far just when nobody is logged in; it is not handled as a call, and the profile
    // refuses to load it.
    if (!isMainFrame || url.scheme() == QLatin1String(kAppScheme))
        return true;
    // The main frame stays on the proofing site; other links go to the browser.
    if (FVCloudProofingUtilities::isProofingServicePage(url))
        return true;
    // An outside link must come from a click to open in the browser; a redirect or script that
    // leaves the site is refused without opening anything.
    if (userClickedLink && FVCloudProofingUtilities::isOpenableExternalLink(url))
        QDesktopServices::openUrl(url);
    return false;
}

void ClientProofingWebView::handlePageAction(const QString &action, const QVariant &dataValue)
{
    // Data that is not a map becomes an empty one, so each field below reads as missing and no
    // separate check is needed.
    const QVariantMap data = dataValue.toMap();
    if (action == QLatin1String("select_spread")) {
        if (m_delegate)
            m_delegate->clientProofingWebViewRecivedActionSelectSpread(
                this, proofingIdentifier(data, "spread_id").value_or(QString()));
    } else if (action == QLatin1String("select_image")) {
        if (m_delegate)
            m_delegate->clientProofingWebViewRecivedActionSelectImage(
                this, proofingIdentifier(data, "image_resource_id").value_or(QString()),
                proofingIdentifier(data, "spread_id").value_or(QString()),
                quint64(proofingCount(data, "image_number", std::numeric_limits<qint32>::max())));
    } else if (action == QLatin1String("report_web_view_loaded")) {
        // The list of spreads goes out at once, but the page counts as loaded after
        // kLoadedReportDelayMs. The delegate hears of it after the flag is set, so it can send a
        // selection straight away; before that, selectedSpreadAtIndex() would ignore it. Passing
        // this as context drops the call if the object is destroyed first.
        resetWebViewUpdateSettings();
        uploadSpreadIds();
        QTimer::singleShot(kLoadedReportDelayMs, this, [this] {
            m_webViewLoaded = true;
            resetWebViewUpdateSettings();
            if (m_delegate)
                m_delegate->clientProofingWebViewFinishLoading(this);
        });
    } else if (action == QLatin1String("report_spread_status")) {
        const std::optional<QString> spread = proofingIdentifier(data, "spread_id");
        // Without a usable identifier the report is dropped, while an unusable count is taken as
        // 0.
        if (spread)
            updateSpreadWithNumberOfIncompleteTasks(
                *spread, quint64(proofingCount(data, "number_of_incomplete_tasks", 1000000)));
    } else if (action == QLatin1String("report_album_status_updated")) {
        // The stored information is brought up to date first, and the project windows are
        // refreshed after it.
        updateProjectProofingWithInfo(data);
        updateProofingInfoOnCV();
    } else if (action == QLatin1String("login")) {
        // The page's own login; nothing to do here.
    } else if (action == QLatin1String("report_invalid_login_token")) {
        if (ProjectProofingManager *proofing = manager())
            proofing->recivedInvalidLoginToken();
    } else if (action == QLatin1String("selected_spread_status")) {
        // Only a real boolean true counts as uploaded; a text "true" or a number 1 reads as not
        // uploaded.
        const bool uploaded = data.value(QStringLiteral("is_uploaded")).typeId() == QMetaType::Bool
                              && data.value(QStringLiteral("is_uploaded")).toBool();
        // The stored flag has the opposite sense, so equality means a change. With
        // m_selectedItemNotUploded true and uploaded true, the flag turns false and the delegate
        // is told; the same report again finds them unequal and is skipped.
        if (m_selectedItemNotUploded == uploaded) {
            m_selectedItemNotUploded = !uploaded;
            if (m_delegate)
                m_delegate->clientProofingWebViewRecivedStatusProofingStatus(
                    this, uploaded, proofingIdentifier(data, "spread_id").value_or(QString()));
        }
    } else if (action == QLatin1String("fv_project_id_changed")) {
        projectIdTest(proofingIdentifier(data, "fv_project_id"));
    } else if (!action.isEmpty()) {
        // The name comes from the page, so the log takes at most 64 characters of it.
        FV_LOG(QStringLiteral("ignored an unknown proofing page action: %1").arg(action.left(64)));
    }
}

void ClientProofingWebView::projectIdTest(const std::optional<QString> &pageProjectId)
{
    // While the window finishes a cloud-proofing export, ask again from the event loop.
    auto *window = m_documentObject ? dynamic_cast<FVProjectWindow *>(m_document->docwindow()) : nullptr;
    if (window && window->imageImport().isFinishingExportToCloudProofing()) {
        // The check repeats until the export is over, leaving the event loop free in between. The
        // identifier is copied into the call, and the object's destruction ends the chain.
        QTimer::singleShot(1, this, [this, pageProjectId] { projectIdTest(pageProjectId); });
        return;
    }
    std::optional<QString> known = QString(QLatin1String(""));
    if (m_delegate) {
        const QString last = m_delegate->lastFVProjectIdValue();
        if (!last.isNull()) {
            known = last;
        } else {
            // From here nullopt means that no identifier is known. If no open document matches the
            // project path, it stays so and the method returns without a notice.
            known.reset();
            for (ProjectContext *context : DocumentRegistry::shared().documents()) {
                auto *document = dynamic_cast<FVProjectDocument *>(context);
                // Several projects may be open, so the document is found by the path this page was
                // loaded for, not through m_document.
                if (!document || document->cloudProofingURL().toString() != m_projectPath)
                    continue;
                known = document->proofingProjectId();
                const std::optional<QString> package = document->proofingPackageId();
                if (!known && package && !package->isEmpty())
                    known = QString(QLatin1String(""));
                break;
            }
        }
    }
    if (!known)
        return;
    // An absent page identifier counts as different and not empty.
    const bool differs = !pageProjectId || *pageProjectId != *known;
    // With "p1" known, a page identifier "p2" or an absent one notifies the delegate, while "p1"
    // or an empty one does not.
    if (differs && !(pageProjectId && pageProjectId->isEmpty()) && m_delegate)
        m_delegate->clientProofingWebViewNotifyUploadViewAboutOutdatedHook(this);
}
