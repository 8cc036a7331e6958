/*
 * Animates widgets in three separate ways: fades of their opacity, timed groups of changes with a
 * completion, and a move of position. A fade keeps no state in this class: the opacity effect on
 * the widget holds the current alpha and owns the running animation, so any later call finds both
 * through the widget. Transactions are filled by the caller's block and then run as one group.
 * Only the move uses an instance, which holds one animation and its two callbacks at a time.
 */
#include "DVAnimationManipulator.h"

#include "DVAnimationTransaction.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace {

// fadeFroView gives this name to its animations and stopFade looks for it, so other animations
// under the effect are left alone.
constexpr const char *kFadeAnimationName = "DVAnimationManipulatorFade";

// A completion that runs only while its context lives; without a context it always runs.
DVAnimationManipulator::Block guardedCompletion(QObject *context,
                                                const DVAnimationManipulator::Block &completion)
{
    if (!completion)
        return {};
    // A guarded pointer is null both when no context was given and when the context has died. The
    // flag tells them apart: without a context the completion runs, with a dead one it does not.
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    return [hasContext, guard, completion] {
        if (!hasContext || guard)
            completion();
    };
}

void runOnNextTurn(const DVAnimationManipulator::Block &block)
{
    if (block)
        QTimer::singleShot(0, QCoreApplication::instance(), block);
}

// An effect of another kind, such as a shadow, also gives null, and the view then counts as having
// no alpha of its own.
QGraphicsOpacityEffect *opacityEffect(const QWidget *view)
{
    return view ? qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()) : nullptr;
}

void stopFade(QGraphicsOpacityEffect *effect)
{
    if (!effect)
        return;
    const QList<QPropertyAnimation *> fades =
        effect->findChildren<QPropertyAnimation *>(QString::fromLatin1(kFadeAnimationName));
    // Deleted at once, not later, so that no further step changes the opacity. A fade cut short
    // does not emit finished, so the cleanup tied to its end does not run.
    for (QPropertyAnimation *fade : fades)
        delete fade;
}

} // namespace

DVAnimationManipulator::DVAnimationManipulator(QObject *parent)
    : QObject(parent)
{
}

// The stop has to happen here, while the callbacks still exist. Left to QObject's destructor, the
// animation would be deleted after the members that its state change uses.
DVAnimationManipulator::~DVAnimationManipulator()
{
    if (m_moveAnimation)
        m_moveAnimation->stop();
}

void DVAnimationManipulator::fadeInForView(QWidget *view, double duration)
{
    fadeFroView(view, 1.0, duration);
}

void DVAnimationManipulator::fadeOutForView(QWidget *view, double duration)
{
    fadeFroView(view, 0.0, duration);
}

double DVAnimationManipulator::viewAlpha(const QWidget *view)
{
    if (!view)
        return 0.0;
    const QGraphicsOpacityEffect *effect = opacityEffect(view);
    return effect ? effect->opacity() : 1.0;
}

void DVAnimationManipulator::setViewAlpha(QWidget *view, double alpha)
{
    if (!view)
        return;
    QGraphicsOpacityEffect *effect = opacityEffect(view);
    // Comes first, since a fade still running would overwrite the new alpha at its next step.
    stopFade(effect);
    if (alpha >= 1.0) {
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    // A widget holds one graphics effect, so installing this one replaces an effect of another
    // kind.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

void DVAnimationManipulator::fadeFroView(QWidget *view, double alpha, double duration)
{
    if (!view)
        return;
    if (duration <= 0.0) {
        setViewAlpha(view, alpha);
        return;
    }
    // Read before the next call stops a running fade, so that a reversed fade goes on from where
    // the old one stood: a fade-in caught at 0.4 fades out from 0.4.
    const double from = viewAlpha(view);
    // The effect stays below 1 while it fades, so that the view paints through it.
    setViewAlpha(view, std::min(from, 0.999));
    // Not null here: the alpha just set is at most 0.999, and below 1 setViewAlpha leaves an
    // effect in place.
    QGraphicsOpacityEffect *effect = opacityEffect(view);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setObjectName(QString::fromLatin1(kFadeAnimationName));
    // Seconds become whole milliseconds, rounded to the nearest: 0.0126 gives 12.6, then 13.1, cut
    // to 13.
    fade->setDuration(int(duration * 1000.0 + 0.5));
    fade->setEasingCurve(DVAnimationTransaction::easeInEaseOut());
    fade->setStartValue(from);
    fade->setEndValue(alpha);
    QPointer<QWidget> guard(view);
    QObject::connect(fade, &QPropertyAnimation::finished, view, [guard, alpha] {
        // An opaque view loses its effect once the fade's own signal has returned.
        if (alpha >= 1.0)
            QTimer::singleShot(0, guard, [guard] {
                // The alpha is read again because the view may have been given a lower one since
                // the fade ended; its effect then stays.
                if (guard && viewAlpha(guard) >= 1.0 - 1e-9)
                    setViewAlpha(guard, 1.0);
            });
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QAbstractAnimation *DVAnimationManipulator::animationTransactionWithDuratuin(
    double duration, const ExecuteBlock &execute, QObject *context, const Block &completion)
{
    DVAnimationTransaction transaction{double(float(duration))};
    if (execute)
        execute(transaction);
    const Block done = guardedCompletion(context, completion);
    // Null when the block animated nothing. No state change would then come, so the completion is
    // queued instead.
    QParallelAnimationGroup *group = transaction.takeAnimationGroup();
    if (!group) {
        runOnNextTurn(done);
        return nullptr;
    }
    // Listens for the stop and not for finished, so a group that the caller stops early still runs
    // its completion.
    QObject::connect(group, &QAbstractAnimation::stateChanged, QCoreApplication::instance(),
                     [done](QAbstractAnimation::State newState, QAbstractAnimation::State) {
                         if (newState == QAbstractAnimation::Stopped && done)
                             done();
                     });
    // The group is deleted after it stops, so the returned pointer must not be kept beyond that.
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

void DVAnimationManipulator::blocketAnimationTransactionBlock(const ExecuteBlock &execute,
                                                              QObject *context,
                                                              const Block &completion)
{
    DVAnimationTransaction transaction(0.0);
    if (execute)
        execute(transaction);
    runOnNextTurn(guardedCompletion(context, completion));
}

QPropertyAnimation *DVAnimationManipulator::addMoveAnimationForView(QWidget *view,
                                                                    const QRectF &fromFrame,
                                                                    const QRectF &toFrame,
                                                                    double duration,
                                                                    const Block &start,
                                                                    const Block &completion)
{
    // A move still running ends with its own callbacks before the new ones replace them.
    if (m_moveAnimation)
        m_moveAnimation->stop();
    // Stored only after the old move has stopped, since that stop calls the completion found in
    // this member. Without a view neither new callback runs.
    m_moveAnimationCompletionBlock = completion;
    m_moveAnimationExecuteBlock = start;
    if (!view)
        return nullptr;
    // Only the position is animated. Sizes and positions are rounded to whole pixels: a width of
    // 99.6 becomes 100.
    view->resize(toFrame.size().toSize());
    auto *animation = new QPropertyAnimation(view, "pos", this);
    animation->setDuration(int(duration * 1000.0 + 0.5));
    animation->setEasingCurve(DVAnimationTransaction::easeInEaseOut());
    animation->setStartValue(fromFrame.topLeft().toPoint());
    animation->setEndValue(toFrame.topLeft().toPoint());
    connect(animation, &QAbstractAnimation::stateChanged, this,
            [this, animation](QAbstractAnimation::State newState, QAbstractAnimation::State) {
                moveAnimationStateChanged(animation, newState);
            });
    // Set before the start, because start() itself reports the running state and, with a duration
    // of 0, the stop as well. Set afterwards, it would name an animation that has already ended.
    m_moveAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void DVAnimationManipulator::moveAnimationStateChanged(QPropertyAnimation *animation, int newState)
{
    if (newState == QAbstractAnimation::Running) {
        if (m_moveAnimationExecuteBlock)
            m_moveAnimationExecuteBlock();
        return;
    }
    // A pause runs neither callback.
    if (newState != QAbstractAnimation::Stopped)
        return;
    // Cleared before the completion, in which moveAnimation() therefore already answers null.
    if (m_moveAnimation == animation)
        m_moveAnimation = nullptr;
    if (m_moveAnimationCompletionBlock)
        m_moveAnimationCompletionBlock();
}
