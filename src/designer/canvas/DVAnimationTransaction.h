#pragma once
#include <QByteArray>
#include <QVariant>

class QEasingCurve;
class QObject;
class QParallelAnimationGroup;

/// The changes of one designer transaction. An animated transaction turns each change into a
/// property animation from the value the property holds now, all of them in one parallel group
/// with the transaction's duration and ease-in-ease-out timing; a transaction without animation
/// sets each value at once. Qt animates nothing by itself, so every change that animates goes
/// through here. Main thread only.
class DVAnimationTransaction
{
public:
    /// `durationSeconds` 0 makes a transaction without animation.
    explicit DVAnimationTransaction(double durationSeconds);
    ~DVAnimationTransaction();
    DVAnimationTransaction(const DVAnimationTransaction &) = delete;
    DVAnimationTransaction &operator=(const DVAnimationTransaction &) = delete;

    bool isAnimated() const { return m_durationMilliseconds > 0; }
    /// Sets the property `name` of `target` to `value`, over the transaction's duration when it
    /// animates. A target that is gone is skipped.
    void setValue(QObject *target, const QByteArray &name, const QVariant &value);

    /// The animations made so far, in one group the caller owns from here on; null for a
    /// transaction without animation or one that changed nothing.
    QParallelAnimationGroup *takeAnimationGroup();

    /// Ease-in-ease-out: the cubic Bezier curve through (0.42, 0) and (0.58, 1).
    static QEasingCurve easeInEaseOut();

private:
    int m_durationMilliseconds = 0;
    QParallelAnimationGroup *m_group = nullptr;
};
