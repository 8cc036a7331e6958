/*
 * Writes each property change at once, or collects it as a QPropertyAnimation in a group that the
 * first animated change creates, takeAnimationGroup hands over and the destructor otherwise
 * deletes.
 */
#include "DVAnimationTransaction.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <cmath>

// 0.25 s becomes 250 ms; a negative duration, or one that rounds to 0 ms such as 0.0004 s, gives a
// transaction without animation.
DVAnimationTransaction::DVAnimationTransaction(double durationSeconds)
    : m_durationMilliseconds(durationSeconds > 0.0 ? int(std::lround(durationSeconds * 1000.0))
                                                   : 0)
{
}

DVAnimationTransaction::~DVAnimationTransaction()
{
    delete m_group;
}

void DVAnimationTransaction::setValue(QObject *target, const QByteArray &name,
                                      const QVariant &value)
{
    if (!target)
        return;
    if (!isAnimated()) {
        target->setProperty(name.constData(), value);
        return;
    }
    if (!m_group)
        m_group = new QParallelAnimationGroup;
    auto *animation = new QPropertyAnimation(target, name, m_group);
    animation->setDuration(m_durationMilliseconds);
    animation->setEasingCurve(easeInEaseOut());
    // The start value is read here, while the target still holds its old value.
    animation->setStartValue(target->property(name.constData()));
    animation->setEndValue(value);
    m_group->addAnimation(animation);
}

QParallelAnimationGroup *DVAnimationTransaction::takeAnimationGroup()
{
    QParallelAnimationGroup *group = m_group;
    // Forgetting the group keeps the destructor from deleting what the caller now owns.
    m_group = nullptr;
    return group;
}

QEasingCurve DVAnimationTransaction::easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}
