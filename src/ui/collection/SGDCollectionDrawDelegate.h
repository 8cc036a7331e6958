#pragma once
#include <QPointF>

/// Paints the drop indicators of a drag in the spread grid (the background view behind it).
class SGDCollectionDrawDelegate
{
public:
    virtual ~SGDCollectionDrawDelegate() = default;
    /// `count` dots centred on `point` (the background's coordinates).
    virtual void drawDropIndictorsCountOnPoint(qint64 count, const QPointF &point) = 0;
    virtual void removeDropIndicators() = 0;
};
