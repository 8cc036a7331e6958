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
    /// Builds the safe-zone guides again from the spread's size, safe zone, bleed, gutter and
    /// inside bleed (after removing any), and shows them; a manager without them does nothing.
    virtual void createSafeZoneGuides() {}
    /// Clears the safe-zone guides and their drawing.
    virtual void removeSafeZoneGuides() {}
};
