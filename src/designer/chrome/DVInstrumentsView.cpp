/*
 * Lays out the tool buttons, keeps their on states exclusive, and lets the user drag the panel
 * around its parent. Clicks and programmatic choices both end in one selection method, which
 * updates the buttons and then tells the delegate. Mouse handlers keep a reference point between
 * events and leave the arithmetic to a static step function. Saving and restoring go through a
 * pair of static conversions that must stay inverse to each other, since one writes the setting
 * that the other reads.
 */
#include "DVInstrumentsView.h"
#include "DVChromeSkins.h"
#include "DVInstrumentButton.h"
#include "DVInstrumentsViewDelegate.h"
#include "DVRulerView.h"

#include <foundation/DefaultsCenter.h>
#include <platform/KeyedArchive.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const QColor kPaletteBackground(119, 119, 119);
const QColor kPaletteBorder(65, 65, 65);
constexpr qreal kCornerRadius = 4;

// Rounded to the nearest whole number, halves away from zero.
int roundedCoordinate(double value)
{
    return int(std::lround(value));
}

} // namespace

DVInstrumentsView::DVInstrumentsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("designerInstrumentsView"));
    setAttribute(Qt::WA_Hover);
    // The visual order; the list keeps the tags' order.
    const struct
    {
        quint64 tag;
        const char *icon;
        const char *name;
    } tools[] = {
        {SelectionTool, DVChromeSkins::kSelectionTool, "selectionToolButton"},
        {FrameTool, DVChromeSkins::kFrameTool, "frameToolButton"},
        {TextTool, DVChromeSkins::kTextTool, "textToolButton"},
        {HandTool, DVChromeSkins::kHandTool, "handToolButton"},
        {ZoomTool, DVChromeSkins::kZoomTool, "zoomToolButton"},
    };
    // Indexed by tag while the loop below runs in visual order, so every tag must be below 5 and
    // have a button: later code uses the entries without a null check.
    QList<DVInstrumentButton *> byTag(5, nullptr);
    // The buttons land at y 2, 34, 66, 98 and 130; y ends at 162, which makes the palette 34 x
    // 162.
    int y = kInset;
    for (const auto &tool : tools) {
        auto *button = new DVInstrumentButton(int(tool.tag), this);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setIcon(DVChromeSkins::icon(QString::fromLatin1(tool.icon)));
        button->setGeometry(kInset, y, kButtonSize, kButtonSize);
        // Uses clicked rather than toggled, because setChecked emits only the latter: switching
        // buttons on and off in the slot cannot call it again.
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { didSelectInstrument(button); });
        byTag[qsizetype(tool.tag)] = button;
        y += kButtonSize + kButtonSpacing;
    }
    m_instrumentsList = byTag;
    resize(kButtonSize + 2 * kInset, y - kButtonSpacing + kInset);
}

DVInstrumentsView::~DVInstrumentsView() = default;

DVInstrumentButton *DVInstrumentsView::instrumentButtonWithTag(quint64 tag) const
{
    return tag < quint64(m_instrumentsList.size()) ? m_instrumentsList.at(qsizetype(tag)) : nullptr;
}

void DVInstrumentsView::didSelectInstrument(DVInstrumentButton *button)
{
    if (!button)
        return;
    // The click has already flipped the button, so finding it off means it was on before. It is
    // put back and the delegate hears nothing.
    if (!button->isChecked()) {
        button->setChecked(true);
        return;
    }
    for (DVInstrumentButton *other : std::as_const(m_instrumentsList)) {
        if (other != button)
            other->setChecked(false);
    }
    // Stored before the call, so a delegate that asks for the selected tool gets the new one.
    m_selectedInstrument = quint64(button->tag());
    if (m_delegate)
        m_delegate->instrumentsViewDidChangeInstrument(this, m_selectedInstrument);
}

void DVInstrumentsView::selectInstrumentWithType(quint64 tag)
{
    DVInstrumentButton *button = instrumentButtonWithTag(tag);
    if (!button)
        return;
    // Checked first, so the method below does not take it for a click on the current tool. Unlike
    // such a click, choosing the tool that is already on tells the delegate again.
    button->setChecked(true);
    didSelectInstrument(button);
}

QRectF DVInstrumentsView::allowedArea(const QSizeF &parentSize)
{
    return {RULER_VIEW_HEIGHT, RULER_VIEW_HEIGHT, parentSize.width() - RULER_VIEW_HEIGHT,
            parentSize.height() - RULER_VIEW_HEIGHT};
}

DVInstrumentsView::DragStep DVInstrumentsView::dragStep(const QPointF &origin,
                                                        const QSizeF &paletteSize,
                                                        const QPointF &pointer,
                                                        const QPointF &draggingPoint,
                                                        const QSizeF &parentSize)
{
    const QRectF area = allowedArea(parentSize);
    // Moves by the pointer's travel since the last step: origin (100, 100), reference (120, 130)
    // and pointer (130, 140) give (110, 110) before the limits apply.
    QPointF next = origin + (pointer - draggingPoint);
    if (next.x() < area.x())
        next.setX(area.x());
    if (next.y() + paletteSize.height() > parentSize.height())
        next.setY(parentSize.height() - paletteSize.height());
    if (next.x() + paletteSize.width() > RULER_VIEW_HEIGHT + area.width())
        next.setX(RULER_VIEW_HEIGHT + area.width() - paletteSize.width());
    // The horizontal ruler's band wins over the bottom edge when the palette does not fit.
    if (next.y() < area.y())
        next.setY(area.y());
    const bool inside = pointer.x() >= area.left() && pointer.x() < area.right()
                        && pointer.y() >= area.top() && pointer.y() < area.bottom();
    // With the limited corner as reference, the next step adds the pointer's distance from that
    // corner, which brings the corner to the pointer, up to rounding, and limits it again.
    return {QPointF(roundedCoordinate(next.x()), roundedCoordinate(next.y())),
            inside ? pointer : next};
}

QRectF DVInstrumentsView::relativeFrame(const QRect &paletteFrame, const QSizeF &parentSize)
{
    const double roomAcross = parentSize.width() - paletteFrame.width();
    const double roomUp = parentSize.height() - paletteFrame.height();
    // The stored y counts from the bottom edge.
    const double fromBottom = parentSize.height() - paletteFrame.y() - paletteFrame.height();
    // The ruler band is taken off the position but not off the room; the reverse conversion adds
    // it back after multiplying, so both must change together.
    const double relX = roomAcross > 0 ? (paletteFrame.x() - RULER_VIEW_HEIGHT) / roomAcross : 0.0;
    // In a parent 562 high, a palette 162 high at y 100 has 300 below it and 400 of room, giving
    // 0.75. Reading it back gives 300 from the bottom and y 100 again.
    const double relY = roomUp > 0 ? fromBottom / roomUp : 0.0;
    return {relX, relY, double(paletteFrame.width()), double(paletteFrame.height())};
}

std::optional<QRect> DVInstrumentsView::frameForRelativeFrame(const QRectF &stored,
                                                              const QSizeF &parentSize,
                                                              const QSize &paletteSize,
                                                              const QRectF &visibleArea)
{
    if (stored == QRectF())
        return std::nullopt;
    const double w = stored.width();
    const double h = stored.height();
    // Written as a negated test so that a NaN size, which fails every comparison, is rejected too.
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(stored.x())
        || !std::isfinite(stored.y()))
        return std::nullopt;
    const double x = stored.x() * (parentSize.width() - w) + RULER_VIEW_HEIGHT;
    const double fromBottom = stored.y() * (parentSize.height() - h);
    // The stored size places the palette; its own size is what must fit.
    const double width = paletteSize.width();
    const double height = paletteSize.height();
    // Rounded only once inside, so that no stored value can overflow the rounding.
    double left = x;
    // Uses the palette's present height, so the gap to the bottom edge is what survives when the
    // stored height differs.
    double top = parentSize.height() - fromBottom - height;
    // Pulled back inside: first the screen's part, then the parent less the rulers, whose
    // bands win where the palette does not fit.
    QRectF room = allowedArea(parentSize);
    // A visible part that does not meet the allowed area is ignored, so a parent that is wholly
    // off the screen still yields a place.
    if (!visibleArea.isEmpty() && room.intersects(visibleArea))
        room = room.intersected(visibleArea);
    // The upper limit is applied first and the lower one last, so the left and top win when the
    // palette does not fit. std::clamp would not do, as its limits may not cross.
    left = std::max(std::min(left, room.right() - width), room.left());
    top = std::max(std::min(top, room.bottom() - height), room.top());
    left = std::max(left, double(RULER_VIEW_HEIGHT));
    top = std::max(top, double(RULER_VIEW_HEIGHT));
    return QRect(QPoint(roundedCoordinate(left), roundedCoordinate(top)), paletteSize);
}

void DVInstrumentsView::storeCurrentInstrumentsPanelRect() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRectF stored = relativeFrame(geometry(), QSizeF(parent->size()));
    DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(
        GeometryText::fromRect(stored));
}

QRectF DVInstrumentsView::visibleAreaOfParent() const
{
    const QWidget *parent = parentWidget();
    const QScreen *screen = parent ? parent->screen() : nullptr;
    if (!parent || !screen)
        return {};
    const QRect available = screen->availableGeometry();
    // Only the corner needs mapping, as the size is the same in both systems. It can be negative
    // when the parent starts inside the screen.
    return QRectF(QRect(parent->mapFromGlobal(available.topLeft()), available.size()));
}

bool DVInstrumentsView::restoreStoredPosition()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return false;
    const QRectF stored = GeometryText::rectFromString(
        DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame());
    const std::optional<QRect> frame =
        frameForRelativeFrame(stored, QSizeF(parent->size()), size(), visibleAreaOfParent());
    if (frame) {
        setGeometry(*frame);
        return true;
    }
    // Nothing usable was stored: each coordinate is raised to the ruler band if it is below it and
    // otherwise kept.
    QPoint place = pos();
    place.setX(std::max(place.x(), int(RULER_VIEW_HEIGHT)));
    place.setY(std::max(place.y(), int(RULER_VIEW_HEIGHT)));
    move(place);
    return false;
}

void DVInstrumentsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !parentWidget()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_allowDragging = true;
    // Kept in the parent's coordinates, because the palette's own move along with it during the
    // drag.
    m_draggingPoint = mapToParent(event->position());
    event->accept();
}

void DVInstrumentsView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_allowDragging || !parentWidget()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const DragStep next = dragStep(QPointF(pos()), QSizeF(size()), mapToParent(event->position()),
                                   m_draggingPoint, QSizeF(parentWidget()->size()));
    m_draggingPoint = next.draggingPoint;
    move(next.origin.toPoint());
    event->accept();
}

void DVInstrumentsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_allowDragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the delegate is told, so allowDragging() is already false during that call.
    m_allowDragging = false;
    event->accept();
    if (m_delegate)
        m_delegate->instrumentsViewDidFinishMove(this);
}

void DVInstrumentsView::enterEvent(QEnterEvent *event)
{
    m_isMouseEntred = true;
    QWidget::enterEvent(event);
}

void DVInstrumentsView::leaveEvent(QEvent *event)
{
    m_isMouseEntred = false;
    QWidget::leaveEvent(event);
}

void DVInstrumentsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                           kCornerRadius);
    painter.fillPath(outline, kPaletteBackground);
    painter.setPen(QPen(kPaletteBorder, 1));
    painter.drawPath(outline);
}
