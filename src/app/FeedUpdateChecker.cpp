/*
 * Fetches an XML feed of offered versions, picks the newest usable entry and compares it with the
 * running application. Timer checks and user requests both go through fetch(), which allows one
 * request at a time, and end in finished(), which clears the running request, reports to the
 * handler and then decides whether to show an alert. A user who asks while a background check is
 * running is remembered in m_userWaiting, so that check's result is shown to them.
 */
#include "FeedUpdateChecker.h"

#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Http.h>
#include <platform/Log.h>
#include <webapi/FVWebAPIResponse.h>

#include <QDesktopServices>
#include <QTimer>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <utility>

FeedUpdateChecker::FeedUpdateChecker(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &FeedUpdateChecker::checkForUpdatesInBackground);
}

FeedUpdateChecker::~FeedUpdateChecker() = default;

void FeedUpdateChecker::setFeedURL(const QUrl &url)
{
    m_feedURL = url;
}

// Zero or a negative interval stops the timer. QTimer counts milliseconds in an int, so longer
// intervals are capped: 30 days is 2,592,000,000 ms, above the limit of 2,147,483,647, and the
// timer then fires after about 24.8 days. m_interval keeps the value as given.
void FeedUpdateChecker::setUpdateCheckInterval(double seconds)
{
    m_interval = seconds;
    if (seconds <= 0) {
        m_timer->stop();
        return;
    }
    m_timer->start(int(qMin(seconds * 1000.0, double(std::numeric_limits<int>::max()))));
}

// The delegate is not asked here: it can hold back only checks that nobody requested.
void FeedUpdateChecker::checkForUpdates()
{
    fetch(true);
}

void FeedUpdateChecker::checkForUpdatesInBackground()
{
    // Without a delegate the automatic check goes ahead. The delegate is asked again in
    // finished(), because the answer may have changed while the feed was loading.
    if (m_delegate && !m_delegate->updaterMayCheckForUpdates())
        return;
    fetch(false);
}

bool FeedUpdateChecker::isAllowedFeedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && Http::isLoopbackAddress(url.host());
}

bool FeedUpdateChecker::isOpenablePage(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void FeedUpdateChecker::fetch(bool userInitiated)
{
    // The flag is only ever raised here, so a timer check that arrives during a user's check does
    // not silence it.
    if (m_reply) {
        // The check on its way answers the user who asked meanwhile; its deadline bounds
        // the wait.
        m_userWaiting = m_userWaiting || userInitiated;
        return;
    }
    if (!isAllowedFeedURL(m_feedURL)) {
        FV_LOG(QStringLiteral("update feed refused: %1").arg(m_feedURL.toString()));
        // No request exists, so the null reply tells finished() that the address was refused. The
        // handler and a waiting user still get an answer.
        finished(nullptr, userInitiated);
        return;
    }
    Http::Request request;
    request.url = m_feedURL;
    request.transferTimeoutMilliseconds = 30000;
    // The silence limit alone lets a feed that trickles in keep the check for ever.
    request.deadlineMilliseconds = std::max(m_deadlineMilliseconds, 1);
    request.redirects = Http::Redirects::NoLessSafe;
    // Counted on what is read: the transfer may be compressed, and its progress counts the
    // compressed bytes.
    request.maxReplyBytes = kMaxFeedBytes;
    // The client is made on first use and kept for later checks.
    if (!m_network)
        m_network = Http::newClient(Http::Cookies::Own);
    m_userWaiting = userInitiated;
    // The flag is read when the reply arrives, not captured at sending, so a request made in
    // between counts. The exchange also resets it for the next check.
    m_reply = m_network->send(request, [this](const Http::Reply &reply) {
        finished(&reply, std::exchange(m_userWaiting, false));
    });
}

void FeedUpdateChecker::finished(const Http::Reply *reply, bool userInitiated)
{
    // The check has ended: the next may start, also while this one's alert is up.
    m_reply = nullptr;
    QString error;
    std::optional<UpdateFeedEntry> entry;
    // The order matters: the checker's own size and time limits are named before the general
    // network error, and the body is parsed only after a reply with no abort, no network error and
    // a status below 300.
    if (!reply) {
        error = QStringLiteral("the feed address is not allowed");
    } else if (reply->abort == Http::Reply::Abort::TooLarge) {
        error = QStringLiteral("the feed is larger than %1 bytes").arg(kMaxFeedBytes);
    } else if (reply->abort == Http::Reply::Abort::Deadline) {
        error = QStringLiteral("the feed did not come within %1 ms").arg(m_deadlineMilliseconds);
    } else if (reply->networkError != 0) {
        error = reply->errorString;
    } else if (reply->httpStatus >= 300) {
        error = QStringLiteral("the feed answered with the HTTP status %1").arg(reply->httpStatus);
    } else {
        bool readable = false;
        entry = newestEntry(reply->body, &readable);
        if (!readable)
            error = QStringLiteral("the feed does not read");
    }
    // The handler runs for background and refused checks too, and before an alert can block in
    // runModal().
    if (m_checkFinished)
        m_checkFinished(entry, error);
    if (!error.isEmpty())
        FV_LOG(QStringLiteral("update check failed: %1").arg(error));

    const QString name = ApplicationVersion::mediumApplicationName();
    const QString version = ApplicationVersion::shortVersionString();
    if (entry && isNewer(*entry, version, ApplicationVersion::buildID())) {
        // An automatic check waits for the next time when the moment has become a bad one.
        if (userInitiated || !m_delegate || m_delegate->updaterMayCheckForUpdates())
            showUpdateAvailable(*entry);
        return;
    }
    // A background check with no newer version, or one that failed, ends here without an alert; a
    // failure is only logged.
    if (!userInitiated)
        return;
    if (!error.isEmpty()) {
        AlertWithHelp::plainAlertWithMessageText(localized("UpdateCheckFailedTitle"),
                                                 {localized("OkPopupAlertButton")},
                                                 failureText(reply, error))
            .runModal();
        return;
    }
    AlertWithHelp::plainAlertWithMessageText(localized("UpdateNotAvailableTitle").arg(name),
                                             {localized("OkPopupAlertButton")},
                                             localized("UpdateNotAvailableText").arg(version))
        .runModal();
}

// Tries the most specific explanation first: deadline, known connection failure, then HTTP status.
// What remains, such as a refused address or an unreadable feed, gets the general text with the
// error inserted.
QString FeedUpdateChecker::failureText(const Http::Reply *reply, const QString &error) const
{
    if (error.isEmpty())
        return {};
    const QString host = m_feedURL.host();
    if (reply && reply->abort == Http::Reply::Abort::Deadline)
        return FVWebAPIResponse::connectionFailureText(Http::Failure::TimedOut, host);
    if (reply && reply->abort == Http::Reply::Abort::None && reply->networkError != 0
        && reply->failure != Http::Failure::None && reply->failure != Http::Failure::Other)
        return FVWebAPIResponse::connectionFailureText(reply->failure, host, reply->httpStatus,
                                                       reply->proxy);
    if (reply && reply->succeeded() && reply->httpStatus >= 300)
        // The service was reached: it has no feed to give at the moment.
        return localized("UpdateCheckFeedStatusText").arg(host).arg(reply->httpStatus);
    return localized("UpdateCheckFailedText").arg(error);
}

void FeedUpdateChecker::showUpdateAvailable(const UpdateFeedEntry &entry)
{
    const QString name = ApplicationVersion::mediumApplicationName();
    const int choice =
        AlertWithHelp::plainAlertWithMessageText(
            localized("UpdateAvailableTitle").arg(name),
            {localized("UpdateAvailableOpenPageButton"), localized("UpdateAvailableLaterButton")},
            localized("UpdateAvailableText")
                .arg(name, entry.version, ApplicationVersion::shortVersionString()))
            .withEscapeButton(1)
            .runModal();
    if (choice != AlertFirstButtonReturn)
        return;
    if (!isOpenablePage(entry.page)) {
        FV_LOG(QStringLiteral("download page refused: %1").arg(entry.page.toString()));
        return;
    }
    QDesktopServices::openUrl(entry.page);
}

std::optional<UpdateFeedEntry> FeedUpdateChecker::newestEntry(const QByteArray &feed,
                                                              bool *readable)
{
    // Cleared first, so that each early return below reports the feed as unreadable.
    if (readable)
        *readable = false;
    QXmlStreamReader reader(feed);
    std::optional<UpdateFeedEntry> newest;
    bool inUpdates = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return std::nullopt;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("updates")) {
            inUpdates = true;
            continue;
        }
        if (!inUpdates || reader.name() != QLatin1String("update"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        UpdateFeedEntry entry{attributes.value(QLatin1String("version")).toString(),
                              attributes.value(QLatin1String("build")).toString(),
                              QUrl(attributes.value(QLatin1String("page")).toString())};
        // A version that does not begin with a number gives a null QVersionNumber and could not be
        // ordered, so the entry is skipped and the rest of the feed still counts.
        if (QVersionNumber::fromString(entry.version).isNull())
            continue;
        // Offering a version whose page will not open would leave the user nowhere to go.
        if (!isOpenablePage(entry.page)) {
            FV_LOG(QStringLiteral("update feed entry %1 passed over: its page is not an https "
                                  "address")
                       .arg(entry.version));
            continue;
        }
        // isNewer() is strict, so of two entries with equal version and build the first one stays.
        if (!newest || isNewer(entry, newest->version, newest->build))
            newest = entry;
    }
    // A syntax error discards entries already found, so a feed cut off midway offers nothing. A
    // well-formed feed with an empty updates element is readable and returns no entry, which is
    // not a failure.
    if (reader.hasError() || !inUpdates)
        return std::nullopt;
    if (readable)
        *readable = true;
    return newest;
}

bool FeedUpdateChecker::isNewer(const UpdateFeedEntry &entry, const QString &version,
                                const QString &build)
{
    // Segments are compared as numbers: 2.1.14 is newer than 2.1.9, although it sorts lower as
    // text.
    const int order = QVersionNumber::compare(QVersionNumber::fromString(entry.version),
                                              QVersionNumber::fromString(version));
    if (order != 0)
        return order > 0;
    // The build decides only between equal versions. An empty or non-numeric build converts to 0,
    // so such an entry is never newer than the same version.
    return entry.build.toULongLong() > build.toULongLong();
}
