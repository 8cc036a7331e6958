/*
 * Snaps a box that is being moved or resized to nearby lines, sizes and gaps, and keeps the guides
 * that explain the result. The adjust calls meet in one driver, which derives the thresholds from
 * the current zoom and template and then sends the box through the rules in a fixed order, with
 * one shared list collecting their guides. That list is filtered against the finished box, stored
 * in m_guides and handed to the drawing delegate. The safe zone lines and user guides built here
 * live in the layout, where the same driver finds them as snapping targets.
 */
#include "DVGuidesManager.h"

#include "DVGuidesManagerDelegate.h"
#include "DVSelectionTool.h"
#include "DVToolsGeometry_p.h"

#include <album/LibraryUnits.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities+SystemQueries.h>
#include <foundation/Utilities.h>
#include <platform/UndoManager.h>

#include <algorithm>
#include <cmath>

namespace {

// Five view points snap.
constexpr double kSnappingViewPoints = 5.0;
// A guide still touches the final box within this distance.
constexpr double kFilterTolerance = 0.01;
// Markers among the moved frames match a size or gap within one unit.
constexpr double kMarkerTolerance = 1.0;

// Relies on the four gap types being contiguous in the enum, from the horizontal gap to the
// vertical spread gap. A new type placed between them would count as a gap.
bool isGapGuideType(qint32 type)
{
    return type >= DVGuideTypeHorizontalGap && type <= DVGuideTypeVerticalSpreadGap;
}

// True at the start, the end or the middle of a span. For a start of 10 and a length of 40, the
// positions 10, 50 and 30 match.
bool touchesLine(double position, double start, double length)
{
    return std::abs(position - start) <= kFilterTolerance
           || std::abs(position - (start + length)) <= kFilterTolerance
           || std::abs(position - (start + length / 2)) <= kFilterTolerance;
}

// With x flattened to 0, two rectangles of positive width intersect exactly when their y ranges
// do, which turns the general intersection test into a test for frames side by side. withZeroY
// does the same for frames above each other.
QRectF withZeroX(const QRectF &rect)
{
    return QRectF(0, rect.y(), rect.width(), rect.height());
}

QRectF withZeroY(const QRectF &rect)
{
    return QRectF(rect.x(), 0, rect.width(), rect.height());
}

template <typename List>
bool anySelected(const List &objects)
{
    return std::any_of(objects.cbegin(), objects.cend(),
                       [](const auto &object) { return object->selected(); });
}

} // namespace

DVGuidesManager::DVGuidesManager(DVManager &manager)
    : m_manager(&manager)
{
}

// Gives null when the manager holds a different kind of guides manager or none, so callers have to
// check.
DVGuidesManager *DVGuidesManager::fromManager(const DVManager &manager)
{
    return dynamic_cast<DVGuidesManager *>(manager.guidesManager());
}

// The raw pointer is borrowed and does not keep the layout alive. It is null when the manager has
// no layout.
DVTemplateLayout *DVGuidesManager::layout() const
{
    return m_manager->designerLayout().get();
}

DVSelectionTool *DVGuidesManager::selectionTool() const
{
    return DVSelectionTool::fromManager(*m_manager);
}

QSizeF DVGuidesManager::spreadSize() const
{
    const DVTemplateLayout *designerLayout = layout();
    // Without a layout this is Qt's invalid size, -1 by -1 and not 0 by 0, so positions computed
    // from it mean nothing.
    return designerLayout ? designerLayout->spreadSize() : QSizeF();
}

void DVGuidesManager::setDisplayScaleSource(std::function<double()> source)
{
    m_displayScaleSource = std::move(source);
}

double DVGuidesManager::displayScale() const
{
    return m_displayScaleSource ? m_displayScaleSource() : Utilities::getDisplayScale();
}

void DVGuidesManager::draw(const QList<DVGuide> &guides)
{
    if (m_drawingDelegate)
        m_drawingDelegate->guidesManagerShouldDrawGuides(this, guides);
}

void DVGuidesManager::clearGuides()
{
    // Drawing the emptied list passes the change on; clearing the member alone would leave the
    // delegate with the last list it was sent.
    m_guides.clear();
    draw(m_guides);
}

// Entry points and the driver

QRectF DVGuidesManager::adjustBoundingBox(const QRectF &boundingBox)
{
    return adjustBoundingBox(boundingBox, DVResizeModeNone, false, false, false);
}

QRectF DVGuidesManager::adjustStaticGuideBox(const QRectF &boundingBox)
{
    return adjustBoundingBox(boundingBox, DVResizeModeNone, false, false, true);
}

QRectF DVGuidesManager::adjustBoundingBoxForResizing(const QRectF &boundingBox, qint32 resizeMode,
                                                     bool optionPressed, bool shiftPressed)
{
    return adjustBoundingBox(boundingBox, resizeMode, optionPressed, shiftPressed, false);
}

QRectF DVGuidesManager::adjustBoundingBox(const QRectF &boundingBox, qint32 resizeMode,
                                          bool optionPressed, bool shiftPressed, bool movingGuide)
{
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return boundingBox;
    // The three values below are worked out again on each call, because zoom, template and spread
    // gap can change in between. The size and gap rules read them as members, so they must be set
    // before the driver runs.
    const DVParameters &parameters = m_manager->parameters();
    // Dividing by the scale keeps the pull the same on screen at any zoom: at a scale of 0.5 the
    // threshold is 10 template units, at 2 it is 2.5.
    m_guideThreshold = kSnappingViewPoints / m_manager->contentScale();
    // One inch of the library template, and the spread gap, in template units; the libraries'
    // physical sizes are in 1/300 inch, as the model's own gap conversions take them.
    m_gapThreshold =
        1.0 * LibraryUnits::kLibraryUnitsPerInch
        * (parameters.originalTemplateSize.width() / designerLayout->physicalSpreadSize().width());
    m_spreadGap = Utilities::truncateValue(
        DVManager::gapInTemplateUnits(parameters.spreadGap, *designerLayout), 1);
    return adjustFrameForBoundingBox(boundingBox,
                                     DVResizeParameters{.resizeMode = resizeMode,
                                                        .optionPressed = optionPressed,
                                                        .shiftPressed = shiftPressed},
                                     movingGuide);
}

// Runs the rules one after another, each on the box the last one returned, so the order decides
// which snap wins. If smart guides are hidden or turned off and no guide is moving, the box comes
// back unchanged and an empty list is drawn, which replaces the earlier guides.
QRectF DVGuidesManager::adjustFrameForBoundingBox(const QRectF &boundingBox,
                                                  const DVResizeParameters &params,
                                                  bool movingGuide)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return boundingBox;
    QRectF box = boundingBox;
    QList<DVGuide> guides;
    // A selected user guide makes any move or resize a guide move.
    if (!movingGuide)
        movingGuide = anySelected(designerLayout->staticGuides());
    m_movingGuide = movingGuide;

    // Selected objects are skipped here and in the centre version, as they move with the box and
    // would hold it at its own position.
    const auto edgesAgainst = [&](const auto &objects) {
        for (const auto &object : objects) {
            if (!object->selected())
                box = adjustBoundingBoxForEdgeGuides(box, *object, guides, params);
        }
    };
    const auto centresAgainst = [&](const auto &objects) {
        for (const auto &object : objects) {
            if (!object->selected())
                box = adjustBoundingBoxForCenterGuides(box, *object, guides, params);
        }
    };
    const QList<DVObjectPtr> &frames = designerLayout->frames();
    // A moving guide snaps to frames alone, not to the spread, the safe zone, gaps or other
    // guides, and it does so even when smart guides are hidden.
    if (m_movingGuide) {
        edgesAgainst(frames);
        centresAgainst(frames);
    } else if (!m_isNeedToHideSmartGuides
               && DefaultsCenter::sharedInstance().designerViewShowSmartGuides()) {
        // A grown list is the sign that a spread edge caught the box. The safe zone is then left
        // out, so that its nearby lines cannot pull the box away again.
        const qsizetype before = guides.size();
        box = adjustBoundingBoxForSpreadEdgeGuides(box, guides, params);
        if (guides.size() == before)
            edgesAgainst(designerLayout->safeZoneGuides());
        box = adjustBoundingBoxForSpreadCenterGuides(box, guides, params);
        centresAgainst(frames);
        edgesAgainst(frames);
        box = adjustBoundingBoxForGapGuides(box, guides, params);
        if (params.resizeMode != DVResizeModeNone) {
            for (const DVObjectPtr &frame : frames) {
                // Takes both boxes: the received one to measure the size difference and the
                // current one to correct. Measuring on the current box would let earlier snaps
                // change which sizes match.
                if (!frame->selected())
                    box = adjustBoundingBoxForFrameSizeGuides(boundingBox, box, *frame, guides,
                                                              params);
            }
        }
        edgesAgainst(designerLayout->staticGuides());
        centresAgainst(designerLayout->staticGuides());
        // The spread edges are tried a second time because the rules in between may have moved the
        // box off them, and this gives them the last word.
        box = adjustBoundingBoxForSpreadEdgeGuides(box, guides, params);
    }
    // Needs the final box, since a guide added by an early rule may describe a position that a
    // later rule changed.
    m_guides = clearGuidesDuplication(guides, box);
    draw(m_guides);
    return box;
}

// Smart guides

QList<DVGuide> DVGuidesManager::clearGuidesDuplication(const QList<DVGuide> &guides,
                                                       const QRectF &boundingBox)
{
    // Drops the guides that are no longer true for the final box. It does not compare guides with
    // each other, so two equal ones that both fit are both kept.
    const QRectF &b = boundingBox;
    QList<DVGuide> kept;
    kept.reserve(guides.size());
    for (const DVGuide &guide : guides) {
        bool keep = true;
        switch (guide.type) {
        case DVGuideTypeHorizontalEdge:
        case DVGuideTypeHorizontalCenter:
        case DVGuideTypeHorizontalSpread:
            // The horizontal types are lines at a y position, so they are checked against the top,
            // bottom and middle of the box; the vertical types below use x.
            keep = touchesLine(guide.position, b.y(), b.height());
            break;
        case DVGuideTypeVerticalEdge:
        case DVGuideTypeVerticalCenter:
        case DVGuideTypeVerticalSpread:
            keep = touchesLine(guide.position, b.x(), b.width());
            break;
        case DVGuideTypeHorizontalSize:
            keep = std::abs(b.width() - guide.frame.width()) < kFilterTolerance;
            break;
        case DVGuideTypeVerticalSize:
            keep = std::abs(b.height() - guide.frame.height()) < kFilterTolerance;
            break;
        case DVGuideTypeHorizontalGap:
        case DVGuideTypeHorizontalSpreadGap:
            // The bar must still touch the box with one end. A bar from 50 to 58 stays for a box
            // starting at 58, but goes if a later snap moved that box to 60.
            keep = std::abs(DVToolsGeometry::maxX(b) - guide.frame.x()) < kFilterTolerance
                   || std::abs(b.x() - DVToolsGeometry::maxX(guide.frame)) < kFilterTolerance;
            break;
        case DVGuideTypeVerticalGap:
        case DVGuideTypeVerticalSpreadGap:
            keep = std::abs(DVToolsGeometry::maxY(b) - guide.frame.y()) < kFilterTolerance
                   || std::abs(b.y() - DVToolsGeometry::maxY(guide.frame)) < kFilterTolerance;
            break;
        default:
            break;
        }
        if (keep)
            kept.append(guide);
    }
    return kept;
}

// Marks which of the given frames share the size or gap that the current guides show. The first
// gap, width and height found in m_guides serve as the reference, and without guides there is
// nothing to compare with.
void DVGuidesManager::addGuidesForFrames(const QList<QRectF> &frames)
{
    if (m_guides.isEmpty())
        return;
    // -1 stands for not found. It also keeps the size tests below from matching, because even a
    // width of 0 is a full unit away from -1 and the comparison is strict.
    double gap = -1;
    bool isSpreadGap = false;
    double width = -1;
    double height = -1;
    for (const DVGuide &guide : std::as_const(m_guides)) {
        if (gap < 0 && isGapGuideType(guide.type)) {
            const bool vertical =
                guide.type == DVGuideTypeVerticalGap || guide.type == DVGuideTypeVerticalSpreadGap;
            // The extent of the bar along its axis is the gap itself, as the gap guide builders
            // set it.
            gap = vertical ? guide.frame.height() : guide.frame.width();
            isSpreadGap = guide.type == DVGuideTypeHorizontalSpreadGap
                          || guide.type == DVGuideTypeVerticalSpreadGap;
        } else if (width < 0 && guide.type == DVGuideTypeHorizontalSize) {
            width = guide.frame.width();
        } else if (height < 0 && guide.type == DVGuideTypeVerticalSize) {
            height = guide.frame.height();
        }
    }
    QList<DVGuide> markers;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRectF &r = frames.at(i);
        if (std::abs(r.width() - width) < kMarkerTolerance)
            markers.append(createGuide(DVGuideTypeHorizontalSize, r));
        if (std::abs(r.height() - height) < kMarkerTolerance)
            markers.append(createGuide(DVGuideTypeVerticalSize, r));
        // Leaves out both a gap that was not found and a gap of zero; the size markers above are
        // added either way.
        if (!(gap > 0))
            continue;
        // Each pair once: visited the other way round it gives the same marker.
        for (qsizetype j = i + 1; j < frames.size(); ++j) {
            const QRectF &s = frames.at(j);
            if (DVToolsGeometry::rectsIntersect(r, s))
                continue;
            if (DVToolsGeometry::rectsIntersect(withZeroX(r), withZeroX(s))) {
                const QRectF &left = r.x() <= s.x() ? r : s;
                const QRectF &right = r.x() <= s.x() ? s : r;
                // Both frames were found not to intersect, so this is the free space between them.
                // The marker gets this measured distance rather than the reference: for a gap of
                // 20, frames 19.4 apart get a bar 19.4 wide that fits exactly between them.
                const double d = right.x() - DVToolsGeometry::maxX(left);
                if (std::abs(d - gap) < kMarkerTolerance) {
                    // The marker spans both frames completely, unlike the bars from
                    // createGapGuideWithFrame. Frames from y 0 to 50 and y 20 to 80 give a bar
                    // from 0 to 80.
                    const double top = std::min(r.y(), s.y());
                    const double bottom =
                        std::max(DVToolsGeometry::maxY(r), DVToolsGeometry::maxY(s));
                    markers.append(
                        createGuide(horizontalGapGuideForSpreadGap(isSpreadGap),
                                    QRectF(DVToolsGeometry::maxX(left), top, d, bottom - top)));
                }
            }
            if (DVToolsGeometry::rectsIntersect(withZeroY(r), withZeroY(s))) {
                const QRectF &upper = r.y() <= s.y() ? r : s;
                const QRectF &lower = r.y() <= s.y() ? s : r;
                const double d = lower.y() - DVToolsGeometry::maxY(upper);
                if (std::abs(d - gap) < kMarkerTolerance) {
                    const double left = std::min(r.x(), s.x());
                    const double right =
                        std::max(DVToolsGeometry::maxX(r), DVToolsGeometry::maxX(s));
                    markers.append(
                        createGuide(verticalGapGuideForSpreadGap(isSpreadGap),
                                    QRectF(left, DVToolsGeometry::maxY(upper), right - left, d)));
                }
            }
        }
    }
    // The markers go into a local list and m_guides stays as it was, so repeated calls during a
    // drag do not pile up markers.
    markers.append(m_guides);
    draw(markers);
}

// Shown regardless of the flag that hides smart guides, unlike the guides from the other builders.
DVGuide DVGuidesManager::createGuide(qint32 type, const QRectF &frame)
{
    DVGuide guide;
    guide.type = type;
    guide.frame = frame;
    guide.dispaly = true;
    return guide;
}

DVGuide DVGuidesManager::createGuideWithPosition(double position, qint32 type, bool dispaly) const
{
    DVGuide guide;
    guide.position = position;
    guide.type = type;
    guide.dispaly = dispaly && !m_isNeedToHideSmartGuides;
    return guide;
}

DVGuide DVGuidesManager::createSizeGuideWithFrame(const QRectF &frame, qint32 type) const
{
    DVGuide guide;
    guide.frame = frame;
    guide.type = type;
    guide.dispaly = !m_isNeedToHideSmartGuides;
    return guide;
}

// Accepts distances up to the threshold plus 0.01, so a value just over it through rounding still
// snaps. With a threshold of 5, 5.005 passes and 5.02 does not.
bool DVGuidesManager::allowGuideForDiff(double difference) const
{
    const double distance = std::abs(difference);
    return distance < m_guideThreshold || distance - m_guideThreshold <= kFilterTolerance;
}

// Gives the point of the frame that the mode drags: the middle of a side or a corner. The default
// covers the top left corner and also any mode not listed.
QPointF DVGuidesManager::draggingPointFromFrame(const QRectF &frame, qint32 resizeMode)
{
    const double x = frame.x();
    const double y = frame.y();
    const double w = frame.width();
    const double h = frame.height();
    switch (resizeMode) {
    case DVResizeModeLeft:
        return QPointF(x, y + h / 2);
    case DVResizeModeTop:
        return QPointF(x + w / 2, y);
    case DVResizeModeRight:
        return QPointF(x + w, y + h / 2);
    case DVResizeModeBottom:
        return QPointF(x + w / 2, y + h);
    case DVResizeModeTopRight:
        return QPointF(x + w, y);
    case DVResizeModeBottomLeft:
        return QPointF(x, y + h);
    case DVResizeModeBottomRight:
        return QPointF(x + w, y + h);
    default:
        return QPointF(x, y);
    }
}

// True for frames side by side: they do not intersect, and their y ranges share at least 0.1. With
// one frame from y 0 to 50, another starting at 49.8 qualifies and one starting at 49.95 does not,
// so frames that barely meet at a corner give no gap. The order of the arguments makes no
// difference.
bool DVGuidesManager::isFrameInHorizontalAreaOfAnotherFrame(const QRectF &frame,
                                                            const QRectF &anotherFrame)
{
    const QRectF &a = frame;
    const QRectF &b = anotherFrame;
    if (DVToolsGeometry::rectsIntersect(a, b))
        return false;
    return (DVToolsGeometry::maxY(a) >= b.y() + 0.1 && a.y() <= DVToolsGeometry::maxY(b) - 0.1)
           || (DVToolsGeometry::maxY(b) >= a.y() + 0.1 && b.y() <= DVToolsGeometry::maxY(a) - 0.1);
}

// The same test with the axes exchanged, for frames above each other.
bool DVGuidesManager::isFrameInVerticalAreaOfAnotherFrame(const QRectF &frame,
                                                          const QRectF &anotherFrame)
{
    const QRectF &a = frame;
    const QRectF &b = anotherFrame;
    if (DVToolsGeometry::rectsIntersect(a, b))
        return false;
    return (DVToolsGeometry::maxX(a) >= b.x() + 0.1 && a.x() <= DVToolsGeometry::maxX(b) - 0.1)
           || (DVToolsGeometry::maxX(b) >= a.x() + 0.1 && b.x() <= DVToolsGeometry::maxX(a) - 0.1);
}

qint32 DVGuidesManager::horizontalGapGuideForSpreadGap(bool isSpreadGap)
{
    return isSpreadGap ? DVGuideTypeHorizontalSpreadGap : DVGuideTypeHorizontalGap;
}

qint32 DVGuidesManager::verticalGapGuideForSpreadGap(bool isSpreadGap)
{
    return isSpreadGap ? DVGuideTypeVerticalSpreadGap : DVGuideTypeVerticalGap;
}

// The safe zone size includes the bleed, while spread coordinates start inside it. With a safe
// zone of 15 and a bleed of 3 the line is at 12, and on a spread 200 high the bottom one is at
// 188.
double DVGuidesManager::topSafeZoneGuideY() const
{
    return m_manager->normalizedSafeZone().height() - m_manager->normalizedBleedSize().height();
}

double DVGuidesManager::bottomSafeZoneGuideY() const
{
    return spreadSize().height()
           - (m_manager->normalizedSafeZone().height() - m_manager->normalizedBleedSize().height());
}

// On a spread 400 wide with a gutter of 10 and an inside bleed of 2, the line left of the fold is
// at 192 and its counterpart at 208.
double DVGuidesManager::insideBleedGuideLeftX() const
{
    return spreadSize().width() / 2 - m_manager->normalizedSafeZoneGutter()
           + m_manager->normalizedInsideBleed();
}

double DVGuidesManager::insideBleedGuideRightX() const
{
    return spreadSize().width() / 2 + m_manager->normalizedSafeZoneGutter()
           - m_manager->normalizedInsideBleed();
}

// Checks whether the left edge lies between the left fold line, with one unit of allowance, and
// the middle of the spread. With the line at 192 and the middle at 200, that is above 191 and
// below 200. isSticingToRightGuide mirrors this for the right edge.
bool DVGuidesManager::isSticingToLeftGuide(const QRectF &frame) const
{
    return frame.x() > insideBleedGuideLeftX() - 1.0 && frame.x() < spreadSize().width() / 2;
}

bool DVGuidesManager::isSticingToRightGuide(const QRectF &frame) const
{
    const double right = DVToolsGeometry::maxX(frame);
    return right < insideBleedGuideRightX() + 1.0 && right > spreadSize().width() / 2;
}

// Safe zone

void DVGuidesManager::createSafeZoneGuides()
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return;
    // Comes before the new lines are built, so the delegate is told to remove the old safe zone
    // before it hears of the new one.
    removeSafeZoneGuides();
    const QSizeF spread = designerLayout->spreadSize();
    const double w = spread.width();
    const double h = spread.height();
    const QSizeF safe = m_manager->normalizedSafeZone();
    const QSizeF bleed = m_manager->normalizedBleedSize();
    const double gutter = m_manager->normalizedSafeZoneGutter();
    const double insideBleed = m_manager->normalizedInsideBleed();
    // The same expressions as the line positions the edge rule compares for equality.
    const double half = w / 2;
    const double left = safe.width() - bleed.width();
    const double top = safe.height() - bleed.height();
    const double topLine = topSafeZoneGuideY();
    const double bottomLine = bottomSafeZoneGuideY();
    const double foldLeft = insideBleedGuideLeftX();
    const double foldRight = insideBleedGuideRightX();
    // The safe width of one page, from the outer line to the fold line. With a spread of 400, a
    // gutter of 10, an inside bleed of 2 and an outer line at 12, it is 180: the left page covers
    // 12 to 192 and the right one 208 to 388.
    const double pageWidth = half - gutter + insideBleed - left;

    QList<DVStaticGuidePtr> lines;
    const auto line = [&lines](const QRectF &frame, bool horizontal) {
        auto guide = std::make_shared<DVStaticGuide>();
        guide->setFrame(frame);
        guide->setHorizontal(horizontal);
        lines.append(guide);
    };
    if (safe.width() > 0) {
        line(QRectF(left, top, 1, h - 2 * top), false);
        line(QRectF(w - left, top, 1, h - 2 * top), false);
    }
    // With a gutter the horizontal lines are split per page, so that none crosses the fold area;
    // without one a single line spans both pages.
    if (safe.height() > 0 && gutter > 0) {
        line(QRectF(left, topLine, pageWidth, 1), true);
        line(QRectF(foldRight, topLine, pageWidth, 1), true);
        line(QRectF(left, bottomLine, pageWidth, 1), true);
        line(QRectF(foldRight, bottomLine, pageWidth, 1), true);
    } else if (safe.height() > 0) {
        line(QRectF(left, topLine, w - 2 * left, 1), true);
        line(QRectF(left, bottomLine, w - 2 * left, 1), true);
    }
    if (gutter > 0) {
        line(QRectF(foldLeft, top, 1, h - 2 * top), false);
        line(QRectF(foldRight, top, 1, h - 2 * top), false);
    }
    designerLayout->safeZoneGuides() = lines;

    // The areas are reported even when no line was made. With a safe zone of 0 and a bleed of 3,
    // left is -3 and the area reaches out over the bleed.
    QList<QRectF> areas;
    if (gutter > 0) {
        areas.append(QRectF(left, top, pageWidth, h - 2 * top));
        areas.append(QRectF(foldRight, top, pageWidth, h - 2 * top));
    } else {
        areas.append(QRectF(left, top, w - 2 * left, h - 2 * top));
    }
    if (m_drawingDelegate)
        m_drawingDelegate->guidesManagerDidCreateSafeZoneGuides(this, areas);
}

void DVGuidesManager::removeSafeZoneGuides()
{
    // The delegate is notified even without a layout, so a drawn safe zone can go after the layout
    // is gone.
    if (DVTemplateLayout *designerLayout = layout())
        designerLayout->safeZoneGuides().clear();
    if (m_drawingDelegate)
        m_drawingDelegate->guidesManagerShouldRemoveSafeZoneGuide(this);
}

// User guides

DVStaticGuidePtr DVGuidesManager::createStaticGuideAtPoint(const QPointF &point, bool horizontal)
{
    if (!layout())
        return nullptr;
    const QSizeF spread = spreadSize();
    auto guide = std::make_shared<DVStaticGuide>();
    QRectF frame =
        horizontal
            ? QRectF(0, DVToolsGeometry::roundedInSinglePrecision(point.y()), spread.width(), 1)
            : QRectF(DVToolsGeometry::roundedInSinglePrecision(point.x()), 0, 1, spread.height());
    // The new guide is not in the layout yet, so it cannot meet itself while snapping. The call
    // also replaces m_guides and draws the guides for this position.
    const QRectF snapped = adjustStaticGuideBox(frame);
    // The guide runs across the whole spread: only its own axis snaps.
    if (horizontal)
        frame.moveTop(snapped.y());
    else
        frame.moveLeft(snapped.x());
    guide->setFrame(frame);
    guide->setHorizontal(horizontal);
    addGuide(guide);
    return guide;
}

// Adding and removing register each other as the undo action, which is what makes redo work. The
// action holds a shared pointer, so a removed guide lives on until undo no longer needs it, but it
// holds this as a raw pointer, so the manager must outlive its actions.
void DVGuidesManager::addGuide(const DVStaticGuidePtr &guide)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !guide)
        return;
    if (UndoManager *undo = m_manager->undoManager())
        undo->registerUndo(static_cast<const DVGuidesManagerInterface *>(this),
                           [this, guide] { removeGuide(guide); });
    // The guide is in the list before the delegate hears of it, so the delegate already finds it
    // in the layout.
    designerLayout->staticGuides().append(guide);
    if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate())
        delegate->designerLayoutDidAddNewGuide(designerLayout, guide);
}

// Pass a guide that the layout holds, since the undo action adds it back without checking that it
// was there.
void DVGuidesManager::removeGuide(const DVStaticGuidePtr &guide)
{
    DVTemplateLayout *designerLayout = layout();
    if (!designerLayout || !guide)
        return;
    if (UndoManager *undo = m_manager->undoManager())
        undo->registerUndo(static_cast<const DVGuidesManagerInterface *>(this),
                           [this, guide] { addGuide(guide); });
    // The reverse of the order in addGuide: the delegate is told while the guide is still in the
    // list and can be looked up there.
    if (DVTemplateLayoutDelegate *delegate = designerLayout->delegate())
        delegate->designerLayoutDidRemoveGuide(designerLayout, guide);
    designerLayout->staticGuides().removeAll(guide);
}
