/*
 * Carries the service hosts' cookies between the shared jar and one entry of the secret store.
 * Starting reads the entry and merges it into the jar; only then do jar changes lead to saves,
 * which a zero timer gathers and which run one at a time. Store replies arrive through guarded
 * callbacks, so the vault may be destroyed while an operation is running. Once the store is found
 * unavailable, saving stops for the life of the object.
 */
#include "ServiceCookieVault.h"

#include <foundation/HTTPCookieStorage.h>
#include <platform/Log.h>
#include <webapi/FVWebAPI.h>

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

/// The cookie's domain covers the host: the same name, or a parent domain for a cookie that
/// was set for its subdomains too.
bool domainCovers(const QString &domain, const QString &host)
{
    if (domain.isEmpty() || host.isEmpty())
        return false;
    // The suffix test keeps the leading dot: ".example.com" covers "example.com" and
    // "api.example.com", but not "badexample.com". Without a leading dot only the very same host
    // matches.
    if (domain.startsWith(QLatin1Char('.'))) {
        const QString bare = domain.mid(1);
        return host.compare(bare, Qt::CaseInsensitive) == 0
               || host.endsWith(domain, Qt::CaseInsensitive);
    }
    return host.compare(domain, Qt::CaseInsensitive) == 0;
}

/// Cookies are compared by what identifies them in a jar and what they carry.
bool sameCookies(QList<Http::Cookie> a, QList<Http::Cookie> b)
{
    // The lists are taken by value because they are sorted here, so the order of the cookies does
    // not count, while repeated ones do.
    if (a.size() != b.size())
        return false;
    const auto key = [](const Http::Cookie &cookie) { return Http::cookieRawForm(cookie); };
    const auto byKey = [&key](const Http::Cookie &x, const Http::Cookie &y) {
        return key(x) < key(y);
    };
    std::sort(a.begin(), a.end(), byKey);
    std::sort(b.begin(), b.end(), byKey);
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (key(a.at(i)) != key(b.at(i)))
            return false;
    }
    return true;
}

} // namespace

ServiceCookieVault::ServiceCookieVault(SecretStore *store,
                                       std::function<QStringList()> serviceHosts, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_serviceHosts(std::move(serviceHosts))
    , m_saveTimer(new QTimer(this))
{
    // Bursts of changes (a reply setting several cookies) make one write.
    m_saveTimer->setSingleShot(true);
    // The timer fires when control returns to the event loop; starting it again before then still
    // gives a single timeout.
    m_saveTimer->setInterval(0);
    connect(m_saveTimer, &QTimer::timeout, this, &ServiceCookieVault::save);
}

ServiceCookieVault::~ServiceCookieVault() = default;

ServiceCookieVault &ServiceCookieVault::shared()
{
    static KeychainSecretStore store;
    static ServiceCookieVault *const vault = [] {
        auto *made = new ServiceCookieVault(&store, [] {
            return QStringList{FVWebAPI::proofingUrlHost(), FVWebAPI::baseURLHost()};
        });
        // This runs inside the static's initialiser, so nothing reached from start() may call
        // shared() again.
        made->start();
        return made;
    }();
    return *vault;
}

void ServiceCookieVault::start()
{
    if (m_started)
        return;
    m_started = true;
    HTTPCookieStorage &jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    // Connected before the read ends, but scheduleSave() ignores changes until then;
    // restoreFinished() makes up for them by comparing the jar with the entry.
    connect(&jar, &HTTPCookieStorage::cookiesChanged, this, &ServiceCookieVault::scheduleSave);
    // The user logged out: the stored login goes with the jar's cookies.
    HTTPCookieStorage::addCookieStoreClearHook([guard = QPointer<ServiceCookieVault>(this)] {
        if (guard)
            guard->scheduleSave();
    });
    // A missing store takes the same way out as a finished read, so callers waiting in
    // whenRestored() still run.
    if (!m_store) {
        noteUnavailable();
        restoreFinished(SecretStore::Result::Unavailable, {});
        return;
    }
    QPointer<ServiceCookieVault> guard(this);
    m_store->readSecret(QString::fromLatin1(kSecretKey),
                        [guard](SecretStore::Result result, const QByteArray &data) {
                            if (guard)
                                guard->restoreFinished(result, data);
                        });
}

void ServiceCookieVault::whenRestored(std::function<void()> fn)
{
    if (!fn)
        return;
    if (m_restored) {
        fn();
        return;
    }
    m_waiting.append(std::move(fn));
}

bool ServiceCookieVault::isServiceCookie(const Http::Cookie &cookie) const
{
    const QStringList hosts = m_serviceHosts ? m_serviceHosts() : QStringList();
    for (const QString &address : hosts) {
        // The hosts are full addresses. A bare "example.com" has no host part for QUrl and would
        // match no cookie.
        if (domainCovers(cookie.domain, QUrl(address).host()))
            return true;
    }
    return false;
}

QList<Http::Cookie> ServiceCookieVault::serviceCookies() const
{
    QList<Http::Cookie> kept;
    const QList<Http::Cookie> all = HTTPCookieStorage::sharedHTTPCookieStorage().cookies();
    for (const Http::Cookie &cookie : all) {
        if (isServiceCookie(cookie))
            kept.append(cookie);
    }
    return kept;
}

QByteArray ServiceCookieVault::serializedCookies(const QList<Http::Cookie> &cookies)
{
    QByteArray data;
    // Each cookie ends with a line break, which parsedCookies() splits on; the empty piece after
    // the last one is skipped there.
    for (const Http::Cookie &cookie : cookies)
        data += Http::cookieRawForm(cookie) + '\n';
    return data;
}

QList<Http::Cookie> ServiceCookieVault::parsedCookies(const QByteArray &data)
{
    QList<Http::Cookie> cookies;
    for (const QByteArray &line : data.split('\n')) {
        if (!line.trimmed().isEmpty())
            cookies += Http::parseCookies(line);
    }
    return cookies;
}

void ServiceCookieVault::restoreFinished(SecretStore::Result result, const QByteArray &data)
{
    HTTPCookieStorage &jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    // Taken before anything is inserted, so that saved cookies put in by the loop below do not
    // count as newer ones.
    const QList<Http::Cookie> before = serviceCookies();
    QList<Http::Cookie> saved;
    if (result == SecretStore::Result::Ok) {
        saved = parsedCookies(data);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // No listener of the jar hears of the cookies inserted in this block.
        const QSignalBlocker quiet(jar);
        for (const Http::Cookie &cookie : saved) {
            // An entry that was changed outside the program may name other hosts.
            if (!isServiceCookie(cookie))
                continue;
            // A cookie without an expiry date is restored too; one that expires exactly now is
            // dropped.
            if (cookie.expirationDate.isValid() && cookie.expirationDate <= now)
                continue;
            // A cookie the jar got before the entry was read is the newer one.
            bool newer = false;
            for (const Http::Cookie &present : before)
                newer = newer || present.hasSameIdentifier(cookie);
            if (!newer)
                jar.insertCookie(cookie);
        }
    } else if (result == SecretStore::Result::Unavailable) {
        noteUnavailable();
    } else if (result == SecretStore::Result::Failed) {
        FV_LOG(QStringLiteral("the saved cloud-proofing login could not be read"));
    }
    // Set before the steps below: scheduleSave() does nothing until it is true, and a waiting
    // function that calls whenRestored() again is then served at once.
    m_restored = true;
    // The entry is written again when it held more, or less, than the jar now keeps.
    if (m_storeAvailable && !sameCookies(serviceCookies(), saved))
        scheduleSave();
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const std::function<void()> &fn : waiting)
        fn();
}

void ServiceCookieVault::scheduleSave()
{
    // A save before the restore would replace the stored login with whatever the jar held so far,
    // or delete it if the jar held nothing.
    if (m_restored && m_storeAvailable)
        m_saveTimer->start();
}

void ServiceCookieVault::save()
{
    if (!m_store || !m_storeAvailable)
        return;
    // Requests during a running operation fold into one further save, which reads the jar afresh
    // and so includes all changes made meanwhile.
    if (m_saving) {
        m_saveAgain = true;
        return;
    }
    m_saving = true;
    const QList<Http::Cookie> cookies = serviceCookies();
    QPointer<ServiceCookieVault> guard(this);
    const auto finished = [guard](SecretStore::Result result) {
        if (guard)
            guard->saveFinished(result);
    };
    // An empty list removes the entry instead of storing an empty one; this is how a logout
    // reaches the store.
    if (cookies.isEmpty())
        m_store->deleteSecret(QString::fromLatin1(kSecretKey), finished);
    else
        m_store->writeSecret(QString::fromLatin1(kSecretKey), serializedCookies(cookies), finished);
}

// NotFound passes without a log line, since it only means there was nothing to remove.
void ServiceCookieVault::saveFinished(SecretStore::Result result)
{
    m_saving = false;
    if (result == SecretStore::Result::Unavailable)
        noteUnavailable();
    else if (result == SecretStore::Result::Failed)
        FV_LOG(QStringLiteral("the cloud-proofing login could not be saved"));
    // Sent before any follow-up save starts, so it marks the end of one operation and not that the
    // store matches the jar.
    Q_EMIT storeUpdated();
    // The flag is cleared before save() runs, so changes during the follow-up can ask for another
    // one.
    if (std::exchange(m_saveAgain, false))
        save();
}

void ServiceCookieVault::noteUnavailable()
{
    if (!m_storeAvailable)
        return;
    // Nothing sets this back to true, so the message appears once per vault and later saves return
    // early.
    m_storeAvailable = false;
    FV_LOG(QStringLiteral("the desktop has no secret store: the cloud-proofing login lasts for "
                          "this run only"));
}
