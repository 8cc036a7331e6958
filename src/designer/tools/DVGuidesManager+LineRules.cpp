// Snapping to lines: the eight edge adjusters and the edge, centre, spread-edge and
// spread-centre rules.
#include "DVGuidesManager.h"

#include "DVSelectionTool.h"
#include "DVToolsGeometry_p.h"

#include <designer/model/DVTemplateLayout.h>

namespace {

using LineRuleAdjuster = QRectF (DVGuidesManager::*)(const DVEdgeAdjustment &, QList<DVGuide> *);

// The four halves turn a centre line into an edge, so that the edge adjusters can snap centres
// too: for x 100 and width 60, the right side of the left half and the left side of the right half
// both lie at 130, the centre.
QRectF lineRuleLeftHalf(const QRectF &r)
{
    return QRectF(r.x(), r.y(), r.width() / 2, r.height());
}
QRectF lineRuleRightHalf(const QRectF &r)
{
    return QRectF(r.x() + r.width() / 2, r.y(), r.width() / 2, r.height());
}
QRectF lineRuleUpperHalf(const QRectF &r)
{
    return QRectF(r.x(), r.y(), r.width(), r.height() / 2);
}
QRectF lineRuleLowerHalf(const QRectF &r)
{
    return QRectF(r.x(), r.y() + r.height() / 2, r.width(), r.height() / 2);
}

} // namespace

// Edge adjusters

QRectF DVGuidesManager::snapEdge(const DVEdgeAdjustment &adjustment, double distance,
                                 double position, bool yEdge, double originWhenMoving,
                                 QList<DVGuide> *guides)
{
    // Starts from the rectangle left by the adjusters run before, while the distance comes in
    // already measured by the caller. During a move, a snap on one axis therefore survives a later
    // snap on the other. When the distance is not allowed, the rectangle comes back unchanged and
    // no guide is added.
    QRectF result = adjustment.operatedFrame;
    if (!allowGuideForDiff(distance))
        return result;
    const DVResizeParameters &params = adjustment.resizeParameters;
    // A plain move keeps the size: only the origin on the snapped axis changes. A resize moves the
    // dragged handle instead and leaves the resulting rectangle to the selection tool.
    if (params.resizeMode == DVResizeModeNone) {
        if (yEdge)
            result.moveTop(originWhenMoving);
        else
            result.moveLeft(originWhenMoving);
    } else {
        // The resize honours Shift and Alt exactly as the user's own drag does.
        const DVSelectionTool *tool = selectionTool();
        if (!tool)
            return result;
        // Only the coordinate across the line is replaced; the other stays where the handle of the
        // current rectangle is, so a corner drag can be snapped in x by one adjuster and in y by
        // the next.
        QPointF handle = draggingPointFromFrame(result, params.resizeMode);
        if (yEdge)
            handle.setY(position);
        else
            handle.setX(position);
        result = tool->resizeFrame(result, handle, params.resizeMode, params.shiftPressed,
                                   params.optionPressed);
    }
    // A null list asks for the snapped rectangle alone. An edge measured in y meets a horizontal
    // line, hence the horizontal types for `yEdge`; the guide is placed on the line, not at the
    // origin of the box.
    if (guides) {
        const qint32 type = yEdge ? (adjustment.isSpreadGuide ? DVGuideTypeHorizontalSpread
                                                              : DVGuideTypeHorizontalEdge)
                                  : (adjustment.isSpreadGuide ? DVGuideTypeVerticalSpread
                                                              : DVGuideTypeVerticalEdge);
        guides->append(createGuideWithPosition(position, type, adjustment.display));
    }
    return result;
}

QRectF DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft(const DVEdgeAdjustment &a,
                                                               QList<DVGuide> *guides)
{
    // The distance is box edge minus line: a left edge at 103 and a line at 100 give 3. For a left
    // or top edge the line itself is the new origin of a move.
    const double p = a.originatedFrame.x();
    return snapEdge(a, a.boundingBox.x() - p, p, false, p, guides);
}

QRectF DVGuidesManager::adjustOperatedLeftEdgeToOriginatedRight(const DVEdgeAdjustment &a,
                                                                QList<DVGuide> *guides)
{
    const double p = DVToolsGeometry::maxX(a.originatedFrame);
    return snapEdge(a, a.boundingBox.x() - p, p, false, p, guides);
}

QRectF DVGuidesManager::adjustOperatedRightEdgeToOriginatedLeft(const DVEdgeAdjustment &a,
                                                                QList<DVGuide> *guides)
{
    const double p = a.originatedFrame.x();
    // A right edge reaches the line when the origin lies one box width before it: a box at 100 of
    // width 50 and a line at 152 give distance -2 and origin 102. The width is that of
    // `boundingBox`, so a caller that passes the left half of a box gets the centre of the whole
    // box onto the line. The bottom edge adjusters do the same with the height.
    return snapEdge(a, DVToolsGeometry::maxX(a.boundingBox) - p, p, false,
                    p - a.boundingBox.width(), guides);
}

QRectF DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight(const DVEdgeAdjustment &a,
                                                                 QList<DVGuide> *guides)
{
    const double p = DVToolsGeometry::maxX(a.originatedFrame);
    return snapEdge(a, DVToolsGeometry::maxX(a.boundingBox) - p, p, false,
                    p - a.boundingBox.width(), guides);
}

QRectF DVGuidesManager::adjustOperatedTopEdgeToOriginatedTop(const DVEdgeAdjustment &a,
                                                             QList<DVGuide> *guides)
{
    const double p = a.originatedFrame.y();
    return snapEdge(a, a.boundingBox.y() - p, p, true, p, guides);
}

QRectF DVGuidesManager::adjustOperatedTopEdgeToOriginatedBottom(const DVEdgeAdjustment &a,
                                                                QList<DVGuide> *guides)
{
    const double p = DVToolsGeometry::maxY(a.originatedFrame);
    return snapEdge(a, a.boundingBox.y() - p, p, true, p, guides);
}

QRectF DVGuidesManager::adjustOperatedBottomEdgeToOriginatedTop(const DVEdgeAdjustment &a,
                                                                QList<DVGuide> *guides)
{
    const double p = a.originatedFrame.y();
    return snapEdge(a, DVToolsGeometry::maxY(a.boundingBox) - p, p, true,
                    p - a.boundingBox.height(), guides);
}

QRectF DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom(const DVEdgeAdjustment &a,
                                                                   QList<DVGuide> *guides)
{
    const double p = DVToolsGeometry::maxY(a.originatedFrame);
    return snapEdge(a, DVToolsGeometry::maxY(a.boundingBox) - p, p, true,
                    p - a.boundingBox.height(), guides);
}

// Rules

QRectF DVGuidesManager::adjustBoundingBoxForEdgeGuides(const QRectF &boundingBox,
                                                       const DVObject &designerFrame,
                                                       QList<DVGuide> &guides,
                                                       const DVResizeParameters &params)
{
    const QRectF o = designerFrame.frame();
    // User guides, and any candidate while a guide is being moved, still snap the box; their
    // guides are merely added with the display flag off.
    DVEdgeAdjustment adjustment{.resizeParameters = params,
                                .boundingBox = boundingBox,
                                .originatedFrame = o,
                                .operatedFrame = boundingBox,
                                .isSpreadGuide = false,
                                .display = designerFrame.objectProperties() != DVObjectTypeUserGuide
                                           && !m_movingGuide};
    QRectF result = boundingBox;
    // Chains the adjusters: each works on the result so far, but distances are still taken from
    // the unsnapped `boundingBox`. During a move, a second line in range on the same axis replaces
    // the first, and both guides are listed.
    const auto run = [&](LineRuleAdjuster adjuster) {
        adjustment.operatedFrame = result;
        result = (this->*adjuster)(adjustment, &guides);
    };
    // Lines one unit thick at the safe zone's coordinates (compared exactly): an edge that
    // snapped to a line's far side goes back by its thickness, and between a fold line and
    // the spread centre only the line's own coordinate counts.
    const bool thinVertical = o.width() == 1.0;
    const bool thinHorizontal = o.height() == 1.0;
    const qint32 mode = params.resizeMode;
    if (DVResizeModeGroups::movesLeft(mode)) {
        // When `isSticingToLeftGuide` holds for the current result, only the line's own coordinate
        // is tried and its far side, one unit on, is passed over.
        if (thinVertical && o.x() == insideBleedGuideLeftX() && isSticingToLeftGuide(result)) {
            run(&DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft);
        } else {
            run(&DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft);
            // Kept after the near side has been tried, so that the comparison below reacts only to
            // a change made by the far side. With the line at x 50, a left edge sent to 51 moves
            // back by the line's width of 1 to 50.
            const QRectF before = result;
            run(&DVGuidesManager::adjustOperatedLeftEdgeToOriginatedRight);
            if (thinVertical && o.x() == insideBleedGuideRightX() && !guides.isEmpty()
                && !DVToolsGeometry::sameRect(before, result))
                result.moveLeft(result.x() - o.width());
        }
    }
    if (DVResizeModeGroups::movesTop(mode)) {
        run(&DVGuidesManager::adjustOperatedTopEdgeToOriginatedTop);
        const QRectF before = result;
        run(&DVGuidesManager::adjustOperatedTopEdgeToOriginatedBottom);
        // The step back at the top is made only at a display scale of exactly 2; at any other
        // scale an edge that snapped to the far side stays there.
        if (thinHorizontal && o.y() == topSafeZoneGuideY() && displayScale() == 2.0
            && !guides.isEmpty() && !DVToolsGeometry::sameRect(before, result))
            result.moveTop(result.y() - o.height());
    }
    if (DVResizeModeGroups::movesRight(mode)) {
        // Mirrors the left edge with the two lines exchanged: the line at `insideBleedGuideRightX`
        // can be limited to its near side, and the one at `insideBleedGuideLeftX` gets the step
        // back.
        if (thinVertical && o.x() == insideBleedGuideRightX() && isSticingToRightGuide(result)) {
            run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedLeft);
        } else {
            run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedLeft);
            const QRectF before = result;
            run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight);
            if (thinVertical && o.x() == insideBleedGuideLeftX() && !guides.isEmpty()
                && !DVToolsGeometry::sameRect(before, result))
                result.moveLeft(result.x() - o.width());
        }
    }
    if (DVResizeModeGroups::movesBottom(mode)) {
        run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedTop);
        // With the line at y 200 and one unit high, a bottom edge sent to 201 by the far side ends
        // at 200.25.
        const QRectF before = result;
        run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom);
        // Three quarters of the line at the bottom, not the whole of it as at the top.
        if (thinHorizontal && o.y() == bottomSafeZoneGuideY() && displayScale() == 2.0
            && !guides.isEmpty() && !DVToolsGeometry::sameRect(before, result))
            result.moveTop(result.y() - 0.75 * o.height());
    }
    return result;
}

QRectF DVGuidesManager::adjustBoundingBoxForCenterGuides(const QRectF &boundingBox,
                                                         const DVObject &designerFrame,
                                                         QList<DVGuide> &guides,
                                                         const DVResizeParameters &params)
{
    const QRectF o = designerFrame.frame();
    DVEdgeAdjustment adjustment{.resizeParameters = params,
                                .boundingBox = boundingBox,
                                .originatedFrame = o,
                                .operatedFrame = boundingBox,
                                .isSpreadGuide = false,
                                .display = designerFrame.objectProperties() != DVObjectTypeUserGuide
                                           && !m_movingGuide};
    QRectF result = boundingBox;
    const auto run = [&](LineRuleAdjuster adjuster, const QRectF &measuredFrom,
                         const QRectF &candidate) {
        adjustment.boundingBox = measuredFrom;
        adjustment.originatedFrame = candidate;
        adjustment.operatedFrame = result;
        result = (this->*adjuster)(adjustment, &guides);
    };
    const qint32 mode = params.resizeMode;
    const QRectF &b = boundingBox;
    // First come the edges of the box against the centre lines of the object: the left side of its
    // right half is the vertical centre line, the top of its lower half the horizontal one.
    if (DVResizeModeGroups::movesLeft(mode))
        run(&DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft, b, lineRuleRightHalf(o));
    if (DVResizeModeGroups::movesTop(mode))
        run(&DVGuidesManager::adjustOperatedTopEdgeToOriginatedTop, b, lineRuleLowerHalf(o));
    if (DVResizeModeGroups::movesRight(mode))
        run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedLeft, b, lineRuleRightHalf(o));
    if (DVResizeModeGroups::movesBottom(mode))
        run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedTop, b, lineRuleLowerHalf(o));
    // A resize ends here; the centre of the box is matched only while the whole box moves.
    if (mode != DVResizeModeNone)
        return result;
    // The box's centre to the object's centre lines and edges.
    run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom, lineRuleUpperHalf(b),
        lineRuleUpperHalf(o));
    // For example, a box at 70 of width 100 has its centre at 120, the right side of its left
    // half. An object at 100 of width 44 has its centre at 122, so the distance is -2 and the
    // origin becomes 122 - 50 = 72.
    run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight, lineRuleLeftHalf(b),
        lineRuleLeftHalf(o));
    // The object's edges are tried after its centre lines, so an edge in range overrides a centre
    // snap on the same axis. For the same reason the bottom wins over the top and the right over
    // the left.
    run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedTop, lineRuleUpperHalf(b),
        lineRuleUpperHalf(o));
    run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom, lineRuleUpperHalf(b),
        lineRuleLowerHalf(o));
    run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedLeft, lineRuleLeftHalf(b),
        lineRuleLeftHalf(o));
    run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight, lineRuleLeftHalf(b),
        lineRuleRightHalf(o));
    return result;
}

QRectF DVGuidesManager::adjustBoundingBoxForSpreadEdgeGuides(const QRectF &boundingBox,
                                                             QList<DVGuide> &guides,
                                                             const DVResizeParameters &params)
{
    const QSizeF spread = spreadSize();
    DVEdgeAdjustment adjustment{.resizeParameters = params,
                                .boundingBox = boundingBox,
                                .originatedFrame = QRectF(QPointF(0, 0), spread),
                                .operatedFrame = boundingBox,
                                .isSpreadGuide = true,
                                .display = true};
    QRectF result = boundingBox;
    const auto run = [&](LineRuleAdjuster adjuster) {
        adjustment.operatedFrame = result;
        result = (this->*adjuster)(adjustment, &guides);
    };
    const qint32 mode = params.resizeMode;
    // Each edge of the box is matched only with the same edge of the spread: for a spread of 800
    // by 400, left goes to 0, right to 800, top to 0 and bottom to 400. A moved box of width 100
    // sits at 700 once its right edge has snapped.
    if (DVResizeModeGroups::movesLeft(mode))
        run(&DVGuidesManager::adjustOperatedLeftEdgeToOriginatedLeft);
    if (DVResizeModeGroups::movesTop(mode))
        run(&DVGuidesManager::adjustOperatedTopEdgeToOriginatedTop);
    if (DVResizeModeGroups::movesRight(mode))
        run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight);
    if (DVResizeModeGroups::movesBottom(mode))
        run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom);
    return result;
}

QRectF DVGuidesManager::adjustBoundingBoxForSpreadCenterGuides(const QRectF &boundingBox,
                                                               QList<DVGuide> &guides,
                                                               const DVResizeParameters &params)
{
    const QSizeF spread = spreadSize();
    const double w = spread.width();
    const double h = spread.height();
    // Each of these rectangles serves for one side: for a spread of 800 by 400, the right sides of
    // `leftPage`, `firstQuarter` and `thirdQuarter` give vertical lines at 400, 200 and 600, and
    // the bottom of `upperPart` gives the horizontal line at 200.
    const QRectF leftPage(0, 0, w / 2, h);
    const QRectF upperPart(0, 0, w, h / 2);
    const QRectF firstQuarter(0, 0, w / 4, h);
    const QRectF thirdQuarter(w / 2, 0, w / 4, h);
    DVEdgeAdjustment adjustment{.resizeParameters = params,
                                .boundingBox = boundingBox,
                                .originatedFrame = leftPage,
                                .operatedFrame = boundingBox,
                                .isSpreadGuide = true,
                                .display = true};
    QRectF result = boundingBox;
    const auto run = [&](LineRuleAdjuster adjuster, const QRectF &measuredFrom,
                         const QRectF &candidate) {
        adjustment.boundingBox = measuredFrom;
        adjustment.originatedFrame = candidate;
        adjustment.operatedFrame = result;
        result = (this->*adjuster)(adjustment, &guides);
    };
    const qint32 mode = params.resizeMode;
    const QRectF &b = boundingBox;
    if (DVResizeModeGroups::movesLeft(mode))
        run(&DVGuidesManager::adjustOperatedLeftEdgeToOriginatedRight, b, leftPage);
    if (DVResizeModeGroups::movesTop(mode))
        run(&DVGuidesManager::adjustOperatedTopEdgeToOriginatedBottom, b, upperPart);
    if (DVResizeModeGroups::movesRight(mode))
        run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight, b, leftPage);
    if (DVResizeModeGroups::movesBottom(mode))
        run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom, b, upperPart);
    if (mode != DVResizeModeNone)
        return result;
    run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight, lineRuleLeftHalf(b), leftPage);
    run(&DVGuidesManager::adjustOperatedBottomEdgeToOriginatedBottom, lineRuleUpperHalf(b),
        upperPart);
    // A quarter and three quarters of the width are the middles of the two halves of the spread.
    // They come after the spread centre, so a line in range here wins over it in x, while the snap
    // in y is kept.
    run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight, lineRuleLeftHalf(b),
        firstQuarter);
    run(&DVGuidesManager::adjustOperatedRightEdgeToOriginatedRight, lineRuleLeftHalf(b),
        thirdQuarter);
    return result;
}
