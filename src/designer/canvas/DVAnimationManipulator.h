#pragma once
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRectF>

#include <functional>

class DVAnimationTransaction;
class QAbstractAnimation;

class QWidget;

/// Every designer transition lasts this long: 0.3 seconds as a single-precision value.
inline constexpr double DEFAULT_SPREAD_ANIMATION_DURATION = double(0.3f);

/// The designer's animation toolkit: fades of views, timed transactions with a completion,
/// transactions without animation, and a move animation with start and completion callbacks.
/// A view's alpha is the opacity of a QGraphicsOpacityEffect, which goes away again at 1 so that
/// an opaque view paints directly. Main thread only.
///
/// The class operations need no instance; an instance is needed only for a move animation: it
/// keeps the two callbacks until the animation stops, and a new move animation replaces them.
class DVAnimationManipulator final : public QObject
{
    Q_OBJECT
public:
    using Block = std::function<void()>;
    using ExecuteBlock = std::function<void(DVAnimationTransaction &transaction)>;

    explicit DVAnimationManipulator(QObject *parent = nullptr);
    /// Stops a running move animation, which runs its completion.
    ~DVAnimationManipulator() override;

    static double defaultAnimationDuration() { return DEFAULT_SPREAD_ANIMATION_DURATION; }

    static void fadeInForView(QWidget *view, double duration);
    static void fadeOutForView(QWidget *view, double duration);
    /// Animates the view's alpha to `alpha`.
    static void fadeFroView(QWidget *view, double alpha, double duration);
    /// The alpha a view shows (1 without an effect); 0 for no view.
    static double viewAlpha(const QWidget *view);
    /// Sets the alpha at once (and stops a fade of it).
    static void setViewAlpha(QWidget *view, double alpha);

    /// Runs `execute` on a transaction of `duration` (narrowed to single precision) and starts
    /// what it animates; `completion` runs on the main thread once every animation of it has
    /// ended, later than this call even when nothing animates, and only while `context` lives (a
    /// null context: always). Answers the running group, or null when nothing animates.
    static QAbstractAnimation *animationTransactionWithDuratuin(double duration,
                                                                const ExecuteBlock &execute,
                                                                QObject *context = nullptr,
                                                                const Block &completion = {});
    /// `execute` on a transaction without animation: its changes take effect at once;
    /// `completion` runs on the next turn of the event loop while `context` lives.
    static void blocketAnimationTransactionBlock(const ExecuteBlock &execute,
                                                 QObject *context = nullptr,
                                                 const Block &completion = {});

    /// Moves `view` from `fromFrame` to `toFrame` (its size becomes the end size at once). `start`
    /// runs when the animation starts, `completion` when it stops, finished or not.
    QPropertyAnimation *addMoveAnimationForView(QWidget *view, const QRectF &fromFrame,
                                                const QRectF &toFrame, double duration,
                                                const Block &start, const Block &completion);
    /// The running move animation; null when there is none.
    QPropertyAnimation *moveAnimation() const { return m_moveAnimation; }

private:
    void moveAnimationStateChanged(QPropertyAnimation *animation, int newState);

    Block m_moveAnimationCompletionBlock;
    Block m_moveAnimationExecuteBlock;
    QPointer<QPropertyAnimation> m_moveAnimation;
};
