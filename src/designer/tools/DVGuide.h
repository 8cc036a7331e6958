#pragma once
#include <QRectF>

#include <vector>

/// The kind of a smart guide, which also says how the guides drawer paints it.
enum DVGuideType : qint32 {
    DVGuideTypeHorizontalEdge = 0,
    DVGuideTypeVerticalEdge = 1,
    DVGuideTypeHorizontalCenter = 2,
    DVGuideTypeVerticalCenter = 3,
    DVGuideTypeHorizontalSpread = 4,
    DVGuideTypeVerticalSpread = 5,
    DVGuideTypeHorizontalSize = 6,
    DVGuideTypeVerticalSize = 7,
    DVGuideTypeHorizontalGap = 8,
    DVGuideTypeVerticalGap = 9,
    DVGuideTypeHorizontalSpreadGap = 10,
    DVGuideTypeVerticalSpreadGap = 11,
};

/// One smart guide of a snapping call, in template units: a line (types 0 to 5) at `position`,
/// a size marker (6, 7) on the `frame` of equal size, or a gap marker (8 to 11) whose `frame`
/// is the gap rectangle, carrying the matching gaps elsewhere as `childGuides`. A guide that is
/// not `dispaly`ed still counts for snapping and filtering.
struct DVGuide
{
    bool dispaly = false;
    qint32 type = DVGuideTypeHorizontalEdge;
    double position = 0.0;
    double gap = 0.0;
    std::vector<DVGuide> childGuides;
    QRectF frame;

    /// Exact comparison of every field, children included.
    bool isSameGuide(const DVGuide &other) const;
};
