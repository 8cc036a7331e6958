#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DVManager;
class QAction;
class QWidget;
struct DVParameters;
struct FVError;

/// The designer opened inside the project window, as the window reaches it: its root view, its
/// canvas (the scroll view) and the control panel that covers the toolbar. One object serves one
/// visit; it owns those views, and the window places them. It is made with the window as the
/// delegate of its scroll view and of its frame layers. Without a designer the window makes none,
/// and these calls are not made. Main thread.
class DesignerAreaInterface
{
public:
    virtual ~DesignerAreaInterface() = default;

    // Views

    /// The designer's root view, placed over the spreads and the timeline.
    virtual QWidget *mainView() = 0;
    /// The control panel, placed over the toolbar.
    virtual QWidget *controlPanelView() = 0;
    /// The canvas, which takes the keyboard focus while designing.
    virtual QWidget *designerScrollView() = 0;
    /// The canvas's content view (the designer's first-responder class).
    virtual bool isContentView(const QWidget *view) const = 0;

    // Opening, in the window's order

    /// Creates the designer's model for the inputs, sizes the canvas and the rulers; false
    /// with the reason when the inputs make no model.
    virtual bool initalizeDesignerViewWithParams(std::unique_ptr<DVParameters> parameters,
                                                 FVError *error = nullptr) = 0;
    /// The model of the visit; null before the initialisation and once the closing animation
    /// has begun.
    virtual DVManager *designerManager() const = 0;
    /// Frames in the root view's parent's coordinates, the spread frame in the canvas's.
    virtual void beginTransition(const QRectF &spreadViewFrame, const QRectF &startMainFrame,
                                 const QRectF &endMainFrame, const QImage &proxyImage,
                                 bool animated) = 0;
    /// The entry animation has ended (a spread made empty for the visit is added now).
    virtual void postProcessTransition() = 0;
    /// The canvas keeps part of the spread in view from now on.
    virtual void setIsAllowDetectScrollersNotifications(bool allow) = 0;

    // The control panel

    virtual void setSelectedContextViewButton(bool selected) = 0;
    virtual void setSelectedImageBrowserButton(bool selected) = 0;
    virtual void setIsSaveButtonEnable(bool enabled) = 0;
    virtual void setBackButtonEnabled(bool enabled) = 0;
    virtual void hideResizeTextFields() = 0;

    // Leaving, in the window's order

    /// Whether the designer may close now; it may ask the user and tidy the layout first.
    virtual bool isBackTransitionAllowed() = 0;
    /// The designer writes the design back through the window's delegate calls.
    virtual void performStepsToSaveTemplate() = 0;
    virtual void storeCurrentInstrumentsPanelRect() = 0;
    virtual void beginBackTransition(const QRectF &spreadViewFrame, const QRectF &startMainFrame,
                                     const QRectF &endMainFrame, bool animated) = 0;

    // Questions and commands of the root view

    /// Save a matching stored template as a new one (1), cancel (0), or update it (-1).
    virtual qint32 saveTemplateOptions() = 0;
    virtual void updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom,
                                               const QPointF &offset, double rotateAngle,
                                               double opacity, bool addToUndoStack) = 0;
    virtual void updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs, double opacity,
                                                bool addToUndoStack) = 0;
    virtual void updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs, qint32 strokeType,
                                                double width, const QColor &color,
                                                qint32 storedUnit, bool addToUndoStack) = 0;
    virtual void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &frameUUIDs,
                                                           double width, qint32 storedUnit,
                                                           bool addToUndoStack) = 0;
    virtual void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &frameUUIDs,
                                                           const QColor &color, qint32 storedUnit,
                                                           bool addToUndoStack) = 0;
    /// The inspector shows the canvas's selection again.
    virtual void updateImageInContextView() = 0;
    virtual void fitCurrentSpread(bool animated) = 0;
    /// Whether the point (global coordinates) lies on the canvas's spread.
    virtual bool isPointInSpread(const QPointF &globalPoint) = 0;
    /// Shows the preview of the selected frame's image, or closes it.
    virtual void shouldOpenQuickLook() = 0;

    // The canvas

    /// The frame layers check their upscale warnings again.
    virtual void updateContextViewLayoutFramesInfData() = 0;
    /// Removes the frames that show any of the images (they left the project).
    virtual void updateFrameWhichContainImageWithUUID(const QStringList &imageUUIDs) = 0;
    /// Selects exactly the frame that shows the image; with none, deselects everything.
    virtual void addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID) = 0;
    /// The frames that show the image read its picture again; false when none does.
    virtual bool reloadImageInFramesWithImageUUID(const QString &imageUUID) = 0;
    /// Hides or shows the proofing numbers of the image frames.
    virtual void setHiddenImageNumbers(bool hidden) = 0;
    /// The output scale factor the frame's layer shows; none without such a layer.
    virtual std::optional<double> outputScaleFactorForFrameWithUUID(const QString &frameUUID) = 0;
    /// The centre of the visible part of the spread in template units, whole units.
    virtual std::optional<QPointF> designerManagerGetViewPortCenter() = 0;
    virtual void fitModePressed() = 0;
    virtual void scaleContentToRealSize() = 0;
    /// Flips the display mode, stores it in the settings and shows it.
    virtual void bleedModePressed() = 0;
    virtual bool clearModeActive() const = 0;
    virtual void removeClearModeAffect() = 0;
    virtual bool isSpreadFited() const = 0;
    /// The tool palette selects the tool (0 selection, 1 hand, 2 image frame, 3 text, 4 zoom).
    virtual void selectInstrumentWithType(qint64 toolType) = 0;
    /// Shows or hides a resize cursor over the canvas: 0 up-down, 1 left-right.
    virtual void displayResizeCursor(bool show, qint32 cursorType) = 0;

    // The designer's items of the main menu, while the canvas has the focus

    /// The enabled state of an item whose action the designer carries (it may also hide or
    /// check the item); none for other items.
    virtual std::optional<bool> validateMenuItem(QAction *item)
    {
        Q_UNUSED(item)
        return std::nullopt;
    }
    /// Runs the item's action; false when the designer does not carry it.
    virtual bool performMenuAction(QAction *item)
    {
        Q_UNUSED(item)
        return false;
    }
};
