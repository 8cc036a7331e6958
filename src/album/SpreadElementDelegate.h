#pragma once
#include <QList>
#include <QtGlobal>

#include <functional>

/// The view that shows a spread (the spread cell of the spreads list). The spread holds it
/// without owning it; the cell points back at the spread without owning it either and unbinds
/// itself (setDelegate with null) before it goes. The optional operations do nothing unless
/// the cell overrides them.
class SpreadElementDelegate
{
public:
    virtual ~SpreadElementDelegate() = default;
    /// The spread changed as a whole.
    virtual void observedSpreadElementDidChangeItself() = 0;
    /// The translated layout changed.
    virtual void observedSpreadElementDidChangeLayout() = 0;
    /// Crop, zoom, rotation or opacity of the image in frame `index` changed.
    virtual void observedSpreadElementDidChangeImageFrameParametersAtIndex(qint64 index) = 0;
    /// The border of the image in frame `index` changed.
    virtual void observedSpreadElementDidChangeFrameStrokeParametersAtIndex(qint64 index) = 0;
    /// The background-frame alignment of a drop on one of the cell's hot corners that is in
    /// progress; 0 when there is none.
    virtual qint32 observedSpreadElementHotCornerDropAlignement() = 0;

    virtual void observedSpreadElementDidChangeBackgroundColor() {}
    /// The positions whose images moved after a near match was applied with animation.
    virtual void observedSpreadElementDidChangeTimelineOrder(const QList<qint64> &positions,
                                                             bool animated)
    {
        Q_UNUSED(positions);
        Q_UNUSED(animated);
    }
    virtual void setCellsDidFinishUpdateCallback(const std::function<void()> &callback)
    {
        Q_UNUSED(callback);
    }
};
