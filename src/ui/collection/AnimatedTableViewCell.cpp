/*
 * Draws one rounded cell of a table and turns mouse and drag events into flags that decide how it
 * is painted. Setters store a flag and request a repaint; drawCellBackground then picks the look
 * from the combined state. Qt's drag events pass through draggingEntered, prepareForDragOperation
 * and performDragOperation, which either answer for the cell itself or hand the drag to the parent
 * table in table coordinates. The answer given on entry is kept and reused for later moves and for
 * the drop. Fades, shakes, the spinner and the update timer run beside this and do not touch those
 * flags.
 */
#include "AnimatedTableViewCell.h"

#include "AnimatedTableView.h"
#include "AnimatedTableViewCellDelegate.h"
#include "DeleteCellButton.h"

#include <foundation/DragAndDrop.h>
#include <platform/NotificationCenter.h>
#include <ui/controls/SpinningProgressIndicator.h>

#include <QDropEvent>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>

// Delegates to the widget constructor, so the delete button already exists when the identifier is
// stored.
AnimatedTableViewCell::AnimatedTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : AnimatedTableViewCell(parent)
{
    m_cellIdentifier = reuseIdentifier;
}

AnimatedTableViewCell::AnimatedTableViewCell(QWidget *parent) : QWidget(parent)
{
    setUpCell();
}

AnimatedTableViewCell::~AnimatedTableViewCell()
{
    unsubscribe();
}

void AnimatedTableViewCell::setUpCell()
{
    // Hover follows the pointer over the cell while its window is the active one.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, false);
    m_btnDelete = new DeleteCellButton(this);
    m_btnDelete->setGeometry(width() - kDeleteButtonSide, 0, kDeleteButtonSide, kDeleteButtonSide);
    m_btnDelete->hide();
    connect(m_btnDelete, &QAbstractButton::clicked, this, [this] { onBtnDelete(); });
}

// Puts the interaction flags back to their defaults and hides the delete button. Corner radii,
// identifier, spinner and update timer are not touched, so they carry over into the next use.
void AnimatedTableViewCell::prepareForReuse()
{
    m_editable = true;
    m_delettee = true;
    m_selectable = true;
    m_canBeDraggedOutside = true;
    m_selected = false;
    m_hovering = false;
    m_hoveringDrop = false;
    m_acceptsDrop = false;
    m_btnDelete->hide();
    update();
}

void AnimatedTableViewCell::setEditable(bool editable)
{
    m_editable = editable;
    update();
}

void AnimatedTableViewCell::setSelectable(bool selectable)
{
    m_selectable = selectable;
    update();
}

void AnimatedTableViewCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    // Stored even when the cell is not selectable; drawCellBackground checks both flags, so the
    // selection shows up once selecting is allowed.
    m_selected = selected;
    update();
}

// The delete button follows the hover state only while m_delettee is set; otherwise its visibility
// is left alone. No repaint is requested here, so the event handlers call update() themselves.
void AnimatedTableViewCell::setHovering(bool hovering)
{
    m_hovering = hovering;
    if (m_delettee)
        m_btnDelete->setVisible(hovering);
}

void AnimatedTableViewCell::setHoveringDrop(bool hoveringDrop)
{
    m_hoveringDrop = hoveringDrop;
    update();
}

void AnimatedTableViewCell::setXCornerRadius(float radius)
{
    m_xCornerRadius = radius;
    update();
}

void AnimatedTableViewCell::setYCornerRadius(float radius)
{
    m_yCornerRadius = radius;
    update();
}

// Creates the spinner on the first call and does nothing on later ones. It is already animating
// but hidden, so showing it is all that remains to be done.
void AnimatedTableViewCell::initSpinner()
{
    if (m_progressIndicator)
        return;
    m_progressIndicator = new SpinningProgressIndicator(this);
    m_progressIndicator->sizeToFit();
    m_progressIndicator->hide();
    m_progressIndicator->startAnimation();
}

void AnimatedTableViewCell::startCellUpdateTimer()
{
    // Dropping a running timer first means a second start restarts the interval instead of leaving
    // two timers ticking. It also clears the running flag, which is why the flag is set last.
    stopCellUpdateTimer();
    m_cellUpdateTimer = new QTimer(this);
    m_cellUpdateTimer->setInterval(kCellUpdateIntervalMilliseconds);
    connect(m_cellUpdateTimer, &QTimer::timeout, this, [this] { onCellUpdateTimer(); });
    m_cellUpdateTimer->start();
    m_updateTimerRunning = true;
}

void AnimatedTableViewCell::stopCellUpdateTimer()
{
    m_updateTimerRunning = false;
    if (!m_cellUpdateTimer)
        return;
    m_cellUpdateTimer->stop();
    delete m_cellUpdateTimer;
    // Without this reset, the next stop or start would use a deleted timer.
    m_cellUpdateTimer = nullptr;
}

void AnimatedTableViewCell::fadeIn()
{
    fade(0.0, 1.0);
}

// This only animates the opacity. When the animation ends the effect is removed and the cell is
// drawn opaque again, so a caller that wants it gone must hide or remove it.
void AnimatedTableViewCell::fadeOut()
{
    fade(1.0, 0.0);
}

void AnimatedTableViewCell::fade(qreal from, qreal to)
{
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(kFadeMilliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // Afterwards the cell draws as it did before: the effect only lives for the fade.
    connect(animation, &QPropertyAnimation::finished, this, [this, effect] {
        // If another effect was installed in the meantime, it is not this fade's to remove and
        // stays in place.
        if (graphicsEffect() == effect)
            setGraphicsEffect(nullptr);
    });
    m_fadeAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Moves the cell sideways around its current position, starting left or right at random. With x =
// 100, an amplitude of 10 and direction 1, the keys at 1/7 to 6/7 are 90, 110, 90, 110, 90, 110,
// and the end value brings it back to 100. The position is read once at the start, so a move made
// during the shake is overwritten.
void AnimatedTableViewCell::shakeAnimation()
{
    const qreal direction = QRandomGenerator::global()->bounded(2) == 0 ? -1.0 : 1.0;
    const qreal amplitude = width() * kShakeFactor * direction;
    const QPoint origin = pos();
    auto *animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(kShakeMilliseconds);
    // Three swings out and back along a closed path, evenly paced.
    constexpr int kPoints = 7;
    animation->setStartValue(origin);
    for (int i = 1; i < kPoints; ++i) {
        const qreal offset = (i % 2 == 1) ? -amplitude : amplitude;
        animation->setKeyValueAt(qreal(i) / kPoints,
                                 QPoint(int(std::lround(origin.x() + offset)), origin.y()));
    }
    animation->setEndValue(origin);
    m_shakeAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Maps a rectangle laid out for a parent of size p onto a cell of another size by keeping its
// proportions. A parent with no width or height gives an empty rectangle instead of a division by
// zero.
QRectF AnimatedTableViewCell::scaledRect(const QRectF &r, const QSizeF &p, const QSizeF &cell)
{
    if (p.width() == 0 || p.height() == 0)
        return {};
    // Factors and products in single precision.
    const float fx = float(r.x()) / float(p.width());
    const float fy = float(r.y()) / float(p.height());
    const float fw = float(r.width()) / float(p.width());
    const float fh = float(r.height()) / float(p.height());
    const float w = float(cell.width());
    const float h = float(cell.height());
    // Position stays fractional, while a non-negative size becomes the next whole number above the
    // product. For r = (10, 20, 50, 25), p = 100 x 100 and a cell of 200 x 80, the result is x 20,
    // y 16, width round(100.5) = 101 and height round(20.5) = 21.
    return QRectF(w * fx, h * fy, std::round(w * fw + 0.5f), std::round(h * fh + 0.5f));
}

QRectF AnimatedTableViewCell::scaledRectFromRectWithParentSize(const QRectF &rect,
                                                              const QSizeF &parentSize) const
{
    return scaledRect(rect, parentSize, QSizeF(size()));
}

bool AnimatedTableViewCell::hasVisiblePart() const
{
    // Qt leaves out what ancestors clip, and a hidden widget has an empty region, so a cell
    // scrolled fully out of view gives false.
    return !visibleRegion().boundingRect().isEmpty();
}

void AnimatedTableViewCell::unsubscribe()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Looks at the direct parent only. The result is null when that is not a table, so callers check
// it.
AnimatedTableView *AnimatedTableViewCell::tableView() const
{
    return qobject_cast<AnimatedTableView *>(parentWidget());
}

// The cell does not remove itself; it reports the click and leaves the rest to the delegate.
// Without a delegate the click has no effect.
void AnimatedTableViewCell::onBtnDelete()
{
    if (m_delegate)
        m_delegate->cellDidSelectToDeleteItself(this);
}

void AnimatedTableViewCell::drawCellBackground(QPainter &painter) const
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_xCornerRadius, m_yCornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, Qt::white);
    // Selection wins over a drop highlight: a selected, selectable cell keeps its blue outline
    // while something is dragged over it.
    if (m_selectable && m_selected) {
        painter.strokePath(outline, QPen(QColor(0, 0, 255), 1));
    } else if (m_editable && m_hoveringDrop) {
        painter.fillPath(outline, QColor(255, 0, 0));
    } else {
        // Half of the line lies outside the bounds and is clipped, as on the platform.
        painter.strokePath(outline, QPen(Qt::black, 3));
    }
    painter.restore();
}

void AnimatedTableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawCellBackground(painter);
}

bool AnimatedTableViewCell::isInKeyWindow() const
{
    return window() && window()->isActiveWindow();
}

void AnimatedTableViewCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!isInKeyWindow())
        return;
    setHovering(true);
    update();
}

void AnimatedTableViewCell::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Not tied to the active window, unlike entering, so the hover state is also cleared when the
    // window lost activation while the pointer was inside.
    setHovering(false);
    update();
}

void AnimatedTableViewCell::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!isInKeyWindow())
        return;
    // Catches up when the pointer entered while the window was inactive and enterEvent therefore
    // skipped the hover state.
    if (!m_hovering)
        setHovering(true);
    update();
}

void AnimatedTableViewCell::placeDeleteButton()
{
    // The top-right corner: (width - 15, height - 15) of the cell's upward-growing bounds.
    m_btnDelete->setGeometry(width() - kDeleteButtonSide, 0, kDeleteButtonSide, kDeleteButtonSide);
}

void AnimatedTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_delettee)
        placeDeleteButton();
}

// Adds the cell's offset in its parent, which matches table coordinates because tableView() is the
// direct parent. A point (5, 8) in a cell at (0, 120) becomes (5, 128).
QPointF AnimatedTableViewCell::pointInTable(const QPointF &position) const
{
    return position + QPointF(pos());
}

DragPasteboard::DragOperation AnimatedTableViewCell::draggingEntered(const QMimeData *mimeData,
                                                                     const QPointF &position,
                                                                     Qt::KeyboardModifiers modifiers)
{
    // Checked before the highlight is set, so a blocked drag leaves the cell's look unchanged.
    if (DragAndDrop::dragAndDropShouldBeBlocked(this))
        return DragPasteboard::DragOperation::None;
    setHoveringDrop(true);
    if (m_acceptsDrop)
        return DragPasteboard::operationForDrop(mimeData);
    if (AnimatedTableView *table = tableView()) {
        table->noteDragEnteredCell();
        return table->draggingEntered({mimeData, pointInTable(position), modifiers});
    }
    return DragPasteboard::DragOperation::None;
}

void AnimatedTableViewCell::draggingExited()
{
    setHoveringDrop(false);
}

bool AnimatedTableViewCell::prepareForDragOperation(const QMimeData *mimeData,
                                                    const QPointF &position)
{
    if (m_acceptsDrop)
        return true;
    AnimatedTableView *table = tableView();
    return table && table->prepareForDragOperation({mimeData, pointInTable(position), {}});
}

bool AnimatedTableViewCell::performDragOperation(const QMimeData *mimeData,
                                                 const QPointF &position,
                                                 Qt::KeyboardModifiers modifiers)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here, whether or
    // not the drop succeeds.
    setHoveringDrop(false);
    if (m_acceptsDrop)
        return true;
    AnimatedTableView *table = tableView();
    return table && table->performDragOperation({mimeData, pointInTable(position), modifiers});
}

void AnimatedTableViewCell::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_acceptsDrop) {
        if (AnimatedTableView *table = tableView())
            table->updateDraggingItemsForDrag(
                {event->mimeData(), pointInTable(event->position()), event->modifiers()});
    }
    // Kept because dragMoveEvent and dropEvent reuse this answer instead of working it out again.
    m_dropOperation = draggingEntered(event->mimeData(), event->position(), event->modifiers());
    if (m_dropOperation == DragPasteboard::DragOperation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(DragPasteboard::dropAction(m_dropOperation));
    event->accept();
}

void AnimatedTableViewCell::dragMoveEvent(QDragMoveEvent *event)
{
    // The table hears of the movement even when the drag was refused on entry; the refusal is
    // applied only afterwards.
    if (!m_acceptsDrop) {
        if (AnimatedTableView *table = tableView())
            table->dragMovedOverCell(
                {event->mimeData(), pointInTable(event->position()), event->modifiers()});
    }
    if (m_dropOperation == DragPasteboard::DragOperation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(DragPasteboard::dropAction(m_dropOperation));
    event->accept();
}

void AnimatedTableViewCell::dragLeaveEvent(QDragLeaveEvent *event)
{
    draggingExited();
    event->accept();
}

void AnimatedTableViewCell::dropEvent(QDropEvent *event)
{
    AnimatedTableView *table = tableView();
    if (table)
        table->takeCurrentDropRefused();
    // The order matters: the drop is performed only after preparation agrees, and the table's
    // refusal is read only after performing, so it reflects this drop. The result of the earlier
    // takeCurrentDropRefused call is discarded on purpose. Any failure ignores the event.
    if (!prepareForDragOperation(event->mimeData(), event->position())
        || !performDragOperation(event->mimeData(), event->position(), event->modifiers())
        || (table && table->takeCurrentDropRefused())) {
        event->ignore();
        return;
    }
    event->setDropAction(DragPasteboard::dropAction(m_dropOperation));
    event->accept();
}
