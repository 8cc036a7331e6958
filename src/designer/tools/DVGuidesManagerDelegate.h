#pragma once
#include "DVGuide.h"

#include <QList>
#include <QRectF>

class DVGuidesManager;

/// The guides drawer of the canvas: what the guides manager asks it to show. Every call is
/// optional; without a delegate the manager computes everything and nothing is drawn.
class DVGuidesManagerDelegate
{
public:
    virtual ~DVGuidesManagerDelegate() = default;

    /// Show exactly these smart guides from now on; an empty list removes them all.
    virtual void guidesManagerShouldDrawGuides(DVGuidesManager *manager,
                                               const QList<DVGuide> &guides)
    {
        Q_UNUSED(manager)
        Q_UNUSED(guides)
    }
    /// Show the safe area as these rectangles (template units).
    virtual void guidesManagerDidCreateSafeZoneGuides(DVGuidesManager *manager,
                                                      const QList<QRectF> &safeAreas)
    {
        Q_UNUSED(manager)
        Q_UNUSED(safeAreas)
    }
    /// Remove the safe area shown.
    virtual void guidesManagerShouldRemoveSafeZoneGuide(DVGuidesManager *manager)
    {
        Q_UNUSED(manager)
    }
};
