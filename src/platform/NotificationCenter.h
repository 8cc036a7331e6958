#pragma once
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

/// One posted notification. `object` is the sender (compared by address for sender filters);
/// `objectValue` carries a plain value where the poster's object is a value such as a text key.
struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
    QVariant objectValue;
};

/// Broadcast by name, in-process. Delivery is synchronous on the posting thread, in the order
/// observers were added. An observer goes away when its context object is destroyed or when it
/// is removed explicitly; an observer removed during a delivery (itself or another) is not
/// called after its removal.
class NotificationCenter final : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const Notification &notification)>;
    /// Identifies one observer; 0 is never a valid token.
    using ObserverToken = quint64;

    explicit NotificationCenter(QObject *parent = nullptr);
    ~NotificationCenter() override;

    /// The process-wide center.
    static NotificationCenter &defaultCenter();

    /// Observes `name` (every name when empty) posted by `sender` (any sender when null).
    /// `context` (may be null) removes the observer when it is destroyed; the callback should
    /// only touch what the context keeps alive.
    ObserverToken addObserver(const QString &name, const void *sender, QObject *context,
                              Callback callback);
    /// Shorthand for any sender.
    ObserverToken addObserver(const QString &name, QObject *context, Callback callback);

    void removeObserver(ObserverToken token);
    /// Every observer registered with `context`.
    void removeObserver(QObject *context);
    /// The observers of `context` for `name` (every name when empty) and `sender` (any when null).
    void removeObserver(QObject *context, const QString &name, const void *sender = nullptr);

    void postNotification(const Notification &notification);
    void postNotification(const QString &name, const void *sender = nullptr,
                          const QVariantMap &userInfo = {});
    /// Posts with a value as the notification's object (no sender).
    void postNotificationWithValue(const QString &name, const QVariant &objectValue,
                                   const QVariantMap &userInfo = {});

    /// Number of live observers (for checks and tests).
    int observerCount() const;

private:
    struct Observer;
    void contextDestroyed(QObject *context);

    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverToken m_nextToken = 1;
};
