/*
 * Takes a frameless, masked window through show, fade and close. showRelativeToRect() picks an
 * edge with edgeThatFits(), places the window and its arrow in layOut() and fades in;
 * performClose() fades out and ends in finishClose(), which resets the state and hands back the
 * activation. m_shown covers the whole span and m_closing only its last part. One animation serves
 * both directions, so each fade first drops the finished handler of the one before. layOut() must
 * set the edge and the arrow tip before outline() is used, since mask and painting both take their
 * shape from it.
 */
#include "Popover.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>

#include <utility>

namespace {
constexpr int kCornerRadius = 6;
constexpr int kArrowHalfWidth = 9;
} // namespace

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(kAnimationMilliseconds);
}

Popover::~Popover()
{
    setWatchingOutsideEvents(false);
}

// Setting the same widget again must return early, or the delete below would destroy the widget
// being installed. A null content just removes the old one.
void Popover::setContentWidget(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        // setParent() hides a widget, so it has to be shown again explicitly.
        m_content->show();
    }
}

// Only stored: the window is laid out once per show, so a new size counts from the next show.
void Popover::setContentSize(const QSize &size)
{
    m_contentSize = size;
}

void Popover::setBehavior(int behavior)
{
    m_behavior = behavior;
    // While shown, the application-wide filter follows the new behaviour at once; otherwise the
    // next show installs it.
    if (m_shown)
        setWatchingOutsideEvents(m_behavior != ApplicationDefined);
}

void Popover::showRelativeToRect(const QRect &rect, QWidget *positioningView, int preferredEdge)
{
    if (m_shown || !positioningView)
        return;
    m_positioningView = positioningView;
    // A view destroyed during the show takes its popover with it: the fade is stopped and
    // finishClose() runs directly, without a closing fade.
    connect(positioningView, &QObject::destroyed, this, [this] {
        if (m_shown) {
            m_fade->stop();
            finishClose();
        }
    });
    const QRect anchor(positioningView->mapToGlobal(rect.topLeft()), rect.size());
    // Set before popoverWillShow, so a handler that asks for another show is turned away by the
    // check at the top.
    m_shown = true;
    m_closing = false;
    if (QWidget *active = QApplication::activeWindow(); active != this)
        m_returnActivationTo = active;
    // Emitted before the layout, so a content widget or size set by a handler still counts for
    // this show.
    Q_EMIT popoverWillShow();
    layOut(anchor, edgeThatFits(anchor, preferredEdge));
    m_fade->stop();
    // Needed without animation too: an earlier closing fade leaves the window at opacity 0, and it
    // would show up invisible.
    setWindowOpacity(m_animates ? 0.0 : 1.0);
    show();
    raise();
    setWatchingOutsideEvents(m_behavior != ApplicationDefined);
    if (!m_animates) {
        Q_EMIT popoverDidShow();
        return;
    }
    m_fade->disconnect(this);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        // A fade-in that finishes is reported only while the popover is still open and not on its
        // way out.
        if (m_shown && !m_closing)
            Q_EMIT popoverDidShow();
    });
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void Popover::performClose()
{
    if (!m_shown || m_closing)
        return;
    // From here eventFilter() and further performClose() calls do nothing, so one close emits
    // popoverWillClose once.
    m_closing = true;
    setWatchingOutsideEvents(false);
    Q_EMIT popoverWillClose();
    m_fade->stop();
    // Removes the show's handler, so the finished signal of this fade leads to finishClose()
    // alone.
    m_fade->disconnect(this);
    if (!m_animates) {
        finishClose();
        return;
    }
    connect(m_fade, &QPropertyAnimation::finished, this, [this] { finishClose(); });
    // Starts from the present opacity, so a close halfway through the fade-in goes from 0.5 down
    // to 0 instead of jumping to full first.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void Popover::finishClose()
{
    // Asked before hiding: only a popover that holds the keyboard gives it back, so a close
    // because the user went to another application takes nothing from it.
    const bool hadKeyboard = QApplication::activeWindow() == this;
    hide();
    // A second entry finds the flag already cleared and stops here, so popoverDidClose is not
    // emitted twice for one show.
    if (!m_shown)
        return;
    m_shown = false;
    m_closing = false;
    setWatchingOutsideEvents(false);
    // Drops the destroyed handler; otherwise repeated shows at the same view would pile up
    // connections.
    if (m_positioningView)
        disconnect(m_positioningView, nullptr, this, nullptr);
    m_positioningView = nullptr;
    // Without this the keyboard stays with the hidden popover and the window's typing is lost.
    const QPointer<QWidget> previous = std::exchange(m_returnActivationTo, nullptr);
    if (hadKeyboard && previous && previous->isVisible())
        previous->activateWindow();
    // Last, with the state already reset, so a handler can show the popover again straight away.
    Q_EMIT popoverDidClose();
}

// Tries the preferred edge, then the opposite one, then the two at the sides. Edges are numbered
// round the rectangle, so adding 2 modulo 4 gives the opposite: preferred 3 (top) is followed by 1
// (bottom), 0 (left) and 2 (right). When none fits, the preferred edge is kept.
int Popover::edgeThatFits(const QRect &anchor, int preferredEdge) const
{
    const QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return preferredEdge;
    const QRect available = screen->availableGeometry();
    const int opposite = (preferredEdge + 2) % 4;
    const int order[] = {preferredEdge, opposite, (preferredEdge + 1) % 4, (preferredEdge + 3) % 4};
    for (int edge : order) {
        const QRect frame = frameForEdge(anchor, edge);
        // Only the direction away from the anchor is tested; layOut() shifts the frame along the
        // edge to keep it on the screen.
        const bool fits =
            (edge == MaxYEdge || edge == MinYEdge)
                ? frame.top() >= available.top() && frame.bottom() <= available.bottom()
                : frame.left() >= available.left() && frame.right() <= available.right();
        if (fits)
            return edge;
    }
    return preferredEdge;
}

// The frame is the content size plus the arrow's length on the side facing the anchor, centred on
// the anchor.
QRect Popover::frameForEdge(const QRect &anchor, int edge) const
{
    const bool vertical = edge == MaxYEdge || edge == MinYEdge;
    const QSize size = vertical
                           ? QSize(m_contentSize.width(), m_contentSize.height() + kArrowLength)
                           : QSize(m_contentSize.width() + kArrowLength, m_contentSize.height());
    QRect frame(QPoint(), size);
    const QPoint centre = anchor.center();
    switch (edge) {
    case MaxYEdge:
        // QRect's bottom() is its last pixel row, so the 1 makes the frame touch the anchor
        // without overlap. Content 100 by 50 above an anchor whose top is 200 gives a frame 60
        // high, from row 140 to 199.
        frame.moveBottomLeft(QPoint(centre.x() - size.width() / 2, anchor.top() - 1));
        break;
    case MinYEdge:
        frame.moveTopLeft(QPoint(centre.x() - size.width() / 2, anchor.bottom() + 1));
        break;
    case MinXEdge:
        frame.moveTopRight(QPoint(anchor.left() - 1, centre.y() - size.height() / 2));
        break;
    default:
        frame.moveTopLeft(QPoint(anchor.right() + 1, centre.y() - size.height() / 2));
        break;
    }
    return frame;
}

void Popover::layOut(const QRect &anchor, int edge)
{
    m_anchor = anchor;
    m_shownEdge = edge;
    QRect frame = frameForEdge(anchor, edge);
    // Kept on the screen along the edge; the arrow still points at the anchor's centre.
    if (const QScreen *screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect available = screen->availableGeometry();
        if (edge == MaxYEdge || edge == MinYEdge) {
            // The far side is corrected first and the near side last, so a frame larger than the
            // screen keeps its left or top part visible.
            if (frame.right() > available.right())
                frame.moveRight(available.right());
            if (frame.left() < available.left())
                frame.moveLeft(available.left());
        } else {
            if (frame.bottom() > available.bottom())
                frame.moveBottom(available.bottom());
            if (frame.top() < available.top())
                frame.moveTop(available.top());
        }
    }
    setGeometry(frame);
    const QPoint centre = anchor.center() - frame.topLeft();
    // Keeps the arrow's base on the straight part of the side, clear of the rounded corners. In a
    // frame 200 wide the tip stays between 15 and 185, so an anchor centre at 5 gives 15. The
    // limits need a frame at least 30 wide and high.
    const int tipX = qBound(kCornerRadius + kArrowHalfWidth, centre.x(),
                            frame.width() - kCornerRadius - kArrowHalfWidth);
    const int tipY = qBound(kCornerRadius + kArrowHalfWidth, centre.y(),
                            frame.height() - kCornerRadius - kArrowHalfWidth);
    QRect contentRect(QPoint(), m_contentSize);
    switch (edge) {
    case MaxYEdge:
        m_arrowTip = QPoint(tipX, frame.height());
        break;
    case MinYEdge:
        m_arrowTip = QPoint(tipX, 0);
        // The arrow takes the strip at the top here, so the content moves down by its length; with
        // the arrow below or on the right the content stays at the origin.
        contentRect.moveTop(kArrowLength);
        break;
    case MinXEdge:
        m_arrowTip = QPoint(frame.width(), tipY);
        break;
    default:
        m_arrowTip = QPoint(0, tipY);
        contentRect.moveLeft(kArrowLength);
        break;
    }
    if (m_content)
        m_content->setGeometry(contentRect);
    // Built after setGeometry(), because both size() and outline() read the window's new geometry.
    QBitmap shape(size());
    shape.fill(Qt::color0);
    {
        // The inner scope ends the painter before the bitmap is used as the mask.
        QPainter painter(&shape);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        painter.drawPath(outline());
    }
    setMask(shape);
    update();
}

QPainterPath Popover::outline() const
{
    QRectF body = rect();
    switch (m_shownEdge) {
    case MaxYEdge:
        body.setBottom(body.bottom() - kArrowLength);
        break;
    case MinYEdge:
        body.setTop(body.top() + kArrowLength);
        break;
    case MinXEdge:
        body.setRight(body.right() - kArrowLength);
        break;
    default:
        body.setLeft(body.left() + kArrowLength);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    QPolygonF arrow;
    const QPointF tip = m_arrowTip;
    if (m_shownEdge == MaxYEdge || m_shownEdge == MinYEdge) {
        const double base = m_shownEdge == MaxYEdge ? body.bottom() : body.top();
        arrow << QPointF(tip.x() - kArrowHalfWidth, base) << tip
              << QPointF(tip.x() + kArrowHalfWidth, base);
    } else {
        const double base = m_shownEdge == MinXEdge ? body.right() : body.left();
        arrow << QPointF(base, tip.y() - kArrowHalfWidth) << tip
              << QPointF(base, tip.y() + kArrowHalfWidth);
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    // Uniting the two shapes gives one contour, so the pen draws no line across the arrow's base.
    return path.united(arrowPath);
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawPath(outline());
}

void Popover::setWatchingOutsideEvents(bool watching)
{
    // The flag keeps install and remove paired. qApp is null once the application object is gone,
    // which a late destructor call can meet.
    if (watching == m_watching || !qApp)
        return;
    m_watching = watching;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Sees events of the whole application before their receivers do. It returns false throughout, so
// the click that closes the popover still reaches the widget it was meant for.
bool Popover::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_shown || m_closing)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Children of the popover have it as their window() and count as inside. Receivers that
        // are not widgets, such as the native window objects that get the press first, are passed
        // over.
        if (widget && widget->window() != this)
            performClose();
    } else if (event->type() == QEvent::ApplicationDeactivate && m_behavior == Transient) {
        performClose();
    }
    return false;
}
