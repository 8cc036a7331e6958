/*
 * Lets QAbstractButton decide when a click happens and wraps its event handlers with state changes
 * on the cell, which does the drawing. A left press or Space makes the cell active; a completed
 * click reaches actionWillBeSent, which settles selection and look before the owners' slots run. A
 * press that ends without a click goes through restoreLookAfterUnsentPress instead. The selection
 * lives in the cell, and Qt's checked flag only mirrors it for toggles.
 */
#include "AbstractCustomButton.h"
#include "CustomButtonCell.h"
#include "SkinImages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

AbstractCustomButton::AbstractCustomButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_cell(std::make_unique<CustomButtonCell>())
{
    setFocusPolicy(Qt::StrongFocus);
    // Connected before any owner, so the look and flags are settled when owners hear of it.
    connect(this, &QAbstractButton::clicked, this, &AbstractCustomButton::actionWillBeSent);
}

AbstractCustomButton::~AbstractCustomButton() = default;

void AbstractCustomButton::awakeFromNib()
{
    createTrackingArea();
}

void AbstractCustomButton::setCell(std::unique_ptr<CustomButtonCell> cell)
{
    // Null is refused because the other methods use m_cell without checking it.
    if (!cell)
        return;
    m_cell = std::move(cell);
    m_cell->setEnabled(isEnabled());
    update();
}

void AbstractCustomButton::setSelected(bool selected)
{
    // The cell is updated first: setChecked emits toggled at once, and a slot that calls
    // selected() must read the new value.
    m_cell->setSelected(selected);
    if (isCheckable())
        setChecked(selected);
    update();
}

bool AbstractCustomButton::selected() const
{
    return m_cell->isSelected();
}

void AbstractCustomButton::setIsToggle(bool isToggle)
{
    m_isToggle = isToggle;
    // Checkable only so that accessibility reports the on/off state.
    setCheckable(isToggle);
    // Has to follow setCheckable, since setChecked does nothing on a button that is not checkable.
    if (isToggle)
        setChecked(selected());
}

void AbstractCustomButton::createTrackingArea()
{
    m_hasTrackingArea = true;
    // The area assumes the pointer may already be inside.
    if (underMouse()) {
        m_cell->mouseEntered();
        update();
    }
}

QSize AbstractCustomButton::sizeHint() const
{
    const QFont titleFont = m_cell->customFont().value_or(font());
    const QFontMetrics metrics(titleFont);
    // With 50 wide text and a 16 wide icon this gives 50 + 24 + 16 + 4 = 94; with neither, 24 is
    // raised to the minimum of 32.
    int width = metrics.horizontalAdvance(text()) + 24;
    if (!icon().isNull())
        width += iconSize().width() + (text().isEmpty() ? 0 : 4);
    return {qMax(width, 32), qMax(metrics.height() + 8, 24)};
}

void AbstractCustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    m_cell->drawBezel(&painter, bounds);

    QRectF titleFrame = bounds;
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QPixmap pixmap =
            icon().pixmap(size, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        QRectF imageFrame(0, 0, size.width(), size.height());
        if (text().isEmpty()) {
            imageFrame.moveCenter(bounds.center());
        } else {
            const QFontMetricsF metrics(m_cell->customFont().value_or(font()));
            // Icon, gap and title are centred as one group. In a 100 wide button with a 16 wide
            // icon and 40 wide text, total is 60, so the icon starts at 20 and the title at 40.
            const qreal total = size.width() + 4 + metrics.horizontalAdvance(text());
            imageFrame.moveTopLeft(
                {(bounds.width() - total) / 2, (bounds.height() - size.height()) / 2});
            titleFrame.setLeft(imageFrame.right() + 4);
            titleFrame.setWidth(metrics.horizontalAdvance(text()) + 1);
        }
        m_cell->drawImage(&painter, pixmap, imageFrame);
    }
    if (!text().isEmpty())
        m_cell->drawTitle(&painter, text(), font(), titleFrame);
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::Highlight);
        ring.setAlphaF(0.8f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 4, 4);
    }
}

void AbstractCustomButton::mousePressEvent(QMouseEvent *event)
{
    // Qt ignores presses of other buttons, so they travel on to the parent by themselves and need
    // no forwarded copy.
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    m_clickPreformed = false;
    m_actionSent = false;
    m_cell->setButtonState(CustomButtonCell::StateActive);
    update();
    QAbstractButton::mousePressEvent(event);
}

void AbstractCustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mouseReleaseEvent(event);
        return;
    }
    // The base call emits clicked synchronously, so this flag tells a mouse click from one made by
    // Space or click(), for which clickPreformed() stays false.
    m_inPress = true;
    QAbstractButton::mouseReleaseEvent(event);
    m_inPress = false;
    // Must come after the base call and before m_clickPreformed is cleared: the parent can ask
    // clickPreformed() only while it handles this copy.
    forwardMouseUp(event);
    // Reached, for example, when the pointer was dragged off the button before the release.
    if (!m_actionSent)
        restoreLookAfterUnsentPress();
    m_clickPreformed = false;
    // The base class ignores a release that ends no press; accepting it here keeps Qt from passing
    // the original to the parent on top of the copy.
    event->accept();
}

void AbstractCustomButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is left out so that holding Space down counts as a single press.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_actionSent = false;
        m_cell->setButtonState(CustomButtonCell::StateActive);
        update();
    }
    QAbstractButton::keyPressEvent(event);
}

void AbstractCustomButton::keyReleaseEvent(QKeyEvent *event)
{
    const bool space = event->key() == Qt::Key_Space && !event->isAutoRepeat();
    QAbstractButton::keyReleaseEvent(event);
    if (space && !m_actionSent)
        restoreLookAfterUnsentPress();
}

void AbstractCustomButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!m_hasTrackingArea)
        return;
    m_cell->mouseEntered();
    update();
}

void AbstractCustomButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_hasTrackingArea)
        return;
    m_cell->mouseExited();
    update();
}

void AbstractCustomButton::changeEvent(QEvent *event)
{
    // Qt also sends this when an ancestor is enabled or disabled, so the cell follows the
    // effective state.
    if (event->type() == QEvent::EnabledChange) {
        m_cell->setEnabled(isEnabled());
        m_cell->setButtonState(m_cell->buttonState());
        update();
    }
    QAbstractButton::changeEvent(event);
}

void AbstractCustomButton::nextCheckState()
{
    // The selection changes in prepareToSendAction, together with the look.
}

void AbstractCustomButton::actionWillBeSent()
{
    prepareToSendAction();
    update();
    m_actionSent = true;
    m_clickPreformed = m_inPress;
}

void AbstractCustomButton::prepareToSendAction()
{
    if (m_isToggle)
        setSelected(!selected());
    else
        m_cell->setButtonState(CustomButtonCell::StateNormal);
}

void AbstractCustomButton::restoreLookAfterUnsentPress()
{
    // Hands the cell its own value back, so selection and checked flag stay as they were.
    if (m_isToggle)
        m_cell->setSelected(m_cell->isSelected());
    else
        m_cell->setButtonState(CustomButtonCell::StateNormal);
    update();
}

void AbstractCustomButton::forwardMouseUp(QMouseEvent *event)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Only the local position changes: a release at (5, 5) in a button placed at (10, 20) reaches
    // the parent as (15, 25).
    const QPointF position = mapToParent(event->position());
    QMouseEvent copy(event->type(), position, event->scenePosition(), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers());
    // Delivered before the call returns, so a copy on the stack is enough.
    QApplication::sendEvent(parent, &copy);
}
