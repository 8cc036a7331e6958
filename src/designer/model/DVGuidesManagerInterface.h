#pragma once
#include <QRectF>

/// What the designer model asks of the guides manager (the tools implement it).
class DVGuidesManagerInterface
{
public:
    virtual ~DVGuidesManagerInterface() = default;
    /// The rectangle (template units) snapped as a moved selection: no resize, neither Alt nor
    /// Shift, no guide being moved.
    virtual QRectF adjustBoundingBox(const QRectF &boundingBox) = 0;
    /// While the user has the smart guides hidden.
    virtual bool isNeedToHideSmartGuides() const = 0;
    virtual void setIsNeedToHideSmartGuides(bool hide) = 0;
};
