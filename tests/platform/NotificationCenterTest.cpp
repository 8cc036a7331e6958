/*
 * Exercises a center through its public calls: filters by name and by sender, the payload, removal
 * in its several forms, changes made while a post is under way, and the thread the handlers run
 * on. The tests that deliver anything build a center of their own, so their counts start from
 * nothing. Handlers write to locals captured by reference and the expectations read these as soon
 * as the post has returned, so delivery has to be finished by then.
 */
#include <platform/NotificationCenter.h>

#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST(NotificationCenterTest, DeliversByNameWithUserInfo)
{
    NotificationCenter center;
    QObject context;
    QStringList received;
    center.addObserver(QStringLiteral("A"), &context, [&](const Notification &n) {
        received.append(n.name + QLatin1Char(':')
                        + n.userInfo.value(QStringLiteral("k")).toString());
    });
    QStringList everything;
    // A null name subscribes to every name, so this observer sees both posts while the one for "A"
    // sees one.
    center.addObserver(QString(), &context,
                       [&](const Notification &n) { everything.append(n.name); });

    center.postNotification(QStringLiteral("A"), nullptr,
                            {{QStringLiteral("k"), QStringLiteral("v")}});
    center.postNotification(QStringLiteral("B"));
    EXPECT_EQ(received, QStringList{QStringLiteral("A:v")});
    EXPECT_EQ(everything, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(NotificationCenterTest, SenderFilterMatchesByAddress)
{
    NotificationCenter center;
    QObject context;
    // The sender is compared as a plain address and need not be a QObject; two separate variables
    // give two distinct addresses.
    const int first = 1;
    const int second = 2;
    int fromFirst = 0;
    int fromAny = 0;
    center.addObserver(QStringLiteral("N"), &first, &context, [&](const Notification &n) {
        EXPECT_EQ(n.object, &first);
        ++fromFirst;
    });
    center.addObserver(QStringLiteral("N"), &context, [&](const Notification &) { ++fromAny; });
    center.postNotification(QStringLiteral("N"), &first);
    center.postNotification(QStringLiteral("N"), &second);
    // A post without a sender passes only the observer that has no sender filter, hence 1 of 3
    // posts for one handler and 3 of 3 for the other.
    center.postNotification(QStringLiteral("N"));
    EXPECT_EQ(fromFirst, 1);
    EXPECT_EQ(fromAny, 3);
}

TEST(NotificationCenterTest, ValueObjectsTravelWithTheNotification)
{
    NotificationCenter center;
    QObject context;
    QVariant key;
    center.addObserver(QStringLiteral("DeleteCustomTemplate"), &context,
                       [&](const Notification &n) { key = n.objectValue; });
    // The value itself is carried in objectValue; the handler copies it out because its
    // Notification is only a reference.
    center.postNotificationWithValue(QStringLiteral("DeleteCustomTemplate"),
                                     QStringLiteral("lib---7"));
    EXPECT_EQ(key.toString(), QStringLiteral("lib---7"));
}

TEST(NotificationCenterTest, ObserverGoesWithItsContext)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("N"), context.get(), [&](const Notification &) { ++calls; });
    center.postNotification(QStringLiteral("N"));
    EXPECT_EQ(center.observerCount(), 1);
    // Destroying the context must drop the observer at once: the count is read before any further
    // post could tidy up.
    context.reset();
    EXPECT_EQ(center.observerCount(), 0);
    center.postNotification(QStringLiteral("N"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, ExplicitRemoval)
{
    NotificationCenter center;
    QObject context;
    int a = 0;
    int b = 0;
    int c = 0;
    // With a null context there is no object whose end or removal could take this observer away,
    // so the token is kept.
    const auto token =
        center.addObserver(QStringLiteral("A"), nullptr, [&](const Notification &) { ++a; });
    center.addObserver(QStringLiteral("B"), &context, [&](const Notification &) { ++b; });
    center.addObserver(QStringLiteral("C"), &context, [&](const Notification &) { ++c; });

    center.removeObserver(token);
    // Context and name together take away "B" only; "C" has the same context and must still be
    // called once.
    center.removeObserver(&context, QStringLiteral("B"));
    for (const char *name : {"A", "B", "C"})
        center.postNotification(QString::fromLatin1(name));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    center.removeObserver(&context);
    center.postNotification(QStringLiteral("C"));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenterTest, RemovalDuringDeliveryIsSafe)
{
    NotificationCenter center;
    QObject context;
    QStringList calls;
    // The tokens exist only once addObserver has returned, so the handler captures these variables
    // by reference and reads them when it runs.
    NotificationCenter::ObserverToken self = 0;
    NotificationCenter::ObserverToken victim = 0;
    std::unique_ptr<QObject> dying = std::make_unique<QObject>();
    self = center.addObserver(QStringLiteral("N"), &context, [&](const Notification &) {
        calls.append(QStringLiteral("self"));
        // The handler removes itself and then goes on using its captures, so the center has to
        // keep the callable alive until it returns.
        center.removeObserver(self);
        center.removeObserver(victim);
        dying.reset();
        // An observer added during a post waits for the next one; it then comes after "last",
        // since delivery follows the order of registration.
        center.addObserver(QStringLiteral("N"), &context,
                           [&](const Notification &) { calls.append(QStringLiteral("added")); });
    });
    victim = center.addObserver(QStringLiteral("N"), &context, [&](const Notification &) {
        calls.append(QStringLiteral("victim"));
    });
    center.addObserver(QStringLiteral("N"), dying.get(),
                       [&](const Notification &) { calls.append(QStringLiteral("dying")); });
    center.addObserver(QStringLiteral("N"), &context,
                       [&](const Notification &) { calls.append(QStringLiteral("last")); });

    // The first handler removes "victim" and destroys the context of "dying" before their turn, so
    // neither may run although both were registered when the post began.
    center.postNotification(QStringLiteral("N"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("self"), QStringLiteral("last")}));
    calls.clear();
    center.postNotification(QStringLiteral("N"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("last"), QStringLiteral("added")}));
}

TEST(NotificationCenterTest, DeliversOnThePostingThread)
{
    NotificationCenter center;
    QObject context;
    QThread *deliveredOn = nullptr;
    center.addObserver(QStringLiteral("N"), &context,
                       [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    QThread *poster = nullptr;
    std::thread thread([&] {
        poster = QThread::currentThread();
        center.postNotification(QStringLiteral("N"));
    });
    // The join comes before the pointers are read, so both writes made on the other thread are
    // visible here. The pointers are only compared, never followed, as the poster's QThread object
    // may have gone with its thread.
    thread.join();
    EXPECT_NE(deliveredOn, nullptr);
    EXPECT_EQ(deliveredOn, poster);
    EXPECT_NE(deliveredOn, QThread::currentThread());
}

TEST(NotificationCenterTest, DefaultCenterIsShared)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
