#pragma once
#include "SecretStore.h"

#include <platform/Http.h>

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;

/// Keeps the cookies of the maker's service hosts across launches, so that the service still
/// knows a user who logged in on its login page until that user logs out. At start it puts the
/// cookies saved in the secret store back into the shared cookie jar; afterwards it writes the
/// service hosts' cookies back whenever the jar changes (other hosts' cookies are never kept),
/// and removes the stored entry when the jar is emptied (logout). Without a secret store the
/// cookies last for the run only (logged once). Main thread.
class ServiceCookieVault final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kSecretKey = "cloud-proofing-service-cookies";

    /// `store` is not owned. `serviceHosts` gives the addresses ("https://host[:port]") whose
    /// cookies are kept, asked each time (the hosts are settings).
    ServiceCookieVault(SecretStore *store, std::function<QStringList()> serviceHosts,
                       QObject *parent = nullptr);
    ~ServiceCookieVault() override;

    /// The program's vault over the desktop's secret store and the two service hosts of the
    /// web-service client, started when first asked for.
    static ServiceCookieVault &shared();

    /// Reads the saved cookies back into the jar, then follows the jar's changes. Once.
    void start();
    /// The saved cookies are back (or there were none, or no store could be read).
    bool isRestored() const { return m_restored; }
    /// Runs `fn` once the saved cookies are back: at once when they are, else when the read
    /// ends.
    void whenRestored(std::function<void()> fn);

    bool isServiceCookie(const Http::Cookie &cookie) const;
    /// The service hosts' cookies in the shared jar.
    QList<Http::Cookie> serviceCookies() const;
    /// False once the desktop was found to have no secret store.
    bool isStoreAvailable() const { return m_storeAvailable; }

    /// The text form of cookies as saved: one Set-Cookie line per cookie.
    static QByteArray serializedCookies(const QList<Http::Cookie> &cookies);
    static QList<Http::Cookie> parsedCookies(const QByteArray &data);

Q_SIGNALS:
    /// A write or removal of the stored entry has ended (tests wait for it).
    void storeUpdated();

private:
    void restoreFinished(SecretStore::Result result, const QByteArray &data);
    void scheduleSave();
    void save();
    void saveFinished(SecretStore::Result result);
    void noteUnavailable();

    SecretStore *m_store; // not owned
    std::function<QStringList()> m_serviceHosts;
    QTimer *m_saveTimer; // a child
    QList<std::function<void()>> m_waiting;
    bool m_started = false;
    bool m_restored = false;
    bool m_storeAvailable = true;
    bool m_saving = false;
    bool m_saveAgain = false;
};
