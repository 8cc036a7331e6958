#pragma once
#include "DVParameters.h"
#include "DVTemplateLayout.h"
#include "DVTools.h"

#include <platform/UndoManager.h>

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class DVDropManager;
class DVManagerDelegate;
class DVPasteboardManager;
struct FVError;

/// The content scale stays between this fraction of the one-to-one scale and twice that scale.
inline constexpr double MIN_ZOOM_PERCENTAGE = 0.05;
inline constexpr double MAX_ZOOM_FACTOR = 2.0;

/// The editable area of the spread in template units, for the page side being edited.
struct DVTemplateBounds
{
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    friend bool operator==(const DVTemplateBounds &, const DVTemplateBounds &) = default;
};

/// An image frame as the designer opened: its rectangle in template units and its index.
struct DVStartedImageFrame
{
    QRectF frame;
    qint64 index = 0;
    friend bool operator==(const DVStartedImageFrame &, const DVStartedImageFrame &) = default;
};

/// One entry of the selection before a resize: the object and its rectangle then.
struct DVSelectedFrameRecord
{
    DVObjectPtr object;
    QRectF frame;
};

/// What a save with the designer open writes into the spread: the design as a template, its
/// frames with a photo first (a spread shows its photo k in its frame k) and the empty ones
/// after them, with the photos and the frames' identifiers in that order.
struct DVSpreadDesign
{
    TemplateLayoutPtr templateLayout;
    QStringList imageUUIDs;
    QStringList frameUUIDs;
    /// Why the design cannot be stored (a frame the project file cannot hold, or a design no
    /// template can be made of); empty when it can. Nothing else is filled in then.
    QString problem;
};

/// The hub of one visit of the designer: it converts the spread into the layout being edited,
/// owns that layout, the inputs, the tools, the drop and clipboard managers, keeps the zoom,
/// answers every conversion between the designer's spaces, clamps moved and resized rectangles
/// into the editable area, keeps bleed, connections, gaps and page colours in step after edits,
/// and turns the edited layout back into a template. Main thread only.
///
/// Spaces: template units (the whole output spread with bleed is 2,048 wide, y down), output
/// pixels (template units x k with k = output width / `layoutNoBleedSize` width), view points
/// (template units x `contentScale`) and typographic points (output pixels x 72 / dpi).
///
/// Gaps are inches; in template units a gap g is g x 300 x (spread width / physical spread
/// width): the library's physical sizes are in 1/300 inch, as the album measures them.
///
/// Topic files: DVManager.cpp (creation, scales, conversions, bounds),
/// DVManager+Upkeep.cpp (bleed, connections, gaps, colours), DVManager+OriginalTemplate.cpp
/// (the edited layout back into a template).
class DVManager
{
public:
    /// A manager for the visit, the spread converted: null with the reason when the inputs
    /// cannot make a model (no spread or layout, an output width, resolution or whole-spread
    /// width that is not positive, a layout or template size that is not, or a layout beyond
    /// `DVTemplateLayout::designProblem`), so that no infinity or NaN enters any geometry.
    static std::unique_ptr<DVManager> create(std::unique_ptr<DVParameters> parameters,
                                             const DVToolsFactory &toolsFactory = {},
                                             FVError *error = nullptr);
    /// Drops from the undo manager every action this visit's objects registered: they would
    /// call objects that are gone.
    ~DVManager();
    DVManager(const DVManager &) = delete;
    DVManager &operator=(const DVManager &) = delete;

    // Fields

    /// Set while a text frame's text is edited in place; the document's undo commands are off.
    bool needDisableUndoRedoCommand() const { return m_needDisableUndoRedoCommand; }
    void setNeedDisableUndoRedoCommand(bool value) { m_needDisableUndoRedoCommand = value; }
    /// The opening template had been saved once already (from the inputs).
    bool wasInitialTemplateSaved() const { return m_initialTemplateSaved; }
    /// The canvas; not owned.
    DVManagerDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVManagerDelegate *delegate) { m_delegate = delegate; }
    DVParameters &parameters() { return *m_parameters; }
    const DVParameters &parameters() const { return *m_parameters; }
    /// 0 selection, 1 hand, 2 image frame, 3 text, 4 zoom.
    quint64 currentInstrumentType() const { return m_currentInstrumentType; }
    void setCurrentInstrumentType(quint64 type) { m_currentInstrumentType = type; }

    DVSelectionToolInterface *selectionTool() const { return m_tools.selectionTool.get(); }
    DVFrameToolInterface *frameTool() const { return m_tools.frameTool.get(); }
    DVTextToolInterface *textTool() const { return m_tools.textTool.get(); }
    DVGuidesManagerInterface *guidesManager() const { return m_tools.guidesManager.get(); }
    DVFrameRatioManagerInterface *ratioManager() const { return m_tools.ratioManager.get(); }
    DVDropManager *dropManager() const { return m_dropManager.get(); }
    DVPasteboardManager *pasteboardManager() const { return m_pasteboardManager.get(); }

    /// View points per template unit.
    double contentScale() const { return m_contentScale; }
    void setContentScale(double scale) { m_contentScale = scale; }
    /// The layout being edited. The project window may put back a copy it made before a save.
    const DVTemplateLayoutPtr &designerLayout() const { return m_designerLayout; }
    void setDesignerLayout(const DVTemplateLayoutPtr &layout);
    /// The undo manager of the visit (the document's while designing); not owned.
    UndoManager *undoManager() const { return m_undoManager; }
    void setUndoManager(UndoManager *undoManager);
    /// The image frames holding an image as the designer opened (or as last saved).
    const QHash<QString, DVStartedImageFrame> &startedImageFramesDictionary() const
    {
        return m_startedImageFrames;
    }
    void setStartedImageFramesDictionary(const QHash<QString, DVStartedImageFrame> &frames)
    {
        m_startedImageFrames = frames;
    }
    /// The content scale at which the spread shows at its real size; written by the canvas.
    double scaleOneToOneValue() const { return m_scaleOneToOneValue; }
    void setScaleOneToOneValue(double value) { m_scaleOneToOneValue = value; }
    /// Output pixels per template unit.
    double outputPixelsPerTemplateUnit() const;
    /// A rectangle of the spread layer (view points) moved onto the whole pixels the renderers
    /// give it: its corners in output pixels of the spread with the bleed, rounded as the
    /// renderers round a frame, and back in view points.
    QRectF printedViewRect(const QRectF &viewRect) const;

    /// Removes the selection tool's actions from the undo manager.
    void removeAllUndo();

    // Scales

    void calculateContentScaleForViewSize(const QSizeF &viewSize);
    /// The largest scale at which the spread (with two bleeds in bleed display) fits the view.
    double calculateFitScaleCoeficientForViewSize(const QSizeF &viewSize) const;
    /// Multiplies the content scale by `factor`, pinned to the zoom limits; false (and
    /// unchanged) only when the result is not a number.
    bool recalculateContenScale(double factor);
    QSizeF scaledSpreadSizeWithScale(double scale) const;
    /// The trim area in view points.
    QSizeF scaledSpreadSize() const;
    /// The whole spread with bleed in view points, for the rulers.
    QSizeF scaledSpreadSizeForDVRullers() const;

    // Conversions

    /// Template to view points, rounded; a width or height of exactly 0 becomes 1.
    QRectF scaleFrame(const QRectF &templateFrame) const;
    QRectF scaleFrameWithoutRounding(const QRectF &templateFrame) const;
    QPointF scalePointToTemplateCoordinates(const QPointF &viewPoint) const;
    QRectF scaleFrameToTemplateCoordinates(const QRectF &viewFrame) const;
    QRectF scaleFrameFromTemplateToOutputCoordinates(const QRectF &templateFrame) const;
    QPointF scalePointFromOutputToTemplateCoordinates(const QPointF &outputPoint) const;
    QRectF scaleFrameFromOutputToTemplateCoordinates(const QRectF &outputFrame) const;
    QSizeF normalizedBleedSize() const;
    double normalizedInsideBleed() const;
    QSizeF normalizedSafeZone() const;
    double normalizedSafeZoneGutter() const;
    /// The trim area in output pixels.
    QSizeF outputLayoutBleedSize() const;
    QSizeF scaledBleedSize() const;
    double scaledInsideBleed() const;
    /// Typographic points per template unit.
    double calculateFontScaleCoeficient() const;

    // Bounds (template units)

    DVTemplateBounds templateBoundsForSpreadSize(const QSizeF &spreadSize) const;
    QRectF adjustTemplateSelectionFrame(const QRectF &frame) const;
    /// Clamps a moved (`adjustSize` false) or resized selection rectangle into the editable
    /// area; a single selected guide is clamped across its own direction only.
    QRectF adjustTemplateSelectionFrame(const QRectF &frame, bool adjustSize) const;
    /// Undoes the parts of a change that left the spread, from the box before it.
    QRectF adjustTemplateSelectionFrame(const QRectF &frame, const QRectF &resetToBodingBox) const;
    bool isFrameExeedTemplateBounds(const QRectF &frame) const;
    /// Shrinks a rectangle that leaves the area at the right or bottom, keeping its proportions.
    QRectF proportionalyAdjustFrameToEmplateBounds(const QRectF &frame) const;

    // Bleed, connections and gaps (DVManager+Upkeep.cpp)

    bool removeBleedForSelectionOnly(bool selectionOnly);
    /// Before every undo and redo.
    bool removeBleedFromAllObjects();
    bool removeBleedForSelectedObjects();
    void adjustBleedForSelectionOnly(bool selectionOnly);
    void adjustBleedForAllObjects();
    void adjustBleedForSelectedObjects();
    /// Grows an image frame into the bleed where it touches the spread's edge; tells its view.
    void adjustFrameForBleed(const DVObjectPtr &object);
    void findConnectionsBetweenAllFrames();
    /// After a move or a paste.
    void updateTemplateLayoutFramesAfterOperation();
    /// After a resize of the selection by (width factor, height factor).
    void updateTemplateLayoutFramesAfterResizingWithScale(
        const QSizeF &resizeScale, const QList<DVSelectedFrameRecord> &oldSelectedFrames);
    void updateImageFramesAfterResizing();
    /// After every undo and redo.
    void updateTemplateLayoutAfterUndoOrRedo();
    void restoreGapForCurrentSelectionWithResizeScale(
        const QSizeF &resizeScale, const QList<DVSelectedFrameRecord> &oldSelectedFrames);
    /// Clears the connection bits of the edges a resize left where they were.
    void removeAllExternalConnectionsFromDVFrames(
        const QList<DVSelectedFrameRecord> &oldSelectedFrames);
    /// The smallest width or height of the image frames; 2147483647 without one.
    double minEdgeWidthFrames(const QList<DVObjectPtr> &objects) const;
    /// Re-spaces pasted frames from the gap they were copied with (inches) to the spread's.
    void setNewGapDistanceForNewlyCreatedFrames(const QList<DVObjectPtr> &objects,
                                                double oldGapDistance);
    /// A live (no undo) or final (one undo step) change of the spread gap, in inches.
    void updateTemplateLayoutGapDistance(double gapDistance, qint32 unitType, bool addToUndo);
    /// A temporary (preview, no undo) or final (one undo step) change of the page colours.
    void updateSpreadBackgroundColorWithLeftPageColor(const QColor &leftPageColor,
                                                      const QColor &rightPageColor,
                                                      bool isTemporary);
    /// The album's default border for a new image frame.
    void applyDefaultParametersForDesignerObject(const DVObjectPtr &object) const;
    /// A layout frame as the inspector panel shows it (inner bleed taken off).
    LayoutFramePtr translateLayoutFrameForCVDispaly(const LayoutFramePtr &layoutFrame) const;

    /// A gap in inches in template units of `layout`; 0 when the layout has no physical width.
    static double gapInTemplateUnits(double gapInches, const TemplateLayout &layout);

    // Back into a template (DVManager+OriginalTemplate.cpp)

    /// The edited layout as a custom template at the library template's size, in reading
    /// order. `rearrange`: also put the designer layout's own frames into reading order;
    /// `isForSave`: the document is being saved while the designer stays open. None, with
    /// *problem saying why, when the design cannot be made a template the project can store.
    TemplateLayoutPtr createOriginalTemplateLayoutWithRearragne(bool rearrange, bool isForSave,
                                                                QString *problem = nullptr);
    TemplateLayoutPtr createOriginalTemplateLayout(bool rearrange);
    /// The design for a save while the designer stays open; the layout being edited is left
    /// exactly as it is (frames, their order and the template's keys).
    DVSpreadDesign createSpreadDesignForSaving();

    // Images of the project

    /// Whether the identifier names an image of the spread's project.
    bool isProjectImage(const QString &imageUUID) const;

private:
    explicit DVManager(std::unique_ptr<DVParameters> parameters);
    void registerGapUndo(double gap, qint32 unitType);

    bool m_needDisableUndoRedoCommand = false;
    bool m_initialTemplateSaved = false;
    DVManagerDelegate *m_delegate = nullptr; // not owned
    std::unique_ptr<DVParameters> m_parameters;
    quint64 m_currentInstrumentType = 0;
    DVTools m_tools;
    std::unique_ptr<DVDropManager> m_dropManager;
    std::unique_ptr<DVPasteboardManager> m_pasteboardManager;
    double m_contentScale = 0.0;
    DVTemplateLayoutPtr m_designerLayout;
    QPointer<UndoManager> m_undoManager;
    QHash<QString, DVStartedImageFrame> m_startedImageFrames;
    /// Each image frame's place on the canvas as the visit opened, and the frames of the
    /// spread's stored template: a frame still where it opened is written back as stored.
    QHash<QString, QRectF> m_openedImageFrames;
    void keepStoredFrames(TemplateLayout &layout, const QList<bool> &untouched) const;
    QList<QRectF> m_storedTemplateFrames;
    double m_scaleOneToOneValue = 0.0;
};
