#pragma once
#include "DVContentViewDelegate.h"
#include "DVImageFrameViewDelegate.h"

#include <designer/model/DVDropManager.h>
#include <designer/model/DVManagerDelegate.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVLivePreviewDelegate.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>

#include <QGraphicsView>
#include <QPointer>
#include <QRectF>

class CustomMinMaxScroller;
class DVContentView;
class DVDesignerAreaScrollViewDelegate;
class DVFrameView;
class DVFrameViewWarningIconDelegate;
class DVImageFrameView;
class DVInPlaceTextEditing;
class DVManager;
class DVRootLayer;
class DVStaticGuideView;
class DVTextView;
class DVViewModeButton;
class QGraphicsRectItem;
class QPushButton;


/// The designer's scrolling area and its hub: it shows the canvas (`DVContentView`) with
/// scrollers floating over it, keeps at least 100 points of the spread in view, runs its side of
/// the transitions into and out of the designer, keeps the bleed right across undo and redo of
/// the designer's own undo manager, makes the item of every designer object, answers the items'
/// requests for pictures, runs the fit, real-size and bleed buttons and the window title, and
/// writes the design back through its delegate, the project window, when the designer is left.
/// It never changes the album itself. Main thread only.
///
/// The rulers, the tool palette and the control panel are plain views here (set by the main view
/// and the project window): the canvas frames, shows, hides and fades them.
///
/// Topic files: DVDesignerAreaScrollView.cpp (set-up, resizing, scrolling limits, transitions),
/// DVDesignerAreaScrollView+Saving.cpp (undo and redo, change detection, the save steps and the
/// buttons), DVDesignerAreaScrollView+Layers.cpp (object items, pictures, view modes, title),
/// DVDesignerAreaScrollView+Hub.cpp (the model's, layout's and tools' calls, the selection's
/// commands), DVDesignerAreaScrollView+Drops.cpp (images and files dropped on the canvas).
class DVDesignerAreaScrollView final : public QGraphicsView,
                                       public DVManagerDelegate,
                                       public DVContentViewDelegate,
                                       public DVImageFrameViewDelegate,
                                       public DVTemplateLayoutDelegate,
                                       public DVDropManagerDelegate,
                                       public DVLivePreviewDelegate
{
    Q_OBJECT
public:
    explicit DVDesignerAreaScrollView(QWidget *parent = nullptr);
    /// Stops observing the undo manager.
    ~DVDesignerAreaScrollView() override;

    // Properties

    /// The project window; not owned.
    DVDesignerAreaScrollViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVDesignerAreaScrollViewDelegate *delegate) { m_delegate = delegate; }
    /// Hears the output scale of each frame's photo; handed to every frame item made. Not owned.
    DVFrameViewWarningIconDelegate *frameViewDelegate() const { return m_frameViewDelegate; }
    void setFrameViewDelegate(DVFrameViewWarningIconDelegate *delegate)
    {
        m_frameViewDelegate = delegate;
    }
    /// The designer's manager; not owned (the main view owns it).
    DVManager *designerManager() const { return m_designerManager; }
    void setDesignerManager(DVManager *manager);
    /// The rulers, in the main view; not owned.
    QWidget *leftRulerView() const { return m_leftRulerView; }
    void setLeftRulerView(QWidget *ruler) { m_leftRulerView = ruler; }
    QWidget *topRulerView() const { return m_topRulerView; }
    void setTopRulerView(QWidget *ruler) { m_topRulerView = ruler; }
    /// The floating tool palette; owned (it floats over the canvas as a child of this view).
    QWidget *designerInstrumentsView() const { return m_designerInstrumentsView; }
    void setDesignerInstrumentsView(QWidget *palette);
    /// The control panel, which the project window places in its toolbar; not reparented.
    QWidget *controlPanelView() const { return m_controlPanelView; }
    void setControlPanelView(QWidget *panel);
    bool isSpreadFited() const { return m_isSpreadFited; }
    void setIsSpreadFited(bool fitted) { m_isSpreadFited = fitted; }
    /// The scrolling limits apply (from the end of the entry transition on).
    bool isAllowDetectScrollersNotifications() const
    {
        return m_isAllowDetectScrollersNotifications;
    }
    void setIsAllowDetectScrollersNotifications(bool allow)
    {
        m_isAllowDetectScrollersNotifications = allow;
    }
    /// While set, scrolling does not check the visible part of the spread.
    bool lockValidationSpreadPosition() const { return m_lockValidationSpreadPosition; }
    void setLockValidationSpreadPosition(bool lock) { m_lockValidationSpreadPosition = lock; }

    DVContentView *designerContentView() const { return m_designerContentView; }
    DVViewModeButton *fitModeButton() const { return m_fitModeButton; }
    DVViewModeButton *realSizeModeButton() const { return m_realSizeModeButton; }
    QPushButton *bleedModeButton() const { return m_bleedModeButton; }
    CustomMinMaxScroller *horizontalScroller() const { return m_horizontalScroller; }
    CustomMinMaxScroller *verticalScroller() const { return m_verticalScroller; }
    /// The part of the canvas shown, in canvas coordinates.
    QRectF documentVisibleRect() const;
    /// With a colour the canvas paints the grey round the spread itself and takes its part of
    /// the window as its own (nothing behind it is painted again); without one (the
    /// transitions) the view behind shows through.
    void setCanvasBackgroundColor(const QColor &color);
    QColor canvasBackgroundColor() const;
    /// Scrolls so that the canvas point lies at the top left of the visible part.
    void scrollCanvasToPoint(const QPointF &canvasPoint);
    /// A rectangle of this view in canvas coordinates (for the back transition's frame).
    QRectF canvasRectForScrollViewRect(const QRectF &rect) const;

    // Opening and leaving

    /// Wires the manager, its layout and drop manager, the rulers and the control panel to this
    /// view, observes the manager's undo manager, and lets the spread's picture grow from
    /// `spreadViewFrame` (this view's coordinates) into the canvas while the palette and the
    /// rulers fade in and the rulers move to their frames for `endMainFrame`.
    void beginTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                            const QRectF &startMainFrame,
                                            const QRectF &endMainFrame, const QImage &proxyImage,
                                            bool animated);
    /// After the window's own entry animation: a spread made empty for the visit joins the
    /// album now.
    void postProcessTransition();
    /// Writes the design back through the delegate (once, when the designer is left).
    void performStepsToSaveTemplate();
    /// The spread shrinks to `spreadViewFrame` (canvas coordinates) while the palette and the
    /// rulers fade out; the undo manager is no longer observed.
    void beginBackTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                                const QRectF &startMainFrame,
                                                const QRectF &endMainFrame, bool animated);
    /// A ruler's frame in the main view for a main-area frame.
    QRectF transitionRulersFrame(QWidget *ruler, const QRectF &accordingToFrame) const;

    // Undo and redo (DVDesignerAreaScrollView+Saving.cpp)

    /// The undo manager observed: the manager's own, from the entry until leaving.
    UndoManager *observedUndoManager() const { return m_observedUndoManager; }
    void willFinishUndoRedo();
    void didFinishUndoRedo();
    void undoManagerCheckpointNotification();
    /// Whether the image frames differ from those recorded when the designer opened (or the
    /// design was last stored as a template).
    bool checkIfUserMadeChangesWithImageFrames() const;
    /// The state the control panel's save button is given.
    bool isSaveButtonEnabled() const { return m_saveButtonEnabled; }

    // Buttons

    /// The delegate hears it on the next turn of the event loop.
    void backButtonWasPressed();
    bool saveTemplateWasPressed();

    // Scrolling limits

    void checkVisbleSpreadPart();
    void resetMinMaxSliderValues();

    // Selection and the project window's calls

    void updateContextViewSelection();
    void updateSpreadSelection();
    void updateSelectionBoxForFrames(const QList<DVRootLayer *> &layers);
    /// After the control panel moved or sized the selection: the box follows, and the window
    /// hears of the new bounding box.
    void updateAfterControlPanelNotify();

    // Object items, pictures and view modes (DVDesignerAreaScrollView+Layers.cpp)

    DVFrameView *createFrameViewFromDVFrame(const DVFramePtr &frame);
    DVImageFrameView *createImageFrameViewFromDVimageFrame(const DVImageFramePtr &imageFrame,
                                                           double zPosition,
                                                           const QRectF &viewFrame);
    DVTextView *createTextFrameViewFromDVTextFrame(const DVTextFramePtr &textFrame);
    DVStaticGuideView *createStaticGuideViewForDVStaticGuide(const DVStaticGuidePtr &guide);
    /// The selection look of an object item and its model object.
    void updateLayer(DVRootLayer *layer, bool selected);
    /// The object items of the canvas.
    QList<DVRootLayer *> designViewObjects() const;
    /// Every image frame's item works out its upscale warning again.
    void updateContextViewLayoutFramesInfData();
    /// Hides or shows the proofing number of every image frame's item.
    void setHiddenImageNumbers(bool hidden);
    void updateWindowTitle();
    /// The window title for the current zoom.
    QString windowTitleText() const;
    void updateViewMode();
    void fitModePressed();
    void scaleContentToRealSize();
    void fitCurrentSpreadLayer(bool flag);
    /// Flips the bleed display, stores it in the setting `designerViewMode` and applies it.
    void bleedModePressed();
    void updateBleedModeStateButton();
    bool clearModeActive() const;
    /// 1, plus 2 while the fit button shows, plus 4 while the real-size button shows.
    qint32 buttonsVisibleState() const;
    /// Hides the fit, real-size and bleed buttons (clear mode); zooms keep them hidden until
    /// `showQuickButtons`.
    void hideAllQuickButtons();
    /// The buttons back as the zoom now asks: fit unless fitted, real size unless at real size,
    /// and the bleed button.
    void showQuickButtons();

    // Text edited in place (DVDesignerAreaScrollView+Gestures.cpp)

    /// Who edits text frames in place over the canvas; not owned.
    void setInPlaceTextEditing(DVInPlaceTextEditing *editing) { m_inPlaceTextEditing = editing; }
    /// The layer of the text frame being edited in place; null when none is.
    DVTextView *currentActiveTextView() const;
    /// Closes in-place editing but keeps an empty frame (clear mode).
    void removeTextFieldForClearMode();
    /// Ends in-place editing in full.
    void removeActivetextField();
    /// Opens in-place editing on the layer's frame.
    void showTextFieldForEditing(DVTextView *layer);

    // DVContentViewDelegate
    QList<DVRootLayer *> contentViewLayerList() override;
    void contentViewDidFinishCreateContent(DVContentView *contentView) override;
    void contentViewShouldUpdateLayer(DVContentView *contentView, DVRootLayer *layer) override;
    void contentViewShouldSelectLayer(DVContentView *contentView, DVRootLayer *layer) override;
    void contentViewShouldDeselectLayer(DVContentView *contentView, DVRootLayer *layer) override;
    void contentViewDidDeselectAllLayers(DVContentView *contentView) override;
    void contentViewDidUpdateSelectionParameters(DVContentView *contentView) override;
    QImage contentViewProxyImage(DVContentView *contentView) override;
    void contentViewDidMoveContent(DVContentView *contentView) override;
    void contentViewDidReleaseMouse(DVContentView *contentView) override;
    void contentViewDidUpdateRealSizeButton(bool isRealSize) override;
    void contentViewDidUpdateFitButton(bool isFitted) override;

    // The selection's commands (DVDesignerAreaScrollView+Hub.cpp); each is one undo step.

    void removeSelectedFrames();
    /// Restacks the selection (2 to front, 4 forward, 8 backward, 16 to back).
    void arrangeSelectionWithType(qint32 arrangeType);
    /// Flips the photos of the selected image frames (1 horizontally, 2 vertically).
    void flipSelectedImages(qint32 flipType);
    /// Puts the object items in their objects' stacking order.
    void restackLayers();

    // DVLivePreviewDelegate
    void designerObjectShowLiveFrame(DVObject *object, const QRectF &frame) override;

    // DVManagerDelegate
    void designerManagerShouldUpdateSpreadContent() override;
    void designerManagerDidSelectContextMenuItem(DVManager *manager, qint32 itemCode,
                                                 const QStringList &imageUUIDs) override;
    PasteboardContainerPtr designerManagerCreatePasteBoardContainer() override;
    std::optional<QPointF> designerManagerGetViewPortCenter() override;
    QString designerManagerPathToOriginalImageWithUUID(const QString &imageUUID) override;
    void designerManagerVerifyPasteboardContainer(const PasteboardContainerPtr &container,
                                                  const std::function<void()> &completion) override;
    LayoutFramePtr layoutFrameForElementWithIndex(qint64 index, qint64 spreadIndex) override;
    void contextMenuDidShow() override;
    void designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames() override;
    void designerLayoutShouldDeselectAllFrames() override;
    bool checkDuplicatedDropImages(const QStringList &imageUUIDs) override;

    // DVTemplateLayoutDelegate
    void designerLayoutDidUpdateSelectionBox(DVTemplateLayout *layout, const QRectF &box) override;
    void designerLayoutShouldUpdateAllFrames(DVTemplateLayout *layout) override;
    void designerLayoutShouldDeselectAllFrames(DVTemplateLayout *layout) override;
    void designerLayoutRemoveAllGuides(DVTemplateLayout *layout) override;
    void designerLayoutDidAddNewGuide(DVTemplateLayout *layout,
                                      const DVStaticGuidePtr &guide) override;
    void designerLayoutDidRemoveGuide(DVTemplateLayout *layout,
                                      const DVStaticGuidePtr &guide) override;
    void designerLayoutDidAddNewFrame(DVTemplateLayout *layout, const DVObjectPtr &frame) override;
    void designerLayoutDidRemoveNewFrame(DVTemplateLayout *layout,
                                         const DVObjectPtr &frame) override;
    void designerLayoutDidAddNewTextFrame(DVTemplateLayout *layout,
                                          const DVTextFramePtr &textFrame) override;
    void designerLayoutDidAllowEditingModeForFrames(DVTemplateLayout *layout,
                                                    const QList<DVObjectPtr> &frames) override;
    void designerLayoutDidAllowSelectionForEvent(DVTemplateLayout *layout,
                                                 const QEvent *event) override;
    void designerLayoutDidExeedFrameLimit(DVTemplateLayout *layout) override;

    // DVDropManagerDelegate
    void dropManagerShouldUpdateFrame(DVDropManager *dropManager, const DVFramePtr &frame) override;
    bool dropManagerLandscapeImageOrientation(DVDropManager *dropManager,
                                              const QString &imageUUID) override;
    QSizeF dropManagerImageSize(DVDropManager *dropManager, const QString &imageUUID) override;
    QSizeF dropManagerOriginalImageSize(DVDropManager *dropManager,
                                        const QString &imageUUID) override;

    // Drops (DVDesignerAreaScrollView+Drops.cpp)

    /// Whether the canvas takes a drag at this point of the viewport: on the spread, and not
    /// over a frame that refuses the image (Ctrl forces it). Shows the frame's overlay, red with
    /// the hint where it refuses.
    bool isPointInContentViewSpread(const QPointF &viewportPoint, Qt::KeyboardModifiers modifiers);
    /// Whether the window shows the hint that Ctrl forces the drop.
    bool isHintShown() const { return m_hintShown; }
    void hideHintView();
    void showHintViewWithType(qint32 type, const QString &frameUUID, bool isRedOverlay);
    bool isAllowDragging() const { return m_isAllowDragging; }

    // User guides dragged out of a ruler (DVDesignerAreaScrollView+RulerGuides.cpp); the
    // positions are global, as the rulers report them.

    /// Shows the guide being dragged, snapped to the frames; cancelled off the visible canvas.
    void processRulerMouseDraggEvent(const QPointF &globalPosition, bool horizontalGuide);
    /// Places a user guide at the release inside the spread, else cancels it.
    void rulerViewHandledMouseUp(const QPointF &globalPosition, bool horizontalGuide);
    void cancelDrawingTemporaryGuide();
    bool shouldDrawTemporaryGuide() const { return m_temporaryGuide != nullptr; }
    /// In canvas (scene) coordinates.
    QRectF temporaryGuideFrame() const;

    // DVImageFrameViewDelegate
    QImage imageWithUUID(const QString &imageUUID, const QSizeF &viewSize, QObject *context,
                         const ImageCallback &done) override;
    double realImageSizeWithUUID(const QString &imageUUID) override;
    double outputScaleFactorForImageWithUUID(const QString &imageUUID, const QSizeF &frameSize,
                                             double scale) override;
    QSizeF imageFrameViewFittingSpreadSize() override;

Q_SIGNALS:
    /// The control panel's save button is enabled or disabled.
    void saveButtonEnableChanged(bool enabled);
    /// The control panel shows the selection (output pixels; editable or not) or hides its size
    /// fields (an empty rectangle).
    void controlPanelSelectionChanged(const QRectF &outputRect, bool allowChangeParams);
    /// The spread moved or changed its size in the view (scroll, zoom, resize): the rulers
    /// follow it.
    void spreadDidMoveInView();
    /// A text frame enters in-place editing (the text tool's click, a double click).
    void textFrameEditingRequested(const DVTextFramePtr &frame);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    /// Pinches on a touchpad zoom (DVDesignerAreaScrollView+Gestures.cpp).
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void tile();
    /// Where the scroll area paints the corner between its two scrollers (this view's
    /// coordinates); empty while it paints none.
    QRect scrollersCorner() const;
    void designerContentDidScroll();
    void observeUndoManager(UndoManager *undoManager);
    void stopObservingUndoManager();
    void setSaveButtonEnabled(bool enabled);
    void updateControlPanelValuesWithFrame(const QRectF &templateRect);
    void placePaletteFromStoredSetting();
    void keepPaletteClearOfRulers();
    void placeQuickButtons();
    /// The drop, run a moment after the drag ended: files are imported first.
    void dragOperation(const QStringList &files, const QStringList &images,
                       const QPointF &viewportPoint);
    DVRootLayer *layerOfObject(const DVObject *object) const;

    DVDesignerAreaScrollViewDelegate *m_delegate = nullptr;         // not owned
    DVFrameViewWarningIconDelegate *m_frameViewDelegate = nullptr;  // not owned
    DVManager *m_designerManager = nullptr;                          // not owned
    QPointer<QWidget> m_leftRulerView;
    QPointer<QWidget> m_topRulerView;
    QPointer<QWidget> m_designerInstrumentsView;
    QPointer<QWidget> m_controlPanelView;
    bool m_isSpreadFited = false;
    bool m_isAllowDetectScrollersNotifications = false;
    bool m_lockValidationSpreadPosition = false;

    DVContentView *m_designerContentView = nullptr;
    DVViewModeButton *m_fitModeButton = nullptr;
    DVViewModeButton *m_realSizeModeButton = nullptr;
    QPushButton *m_bleedModeButton = nullptr;
    CustomMinMaxScroller *m_horizontalScroller = nullptr;
    CustomMinMaxScroller *m_verticalScroller = nullptr;
    QPointer<UndoManager> m_observedUndoManager;
    QList<QMetaObject::Connection> m_undoConnections;
    NotificationCenter::ObserverToken m_checkpointObserver = 0;
    bool m_saveButtonEnabled = false;
    bool m_isRealSize = false;
    bool m_quickButtonsHidden = false;
    DVInPlaceTextEditing *m_inPlaceTextEditing = nullptr; // not owned
    bool m_tiling = false;
    bool m_checkingVisiblePart = false;
    QSize m_lastSize;
    bool m_isAllowDragging = false;
    bool m_hintShown = false;
    QString m_lastActiveImageFrameUUID;
    QGraphicsRectItem *m_temporaryGuide = nullptr; // the scene's
};
