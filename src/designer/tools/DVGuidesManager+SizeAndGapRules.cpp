// Snapping to sizes and distances: equal sizes while resizing, equal gaps, and the gap search.
#include "DVGuidesManager.h"

#include "DVSelectionTool.h"
#include "DVToolsGeometry_p.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <foundation/Utilities.h>

#include <cmath>

namespace {

// The best gap when nothing matched.
constexpr double kNoGapFound = 2147483647.0;
// A match stays when half its difference from the best gap rounds down to 0.0.
constexpr double kGapMatchTolerance = 0.01;

// The side of the moving box on which the gap lies: GapSideLeft means the other frame is to the
// left of the box. createGapGuideWithFirstFrame tests for GapSideLeft and GapSideTop alone, and
// the other two values take its second choice.
enum GapSide : qint32 { GapSideLeft = 0, GapSideTop = 1, GapSideRight = 2, GapSideBottom = 3 };

bool isHorizontalGapType(qint32 type)
{
    return type == DVGuideTypeHorizontalGap || type == DVGuideTypeHorizontalSpreadGap;
}

} // namespace

// Equal sizes

QRectF DVGuidesManager::removeBleedFromDVFrame(const QRectF &frame) const
{
    const QSizeF bleed = m_manager->normalizedBleedSize();
    const QSizeF trim = m_manager->parameters().layoutBleedSize;
    QRectF r = frame;
    // The whole bleed comes off, whatever the overhang.
    if (r.x() < 0) {
        // Moving the left edge keeps the width, so the bleed has to come off separately. With a
        // bleed of 3, a frame from -3 with width 50 becomes one from 0 with width 47.
        r.moveLeft(0);
        r.setWidth(r.width() - bleed.width());
    }
    if (r.y() < 0) {
        r.moveTop(0);
        r.setHeight(r.height() - bleed.height());
    }
    // Runs after the near edges are settled, because it cuts whatever still reaches past the trim.
    // With a bleed of 3 and a trim width of 100, a frame from -3 with width 106 first becomes 0 to
    // 103, then 0 to 100.
    if (DVToolsGeometry::maxX(r) > trim.width())
        r.setWidth(r.width() - (DVToolsGeometry::maxX(r) - trim.width()));
    if (DVToolsGeometry::maxY(r) > trim.height())
        r.setHeight(r.height() - (DVToolsGeometry::maxY(r) - trim.height()));
    return r;
}

// Compares sizes using the box as received, but applies the correction to modifiedFrame, which
// already carries the earlier snaps. Without a resize mode, a matching size or a selection tool,
// modifiedFrame comes back unchanged.
QRectF DVGuidesManager::adjustBoundingBoxForFrameSizeGuides(const QRectF &boundingBox,
                                                            const QRectF &modifiedFrame,
                                                            const DVObject &designerFrame,
                                                            QList<DVGuide> &guides,
                                                            const DVResizeParameters &params)
{
    const qint32 mode = params.resizeMode;
    if (mode == DVResizeModeNone)
        return modifiedFrame;
    QRectF other = designerFrame.frame();
    if (m_manager->parameters().displayMode == 0)
        other = removeBleedFromDVFrame(other);
    const QRectF &b = boundingBox;
    // The sign matters: a positive value means the box is larger than the other frame, so the
    // moving edge must go inwards. A box from 100 to 152 against a width of 50 gives 2, which puts
    // a left handle at 102 and a right handle at 150.
    const double dw = b.width() - other.width();
    const double dh = b.height() - other.height();
    // No 0.01 allowance here, unlike the line rules.
    const bool widthMatches = m_guideThreshold >= std::abs(dw);
    const bool heightMatches = m_guideThreshold >= std::abs(dh);
    const DVSelectionTool *tool = selectionTool();
    if ((!widthMatches && !heightMatches) || !tool)
        return modifiedFrame;
    QRectF result = modifiedFrame;
    // Each branch below overwrites one coordinate and resizes the previous result, so at a corner
    // where both sizes match the second call gets a handle corrected on both axes.
    QPointF handle = draggingPointFromFrame(b, mode);
    const auto resize = [&] {
        result = tool->resizeFrame(result, handle, mode, params.shiftPressed, params.optionPressed);
    };
    if (widthMatches && DVResizeModeGroups::movesLeft(mode)) {
        handle.setX(b.x() + dw);
        guides.append(createSizeGuideWithFrame(other, DVGuideTypeHorizontalSize));
        resize();
    }
    if (heightMatches && DVResizeModeGroups::movesTop(mode)) {
        handle.setY(b.y() + dh);
        guides.append(createSizeGuideWithFrame(other, DVGuideTypeVerticalSize));
        resize();
    }
    if (widthMatches && DVResizeModeGroups::movesRight(mode)) {
        handle.setX(DVToolsGeometry::maxX(b) - dw);
        guides.append(createSizeGuideWithFrame(other, DVGuideTypeHorizontalSize));
        resize();
    }
    if (heightMatches && DVResizeModeGroups::movesBottom(mode)) {
        handle.setY(DVToolsGeometry::maxY(b) - dh);
        guides.append(createSizeGuideWithFrame(other, DVGuideTypeVerticalSize));
        resize();
    }
    return result;
}

// Equal gaps

QRectF DVGuidesManager::adjustBoundingBoxForGapGuides(const QRectF &boundingBox,
                                                      QList<DVGuide> &guides,
                                                      const DVResizeParameters &params)
{
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return boundingBox;
    const QRectF &b = boundingBox;
    // Collects the snaps from frame to frame while b keeps the received box. A later match can
    // move the box again, and clearGuidesDuplication then drops the guides that no longer fit.
    QRectF current = boundingBox;
    DVEdgeAdjustment adjustment{.resizeParameters = params,
                                .boundingBox = b,
                                .originatedFrame = QRectF(),
                                .operatedFrame = current,
                                .isSpreadGuide = false,
                                .display = true};
    const qint32 mode = params.resizeMode;
    for (const DVObjectPtr &object : designerLayout->frames()) {
        if (object->selected())
            continue;
        const QRectF f = object->frame();
        const auto complete = [&](const DVGapMatch &match, qint32 side) {
            const double g = match.gap;
            qint32 type = horizontalGapGuideForSpreadGap(match.isSpreadGap);
            adjustment.operatedFrame = current;
            // The frame widened by the gap towards the box: the box's edge snaps to its far side.
            switch (side) {
            case GapSideLeft:
                // With f ending at 50 and a gap of 8, the widened frame ends at 58, and a box
                // starting at 58 leaves exactly 8 between them.
                adjustment.originatedFrame = QRectF(f.x(), f.y(), f.width() + g, f.height());
                current = adjustOperatedLeftEdgeToOriginatedRight(adjustment, nullptr);
                break;
            case GapSideTop:
                adjustment.originatedFrame = QRectF(f.x(), f.y(), f.width(), f.height() + g);
                current = adjustOperatedTopEdgeToOriginatedBottom(adjustment, nullptr);
                type = verticalGapGuideForSpreadGap(match.isSpreadGap);
                break;
            case GapSideRight:
                adjustment.originatedFrame = QRectF(f.x() - g, f.y(), f.width(), f.height());
                current = adjustOperatedRightEdgeToOriginatedLeft(adjustment, nullptr);
                break;
            default:
                adjustment.originatedFrame = QRectF(f.x(), f.y() - g, f.width(), f.height());
                current = adjustOperatedBottomEdgeToOriginatedTop(adjustment, nullptr);
                type = verticalGapGuideForSpreadGap(match.isSpreadGap);
                break;
            }
            QList<DVGuide> children;
            // A resize also marks the equal gaps around the box itself. They are measured on
            // current, so this has to follow the snap above.
            if (mode != DVResizeModeNone)
                children.append(createGapGuidesForFrame(current, g, match.isSpreadGap));
            children.append(match.guides);
            guides.append(createGapGuideWithFirstFrame(f, current, g, side, type, children));
        };
        // The gaps are measured from the box as received, whatever earlier snaps did.
        const double gapLeft = std::abs(b.x() - DVToolsGeometry::maxX(f));
        const double gapTop = std::abs(b.y() - DVToolsGeometry::maxY(f));
        const double gapRight = std::abs(DVToolsGeometry::maxX(b) - f.x());
        const double gapBottom = std::abs(DVToolsGeometry::maxY(b) - f.y());
        // Both tests are false for a frame that overlaps the box, so such a frame offers no gap on
        // any side.
        const bool besideBox = isFrameInHorizontalAreaOfAnotherFrame(f, b);
        const bool aboveOrBelowBox = isFrameInVerticalAreaOfAnotherFrame(f, b);
        if (DVResizeModeGroups::movesLeft(mode) && besideBox) {
            if (const std::optional<DVGapMatch> match = suggestGapGuideForGapWidth(gapLeft))
                complete(*match, GapSideLeft);
        }
        if (DVResizeModeGroups::movesTop(mode) && aboveOrBelowBox) {
            if (const std::optional<DVGapMatch> match = suggestGapGuideForGapWidth(gapTop))
                complete(*match, GapSideTop);
        }
        if (DVResizeModeGroups::movesRight(mode) && besideBox) {
            if (const std::optional<DVGapMatch> match = suggestGapGuideForGapWidth(gapRight))
                complete(*match, GapSideRight);
        }
        if (DVResizeModeGroups::movesBottom(mode) && aboveOrBelowBox) {
            if (const std::optional<DVGapMatch> match = suggestGapGuideForGapWidth(gapBottom))
                complete(*match, GapSideBottom);
        }
    }
    return current;
}

// Returns the gap the box should take, which may differ from the one passed in: with a threshold
// of 5, a width of 18 can come back as 20 when two other frames are 20 apart. An empty result
// means no snap.
std::optional<DVGapMatch> DVGuidesManager::suggestGapGuideForGapWidth(double gapWidth)
{
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return std::nullopt;
    const QList<DVObjectPtr> others = designerLayout->notSelectedFrames();
    // The spread gap wins whenever both would apply.
    if (m_spreadGap > gapWidth - m_guideThreshold && m_spreadGap < gapWidth + m_guideThreshold) {
        // The spread gap needs no other pair to confirm it, so the match is returned even with an
        // empty guide list. The bounds are exclusive: with a spread gap of 12 and a threshold of
        // 5, widths above 7 and below 17 qualify.
        DVGapMatch match = findFramesMatchingGap(m_spreadGap, others, others, true);
        // The search fills in the gap of the closest pair, or kNoGapFound if there is none, and
        // either would put the box in the wrong place.
        match.gap = m_spreadGap;
        match.isSpreadGap = true;
        return match;
    }
    // An ordinary gap may be at most one inch and must also occur between two other frames, or
    // there is nothing for it to be equal to.
    if (gapWidth <= m_gapThreshold) {
        DVGapMatch match = findFramesMatchingGap(gapWidth, others, others, false);
        if (!match.guides.isEmpty())
            return match;
    }
    return std::nullopt;
}

// Collects the pairs whose distance is near gap, then narrows them to those close to the best one.
// The inner index starts after the outer one, so both arguments must be the same list in the same
// order for each pair to be seen once. With no match, the returned gap is kNoGapFound and the
// guide list is empty.
DVGapMatch DVGuidesManager::findFramesMatchingGap(double gap, const QList<DVObjectPtr> &frames,
                                                  const QList<DVObjectPtr> &insideFrames,
                                                  bool isSpreadGap)
{
    const double low = gap - m_guideThreshold;
    const double high = gap + m_guideThreshold;
    double best = kNoGapFound;
    double smallestDifference = kNoGapFound;
    QList<DVGuide> candidates;
    const qint32 horizontalType = horizontalGapGuideForSpreadGap(isSpreadGap);
    const qint32 verticalType = verticalGapGuideForSpreadGap(isSpreadGap);
    const auto consider = [&](double d, const QRectF &first, const QRectF &second, qint32 type) {
        if (!(low < d && d < high))
            return;
        // On a tie the measurement found first stays the best.
        if (smallestDifference > std::abs(d - gap)) {
            smallestDifference = std::abs(d - gap);
            best = d;
        }
        candidates.append(createGapGuideWithFrame(first, second, d, true, type));
    };
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (frames.at(i)->selected())
            continue;
        const QRectF a = frames.at(i)->frame();
        for (qsizetype j = i + 1; j < insideFrames.size(); ++j) {
            if (insideFrames.at(j)->selected())
                continue;
            const QRectF b = insideFrames.at(j)->frame();
            const bool sideBySide = isFrameInHorizontalAreaOfAnotherFrame(a, b);
            const bool aboveEachOther = isFrameInVerticalAreaOfAnotherFrame(a, b);
            // A horizontal gap guide starts at the right edge of its first frame, so the frame
            // further left has to come first.
            const bool bFirst = a.x() > b.x();
            // Both edge distances are measured and the range picks the fitting one. For a from 0
            // to 40 and b from 50 to 90 they are 90 and 10, and a search for 10 drops the 90.
            if (sideBySide)
                consider(std::abs(a.x() - DVToolsGeometry::maxX(b)), bFirst ? b : a, bFirst ? a : b,
                         horizontalType);
            if (aboveEachOther)
                consider(std::abs(a.y() - DVToolsGeometry::maxY(b)), b, a, verticalType);
            if (sideBySide)
                consider(std::abs(DVToolsGeometry::maxX(a) - b.x()), bFirst ? b : a, bFirst ? a : b,
                         horizontalType);
            if (aboveEachOther)
                consider(std::abs(DVToolsGeometry::maxY(a) - b.y()), a, b, verticalType);
        }
    }
    DVGapMatch match;
    match.gap = best;
    match.isSpreadGap = isSpreadGap;
    for (const DVGuide &candidate : std::as_const(candidates)) {
        // Half the difference in single precision, rounded down to one decimal: in effect the
        // gaps within 0.2 of the best.
        const float half = Utilities::decimalTruncating(std::abs(candidate.gap - best) / 2, 1);
        // With a best gap of 20, a candidate of 20.15 halves to 0.075, becomes 0.0 and stays,
        // while 20.3 halves to 0.15, becomes 0.1 and is dropped.
        if (std::abs(double(half)) <= kGapMatchTolerance)
            match.guides.append(candidate);
    }
    return match;
}

// Takes the same four distances as findFramesMatchingGap, but from one box to the unselected
// frames. It keeps each one within the threshold without choosing a best, and every guide carries
// its own measured distance instead of gap.
QList<DVGuide> DVGuidesManager::createGapGuidesForFrame(const QRectF &boundingBox, double gap,
                                                        bool isSpreadGap)
{
    QList<DVGuide> results;
    const DVTemplateLayout *designerLayout = layout();
    if (!designerLayout)
        return results;
    const double low = gap - m_guideThreshold;
    const double high = gap + m_guideThreshold;
    const qint32 horizontalType = horizontalGapGuideForSpreadGap(isSpreadGap);
    const qint32 verticalType = verticalGapGuideForSpreadGap(isSpreadGap);
    const QRectF &a = boundingBox;
    const auto add = [&](double d, const QRectF &first, const QRectF &second, qint32 type) {
        if (low < d && d < high)
            results.append(createGapGuideWithFrame(first, second, d, false, type));
    };
    for (const DVObjectPtr &object : designerLayout->notSelectedFrames()) {
        const QRectF b = object->frame();
        const bool sideBySide = isFrameInHorizontalAreaOfAnotherFrame(a, b);
        const bool aboveEachOther = isFrameInVerticalAreaOfAnotherFrame(a, b);
        const bool bFirst = a.x() > b.x();
        if (sideBySide)
            add(std::abs(a.x() - DVToolsGeometry::maxX(b)), bFirst ? b : a, bFirst ? a : b,
                horizontalType);
        if (aboveEachOther)
            add(std::abs(a.y() - DVToolsGeometry::maxY(b)), b, a, verticalType);
        if (sideBySide)
            add(std::abs(DVToolsGeometry::maxX(a) - b.x()), bFirst ? b : a, bFirst ? a : b,
                horizontalType);
        if (aboveEachOther)
            add(std::abs(DVToolsGeometry::maxY(a) - b.y()), a, b, verticalType);
    }
    return results;
}

// Builds the bar between two frames. The first must be the left one for a horizontal type and the
// upper one otherwise, since the bar starts at its far edge.
DVGuide DVGuidesManager::createGapGuideWithFrame(const QRectF &frame, const QRectF &secondFrame,
                                                 double gap, bool maxRule, qint32 type) const
{
    const QRectF &f1 = frame;
    const QRectF &f2 = secondFrame;
    DVGuide guide;
    guide.type = type;
    guide.position = 0;
    guide.dispaly = !m_isNeedToHideSmartGuides;
    guide.gap = gap;
    // One edge and one size of the two frames, not their union or intersection.
    if (isHorizontalGapType(type)) {
        // For frames at y 0 with height 50 and y 20 with height 60, maxRule gives y 0 and height
        // 60; without it the bar gets y 20 and height 50.
        guide.frame = QRectF(DVToolsGeometry::maxX(f1),
                             maxRule ? std::min(f1.y(), f2.y()) : std::max(f1.y(), f2.y()), gap,
                             maxRule ? std::max(f1.height(), f2.height())
                                     : std::min(f1.height(), f2.height()));
    } else {
        guide.frame = QRectF(
            maxRule ? std::min(f1.x(), f2.x()) : std::max(f1.x(), f2.x()),
            DVToolsGeometry::maxY(f1),
            maxRule ? std::max(f1.width(), f2.width()) : std::min(f1.width(), f2.width()), gap);
    }
    return guide;
}

DVGuide DVGuidesManager::createGapGuideWithFirstFrame(const QRectF &firstFrame,
                                                      const QRectF &operatedFrame, double gap,
                                                      qint32 side, qint32 type,
                                                      const QList<DVGuide> &childGuides) const
{
    const QRectF &f = firstFrame;
    const QRectF &o = operatedFrame;
    DVGuide guide;
    guide.type = type;
    guide.position = 0;
    guide.dispaly = !m_isNeedToHideSmartGuides;
    guide.gap = gap;
    // The equal gaps found elsewhere stay nested here. clearGuidesDuplication checks the parent
    // alone, so they are kept or dropped with it.
    guide.childGuides.assign(childGuides.cbegin(), childGuides.cend());
    // The bar starts at the far edge of whichever frame comes first along the axis and takes the
    // box's extent across it. With f ending at 50, the box starting at 58 and a gap of 8, it
    // covers 50 to 58 and so ends on the box's edge, which is what clearGuidesDuplication looks
    // for.
    if (isHorizontalGapType(type))
        guide.frame =
            QRectF(side == GapSideLeft ? DVToolsGeometry::maxX(f) : DVToolsGeometry::maxX(o), o.y(),
                   gap, o.height());
    else
        guide.frame =
            QRectF(o.x(), side == GapSideTop ? DVToolsGeometry::maxY(f) : DVToolsGeometry::maxY(o),
                   o.width(), gap);
    return guide;
}
