/*
 * Paints a combo box through its cell and passes the cell a visual state on mouse, menu and hover
 * events. Each of those state changes is followed by update(), because the cell knows no widget to
 * repaint. The skin, text colours and hover tracking are set in awakeFromNib, which the
 * constructor does not call.
 */
#include "CustomPopUpButton.h"
#include "SkinnedButtonStyle.h"

#include <QMouseEvent>
#include <QPainter>

CustomPopUpButton::CustomPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CustomPopUpButton::awakeFromNib()
{
    createTrackingArea();
    m_cell.setImageName(QStringLiteral("flat_dropdown_btn"));
    m_cell.setNormalTextColor(SkinnedButtonStyle::grey190());
    m_cell.setHoveredTextColor(Qt::white);
    m_cell.setHighlightedTextColor(SkinnedButtonStyle::grey190());
    update();
}

void CustomPopUpButton::createTrackingArea()
{
    m_hasTrackingArea = true;
}

QSize CustomPopUpButton::sizeHint() const
{
    const QSize base = QComboBox::sizeHint();
    return {base.width() + 8, qMax(base.height(), 24)};
}

void CustomPopUpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    m_cell.drawBezel(&painter, bounds);
    m_cell.drawTitle(&painter, currentText(), font(), bounds);
    // The skin has no focus state, so a ring shows keyboard focus. The inset of 1 keeps the 1.5
    // wide pen inside the widget.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 4, 4);
    }
}

void CustomPopUpButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_cell.setButtonState(2);
        update();
    }
    // The base class opens the menu from here, so the active state is set first.
    QComboBox::mousePressEvent(event);
}

void CustomPopUpButton::showPopup()
{
    // The menu can also open from the keyboard, without a mouse press, so the state is set here
    // too.
    m_cell.setButtonState(2);
    update();
    QComboBox::showPopup();
}

void CustomPopUpButton::hidePopup()
{
    QComboBox::hidePopup();
    // The menu has closed: the pointer is taken to be over the pop-up.
    m_cell.setButtonState(1);
    update();
}

void CustomPopUpButton::enterEvent(QEnterEvent *event)
{
    if (m_isDisableTrackingArea || !m_hasTrackingArea)
        return;
    m_cell.mouseEntered();
    update();
    QComboBox::enterEvent(event);
}

void CustomPopUpButton::leaveEvent(QEvent *event)
{
    if (m_isDisableTrackingArea || !m_hasTrackingArea)
        return;
    m_cell.mouseExited();
    update();
    QComboBox::leaveEvent(event);
}
