#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

class QPropertyAnimation;

/// A small window that points its arrow at a rectangle of a view, in place of the platform's
/// popover. It shows one content widget at a given content size, next to the rectangle on the
/// preferred edge, or on another edge when the screen leaves no room there.
///
/// Behaviour decides what closes it besides performClose(): application-defined never closes by
/// itself; transient closes on a click outside it and when the application loses the focus;
/// semi-transient closes on a click outside it. Showing and closing fade when animated; the
/// did-show and did-close signals come once the fade has finished. It takes the keyboard while
/// it shows and gives it back to the window that had it when it closes.
class Popover final : public QWidget
{
    Q_OBJECT
public:
    enum Behavior : int { ApplicationDefined = 0, Transient = 1, SemiTransient = 2 };
    /// The platform's rectangle edges: 3 (maximum y) is the top edge, 1 the bottom edge.
    enum RectEdge : int { MinXEdge = 0, MinYEdge = 1, MaxXEdge = 2, MaxYEdge = 3 };

    /// A window of its own; `parent` (may be null) only owns it.
    explicit Popover(QWidget *parent = nullptr);
    ~Popover() override;

    /// The widget shown (owned from now on); a previous one is deleted.
    void setContentWidget(QWidget *content);
    QWidget *contentWidget() const { return m_content; }
    void setContentSize(const QSize &size);
    QSize contentSize() const { return m_contentSize; }
    void setBehavior(int behavior);
    int behavior() const { return m_behavior; }
    void setAnimates(bool animates) { m_animates = animates; }
    bool animates() const { return m_animates; }

    /// Shows the popover pointing at `rect` (in `positioningView`'s coordinates) from
    /// `preferredEdge`. Nothing happens while it is shown or without a view.
    void showRelativeToRect(const QRect &rect, QWidget *positioningView, int preferredEdge);
    /// Closes it (with its fade when animated); nothing happens unless it is shown.
    void performClose();
    /// From the start of a show until the end of its close.
    bool isShown() const { return m_shown; }
    /// The view and the edge of the current show.
    QWidget *positioningView() const { return m_positioningView; }
    int shownEdge() const { return m_shownEdge; }
    /// The pointed-at rectangle in global coordinates.
    QRect anchorRect() const { return m_anchor; }

    static constexpr int kArrowLength = 10;
    static constexpr int kAnimationMilliseconds = 150;

Q_SIGNALS:
    void popoverWillShow();
    void popoverDidShow();
    void popoverWillClose();
    void popoverDidClose();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int edgeThatFits(const QRect &anchor, int preferredEdge) const;
    QRect frameForEdge(const QRect &anchor, int edge) const;
    void layOut(const QRect &anchor, int edge);
    QPainterPath outline() const;
    void finishClose();
    void setWatchingOutsideEvents(bool watching);

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_positioningView;
    QPointer<QWidget> m_returnActivationTo; // the window active when the popover showed
    QSize m_contentSize;
    QRect m_anchor;
    QPoint m_arrowTip; // in own coordinates
    int m_behavior = ApplicationDefined;
    int m_shownEdge = MaxYEdge;
    bool m_animates = true;
    bool m_shown = false;
    bool m_closing = false;
    bool m_watching = false;
    QPropertyAnimation *m_fade = nullptr; // child
};
