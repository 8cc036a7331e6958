// The service login kept across launches in the secret store (a fake one: CI has no desktop
// secret service).
#include "CloudTestSupport.h"

#include <cloud/FVCloudProofingManager.h>
#include <cloud/ServiceCookieVault.h>
#include <foundation/HTTPCookieStorage.h>
#include <webapi/FVWebAPI.h>

#include <QDateTime>
#include <QTimeZone>

using ServiceCookieVaultTest = ProofingClientTest;

namespace {

const QString kKey = QString::fromLatin1(ServiceCookieVault::kSecretKey);

// Gives back a vault that has finished reading the store. start() may return before the entry is
// read, so the wait keeps a test from looking at the jar too early. The check is an EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::unique_ptr<ServiceCookieVault> startedVault(SecretStore *store)
{
    auto vault = std::make_unique<ServiceCookieVault>(store, [] {
        return QStringList{FVWebAPI::proofingUrlHost(), FVWebAPI::baseURLHost()};
    });
    vault->start();
    EXPECT_TRUE(waitUntil([&] { return vault->isRestored(); }));
    return vault;
}

// Builds a cookie whose value follows from its name, "a" giving "v-a". Without a date the expiry
// is invalid, which marks a session cookie.
Http::Cookie cookie(const QByteArray &name, const QString &domain,
                    const QDateTime &expires = QDateTime())
{
    Http::Cookie made;
    made.name = name;
    made.value = "v-" + name;
    made.domain = domain;
    made.path = QStringLiteral("/");
    made.expirationDate = expires;
    return made;
}

/// The jar of a process that has just started: empty, and nobody told.
void forgetJarWithoutLoggingOut()
{
    HTTPCookieStorage &jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    // With the jar's signals blocked, a vault cannot take these deletions for a logout and drop
    // the stored entry.
    const QSignalBlocker quiet(jar);
    for (const Http::Cookie &each : jar.cookies())
        jar.deleteCookie(each);
}

QStringList namesIn(const QByteArray &entry)
{
    QStringList names;
    for (const Http::Cookie &each : ServiceCookieVault::parsedCookies(entry))
        names.append(QString::fromUtf8(each.name));
    // Sorted, so that comparisons do not depend on the order in which cookies were saved. A key
    // that is absent gives an empty entry and so an empty list.
    names.sort();
    return names;
}

} // namespace

TEST_F(ServiceCookieVaultTest, ALoginOnTheServicePageSurvivesARestartUntilLogout)
{
    // First run: the user logs in on the service's page.
    auto vault = startedVault(&secrets);
    std::unique_ptr<FVCloudProofingManager> manager = makeManager(vault.get());
    logInOnServicePage("alice");
    // The entry is written some time after the login, so the test waits for it before reading it.
    ASSERT_TRUE(waitUntil([&] { return secrets.entries.contains(kKey); }));
    EXPECT_EQ(namesIn(secrets.entries.value(kKey)), QStringList{"fv_session"});
    ASSERT_EQ(fetchToken(*manager), 1);
    const QString firstToken = manager->userToken();

    // Next launch: a new jar, vault and manager; the token request waits for the restore.
    manager.reset();
    vault.reset();
    forgetJarWithoutLoggingOut();
    // Built without startedVault() on purpose: the token request below must be made while nothing
    // has been restored yet.
    auto relaunched = std::make_unique<ServiceCookieVault>(
        &secrets, [] { return QStringList{FVWebAPI::proofingUrlHost()}; });
    manager = makeManager(relaunched.get());
    // Shared with the callback, so a late answer still has somewhere to write if a failed ASSERT
    // has already left the test.
    auto status = std::make_shared<std::optional<int>>();
    manager->updateUserLoginTokenWithCompletionBlock([status](int s) { *status = s; }, false);
    // Started only after the request. If the request did not wait, it would go out with an empty
    // jar and could not come back with alice's token.
    relaunched->start();
    ASSERT_TRUE(waitUntil([&] { return status->has_value(); }));
    EXPECT_EQ(**status, 1);
    EXPECT_EQ(manager->userToken(), firstToken);
    EXPECT_EQ(manager->userToken(), server.loginTokenOf("alice"));

    // The logout command: the service ends the login, the jar and the stored entry go.
    auto confirmed = std::make_shared<std::optional<bool>>();
    manager->logoutUserWithAccessToken(std::nullopt, [confirmed](bool ok) { *confirmed = ok; });
    ASSERT_TRUE(waitUntil([&] { return confirmed->has_value(); }));
    ASSERT_TRUE(**confirmed);
    // Cleared only once the service has confirmed the logout. This time the jar's signals are not
    // blocked, so the vault hears of it and removes its entry.
    HTTPCookieStorage::clearSharedHTTPCookies();
    ASSERT_TRUE(waitUntil([&] { return !secrets.entries.contains(kKey); }));
    EXPECT_FALSE(server.isLoggedIn("alice"));

    // And the launch after that asks for a login.
    manager.reset();
    relaunched.reset();
    auto third = startedVault(&secrets);
    manager = makeManager(third.get());
    // Where a kept login gave status 1, this launch gets 100.
    EXPECT_EQ(fetchToken(*manager, false), 100);
}

TEST_F(ServiceCookieVaultTest, OnlyTheServiceHostsCookiesAreKept)
{
    auto vault = startedVault(&secrets);
    HTTPCookieStorage &jar = HTTPCookieStorage::sharedHTTPCookieStorage();
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(30);
    jar.insertCookie(cookie("service", QStringLiteral("127.0.0.1"), later));
    // A cookie without an expiry is kept as well; otherwise a login held in a session cookie would
    // be lost at the next launch.
    jar.insertCookie(cookie("session", QStringLiteral("127.0.0.1")));
    jar.insertCookie(cookie("tracker", QStringLiteral(".ads.example"), later));
    // Begins with the service host's text but is another host, so matching by prefix would wrongly
    // keep it.
    jar.insertCookie(cookie("lookalike", QStringLiteral("127.0.0.10"), later));
    ASSERT_TRUE(waitUntil([&] { return secrets.entries.contains(kKey); }));
    // The wait above can end at the first write, when only "service" is stored. Running the queued
    // calls lets the later cookies reach the entry before it is compared.
    processQueuedCalls();
    EXPECT_EQ(namesIn(secrets.entries.value(kKey)), (QStringList{"service", "session"}));
    EXPECT_TRUE(vault->isServiceCookie(cookie("x", QStringLiteral("127.0.0.1"))));
    EXPECT_FALSE(vault->isServiceCookie(cookie("x", QStringLiteral("ads.example"))));

    // A stored entry changed outside the program: foreign and expired cookies stay out.
    vault.reset();
    forgetJarWithoutLoggingOut();
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
    // Of these three, "old" fails by its date and "tracker" by its domain, so one cookie is left
    // to restore.
    secrets.entries.insert(kKey, ServiceCookieVault::serializedCookies(
                                     {cookie("service", QStringLiteral("127.0.0.1"), later),
                                      cookie("old", QStringLiteral("127.0.0.1"), past),
                                      cookie("tracker", QStringLiteral(".ads.example"), later)}));
    auto restored = startedVault(&secrets);
    QStringList inJar;
    for (const Http::Cookie &each : jar.cookies())
        inJar.append(QString::fromUtf8(each.name));
    EXPECT_EQ(inJar, QStringList{"service"});
    // The entry is written again without what was left out.
    ASSERT_TRUE(
        waitUntil([&] { return namesIn(secrets.entries.value(kKey)) == QStringList{"service"}; }));
}

TEST_F(ServiceCookieVaultTest, WithoutASecretStoreTheLoginLastsForTheRun)
{
    secrets.available = false;
    // Set up before the vault, so that messages from its first read are caught too.
    LogCapture log;
    auto vault = startedVault(&secrets);
    EXPECT_FALSE(vault->isStoreAvailable());
    logInOnServicePage("alice");
    // A second login gives the vault another chance to write. The log and the call list must still
    // show one message and the single read from the start.
    logInOnServicePage("bob");
    processQueuedCalls();
    EXPECT_TRUE(secrets.entries.isEmpty());
    EXPECT_EQ(secrets.calls, QStringList{"read:" + kKey});
    EXPECT_EQ(log.lines().filter(QStringLiteral("no secret store")).size(), 1);
    // The login itself still works for this run.
    std::unique_ptr<FVCloudProofingManager> manager = makeManager(vault.get());
    EXPECT_EQ(fetchToken(*manager), 1);
}

TEST_F(ServiceCookieVaultTest, CookiesRoundTripThroughTheirSavedText)
{
    // Whole seconds, because the saved date has no finer part and milliseconds would not survive
    // the round trip.
    const QDateTime later = QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    Http::Cookie secure = cookie("a", QStringLiteral(".proofing.example"), later);
    secure.secure = true;
    secure.httpOnly = true;
    const QList<Http::Cookie> cookies = {secure, cookie("b", QStringLiteral("127.0.0.1"))};
    const QByteArray saved = ServiceCookieVault::serializedCookies(cookies);
    const QList<Http::Cookie> back = ServiceCookieVault::parsedCookies(saved);
    ASSERT_EQ(back.size(), 2);
    EXPECT_TRUE(back.at(0).hasSameIdentifier(secure));
    EXPECT_EQ(back.at(0).value, secure.value);
    EXPECT_EQ(back.at(0).expirationDate, later);
    EXPECT_TRUE(back.at(0).secure);
    EXPECT_TRUE(back.at(0).httpOnly);
    // A session cookie must come back as one, with no expiry made up for it.
    EXPECT_FALSE(back.at(1).expirationDate.isValid());
    EXPECT_TRUE(ServiceCookieVault::parsedCookies("\n\n").isEmpty());

    // Entries saved by earlier launches are Set-Cookie lines, and read as such.
    EXPECT_EQ(saved.split('\n').first(),
              QByteArray("a=v-a; secure; HttpOnly; expires=Tue, 06-May-2031 07:08:09 GMT; "
                         "domain=.proofing.example; path=/"));
    // Has neither "secure" nor "HttpOnly" and ends in a newline, which must not count as a second
    // cookie.
    const QList<Http::Cookie> earlier = ServiceCookieVault::parsedCookies(
        "fv_session=abc; expires=Tue, 06-May-2031 07:08:09 GMT; domain=127.0.0.1; path=/\n");
    ASSERT_EQ(earlier.size(), 1);
    EXPECT_EQ(earlier.first().name, QByteArray("fv_session"));
    EXPECT_EQ(earlier.first().value, QByteArray("abc"));
    EXPECT_EQ(earlier.first().domain, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(earlier.first().expirationDate, later);
}
