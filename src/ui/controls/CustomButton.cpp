/*
 * Paints a flat text button and turns mouse, Space key and accessibility presses into a single
 * delegate call. The input handlers only change flags and schedule a repaint; paintEvent then
 * picks the background from those flags through backgroundColor. Mouse and Space share pressDown
 * and pressUp, and m_reactsOnMouseDown decides which of the two reports the click. customInit has
 * to run first, because until then the colours are invalid and hover is ignored.
 */
#include "CustomButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Scales a channel level from 0 to 255 to the 0 to 1 range of fromRgbF: 54 becomes about 0.212.
QColor grey(int value)
{
    return QColor::fromRgbF(value / 255.0, value / 255.0, value / 255.0);
}
QColor blue(int value)
{
    return QColor::fromRgbF(0, 0, value / 255.0);
}
} // namespace

CustomButton::CustomButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    // Reached only by accessibility's press: the mouse and keys report through pressUp.
    connect(this, &QAbstractButton::clicked, this, &CustomButton::reportClick);
}

void CustomButton::customInit()
{
    // A second run would overwrite colours the owner has changed since the first one.
    if (m_initialized)
        return;
    m_tracking = true;
    colorNormalUp = grey(54);
    colorNormalDown = grey(134);
    colorSelectedUp = blue(108);
    colorSelectedDown = blue(168);
    colorSelectedHoverUp = blue(108);
    colorSelectedHoverDown = blue(228);
    colorHoverUp = grey(94);
    colorHoverDown = grey(174);
    colorDisabledUp = grey(134);
    colorDisabledDown = grey(214);
    m_colorFont = Qt::white;
    // Measures with the size, font and text of this moment, so a later change of size or font
    // needs another checkTitleBounds call.
    checkTitleBounds();
    m_reactsOnMouseDown = false;
    m_initialized = true;
}

QFont CustomButton::titleFont() const
{
    QFont result = m_fontName.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                                        : QFont(m_fontName);
    // Sizes are whole pixels: 12.6 becomes 13, and zero or a negative size also gives 13.
    if (m_fontSize > 0)
        result.setPixelSize(qRound(m_fontSize));
    else
        result.setPixelSize(13);
    return result;
}

void CustomButton::setTitle(const QString &title)
{
    setText(title);
    // Stored here as well because checkTitleBounds returns early on empty text; without this line,
    // clearing the title would leave the old one on screen.
    m_titleText = title;
    checkTitleBounds();
    update();
}

void CustomButton::checkTitleBounds()
{
    if (text().isEmpty())
        return;
    m_titleText = text();
    const QFontMetricsF metrics(titleFont());
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, width(), height()),
                                                 Qt::AlignCenter | Qt::TextWordWrap, m_titleText);
    // In a 100 by 30 button, a title measured as 40 by 14 gets its top left corner at (30, 8).
    m_titleDrawRect =
        QRectF(width() / 2.0 - measured.width() / 2, height() / 2.0 - measured.height() / 2,
               measured.width(), measured.height());
}

// Disabled outranks selected, and selected outranks the plain colours; hover and pushed then
// choose within the group. A selected button that is both hovered and pushed gets
// colorSelectedHoverDown.
QColor CustomButton::backgroundColor() const
{
    if (m_disabled)
        return colorDisabledUp;
    if (m_selected) {
        if (m_hover)
            return m_pushed ? colorSelectedHoverDown : colorSelectedHoverUp;
        return m_pushed ? colorSelectedDown : colorSelectedUp;
    }
    if (m_pushed)
        return m_hover ? colorHoverDown : colorNormalDown;
    return m_hover ? colorHoverUp : colorNormalUp;
}

void CustomButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Hover and pushed stay as they were when the button is switched off.
        m_disabled = !isEnabled();
        update();
    }
    QAbstractButton::changeEvent(event);
}

// Separate from the checked state of QAbstractButton. No click changes it here; the owner does.
void CustomButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QSize CustomButton::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    // Leaves 24 pixels beside the text and is at least 24 high: a font height of 16 gives 26, one
    // of 12 gives 24.
    return {metrics.horizontalAdvance(text()) + 24, qMax(metrics.height() + 10, 24)};
}

void CustomButton::drawTitle(QPainter *painter) const
{
    if (m_titleText.isEmpty())
        return;
    painter->setFont(titleFont());
    QColor color = m_colorFont.isValid() ? m_colorFont : QColor(Qt::white);
    if (m_disabled)
        color.setAlphaF(color.alphaF() * 0.5f); // tells a disabled button from a pushed one
    painter->setPen(color);
    painter->drawText(m_titleDrawRect, Qt::AlignCenter | Qt::TextWordWrap, m_titleText);
}

void CustomButton::drawFocusRing(QPainter *painter, const QRectF &rect) const
{
    if (!hasFocus())
        return;
    QColor ring = palette().color(QPalette::Highlight);
    painter->setPen(QPen(ring, 1.5));
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on its path, so moving in by half its 1.5 width keeps the whole stroke
    // inside the rectangle.
    painter->drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), m_radiusX, m_radiusY);
}

void CustomButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Square corners are filled without smoothing; it is switched on again below for the focus
    // ring, which is drawn last to lie on top.
    painter.setRenderHint(QPainter::Antialiasing, m_radiusX > 0 || m_radiusY > 0);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radiusX, m_radiusY);
    painter.fillPath(path, backgroundColor());
    drawTitle(&painter);
    painter.setRenderHint(QPainter::Antialiasing);
    drawFocusRing(&painter, rect());
}

void CustomButton::reportClick()
{
    // The delegate is a plain pointer, so it must be reset with setDelegate before the object
    // behind it goes away.
    if (m_delegate)
        m_delegate->customButtonDidClick(this);
}

void CustomButton::pressDown()
{
    if (m_disabled)
        return;
    // Set before reporting, so a delegate called on mouse-down already sees isPushed() as true.
    m_pushed = true;
    update();
    if (m_reactsOnMouseDown)
        reportClick();
}

void CustomButton::pressUp()
{
    if (m_disabled)
        return;
    // Cleared before reporting, so a delegate called on mouse-up sees the button as released.
    m_pushed = false;
    update();
    if (!m_reactsOnMouseDown)
        reportClick();
}

void CustomButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The base handler is left out on purpose: it would start QAbstractButton's own click
    // handling, whose clicked signal also leads to reportClick.
    pressDown();
}

void CustomButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressUp();
}

void CustomButton::mouseMoveEvent(QMouseEvent *event)
{
    // Skipping the base handler keeps QAbstractButton from changing its down state as the pointer
    // crosses the edge.
    event->accept();
}

void CustomButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        // A held key sends repeated presses; they are swallowed so that holding Space counts as
        // one press.
        if (!event->isAutoRepeat())
            pressDown();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CustomButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            pressUp();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void CustomButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!m_tracking || m_disabled)
        return;
    m_hover = true;
    update();
}

void CustomButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_tracking || m_disabled)
        return;
    m_hover = false;
    update();
}
