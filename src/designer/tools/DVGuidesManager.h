#pragma once
#include "DVGuide.h"
#include "DVResizeParameters.h"

#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/objects/DVObject.h>
#include <designer/objects/DVStaticGuide.h>

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

class DVGuidesManagerDelegate;
class DVManager;
class DVSelectionTool;
class DVTemplateLayout;

/// The record every edge adjuster takes: the box distances are measured from, the rectangle
/// whose edge is the candidate position, the box being changed, and the guide's kind.
struct DVEdgeAdjustment
{
    DVResizeParameters resizeParameters;
    QRectF boundingBox;
    QRectF originatedFrame;
    QRectF operatedFrame;
    bool isSpreadGuide = false;
    bool display = true;
};

/// What the gap search found: the gap guides between other frames that match, the gap matched
/// (best: the one nearest the measured gap) and whether it is the spread gap.
struct DVGapMatch
{
    QList<DVGuide> guides;
    double gap = 0.0;
    bool isSpreadGap = false;
};

/// The designer's snapping engine and the keeper of the guide lines that are not designer
/// objects: while the user moves or resizes the selection or drags a user guide, it runs a
/// fixed sequence of rules over the box the pointer asks for (spread edges, safe-zone lines,
/// spread centre, centres and edges of the other frames, equal gaps, equal sizes, user guides,
/// spread edges again), keeps the smart guides that still touch the final box, hands them to
/// its drawing delegate and returns the snapped box. It also builds the safe-zone lines and
/// adds and removes user guides with undo.
///
/// Moves and resizes snap only while smart guides are on (the setting
/// `designerViewShowSmartGuides` and not `isNeedToHideSmartGuides`); dragging a user guide
/// snaps to the frames' edges and centres always. Thresholds are set at each snapping call:
/// 5 view points, the gap tolerance of one inch, and the spread gap, all in template units.
///
/// Plain geometry over the model, template units, y down. The display scale (which decides two
/// corrections at the safe-zone lines) is injected; by default the screens' largest ratio.
/// Topic files: DVGuidesManager.cpp (driver, filter, markers, safe zone, user guides),
/// DVGuidesManager+LineRules.cpp (edges, centres, spread), DVGuidesManager+SizeAndGapRules.cpp.
class DVGuidesManager final : public DVGuidesManagerInterface
{
public:
    explicit DVGuidesManager(DVManager &manager);
    /// The manager's guides manager when it is this class (null for another implementation).
    static DVGuidesManager *fromManager(const DVManager &manager);

    /// The guides drawer; not owned.
    DVGuidesManagerDelegate *drawingDelegate() const { return m_drawingDelegate; }
    void setDrawingDelegate(DVGuidesManagerDelegate *delegate) { m_drawingDelegate = delegate; }
    bool isNeedToHideSmartGuides() const override { return m_isNeedToHideSmartGuides; }
    void setIsNeedToHideSmartGuides(bool hide) override { m_isNeedToHideSmartGuides = hide; }
    /// The display scale source (tests set 1.0 and 2.0); null restores the screens' own.
    void setDisplayScaleSource(std::function<double()> source);
    double displayScale() const;

    double guideThreshold() const { return m_guideThreshold; }
    double gapThreshold() const { return m_gapThreshold; }
    double spreadGap() const { return m_spreadGap; }
    bool movingGuide() const { return m_movingGuide; }
    /// The filtered guides of the last snapping call.
    const QList<DVGuide> &guides() const { return m_guides; }
    /// Forgets the last call's guides and clears the drawer's smart guides.
    void clearGuides();

    // Snapping entry points; each answers the snapped box.

    /// A moved selection.
    QRectF adjustBoundingBox(const QRectF &boundingBox) override;
    /// A user guide being dragged or placed.
    QRectF adjustStaticGuideBox(const QRectF &boundingBox);
    /// A resized selection.
    QRectF adjustBoundingBoxForResizing(const QRectF &boundingBox, qint32 resizeMode,
                                        bool optionPressed, bool shiftPressed);
    /// Sets the thresholds and runs the driver.
    QRectF adjustBoundingBox(const QRectF &boundingBox, qint32 resizeMode, bool optionPressed,
                             bool shiftPressed, bool movingGuide);
    /// The driver: the move, resize or guide-move sequence, the filter, the drawer.
    QRectF adjustFrameForBoundingBox(const QRectF &boundingBox, const DVResizeParameters &params,
                                     bool movingGuide);

    // Line rules (DVGuidesManager+LineRules.cpp)

    QRectF adjustOperatedLeftEdgeToOriginatedLeft(const DVEdgeAdjustment &adjustment,
                                                  QList<DVGuide> *guides);
    QRectF adjustOperatedLeftEdgeToOriginatedRight(const DVEdgeAdjustment &adjustment,
                                                   QList<DVGuide> *guides);
    QRectF adjustOperatedRightEdgeToOriginatedLeft(const DVEdgeAdjustment &adjustment,
                                                   QList<DVGuide> *guides);
    QRectF adjustOperatedRightEdgeToOriginatedRight(const DVEdgeAdjustment &adjustment,
                                                    QList<DVGuide> *guides);
    QRectF adjustOperatedTopEdgeToOriginatedTop(const DVEdgeAdjustment &adjustment,
                                                QList<DVGuide> *guides);
    QRectF adjustOperatedTopEdgeToOriginatedBottom(const DVEdgeAdjustment &adjustment,
                                                   QList<DVGuide> *guides);
    QRectF adjustOperatedBottomEdgeToOriginatedTop(const DVEdgeAdjustment &adjustment,
                                                   QList<DVGuide> *guides);
    QRectF adjustOperatedBottomEdgeToOriginatedBottom(const DVEdgeAdjustment &adjustment,
                                                      QList<DVGuide> *guides);
    /// The box's edges to the edges of one object (frame, user guide or safe-zone line).
    QRectF adjustBoundingBoxForEdgeGuides(const QRectF &boundingBox, const DVObject &designerFrame,
                                          QList<DVGuide> &guides, const DVResizeParameters &params);
    /// The box's edges and centre to the centre lines and edges of one object.
    QRectF adjustBoundingBoxForCenterGuides(const QRectF &boundingBox,
                                            const DVObject &designerFrame, QList<DVGuide> &guides,
                                            const DVResizeParameters &params);
    QRectF adjustBoundingBoxForSpreadEdgeGuides(const QRectF &boundingBox, QList<DVGuide> &guides,
                                                const DVResizeParameters &params);
    /// The spread's middle lines and, when moving, the middle of each page.
    QRectF adjustBoundingBoxForSpreadCenterGuides(const QRectF &boundingBox, QList<DVGuide> &guides,
                                                  const DVResizeParameters &params);

    // Size and gap rules (DVGuidesManager+SizeAndGapRules.cpp)

    /// Resizing only: the dragged edges snap to another frame's width or height.
    QRectF adjustBoundingBoxForFrameSizeGuides(const QRectF &boundingBox,
                                               const QRectF &modifiedFrame,
                                               const DVObject &designerFrame,
                                               QList<DVGuide> &guides,
                                               const DVResizeParameters &params);
    /// A frame's rectangle without the part that lies in the bleed.
    QRectF removeBleedFromDVFrame(const QRectF &frame) const;
    /// The box's gaps to the frames beside it snap to the spread gap or a gap found elsewhere.
    QRectF adjustBoundingBoxForGapGuides(const QRectF &boundingBox, QList<DVGuide> &guides,
                                         const DVResizeParameters &params);
    /// The spread gap when the measured gap is within the threshold of it, else a regular gap
    /// matched between other frames; none when neither applies.
    std::optional<DVGapMatch> suggestGapGuideForGapWidth(double gapWidth);
    /// The gaps between pairs of the frames within the threshold of `gap`, kept when within
    /// 0.2 of the best (nearest) one; the best is 2147483647 when nothing matched.
    DVGapMatch findFramesMatchingGap(double gap, const QList<DVObjectPtr> &frames,
                                     const QList<DVObjectPtr> &insideFrames, bool isSpreadGap);
    /// The box's own gaps to the unselected frames within the threshold of `gap`.
    QList<DVGuide> createGapGuidesForFrame(const QRectF &boundingBox, double gap, bool isSpreadGap);
    DVGuide createGapGuideWithFrame(const QRectF &frame, const QRectF &secondFrame, double gap,
                                    bool maxRule, qint32 type) const;
    DVGuide createGapGuideWithFirstFrame(const QRectF &firstFrame, const QRectF &operatedFrame,
                                         double gap, qint32 side, qint32 type,
                                         const QList<DVGuide> &childGuides) const;

    // Smart guides

    /// The guides that still touch the final box.
    static QList<DVGuide> clearGuidesDuplication(const QList<DVGuide> &guides,
                                                 const QRectF &boundingBox);
    /// Equal-size and equal-gap markers among the frames just moved or resized, drawn before the
    /// last call's guides; each gap marker once.
    void addGuidesForFrames(const QList<QRectF> &frames);
    static DVGuide createGuide(qint32 type, const QRectF &frame);
    DVGuide createGuideWithPosition(double position, qint32 type, bool dispaly) const;
    DVGuide createSizeGuideWithFrame(const QRectF &frame, qint32 type) const;
    /// |d| within the snapping distance (plus 0.01).
    bool allowGuideForDiff(double difference) const;
    static QPointF draggingPointFromFrame(const QRectF &frame, qint32 resizeMode);
    /// Not intersecting, and the vertical extents share at least 0.1: side by side.
    static bool isFrameInHorizontalAreaOfAnotherFrame(const QRectF &frame,
                                                      const QRectF &anotherFrame);
    /// Not intersecting, and the horizontal extents share at least 0.1: one above the other.
    static bool isFrameInVerticalAreaOfAnotherFrame(const QRectF &frame,
                                                    const QRectF &anotherFrame);
    static qint32 horizontalGapGuideForSpreadGap(bool isSpreadGap);
    static qint32 verticalGapGuideForSpreadGap(bool isSpreadGap);
    double topSafeZoneGuideY() const;
    double bottomSafeZoneGuideY() const;
    double insideBleedGuideLeftX() const;
    double insideBleedGuideRightX() const;
    bool isSticingToLeftGuide(const QRectF &frame) const;
    bool isSticingToRightGuide(const QRectF &frame) const;

    // Safe zone and user guides

    /// Rebuilds the layout's safe-zone lines and sends the safe areas to the drawer.
    void createSafeZoneGuides();
    void removeSafeZoneGuides();
    /// A user guide across the spread at the point, snapped to the frames across its own axis
    /// and added undoably.
    DVStaticGuidePtr createStaticGuideAtPoint(const QPointF &point, bool horizontal);
    void addGuide(const DVStaticGuidePtr &guide);
    void removeGuide(const DVStaticGuidePtr &guide);

private:
    DVTemplateLayout *layout() const;
    DVSelectionTool *selectionTool() const;
    QSizeF spreadSize() const;
    /// Moves an edge of the operated box to `position`: by origin when moving, through the
    /// selection tool's resize when resizing.
    QRectF snapEdge(const DVEdgeAdjustment &adjustment, double distance, double position,
                    bool yEdge, double originWhenMoving, QList<DVGuide> *guides);
    void draw(const QList<DVGuide> &guides);

    DVManager *m_manager; // not owned
    double m_guideThreshold = 0.0;
    double m_gapThreshold = 0.0;
    double m_spreadGap = 0.0;
    bool m_movingGuide = false;
    QList<DVGuide> m_guides;
    bool m_isNeedToHideSmartGuides = false;
    DVGuidesManagerDelegate *m_drawingDelegate = nullptr; // not owned
    std::function<double()> m_displayScaleSource;
};
