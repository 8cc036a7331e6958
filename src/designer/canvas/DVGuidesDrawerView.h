#pragma once
#include <designer/tools/DVGuide.h>
#include <designer/tools/DVGuidesManagerDelegate.h>

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QRectF>

class DVManager;

/// The one item over the whole spread, bleed included, on which the guides of the guides
/// manager are drawn; its coordinates are the spread item's. It is stacked above every object
/// item and is the guides manager's drawing delegate while it has a designer manager: safe-zone
/// rectangles first, then the smart guides (highest type first, so edge lines end on top), then
/// the fold line. Main thread only.
class DVGuidesDrawerView final : public QGraphicsItem, public DVGuidesManagerDelegate
{
public:
    explicit DVGuidesDrawerView(QGraphicsItem *parent = nullptr);

    /// Not owned. Setting it makes this drawer the drawing delegate of the manager's guides
    /// manager, and lets go of the previous manager's.
    DVManager *designerManager() const { return m_designerManager; }
    void setDesignerManager(DVManager *manager);

    /// The drawer's rectangle in the spread item's coordinates, and its own bounds, which start
    /// at minus the bleed so that drawer points are spread points.
    QRectF frame() const { return m_frame; }
    QRectF bounds() const { return m_bounds; }
    void setFrameAndBounds(const QRectF &frame, const QRectF &bounds);

    /// The smart guides shown, highest type first, and the safe-zone rectangles (template
    /// units; empty when none are shown).
    const QList<DVGuide> &guidesToDraw() const { return m_guidesToDraw; }
    const QList<QRectF> &safeZoneRects() const { return m_staticGuides; }

    /// Forgets the smart guides shown; `clearAllGuides` also the safe zone.
    void clearGuides();
    void clearAllGuides();
    void updateStaticGuides() { update(); }
    /// The smart guides shown, which are then cleared (clear mode hands them back later).
    QList<DVGuide> temporaryRemovedGuiesList();

    // DVGuidesManagerDelegate
    void guidesManagerShouldDrawGuides(DVGuidesManager *manager,
                                       const QList<DVGuide> &guides) override;
    void guidesManagerDidCreateSafeZoneGuides(DVGuidesManager *manager,
                                              const QList<QRectF> &safeAreas) override;
    void guidesManagerShouldRemoveSafeZoneGuide(DVGuidesManager *manager) override;

    static QColor frameEdgeGuideColor() { return QColor(0, 0, 255); }
    static QColor frameCenterGuideColor() { return QColor(0, 0, 255); }
    static QColor spreadGuideColor() { return QColor(255, 0, 255); }
    static QColor frameSizeGuideColor() { return QColor(0, 0, 255); }
    static QColor regularGapGuideColor() { return QColor(0, 0, 255, 128); }
    static QColor spreadGapGuideColor() { return QColor(255, 210, 3, 128); }
    static QColor safeZoneColor() { return QColor(164, 244, 168); }

    /// The two bars of a size marker on a view rectangle.
    static QList<QRectF> sizeMarkerBars(const QRectF &viewRect, bool horizontal);
    /// Where the guide is painted, in drawer points (empty when it is not shown).
    QRectF guideArea(const DVGuide &guide) const;

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    void drawGuides(const std::vector<DVGuide> &guides, QPainter *painter) const;
    void drawGuide(const DVGuide &guide, QPainter *painter) const;
    void drawGutter(QPainter *painter) const;
    double lineWidth() const;
    void updateGuideAreas(const QList<DVGuide> &guides);

    DVManager *m_designerManager = nullptr; // not owned
    QRectF m_frame;
    QRectF m_bounds;
    QList<DVGuide> m_guidesToDraw;
    QList<QRectF> m_staticGuides;
};
