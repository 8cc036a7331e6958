/*
 * Draws a ruler along the canvas and reports left-button gestures on it. The spread's place and
 * on-screen size set the active frame, and its on-screen length and unbled size go through
 * DVRulerLayout::make to become marks. Layout offsets count from the spread's start, so every
 * rectangle adds the frame's origin before painting. The pointer mark is kept apart from the
 * layout, so moving it repaints narrow strips rather than the whole widget. Mouse presses only set
 * a flag and call the delegate; nothing here changes the spread.
 */
#include "DVRulerView.h"
#include "DVRulerViewDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

const QColor DVRulerView::kBackgroundColor(65, 65, 65);
// Saturation 0 gives a plain grey, here 0.6 of full, about 153 of 255. toRgb matters when colours
// are compared, because QColor equality also compares the colour model.
const QColor DVRulerView::kTickColor = QColor::fromHsvF(0.0f, 0.0f, 0.6f).toRgb();
const QColor DVRulerView::kLabelColor = QColor::fromHsvF(0.0f, 0.0f, 0.74f).toRgb();

DVRulerView::DVRulerView(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_isHorizontal(orientation == Qt::Horizontal)
{
    // The background fills every repainted pixel: nothing beneath a ruler needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(m_isHorizontal ? QStringLiteral("topRulerView")
                                 : QStringLiteral("leftRulerView"));
    if (m_isHorizontal)
        setFixedHeight(int(RULER_VIEW_HEIGHT));
    else
        setFixedWidth(int(RULER_VIEW_HEIGHT));
}

DVRulerView::~DVRulerView() = default;

// Both the measuring in labelRect and the drawing in paintEvent take their font here, so label
// sizes match what is painted.
QFont DVRulerView::labelFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(kLabelFontSize);
    return font;
}

void DVRulerView::setNoBleedSpreadSize(const QSizeF &size)
{
    // Only the labelled range changes. The on-screen length is carried over from the current
    // layout until the next position update.
    m_noBleedSpreadSize = size;
    setLayout(DVRulerLayout::make(m_layout.length, m_isHorizontal ? size.width() : size.height(),
                                  m_isHorizontal));
}

void DVRulerView::setLayout(DVRulerLayout layout)
{
    // The span follows the spread on every move of the canvas: unchanged marks stay painted.
    if (layout == m_layout)
        return;
    m_layout = std::move(layout);
    update();
}

void DVRulerView::updateRulersWithSpreadPosition(const QPointF &position, const QSizeF &size,
                                                 const QSizeF &)
{
    const QRectF active = m_isHorizontal ? QRectF(position.x(), 0, size.width(), height())
                                         : QRectF(0, position.y(), width(), size.height());
    // When the canvas is panned the layout can stay equal while the origin moves. setLayout would
    // then return early, so this update is what shifts the painted marks.
    if (active != m_activeRulerFrame) {
        m_activeRulerFrame = active;
        update();
    }
    const double length = m_isHorizontal ? size.width() : size.height();
    const double labelled =
        m_isHorizontal ? m_noBleedSpreadSize.width() : m_noBleedSpreadSize.height();
    setLayout(DVRulerLayout::make(length, labelled, m_isHorizontal));
}

double DVRulerView::spanStart() const
{
    return m_isHorizontal ? m_activeRulerFrame.x() : m_activeRulerFrame.y();
}

// With the ruler 18 thick, the span starting at 20, offset 50 and a length of 5 that is not the
// main one, the horizontal tick is x 70, y 13, 1 wide and 5 high. The vertical one is x 13, y 69,
// 5 wide and 1 high.
QRectF DVRulerView::tickRect(double offset, int length) const
{
    const double along = spanStart() + offset;
    if (m_isHorizontal) {
        if (length == DVRulerLayout::kMainTickLength)
            return {along, 0, 1, double(height())};
        return {along, double(height() - length), 1, double(length)};
    }
    // The marks were laid out upwards from their line: the row above it.
    if (length == DVRulerLayout::kMainTickLength)
        return {0, along - 1, double(width()), 1};
    return {double(width() - length), along - 1, double(length), 1};
}

QRectF DVRulerView::lastTickRect() const
{
    return tickRect(m_layout.length, DVRulerLayout::kMainTickLength);
}

QRectF DVRulerView::labelRect(double offset, const QString &text) const
{
    const double along = spanStart() + offset;
    // One main step bounds the label's size, so its rectangle is no longer than the distance
    // between main ticks.
    const double step = m_layout.mainStepSize;
    if (!m_isHorizontal)
        return {3, along + 3, step, step};
    // The same few numbers are measured on every paint: once each is enough.
    auto known = m_labelSizes.constFind(text);
    // The cache holds the unbounded size, keyed by text alone. The step can differ between
    // layouts, so the bound must be applied after the lookup.
    if (known == m_labelSizes.cend())
        known =
            m_labelSizes.insert(text, QFontMetricsF(labelFont()).size(Qt::TextSingleLine, text));
    const QSizeF measured = *known;
    const QSizeF bounded(std::min(measured.width(), step),
                         std::min(measured.height(), double(height())));
    return {along + 3, 0, bounded.width(), bounded.height()};
}

void DVRulerView::updateMouseTickWithEvent(const QMouseEvent &event)
{
    updateMouseTickWithGlobalPosition(event.globalPosition());
}

void DVRulerView::updateMouseTickWithGlobalPosition(const QPointF &globalPosition)
{
    const QPointF local = mapFromGlobal(globalPosition);
    const double tick = m_isHorizontal ? local.x() : local.y();
    // Before the first pointer move the optional is empty and equals no number, so that move
    // always gets through.
    if (m_mouseTick == tick)
        return;
    // Only the strips of the old and the new mark are painted again.
    if (isMouseTickShown())
        update(mouseTickStrip(*m_mouseTick));
    // The order counts: isMouseTickShown reads this member, so the old strip has to be queued
    // before the assignment and the new one after it.
    m_mouseTick = tick;
    if (isMouseTickShown())
        update(mouseTickStrip(tick));
}

QRect DVRulerView::mouseTickStrip(double position) const
{
    // The dashed line is one point wide at position + 0.5; a point to spare either side.
    const int from = int(std::floor(position)) - 1;
    // For position 40.3 the strip covers 39 up to 42, and the line centred on 40.8 fills 40.3 to
    // 41.3.
    return m_isHorizontal ? QRect(from, 0, 3, height()) : QRect(0, from, width(), 3);
}

bool DVRulerView::isMouseTickShown() const
{
    if (!m_mouseTick)
        return false;
    const QPointF point = m_isHorizontal ? QPointF(*m_mouseTick, 0) : QPointF(0, *m_mouseTick);
    // QRectF::contains counts the edges, so a frame from 20 to 120 shows the mark at both ends,
    // and the cross coordinate 0 passes. A frame of no width or height contains nothing and hides
    // the mark.
    return m_activeRulerFrame.contains(point);
}

void DVRulerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, kBackgroundColor);
    // The pointer mark's strip is most of what is repainted: marks and labels away from the
    // exposed part are passed over (their pixels would be cut off anyway).
    const QRectF reach = QRectF(exposed).adjusted(-2, -2, 2, 2);

    for (const DVRulerLayout::Tick &tick : std::as_const(m_layout.ticks)) {
        const QRectF rect = tickRect(tick.offset, tick.length);
        if (rect.intersects(reach))
            painter.fillRect(rect, kTickColor);
    }
    // The layout keeps the span's end apart from its ticks, so it is drawn separately and at full
    // thickness.
    painter.fillRect(lastTickRect(), kTickColor);

    if (isMouseTickShown()) {
        QPen dashed(kTickColor, 1);
        dashed.setDashPattern({1.0, 1.0});
        dashed.setDashOffset(0);
        painter.setPen(dashed);
        // A pen is centred on its line, so the half point makes a mark at 40 fill 40 to 41.
        const double at = *m_mouseTick + 0.5;
        if (m_isHorizontal)
            painter.drawLine(QPointF(at, 0), QPointF(at, height()));
        else
            painter.drawLine(QPointF(0, at), QPointF(width(), at));
    }

    const QFont font = labelFont();
    painter.setFont(font);
    painter.setPen(kLabelColor);
    // Taken once per paint, as an upper bound per character: a cheap test of whether a label can
    // reach the exposed part.
    const double widestCharacter = QFontMetricsF(font).maxWidth();
    const auto drawLabel = [&](const DVRulerLayout::Label &label) {
        const QRectF place = labelRect(label.offset, label.text);
        if (m_isHorizontal) {
            // A label may run past its rectangle, never past its characters' widest advance.
            const QRectF inked(place.x(), 0, widestCharacter * double(label.text.size()), height());
            if (inked.intersects(reach))
                painter.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                 label.text);
            return;
        }
        // Vertical labels carry line breaks and are drawn line by line, 10 points apart. With the
        // label's top at 23, the third line starts at 43 and is drawn if the band from 33 to 63
        // meets the exposed part, which leaves one line to spare on either side.
        const QStringList lines = label.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRectF line(place.x(), place.y() + double(i) * kVerticalLabelLineHeight,
                              place.width(), kVerticalLabelLineHeight);
            if (QRectF(0, line.y() - kVerticalLabelLineHeight, width(),
                       3 * kVerticalLabelLineHeight)
                    .intersects(reach))
                painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, lines.at(i));
        }
    };
    for (const DVRulerLayout::Label &label : std::as_const(m_layout.labels))
        drawLabel(label);
    drawLabel(m_layout.endLabel);

    // Where the two rulers meet.
    if (!m_isHorizontal)
        painter.fillRect(QRectF(0, 0, width(), width()), kBackgroundColor);
}

void DVRulerView::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the event, so Qt offers other buttons' presses to the parent widget.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
    if (m_delegate)
        m_delegate->rulerViewHandledMouseDown(this);
}

void DVRulerView::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count as dragging only after a left press on this ruler; others go to the base class.
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (m_delegate)
        m_delegate->rulerViewHandledMouseDragging(this, *event);
}

void DVRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the delegate is called, so the ruler already counts as released while the
    // delegate handles the end of the drag.
    m_pressed = false;
    event->accept();
    if (m_delegate)
        m_delegate->rulerViewHandledMouseUp(this, *event);
}
