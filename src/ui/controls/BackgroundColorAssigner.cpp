/*
 * Drives the two-page colour control: resize and move events lay out three hit areas, hovering
 * picks one and veils it, and a click points the shared picker at this control with a start
 * colour. m_activeAreaTag links these steps, since it is both the hovered area and the page that a
 * picked colour is written to. Picked colours count only between popoverDidShow and
 * popoverWillClose; each goes to the live callback, and a real change also marks a commit to be
 * reported on closing. Hit testing uses upward coordinates, painting uses Qt's.
 */
#include "BackgroundColorAssigner.h"

#include <foundation/Utilities+ColorImage.h>

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

/// A page colour as drawn and reported: sRGB with alpha 1.
QColor assignerOpaque(const QColor &color)
{
    return Utilities::colorWithIgnoringAlpha(color.toRgb()).toRgb();
}

} // namespace

BackgroundColorAssigner::BackgroundColorAssigner(QWidget *parent) : QWidget(parent)
{
    customInit();
}

// Also drops the delegate, disables the control and empties the areas, so a later call needs
// setDelegate, setEnable and a new layout after it. The popover and pending-change flags are left
// alone.
void BackgroundColorAssigner::customInit()
{
    m_activeAreaTag = AreaNone;
    m_leftAreaFrame = m_middleAreaFrame = m_rightAreaFrame = QRectF();
    m_delegate = nullptr;
    m_leftAreaColor = Qt::white;
    m_rightAreaColor = Qt::white;
    m_strokeWidth = 4.0;
    m_strokeColor = QColor(255, 128, 0);
    m_separatorLineWidth = 2.0;
    m_separatorLineColor = Qt::lightGray;
    m_highlightColor = QColor::fromHsvF(0.0f, 0.0f, 0.8f, 1.0f);
    m_enable = false;
    m_shouldDrawHighlight = true;
}

void BackgroundColorAssigner::frameChanged()
{
    recalculateTrackingArea();
    recalculateActiveAreas();
}

void BackgroundColorAssigner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    frameChanged();
}

void BackgroundColorAssigner::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    frameChanged();
}

void BackgroundColorAssigner::closeColorPicker()
{
    if (!m_popoverIsShown)
        return;
    // Commits while the colours are still pending. It also clears both flags, so a further
    // popoverWillClose caused by closing the picker reports nothing twice, and late colours are
    // ignored.
    popoverWillClose(nullptr);
    m_shouldNotifyColorChange = false;
    SharedColorPicker::sharedColorPicker().close();
}

// Chooses a veil that stands out from the page by its HSV value: up to 0.5 gets 15% white, above
// that 15% black. For both pages the values are averaged, so white (1.0) beside black (0.0) gives
// 0.5 and the white veil. With no active area the left page decides.
void BackgroundColorAssigner::adjustHighlightColor()
{
    const qreal left = m_leftAreaColor.toRgb().valueF();
    const qreal right = m_rightAreaColor.toRgb().valueF();
    qreal brightness = left;
    if (m_activeAreaTag == AreaRight)
        brightness = right;
    else if (m_activeAreaTag == AreaBoth)
        brightness = (left + right) * 0.5;
    m_highlightColor = brightness <= 0.5 ? QColor::fromRgbF(1, 1, 1, 0.15f)
                                         : QColor::fromRgbF(0, 0, 0, 0.15f);
}

void BackgroundColorAssigner::recalculateTrackingArea()
{
    m_trackingArea = m_enable;
    setMouseTracking(m_trackingArea);
}

// A control 200 wide gets areas of about 0 to 80, 80 to 120 and 120 to 200. Each starts where the
// last one ends, so there is no gap between them.
void BackgroundColorAssigner::recalculateActiveAreas()
{
    const qreal w = qreal(width());
    const qreal h = qreal(height());
    m_leftAreaFrame = QRectF(0, 0, qreal(0.4f) * w, h);
    m_middleAreaFrame = QRectF(m_leftAreaFrame.width(), 0, qreal(0.2f) * w, h);
    m_rightAreaFrame = QRectF(m_middleAreaFrame.x() + m_middleAreaFrame.width(), 0,
                              qreal(0.4f) * w, h);
}

qint32 BackgroundColorAssigner::updateActiveAreaTagWithLocalPoint(const QPointF &point) const
{
    // The platform's rule: left and bottom edges in, right and top edges out.
    const auto holds = [&point](const QRectF &area) {
        // QRectF's top() is the smaller y, which is the bottom edge in upward coordinates. The
        // half-open test gives a point on a shared edge to the area on its right, never to two.
        return !area.isEmpty() && point.x() >= area.left() && point.x() < area.right()
               && point.y() >= area.top() && point.y() < area.bottom();
    };
    if (holds(m_leftAreaFrame))
        return AreaLeft;
    if (holds(m_middleAreaFrame))
        return AreaBoth;
    if (holds(m_rightAreaFrame))
        return AreaRight;
    return AreaNone;
}

qreal BackgroundColorAssigner::leftHalfWidth() const
{
    // Width 101 gives 50.5, rounded to 51. The right half then starts at 51 and is also 51 wide;
    // what passes the edge is clipped.
    return qreal(std::round(float(width()) / 2.0f));
}

qreal BackgroundColorAssigner::separatorStart() const
{
    // With a separator of 2, width 100 gives 49, so the line covers 49 to 51 around the middle.
    return qreal(std::round((float(width()) - float(m_separatorLineWidth)) / 2.0f));
}

QPointF BackgroundColorAssigner::viewPoint(const QPointF &qtPoint) const
{
    // Qt's y grows downwards: at height 30, a y of 5 becomes 25.
    return QPointF(qtPoint.x(), qreal(height()) - qtPoint.y());
}

void BackgroundColorAssigner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal w = qreal(width());
    const qreal h = qreal(height());
    const qreal half = leftHalfWidth();
    painter.fillRect(QRectF(0, 0, half, h), assignerOpaque(m_leftAreaColor));
    painter.fillRect(QRectF(half, 0, half, h), assignerOpaque(m_rightAreaColor));
    if (m_shouldDrawHighlight) {
        QRectF veil;
        if (m_activeAreaTag == AreaLeft)
            veil = QRectF(0, 0, half, h);
        else if (m_activeAreaTag == AreaBoth)
            veil = QRectF(0, 0, w, h);
        else if (m_activeAreaTag == AreaRight)
            veil = QRectF(half, 0, half, h);
        if (!veil.isEmpty())
            painter.fillRect(veil, m_highlightColor);
    }
    // Twice the width on the bounds: the outer half is clipped, strokeWidth points remain.
    QPen border(m_strokeColor, 2 * m_strokeWidth);
    border.setJoinStyle(Qt::MiterJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, w, h));
    // Filled last, so that the separator also crosses the border at both ends.
    painter.fillRect(QRectF(separatorStart(), 0, m_separatorLineWidth, h), m_separatorLineColor);
}

void BackgroundColorAssigner::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_enable) {
        if (m_delegate)
            m_delegate->tapOnDisableBackgroundColorAssigner(this);
        return;
    }
    const qint32 tag = updateActiveAreaTagWithLocalPoint(viewPoint(event->position()));
    // The side areas shift the full rectangle by half its width: at width 100 the left anchor runs
    // from -50 to 50 and the right one from 50 to 150, which moves the anchor's centre to that
    // side.
    QRectF anchor(rect());
    QColor start = Qt::transparent;
    if (tag == AreaLeft) {
        anchor.translate(-anchor.width() * 0.5, 0);
        start = m_leftAreaColor;
    } else if (tag == AreaRight) {
        anchor.translate(anchor.width() * 0.5, 0);
        start = m_rightAreaColor;
    } else if (tag == AreaBoth) {
        anchor = QRectF(rect());
        // Two differing pages have no common colour to start from, so the picker starts at white.
        start = Utilities::isColor(m_leftAreaColor, m_rightAreaColor) ? m_leftAreaColor
                                                                      : QColor(Qt::white);
    }
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    picker.showRelativeToRectOfViewPreferredEdge(anchor, this, Qt::BottomEdge);
    // The picker is shared, so its delegate and action are set again on each click.
    picker.setDelegate(this);
    picker.setTargetAction(this, [this](SharedColorPicker *sender) {
        colorPickerDidChangeColor(sender);
    });
    picker.setColor(start);
    // Decides which page colorPickerDidChangeColor writes to; the hover handlers leave it alone
    // while the picker is shown.
    m_activeAreaTag = tag;
    m_shouldDrawHighlight = false;
    update();
}

void BackgroundColorAssigner::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_trackingArea || !isActiveWindow())
        return;
    // While the picker is open the pointer may cross other areas on its way; taking a new tag then
    // would send the next colour to the wrong page.
    if (!SharedColorPicker::sharedColorPicker().isShown()) {
        m_activeAreaTag = updateActiveAreaTagWithLocalPoint(viewPoint(event->position()));
        m_shouldDrawHighlight = true;
        update();
    }
    adjustHighlightColor();
}

void BackgroundColorAssigner::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_trackingArea)
        return;
    if (!SharedColorPicker::sharedColorPicker().isShown()) {
        m_activeAreaTag = AreaNone;
        // This only schedules the repaint, which therefore also sees the highlight flag cleared
        // below.
        update();
    }
    m_shouldDrawHighlight = false;
}

void BackgroundColorAssigner::colorPickerDidChangeColor(SharedColorPicker *sender)
{
    if (!m_popoverIsShown || !sender)
        return;
    const QColor picked = sender->color().toRgb();
    // Stays invalid when no area is active, so that case marks no change.
    QColor old;
    if (m_activeAreaTag == AreaLeft) {
        old = m_leftAreaColor;
        m_leftAreaColor = picked;
    } else if (m_activeAreaTag == AreaBoth) {
        old = m_leftAreaColor;
        m_leftAreaColor = picked;
        m_rightAreaColor = picked;
    } else if (m_activeAreaTag == AreaRight) {
        old = m_rightAreaColor;
        m_rightAreaColor = picked;
    }
    m_leftAreaColor = assignerOpaque(m_leftAreaColor);
    m_rightAreaColor = assignerOpaque(m_rightAreaColor);
    // The flag is only set here, never cleared: picking another colour and then going back to the
    // first still counts as a change to commit.
    if (old.isValid()) {
        const QColor before = old.toRgb();
        // Alpha does not count: moving only the opacity is no change of a page colour.
        if (picked.redF() != before.redF() || picked.greenF() != before.greenF()
            || picked.blueF() != before.blueF())
            m_shouldNotifyColorChange = true;
    }
    if (m_delegate)
        m_delegate->backgroundColorAssignerDidUpdateLeftAreaColorRightAreaColor(
            this, m_leftAreaColor, m_rightAreaColor);
    adjustHighlightColor();
    update();
}

void BackgroundColorAssigner::popoverDidShow(SharedColorPicker *)
{
    m_popoverIsShown = true;
    update();
}

void BackgroundColorAssigner::popoverWillClose(SharedColorPicker *)
{
    if (m_shouldNotifyColorChange && m_delegate)
        m_delegate->backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(
            this, m_leftAreaColor, m_rightAreaColor);
    // Cleared after the report, so one change is committed once even if this runs twice for the
    // same closing.
    m_shouldNotifyColorChange = false;
    m_popoverIsShown = false;
    update();
}
