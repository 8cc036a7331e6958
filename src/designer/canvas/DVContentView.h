#pragma once
#include <designer/objects/DVStaticGuide.h>
#include <designer/tools/DVGuide.h>

#include <QColor>
#include <QCursor>
#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>

#include <optional>

class DVContentViewDelegate;
class DVDesignerAreaScrollView;
class DVGuidesDrawerView;
class DVManager;
class DVRootLayer;
class DVSelectionView;
class DVSpreadContentView;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QFocusEvent;
class QKeyEvent;
class QPainter;

/// The designer's canvas: a scene of 40,000 x 40,000 view points (y down) that holds the spread
/// item, and in it one item per designer object, the guides drawer above them and the selection
/// above that. It keeps the list of object items in stacking order and the set of selected ones,
/// builds the item tree when the designer opens and tears it down when it closes, finds items by
/// their object's identifier, converts points between the canvas and the spread, decides which
/// points lie on the spread, and draws the border round the spread and, in bleed display, its
/// trim outline. It changes no model data: selections reach the model through its delegate, the
/// scroll view. Scene coordinates are view points at the current zoom: a zoom lays every item out
/// again (no view transform). Main thread only.
///
/// Topic files: DVContentView.cpp (the item tree, selection, coordinates, drawing),
/// DVContentView+Instrument.cpp (what the mouse does with each tool, the rubber band, picking),
/// DVContentView+Animation.cpp (the transition into and out of the designer),
/// DVContentView+Zoom.cpp (fit and real size), DVContentView+Events.cpp (zoom keys, wheel, pinch),
/// DVContentView+ClearMode.cpp, DVContentView+Bleed.cpp (the bleed outline).
class DVContentView final : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DVContentView(QObject *parent = nullptr);
    ~DVContentView() override;

    /// Not owned: the scroll view, as delegate and as itself.
    DVContentViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVContentViewDelegate *delegate) { m_delegate = delegate; }
    DVDesignerAreaScrollView *designerScroll() const { return m_designerScroll; }
    void setDesignerScroll(DVDesignerAreaScrollView *scrollView);
    /// Not owned.
    DVManager *designerManager() const { return m_designerManager; }
    void setDesignerManager(DVManager *manager) { m_designerManager = manager; }
    /// The spread frame handed over at opening (stored only).
    QRectF initialFrame() const { return m_initialFrame; }
    void setInitialFrame(const QRectF &frame) { m_initialFrame = frame; }

    /// The spread item; null before the designer opens and after it closed.
    DVSpreadContentView *spreadLayer() const { return m_spreadLayer; }
    /// The origin of the spread item's frame (the zero point without one).
    QPointF spreadViewPosition() const;
    /// Null after the content has been cleaned up.
    DVGuidesDrawerView *guidesDrawer() const { return m_guidesDrawer; }
    /// The object items in stacking order (the list itself).
    const QList<DVRootLayer *> &designerViewObjects() const { return m_listOfDesignerViewObjects; }
    /// The selected object items, in list order.
    QList<DVRootLayer *> selectedLayers() const;
    bool isLayerSelected(const DVRootLayer *layer) const;
    QRectF storedFittingSpreadFrame() const { return m_storedFittingSpreadFrame; }
    bool transitionInProcess() const { return m_transitionInProcess; }
    QImage backgroundProxyImage() const { return m_backgroundProxyImage; }
    double fitZoomLevel() const { return m_fitZoomLevel; }
    bool isEditViewShowwing() const { return m_isEditViewShowwing; }
    void setIsEditViewShowwing(bool showing) { m_isEditViewShowwing = showing; }
    bool isClearModeActivated() const { return m_isClearModeActivated; }
    /// The zoom tool's cursor pictures.
    QImage zoomInImage() const { return m_zoomInImage; }
    /// A cursor picture of the canvas's artwork, 23 points square at the screen's density;
    /// null when the artwork is missing.
    static QImage convertPdfToImage(const char *name);
    /// A cursor showing the picture with its hot spot (points); the shape without a picture.
    static QCursor cursorWithImage(const QImage &image, const QPointF &hotSpot,
                                   Qt::CursorShape fallback);
    /// Where the zoom cursor's lens has its middle.
    static constexpr QPointF kZoomCursorHotSpot{8.5, 8.5};
    QImage zoomOutImage() const { return m_zoomOutImage; }
    /// Whether every photo item holds its picture.
    bool areAllPicturesShown() const;

    // The item tree

    /// Builds the object items from the delegate's list, the guides drawer over them.
    void createContent();
    /// Re-frames every object item for the current zoom.
    void updateContent();
    /// Shows the still picture again and removes every object item and the guides drawer.
    void cleanupAllContent();
    void removeAllContentObjects();
    /// Keeps the spread in the middle when the scroll view grew by `delta`.
    void updateSpreadLayerFrameWithDelta(const QPointF &delta);
    /// Adds an object item on the spread (the spread item owns it).
    void addNewLayer(DVRootLayer *layer);
    void removeLayerWithIdentifier(const QString &identifier);
    /// The first item in list order whose object has that identifier.
    DVRootLayer *getLayerWithIdentifier(const QString &identifier) const;
    void recalulateLayersZIndex();
    void createSelectionForFrames(const QList<DVRootLayer *> &layers);
    void updateSelection();
    void updateGuidesDrawerFrame();

    // Selection

    void selectAll();
    void deselectAll();
    /// Reports the selection to the delegate and through it to the project window.
    void updateContentView();

    // Tools (DVContentView+Instrument.cpp)

    /// The tool palette's numbers: 0 selection, 1 hand, 2 image frame, 3 text, 4 zoom (5 acts
    /// as the selection tool that passes over user guides).
    enum InstrumentType : quint64 {
        InstrumentSelection = 0,
        InstrumentHand = 1,
        InstrumentFrame = 2,
        InstrumentText = 3,
        InstrumentZoom = 4,
        InstrumentSelectionWithoutGuides = 5,
    };
    /// A gesture as the canvas reads it: where (canvas points), the keys, the clicks.
    struct PointerEvent
    {
        QPointF point;
        Qt::KeyboardModifiers modifiers;
        int clickCount = 1;
        bool rightButton = false;
        /// The pointer's move since the last event, in screen points (the hand pans by it).
        QPointF delta;
    };
    void processMouseDownEvent(const PointerEvent &event);
    void processMouseDraggedEvent(const PointerEvent &event);
    void processMouseUpEvent(const PointerEvent &event);
    void processMouseMoveEvent(const PointerEvent &event);
    void processFlagsChange(Qt::KeyboardModifiers modifiers);
    /// The rectangle of the two gesture points (canvas points).
    QRectF selectionRect() const;
    /// Whether the pointer, down with the text tool, has dragged out an area for a frame.
    bool isTextToolBand() const;
    /// Selects by the selection rectangle: a click picks the topmost item under it, a band
    /// every item it touches; Shift or Ctrl toggles. Without an event nothing toggles.
    void selectElementsWithEvent(const PointerEvent *event);
    /// A secondary click at the point, before its menu: on a selected item the selection stays
    /// (unless it is one background frame, when the topmost item under the pointer is taken);
    /// elsewhere the topmost item under the pointer, or nothing, is selected.
    void selectForSecondaryClick(const QPointF &canvasPoint, Qt::KeyboardModifiers modifiers);
    bool pointInSelectionArea(const QPointF &canvasPoint) const;
    /// The first selected item under the point; null for none.
    DVRootLayer *layerFromPoint(const QPointF &canvasPoint) const;
    /// An unselected item lies under the point.
    bool pointInAllowedSelectionArea(const QPointF &canvasPoint) const;
    /// A drag starting here picks up the unselected item above the selection instead.
    bool shouldSelectNewFrame(const QPointF &canvasPoint) const;
    bool isOnlyUserGuideSelected() const;
    bool checkIfSelectedElementsContainsManualGuide() const;
    void filterSelectionArrayFromtextFramesOnEmptyPageSide();
    void createSelectionBox();
    void removeSelectionBox();
    /// Null without a selection.
    DVSelectionView *selectionBox() const { return m_resizeLayer; }
    bool isRubberBandShown() const { return m_shouldDrawComponents; }
    bool isDragging() const { return m_dragging; }
    bool isResizing() const { return m_resizing; }
    /// The cursor the pointer shows over the canvas now (`Qt::BitmapCursor` for a picture).
    Qt::CursorShape currentCursorShape() const { return m_cursor.shape(); }
    QCursor currentCursor() const { return m_cursor; }
    /// Sets the cursor for the last pointer position, in this order, each overriding the one
    /// before: the tool's, a handle's of the selection, a user guide's under the pointer. The
    /// palette and the quick buttons, being widgets of their own, keep their cursors.
    void updateCursor(bool regardlessOfThePosition = false);
    /// The divider beside the canvas wants its resize cursor over the canvas: up-down for type
    /// 0 (the image browser's), left-right for 1; it wins over the tool's and the handles'.
    void displayResizeImageBrowserCursor(bool show, qint32 cursorType);
    bool isDisplayResizeIBCursor() const { return m_isDisplayResizeIBCursor; }
    /// The user guide under the canvas point (the selection tool only; a selected one first
    /// where several lie there); null for none.
    DVStaticGuidePtr isOverManualGuides(const QPointF &canvasPoint) const;

    // Coordinates and canvas areas

    QPointF convertPointToSpreadLayer(const QPointF &canvasPoint) const;
    QPointF convertPointFromSpreadLayer(const QPointF &spreadPoint) const;
    bool allowEventWithPoint(const QPointF &spreadPoint, bool includeBleed) const;
    bool allowCreatingNewFrameWithSpreadPoint(const QPointF &spreadPoint) const;
    /// Whether a canvas point lies on the spread (its bleed counted in bleed display only).
    bool pointInSpreadCanvas(const QPointF &canvasPoint) const;
    /// On the spread, or inside an object item (which may reach beyond the page).
    bool allowPassingEventWithPoint(const QPointF &canvasPoint) const;
    bool isSelectedFrameBackground(const QRectF &templateFrame) const;
    QRectF calculateVisiblePartOfSpreadLayer() const;
    /// The part of the canvas the scroll view shows.
    QRectF visibleRect() const;

    // Transitions (DVContentView+Animation.cpp)

    /// The picture grows from `spreadViewFrame` (scroll-view coordinates) into the middle of
    /// the canvas and turns into the editable spread.
    void runSpreadViewTransition(const QRectF &spreadViewFrame, const QImage &proxyImage,
                                 bool animated);
    /// The spread turns into its picture again and shrinks to `spreadFrame` (canvas
    /// coordinates), then goes.
    void runBackSpreadViewTransition(const QRectF &spreadFrame, bool animated);
    void scrollContentViewToCorrectPosition();
    /// A scroll-view rectangle in canvas coordinates.
    QRectF correctInitializeLayerFrame(const QRectF &scrollViewFrame) const;
    void updateSpreadViewLayerEndFrameAnimated(bool animated);

    // Zoom (DVContentView+Zoom.cpp)

    /// Applies a zoom by `factor` (clamped by the manager), keeping the picture steady.
    void updateScaleValue(double factor, bool aroundCenter);
    QRectF scaleFrame(const QRectF &frame, bool aroundCenter) const;
    /// The spread's frame after a zoom by `factor` to the rectangle dragged with the zoom tool:
    /// the rectangle's middle comes to the middle of the visible area.
    QRectF scaleframeWhenZoomArea(const QRectF &frame, double factor) const;
    /// The zoom tool's rectangle (canvas points): its longer side, against the visible area's,
    /// fills the view (with Alt the view shrinks into it), at most 200 %, with Alt at least an
    /// absolute scale of 0.05.
    void scaleDeffinedArea(const QRectF &area, bool isOptionPressed);
    bool isZoomArea() const { return m_isZoomArea; }
    void fitSpread(bool flag);
    /// The fitted spread frame for opening (the fit scale set, the frame not applied).
    QRectF fittedSpreadRectDuringDVOpen();
    void scaleSpreadToMaxSize();
    void updateSpreadLayerFrame(const QRectF &frame);
    void updateFitZoomCoeficient();
    QSizeF viewSizeForFit() const;
    QRectF calculateCorrectFrameForFittedSpreadLayer() const;
    void fitSpreadAfterZoom();
    void resetStartPoint() { m_startedZoomPoint = QPointF(); }
    QPointF startedZoomPoint() const { return m_startedZoomPoint; }

    // Keys, wheel and pinches (DVContentView+Events.cpp)

    /// The content scale of the next zoom step; 0 for none.
    double getNeededZoomStepForDecrement(bool decrement) const;
    /// One zoom step about the middle of the visible area (not while dragging or resizing).
    void zoomOneStep(bool decrement);
    /// Whether the key was a zoom key (and so taken).
    bool keyboardShortcutEvent(QKeyEvent *event);
    /// With Alt the wheel zooms about the pointer (none with Ctrl held or while the wheel
    /// coasts); without it the canvas scrolls. Whether the event was taken.
    bool activatedMouseWheelEvent(const QPointF &scenePoint, double degrees,
                                  Qt::KeyboardModifiers modifiers, bool momentum);
    /// A pinch zooms about the spread's middle.
    void pinchGestureEvent(const QPointF &scenePoint, double magnification);

    // Clear mode (DVContentView+ClearMode.cpp)

    /// The modifier key that holds clear mode (Meta unless the setting says otherwise).
    static Qt::Key clearModeKey();
    /// Starts clear mode on a press of its key and ends it on the release; whether the key
    /// was taken.
    bool processClearModeKey(QKeyEvent *event, bool pressed);
    void activateClearMode();
    void removeClearModeAffect();
    void hideSelectionDuringClearMode();
    void changeBorderStateForFrames(bool show);
    /// Whether clear mode hides the item now: an image frame that shows no picture.
    bool hidesInClearMode(const DVRootLayer *layer) const;
    /// Where clear mode would make the text frame again that was edited when it began (the
    /// bottom left of that frame, template units); none unless that frame's text was empty.
    std::optional<QPointF> clearModeEmptyTextFrameOrigin() const
    {
        return m_clearModeEmptyTextFrameOrigin;
    }

    // Drawing

    /// The grey round the spread, painted by the canvas itself once the view behind it no
    /// longer shows through (an invalid colour paints nothing: the view behind shows).
    QColor canvasBackgroundColor() const { return m_canvasBackgroundColor; }
    void setCanvasBackgroundColor(const QColor &color);
    /// The part of the canvas that the page colours cover opaquely now, in whole points
    /// (canvas coordinates); empty while they do not.
    QRect opaqueSheetRect() const;
    void drawEnclosingBorder(QPainter *painter) const;
    /// The red trim outline in bleed display (DVContentView+Bleed.cpp).
    void drawBleedComponents(QPainter *painter) const;

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    /// Clear mode ends when the canvas loses the keyboard (a menu, another window).
    void focusOutEvent(QFocusEvent *event) override;

private:
    /// The manager's real-size scale: one output pixel per view point.
    void resetScaleOneToOneValue();
    PointerEvent pointerEventOf(const QGraphicsSceneMouseEvent &event, int clickCount) const;
    /// The rubber band: dashed dark grey.
    void drawNeededComponents(QPainter *painter) const;
    quint64 currentInstrument() const;
    void clearSmartGuides();
    /// Shows the image of the first selected frame in the image browser.
    void revealSelectedImageInImageBrowser();
    /// Whether a key press is a command of the selection (stacking, flips, removal).
    bool processSelectionKey(QKeyEvent *event);

    DVContentViewDelegate *m_delegate = nullptr; // not owned
    QPointer<DVDesignerAreaScrollView> m_designerScroll;
    DVManager *m_designerManager = nullptr; // not owned
    QRectF m_initialFrame;
    DVSpreadContentView *m_spreadLayer = nullptr;
    bool m_transitionInProcess = false;
    QPointF m_startedZoomPoint;
    bool m_isZoomArea = false;
    QList<DVRootLayer *> m_listOfDesignerViewObjects;
    QList<DVRootLayer *> m_setOfSelectedElements;
    QImage m_backgroundProxyImage;
    bool m_mouseDown = false;
    /// The clicks of the press the next release ends (2 for a double click's second press).
    int m_pressClickCount = 1;
    QPointF m_mouseDownPoint;
    QPointF m_mouseDraggingPoint;
    bool m_dragging = false;
    bool m_resizing = false;
    bool m_shouldDrawComponents = false;
    DVSelectionView *m_resizeLayer = nullptr;
    QPointF m_lastPointerPoint;
    Qt::KeyboardModifiers m_lastModifiers;
    bool m_isDisplayResizeIBCursor = false;
    qint32 m_resizeCursorType = 0;
    QCursor m_cursor{Qt::ArrowCursor};
    QRectF m_storedFittingSpreadFrame;
    QImage m_zoomInImage;
    QImage m_zoomOutImage;
    double m_fitZoomLevel = 0.0;
    bool m_isEditViewShowwing = false;
    bool m_isClearModeActivated = false;
    // What clear mode hid, to bring back as it was.
    bool m_clearModeBleedShown = false;
    bool m_clearModePaletteShown = false;
    QPointer<QObject> m_clearModeActiveTextView;
    bool m_clearModeHadTextView = false;
    std::optional<QPointF> m_clearModeEmptyTextFrameOrigin;
    QList<DVGuide> m_clearModeGuides;
    DVGuidesDrawerView *m_guidesDrawer = nullptr;
    QColor m_canvasBackgroundColor;
};
