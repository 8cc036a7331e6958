/*
 * Draws a check box with its title and switches it between on and off. Clicks, Space and
 * accessibility presses all end in setState, which keeps m_state and the checked flag of
 * QAbstractButton in step. Box, tick and title positions derive from the widget's height.
 */
#include "CustomCheckButton.h"

#include <QPainter>
#include <QPainterPath>

CustomCheckButton::CustomCheckButton(QWidget *parent)
    : CustomButton(parent)
{
    // QAbstractButton ignores setChecked on a button that is not checkable, so setState depends on
    // this.
    setCheckable(true);
    setTitle(QString());
}

void CustomCheckButton::setState(int state)
{
    m_state = state;
    // Only 1 counts as checked; any other value is stored as given and draws no tick.
    setChecked(state == 1);
    update();
}

void CustomCheckButton::setReactsOnMouseDown(bool)
{
    CustomButton::setReactsOnMouseDown(false);
}

QRectF CustomCheckButton::boxRect() const
{
    const qreal side = height();
    // Position 0 is the left end, any other value the right: at 100 by 16 the right box starts at
    // x = 84.
    return {m_checkMarkPosition == 0 ? 0.0 : width() - side, 0, side, side};
}

QList<QPointF> CustomCheckButton::tickPoints() const
{
    const qreal x = boxRect().x();
    const qreal h = height();
    // For a left box 18 high the points are (2, 7), (6, 16) and (16, 2).
    return {{x + 2, h / 2 - 2}, {x + h / 3, h - 2}, {x + h - 2, 2}};
}

void CustomCheckButton::checkTitleBounds()
{
    if (text().isEmpty())
        return;
    m_titleText = text();
    const qreal w = width();
    const qreal h = height();
    const QFontMetricsF metrics(titleFont());
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, qMax(0.0, w - h - 3), h),
                                                 Qt::AlignCenter | Qt::TextWordWrap, m_titleText);
    // At 100 by 16 with a right box, a title 40 wide starts at 41 and ends at 81, 3 before the
    // box.
    const qreal x = checkMarkPosition() == 0 ? h + 3 : w - h - measured.width() - 3;
    m_titleDrawRect = QRectF(x, h / 2 - measured.height() / 2, measured.width(), measured.height());
}

QSize CustomCheckButton::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    const int h = qMax(metrics.height(), 16);
    return {h + 3 + metrics.horizontalAdvance(text()) + 2, h};
}

void CustomCheckButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    QColor fill = colorNormalDown;
    if (isDisabled())
        fill = colorDisabledDown;
    else if (isHover())
        fill = colorNormalUp;
    QPainterPath path;
    path.addRoundedRect(box, radiusX(), radiusY());
    painter.fillPath(path, fill);
    if (m_state == 1) {
        painter.setPen(QPen(m_colorCheckMark, 1));
        painter.drawPolyline(tickPoints().data(), 3);
    }
    drawTitle(&painter);
    drawFocusRing(&painter, box);
}

void CustomCheckButton::pressUp()
{
    if (!isEnabled())
        return;
    // Must come before the base call, which reports the click, so that the delegate reads the new
    // state.
    setState(m_state == 1 ? 0 : 1);
    CustomButton::pressUp();
    update();
}

void CustomCheckButton::nextCheckState()
{
    // Accessibility's press: the same switch as a click.
    setState(m_state == 1 ? 0 : 1);
}
