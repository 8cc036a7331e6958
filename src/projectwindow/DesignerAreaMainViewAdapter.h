#pragma once
#include "DesignerAreaInterface.h"

#include <QPointer>

class DVDesignerAreaMainView;
class DVDesignerAreaScrollView;
class DVFrameView;
class DVImageFrameView;
class DVControlPanelView;
class FVProjectWindow;

/// The designer itself behind the window's view of it: the designer's root view, whose scroll
/// view has the window as its delegate and frame-warning listener, with its rulers and tool
/// palette, and the control panel over the toolbar, whose delegate is the root view. The
/// designer's items of the main menu are validated and carried out by the root view's menu
/// manager. What the canvas does not do yet (clear mode, the resize cursor) the
/// adapter answers as the canvas would without them. Main thread.
class DesignerAreaMainViewAdapter final : public DesignerAreaInterface
{
public:
    /// The designer for one visit in the window (the window's designer factory).
    static std::unique_ptr<DesignerAreaInterface> make(FVProjectWindow &window);
    explicit DesignerAreaMainViewAdapter(FVProjectWindow &window);
    ~DesignerAreaMainViewAdapter() override;

    DVDesignerAreaMainView *designerAreaMainView() const;
    DVControlPanelView *controlPanel() const;

    QWidget *mainView() override;
    QWidget *controlPanelView() override;
    QWidget *designerScrollView() override;
    bool isContentView(const QWidget *view) const override;
    bool initalizeDesignerViewWithParams(std::unique_ptr<DVParameters> parameters,
                                         FVError *error) override;
    DVManager *designerManager() const override;
    void beginTransition(const QRectF &spreadViewFrame, const QRectF &startMainFrame,
                         const QRectF &endMainFrame, const QImage &proxyImage,
                         bool animated) override;
    void postProcessTransition() override;
    void setIsAllowDetectScrollersNotifications(bool allow) override;
    void setSelectedContextViewButton(bool selected) override;
    void setSelectedImageBrowserButton(bool selected) override;
    void setIsSaveButtonEnable(bool enabled) override;
    void setBackButtonEnabled(bool enabled) override;
    void hideResizeTextFields() override;
    bool isBackTransitionAllowed() override;
    void performStepsToSaveTemplate() override;
    void storeCurrentInstrumentsPanelRect() override;
    void beginBackTransition(const QRectF &spreadViewFrame, const QRectF &startMainFrame,
                             const QRectF &endMainFrame, bool animated) override;
    qint32 saveTemplateOptions() override;
    void updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom,
                                       const QPointF &offset, double rotateAngle, double opacity,
                                       bool addToUndoStack) override;
    void updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs, double opacity,
                                        bool addToUndoStack) override;
    void updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs, qint32 strokeType,
                                        double width, const QColor &color, qint32 storedUnit,
                                        bool addToUndoStack) override;
    void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &frameUUIDs, double width,
                                                   qint32 storedUnit,
                                                   bool addToUndoStack) override;
    void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &frameUUIDs,
                                                   const QColor &color, qint32 storedUnit,
                                                   bool addToUndoStack) override;
    void updateImageInContextView() override;
    void fitCurrentSpread(bool animated) override;
    bool isPointInSpread(const QPointF &globalPoint) override;
    void shouldOpenQuickLook() override;
    void updateContextViewLayoutFramesInfData() override;
    void updateFrameWhichContainImageWithUUID(const QStringList &imageUUIDs) override;
    void addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID) override;
    bool reloadImageInFramesWithImageUUID(const QString &imageUUID) override;
    void setHiddenImageNumbers(bool hidden) override;
    std::optional<double> outputScaleFactorForFrameWithUUID(const QString &frameUUID) override;
    std::optional<QPointF> designerManagerGetViewPortCenter() override;
    void fitModePressed() override;
    void scaleContentToRealSize() override;
    void bleedModePressed() override;
    bool clearModeActive() const override;
    void removeClearModeAffect() override;
    bool isSpreadFited() const override;
    void selectInstrumentWithType(qint64 toolType) override;
    void displayResizeCursor(bool show, qint32 cursorType) override;
    std::optional<bool> validateMenuItem(QAction *item) override;
    bool performMenuAction(QAction *item) override;

private:
    DVDesignerAreaScrollView *scrollView() const;
    /// The image items that show the image, in canvas order.
    QList<DVImageFrameView *> imageViewsWithImageUUID(const QString &imageUUID) const;

    QPointer<DVDesignerAreaMainView> m_mainView;
    QPointer<DVControlPanelView> m_controlPanel;
};
