#pragma once
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

/// Interface files, as builders of widgets registered by name: a builder makes the top-level
/// objects of its interface in the order the interface lists them. Main thread only.
class NibLoader
{
public:
    using NibBuilder = std::function<QList<QObject *>()>;

    static void registerNib(const QString &nibName, NibBuilder builder);
    static void unregisterNib(const QString &nibName);

    /// Builds the interface `nibName` and returns the first of its top-level objects that is
    /// an instance of `objectClass` or of a subclass; the caller owns it. Top-level objects
    /// without a parent that are not returned are deleted. An unknown name is logged and
    /// reported (level "info") and gives null.
    static QObject *loadNibWithName(const QString &nibName, const QMetaObject &objectClass);
    /// `loadNibWithName` with the class's own name.
    static QObject *loadNibForClass(const QMetaObject &objectClass);

    template <class T>
    static T *instanceFromNib()
    {
        return qobject_cast<T *>(loadNibForClass(T::staticMetaObject));
    }
};
