/*
 * Keeps the guides and safe-zone rectangles that the guides manager hands over and paints them,
 * with the fold line, across the spread. The manager's callbacks only store lists and mark areas
 * for repainting; the drawing happens later in paint. guideArea predicts where drawGuide will
 * paint, so the two must change together, or old lines stay on screen and new ones are cut.
 * Positions are held unscaled and converted at each use, so a stored list follows the zoom.
 */
#include "DVGuidesDrawerView.h"

#include <designer/model/DVManager.h>
#include <designer/tools/DVGuidesManager.h>
#include <foundation/Utilities+SystemQueries.h>
#include <images/ImageLabel.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Narrowing to float first absorbs tiny errors of the scaling: 10.4999999999 becomes 10.5 and
// rounds to 11. Halves go away from zero, so -10.5 gives -11. Painting and repaint areas share
// this function so that they land on the same point.
float roundedGuideValue(double value)
{
    return std::round(float(value));
}

} // namespace

DVGuidesDrawerView::DVGuidesDrawerView(QGraphicsItem *parent)
    : QGraphicsItem(parent)
{
}

void DVGuidesDrawerView::setDesignerManager(DVManager *manager)
{
    if (m_designerManager == manager)
        return;
    // The previous manager is still used here, so it must be alive until it has been replaced or
    // set to null.
    if (m_designerManager) {
        DVGuidesManager *old = DVGuidesManager::fromManager(*m_designerManager);
        // Another drawer may have become the delegate in the meantime; its registration is left
        // alone.
        if (old && old->drawingDelegate() == this)
            old->setDrawingDelegate(nullptr);
    }
    m_designerManager = manager;
    if (DVGuidesManager *guides = manager ? DVGuidesManager::fromManager(*manager) : nullptr)
        guides->setDrawingDelegate(this);
}

void DVGuidesDrawerView::setFrameAndBounds(const QRectF &frame, const QRectF &bounds)
{
    // Has to come before m_bounds changes, because boundingRect returns that member and the scene
    // must learn of the change while the old value still holds. With frame and bounds both
    // starting at (-10, -10), the position becomes (0, 0).
    prepareGeometryChange();
    m_frame = frame;
    m_bounds = bounds;
    // Bounds that start where the frame starts: drawer points are the spread item's points.
    setPos(frame.topLeft() - bounds.topLeft());
    update();
}

void DVGuidesDrawerView::clearGuides()
{
    // Each drag step clears: repaint only where something was shown.
    if (m_guidesToDraw.isEmpty())
        return;
    // The areas are computed from the list, so they are marked before it is emptied.
    updateGuideAreas(m_guidesToDraw);
    m_guidesToDraw.clear();
}

void DVGuidesDrawerView::clearAllGuides()
{
    // The callback does not use its manager argument, so null will do.
    guidesManagerShouldRemoveSafeZoneGuide(nullptr);
    clearGuides();
}

QList<DVGuide> DVGuidesDrawerView::temporaryRemovedGuiesList()
{
    // The copy keeps the guides for the caller when the member is cleared.
    const QList<DVGuide> guides = m_guidesToDraw;
    clearGuides();
    return guides;
}

void DVGuidesDrawerView::guidesManagerShouldDrawGuides(DVGuidesManager *,
                                                       const QList<DVGuide> &guides)
{
    if (guides.isEmpty()) {
        clearGuides();
        return;
    }
    QList<DVGuide> sorted = guides;
    // The stored list is in this order too, which lets the two be compared item by item. A stable
    // sort keeps guides of one type in the order they came, so an unchanged set does not look
    // different.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DVGuide &a, const DVGuide &b) { return a.type > b.type; });
    // Given both ends of both lists, std::equal returns false for different lengths and does not
    // read past the shorter one.
    const bool same =
        std::equal(sorted.cbegin(), sorted.cend(), m_guidesToDraw.cbegin(), m_guidesToDraw.cend(),
                   [](const DVGuide &a, const DVGuide &b) { return a.isSameGuide(b); });
    // The guides of a drag step are mostly those of the step before; a guide is a thin line
    // across the spread: only the lines that go or come are painted again.
    if (same)
        return;
    // The old areas are marked while the member still holds the old guides, the new ones after the
    // swap; lines that vanish are thus wiped and lines that appear get painted. Areas use the
    // current scale, so lines painted at another zoom need a full repaint, as setFrameAndBounds
    // asks for.
    updateGuideAreas(m_guidesToDraw);
    m_guidesToDraw = std::move(sorted);
    updateGuideAreas(m_guidesToDraw);
}

QRectF DVGuidesDrawerView::guideArea(const DVGuide &guide) const
{
    if (!m_designerManager || !guide.dispaly)
        return QRectF();
    // A point to spare round what drawGuide paints.
    constexpr double kSpare = 1.0;
    // A position of 100.3 at scale 0.5 gives 50.15 and so 50; a horizontal guide there marks 49 to
    // 51 over the full width of the bounds.
    const double p = roundedGuideValue(guide.position * m_designerManager->contentScale());
    const QRectF r = m_designerManager->scaleFrame(guide.frame);
    switch (guide.type) {
    case DVGuideTypeHorizontalEdge:
    case DVGuideTypeHorizontalCenter:
    case DVGuideTypeHorizontalSpread:
        return QRectF(m_bounds.x(), p - kSpare, m_bounds.width(), 2 * kSpare);
    case DVGuideTypeVerticalEdge:
    case DVGuideTypeVerticalCenter:
    case DVGuideTypeVerticalSpread:
        return QRectF(p - kSpare, m_bounds.y(), 2 * kSpare, m_bounds.height());
    case DVGuideTypeHorizontalSize:
    case DVGuideTypeVerticalSize: {
        // Uniting with a null rectangle returns the other one, so starting empty does not pull the
        // origin into the area. The result also spans the space between the bars.
        QRectF area;
        for (const QRectF &bar : sizeMarkerBars(r, guide.type == DVGuideTypeHorizontalSize))
            area |= bar;
        return area.adjusted(-kSpare, -kSpare, kSpare, kSpare);
    }
    case DVGuideTypeHorizontalGap:
    case DVGuideTypeVerticalGap:
    case DVGuideTypeHorizontalSpreadGap:
    case DVGuideTypeVerticalSpreadGap: {
        QRectF area(roundedGuideValue(r.x()), roundedGuideValue(r.y()),
                    roundedGuideValue(r.width()), roundedGuideValue(r.height()));
        area.adjust(-kSpare, -kSpare, kSpare, kSpare);
        // Child guides may lie outside the block and are painted with it. A hidden child returns a
        // null rectangle, which leaves the union as it is.
        for (const DVGuide &child : guide.childGuides)
            area |= guideArea(child);
        return area;
    }
    default:
        return QRectF();
    }
}

void DVGuidesDrawerView::updateGuideAreas(const QList<DVGuide> &guides)
{
    for (const DVGuide &guide : guides) {
        const QRectF area = guideArea(guide);
        // The check is needed because update with a null rectangle repaints the whole item, which
        // a single hidden guide would then cause.
        if (!area.isEmpty())
            update(area);
    }
}

void DVGuidesDrawerView::guidesManagerDidCreateSafeZoneGuides(DVGuidesManager *,
                                                              const QList<QRectF> &safeAreas)
{
    // An empty list leaves the rectangles already shown; they go only through
    // guidesManagerShouldRemoveSafeZoneGuide.
    if (safeAreas.isEmpty())
        return;
    m_staticGuides = safeAreas;
    update();
}

void DVGuidesDrawerView::guidesManagerShouldRemoveSafeZoneGuide(DVGuidesManager *)
{
    if (m_staticGuides.isEmpty())
        return;
    m_staticGuides.clear();
    update();
}

QList<QRectF> DVGuidesDrawerView::sizeMarkerBars(const QRectF &r, bool horizontal)
{
    const double x = roundedGuideValue(r.x());
    const double y = roundedGuideValue(r.y());
    if (horizontal) {
        const double w = roundedGuideValue(r.width());
        // For a rectangle at (10, 20) of 100 by 50 the bars cover y 20 to 23 and 67 to 70. The far
        // bar is placed from the rounded far edge, not from the sum of rounded parts: 10.4 plus
        // 20.4 gives 31, where 10 plus 20 would give 30.
        return {QRectF(x, y, w, 3.0),
                QRectF(x, roundedGuideValue(r.y() + r.height()) - 3.0, w, 3.0)};
    }
    return {QRectF(x, y, 3.0, r.height()),
            QRectF(roundedGuideValue(r.x() + r.width()) - 3.0, y, 3.0, r.height())};
}

double DVGuidesDrawerView::lineWidth() const
{
    // One device pixel.
    const DVGuidesManager *guides =
        m_designerManager ? DVGuidesManager::fromManager(*m_designerManager) : nullptr;
    // A display scale of 2 gives lines half a point wide; a scale of zero or less falls back to
    // one point. Without a guides manager the system's display scale is used.
    const double scale = guides ? guides->displayScale() : Utilities::getDisplayScale();
    return scale > 0.0 ? 1.0 / scale : 1.0;
}

void DVGuidesDrawerView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // drawGuide uses the manager without a check of its own, so this test covers it. Without a
    // manager the fold line is not drawn either.
    if (!m_designerManager)
        return;
    painter->save();
    // Keeps the thin lines and bar edges sharp instead of blending them into neighbouring pixels.
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (!m_staticGuides.isEmpty()) {
        painter->setPen(QPen(safeZoneColor(), 1.0));
        painter->setBrush(Qt::NoBrush);
        for (const QRectF &area : m_staticGuides)
            painter->drawRect(m_designerManager->scaleFrame(area));
    }
    for (const DVGuide &guide : m_guidesToDraw)
        drawGuide(guide, painter);
    drawGutter(painter);
    painter->restore();
}

void DVGuidesDrawerView::drawGuides(const std::vector<DVGuide> &guides, QPainter *painter) const
{
    for (const DVGuide &guide : guides)
        drawGuide(guide, painter);
}

void DVGuidesDrawerView::drawGuide(const DVGuide &guide, QPainter *painter) const
{
    if (!guide.dispaly)
        return;
    // The rounded position serves the line types only; the size and gap types use the scaled
    // rectangle.
    const double p = roundedGuideValue(guide.position * m_designerManager->contentScale());
    const QRectF r = m_designerManager->scaleFrame(guide.frame);
    const auto line = [&](const QColor &color, bool horizontal) {
        painter->setPen(QPen(color, lineWidth(), Qt::SolidLine, Qt::FlatCap));
        if (horizontal)
            painter->drawLine(QPointF(m_bounds.x(), p), QPointF(m_bounds.right(), p));
        else
            painter->drawLine(QPointF(p, m_bounds.y()), QPointF(p, m_bounds.bottom()));
    };
    const auto gapBlock = [&](const QColor &color) {
        const QRectF q(roundedGuideValue(r.x()), roundedGuideValue(r.y()),
                       roundedGuideValue(r.width()), roundedGuideValue(r.height()));
        // The translucent block goes down first so that its child guides show over it. Children
        // are drawn through drawGuide again, so they can hold children of their own.
        painter->fillRect(q, color);
        drawGuides(guide.childGuides, painter);
    };
    switch (guide.type) {
    case DVGuideTypeHorizontalEdge:
        line(frameEdgeGuideColor(), true);
        break;
    case DVGuideTypeVerticalEdge:
        line(frameEdgeGuideColor(), false);
        break;
    case DVGuideTypeHorizontalCenter:
        line(frameCenterGuideColor(), true);
        break;
    case DVGuideTypeVerticalCenter:
        line(frameCenterGuideColor(), false);
        break;
    case DVGuideTypeHorizontalSpread:
        line(spreadGuideColor(), true);
        break;
    case DVGuideTypeVerticalSpread:
        line(spreadGuideColor(), false);
        break;
    case DVGuideTypeHorizontalSize:
    case DVGuideTypeVerticalSize:
        for (const QRectF &bar :
             sizeMarkerBars(r, guide.type == DVGuideTypeHorizontalSize))
            painter->fillRect(bar, frameSizeGuideColor());
        break;
    case DVGuideTypeHorizontalGap:
    case DVGuideTypeVerticalGap:
        gapBlock(regularGapGuideColor());
        break;
    case DVGuideTypeHorizontalSpreadGap:
    case DVGuideTypeVerticalSpreadGap:
        gapBlock(spreadGapGuideColor());
        break;
    default:
        break;
    }
}

void DVGuidesDrawerView::drawGutter(QPainter *painter) const
{
    const QColor fold =
        ImageLabel::colorForComponentType(0).value_or(QColor(236, 236, 236, 128));
    // For a frame 420 wide whose bounds start at -10, this is 210 - 10 - 1 = 199, so the two point
    // strip covers 199 to 201, centred on the fold at 200.
    const double x = roundedGuideValue(m_frame.width() / 2) + m_bounds.x() - 1.0;
    const double top = m_bounds.y();
    const double bottom = m_bounds.y() + m_frame.height();
    // Qt's raster engine spreads a translucent fill of more than about a hundred pixel rows
    // over its thread pool, and for a strip two points wide the hand-offs cost more than the
    // fill. Bands between multiples of 32 points go on this thread; each inner edge is the
    // same number for the band above and the one below it, so they meet without a gap or an
    // overlap, and the strip's own edges stay where one fill puts them.
    constexpr double kBand = 32.0;
    double from = top;
    while (from < bottom) {
        // From -10 to 100 the bands end at 0, 32, 64, 96 and 100. Adding one after the floor makes
        // a start on a multiple move on to the next, 32 to 64, so each pass advances and the loop
        // ends. A height of zero draws nothing.
        const double to = std::min(bottom, (std::floor(from / kBand) + 1.0) * kBand);
        painter->fillRect(QRectF(x, from, 2.0, to - from), fold);
        from = to;
    }
}
