/*
 * Delivers named notifications to registered callbacks, synchronously and on the thread that posts
 * them. Registrations live in one list guarded by a mutex, and they leave it by token, by context,
 * or when their context object is destroyed. A post copies the matching registrations under the
 * lock and then calls them with the lock released. The shared ownership of each registration and
 * its removed flag let a removal take effect on a delivery already under way.
 */
#include "NotificationCenter.h"

#include <QMutexLocker>
#include <QPointer>

#include <atomic>

struct NotificationCenter::Observer
{
    ObserverToken token = 0;
    QString name;
    const void *sender = nullptr;
    QObject *context = nullptr; // identity only; liveness is `guard`
    // Tells a registration made without a context from one whose context has died, since the guard
    // is null in both.
    bool hasContext = false;
    QPointer<QObject> guard;
    Callback callback;
    // Atomic because delivery reads it without the mutex, while removals set it under the mutex.
    std::atomic<bool> removed{false};
    QMetaObject::Connection destroyedConnection;
};

NotificationCenter::NotificationCenter(QObject *parent)
    : QObject(parent)
{
}

NotificationCenter::~NotificationCenter()
{
    QMutexLocker lock(&m_mutex);
    for (const auto &observer : m_observers) {
        // A delivery under way holds its own references, so clearing the list would not stop it;
        // the flag does.
        observer->removed = true;
        QObject::disconnect(observer->destroyedConnection);
    }
    m_observers.clear();
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const QString &name,
                                                                  const void *sender,
                                                                  QObject *context,
                                                                  Callback callback)
{
    // 0 stands for no registration, and removing token 0 does nothing.
    if (!callback)
        return 0;
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->sender = sender;
    observer->context = context;
    observer->hasContext = context != nullptr;
    observer->guard = context;
    observer->callback = std::move(callback);
    QMutexLocker lock(&m_mutex);
    observer->token = m_nextToken++;
    if (context) {
        // Direct: the context may die on any thread, and must be gone from the list at once.
        observer->destroyedConnection = connect(
            context, &QObject::destroyed, this,
            [this](QObject *object) { contextDestroyed(object); }, Qt::DirectConnection);
    }
    // Still under the lock taken before the connection was made, so a context dying on another
    // thread cannot look through the list before its observer is in it. Appending makes delivery
    // follow the order of registration.
    m_observers.push_back(observer);
    return observer->token;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const QString &name,
                                                                  QObject *context,
                                                                  Callback callback)
{
    return addObserver(name, nullptr, context, std::move(callback));
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    if (token == 0)
        return;
    QMutexLocker lock(&m_mutex);
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if ((*it)->token != token)
            continue;
        (*it)->removed = true;
        QObject::disconnect((*it)->destroyedConnection);
        m_observers.erase(it);
        return;
    }
}

void NotificationCenter::removeObserver(QObject *context)
{
    removeObserver(context, QString(), nullptr);
}

// An empty name or a null sender matches everything: with a context and the name "a" alone, its
// "a" observers go whatever their sender. Observers registered without a context are never
// matched.
void NotificationCenter::removeObserver(QObject *context, const QString &name, const void *sender)
{
    if (!context)
        return;
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [&](const std::shared_ptr<Observer> &observer) {
        const bool matches = observer->hasContext && observer->context == context
                             && (name.isEmpty() || observer->name == name)
                             && (!sender || observer->sender == sender);
        if (matches) {
            observer->removed = true;
            QObject::disconnect(observer->destroyedConnection);
        }
        return matches;
    });
}

// The pointer is only compared, as the object is already being destroyed. Each registration has
// its own connection, so a context with three of them brings three calls; the first removes all
// three.
void NotificationCenter::contextDestroyed(QObject *context)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_observers, [&](const std::shared_ptr<Observer> &observer) {
        const bool matches = observer->hasContext && observer->context == context;
        if (matches)
            observer->removed = true;
        return matches;
    });
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // Deliver to a snapshot, so that callbacks may add or remove observers; a removed observer
    // is skipped even when it was in the snapshot.
    std::vector<std::shared_ptr<Observer>> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &observer : m_observers) {
            if (!observer->name.isEmpty() && observer->name != notification.name)
                continue;
            // A post with a null object reaches only observers that named no sender.
            if (observer->sender && observer->sender != notification.object)
                continue;
            targets.push_back(observer);
        }
    }
    for (const auto &observer : targets) {
        // Checked just before each call: if the first callback removes the second observer, the
        // second is skipped. One added meanwhile waits for the next post.
        if (observer->removed)
            continue;
        if (observer->hasContext && observer->guard.isNull())
            continue;
        observer->callback(notification);
    }
}

void NotificationCenter::postNotification(const QString &name, const void *sender,
                                          const QVariantMap &userInfo)
{
    postNotification(
        Notification{.name = name, .object = sender, .userInfo = userInfo, .objectValue = {}});
}

// The object stays null, so observers bound to a sender do not receive these.
void NotificationCenter::postNotificationWithValue(const QString &name, const QVariant &objectValue,
                                                   const QVariantMap &userInfo)
{
    postNotification(Notification{
        .name = name, .object = nullptr, .userInfo = userInfo, .objectValue = objectValue});
}

int NotificationCenter::observerCount() const
{
    // Counts registrations, so one context added twice counts as 2.
    QMutexLocker lock(&m_mutex);
    return int(m_observers.size());
}
