#pragma once
#include <designer/canvas/DVDesignerAreaScrollViewDelegate.h>
#include <designer/canvas/DVFrameViewWarningIconDelegate.h>
#include <images/ImagesManager.h>

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DesignerAreaInterface;
class DVManager;
class DVTemplateLayout;
class ForceDropHintView;
class FVError;
class FVProjectWindow;
class QAction;
class QPropertyAnimation;
class QWidget;
class UndoManager;

/// The designer opened in a project window, as the window sees it: the slide in and out over
/// the spreads and the timeline, the one undo step of a visit, the design written back into
/// the album, and the services the designer asks of its window (pictures, clipboard, drops,
/// selection, the inspector's edits of frames, view modes and menus). Implements the designer's
/// delegates; owned by the window, which keeps the entry points the document and the spreads
/// list call as thin forwards. Topic files: ProjectDesignerBridge.cpp (entering, leaving, the
/// visit's undo), +Saving (the design written back), +Services (clipboard, pictures,
/// selection, drops), +Frames (templates, frame edits, view modes, menus). Main thread.
class ProjectDesignerBridge final : public DVDesignerAreaScrollViewDelegate,
                                    public DVFrameViewWarningIconDelegate
{
public:
    using DesignerAreaFactory =
        std::function<std::unique_ptr<DesignerAreaInterface>(FVProjectWindow &)>;

    ProjectDesignerBridge(FVProjectWindow &window, DesignerAreaFactory factory);
    ~ProjectDesignerBridge() override;

    /// The window goes: the designer before the panels it reports to, then its undo history.
    void releaseDesigner();
    /// The designer's root view over the spreads and the timeline, following their pane.
    void placeDesignerOverUpperPane();
    bool isGhostSpreadOpenInDV() const { return m_isGhostSpreadOpenInDV; }
    void setNeedDisableUndoRedoCommand(bool disable);
    bool needDisableUndoRedoCommand() const;

    // Entering and leaving (ProjectDesignerBridge.cpp)

    /// The move of the image-browser pane that carries a transition; the leave lasts longer.
    static constexpr int kDesignerTransitionMilliseconds = 300;
    static constexpr int kDesignerLeaveMilliseconds = 400;
    /// The smallest image-browser height while designing, and again after it.
    static constexpr qreal kDesignerMinBrowserHeight = 150;

    /// Opens the designer for spread `spreadIndex` of the current list (-1: a new empty
    /// spread); nothing while the template picker is up, while designing, or without a designer.
    void designerViewAppearingAnimation(qint64 spreadIndex);
    /// Closes the designer keeping its changes; `completion` runs once its views are gone, and
    /// not at all when the designer refuses to close.
    void designerViewDisappearingAnimationWithComplitionBlock(
        const std::function<void()> &completion = {});
    void closeDesignerViewWithoutSavingChangesWithCompletionBlock(
        const std::function<void()> &completion);
    /// Writes the designer's state into its spread without leaving and without an undo step.
    bool saveDesignerChanges(FVError *error);
    bool writeDesignerChangesForAutosave(FVError *error);
    bool allowClosingWindowWithDesignerView();
    /// The undo action of one designer visit: swaps the album's spreads (when `edited`) and the
    /// image library's state with the ones given, registering the opposite first.
    void recoverySpreadAndIBState(bool edited, const QByteArray &albumData,
                                  const std::optional<ImageState> &imagesState);
    /// The frame-warning listener (the inspector's preview); not owned.
    DVFrameViewWarningIconDelegate *dvFrameViewDelegate() const { return m_dvFrameViewDelegate; }
    void setDvFrameViewDelegate(DVFrameViewWarningIconDelegate *delegate)
    {
        m_dvFrameViewDelegate = delegate;
    }
    /// None until the designer hint has been asked for in this window.
    std::optional<bool> wasDVHintShown() const { return m_wasDVHintShown; }
    void setWasDVHintShown(std::optional<bool> shown) { m_wasDVHintShown = shown; }
    /// Makes the designer of each visit; without one the window opens no designer.
    void setDesignerAreaFactory(DesignerAreaFactory factory)
    {
        m_designerAreaFactory = std::move(factory);
    }
    bool hasDesignerAreaFactory() const { return bool(m_designerAreaFactory); }
    QRect previousImageBrowserFrame() const { return m_previousImageBrowserFrame; }
    /// The running move of the image-browser pane of a transition, or null.
    QPropertyAnimation *designerTransitionAnimation() const { return m_designerMoveAnimation; }

    // DVDesignerAreaScrollViewDelegate: the save steps (ProjectDesignerBridge.cpp and
    // ProjectDesignerBridge+Saving.cpp)

    void designerAreaDidStartTemplateSavingForSpreadElement(const SpreadElementPtr &spreadElement,
                                                            bool isEdited) override;
    void designerAreaDidFinishedTemplateSavingForSpreadElement(
        const SpreadElementPtr &spreadElement) override;
    void designerAreaShouldRemoveSpreadElement(const SpreadElementPtr &spreadElement) override;
    void designerAreaShouldAddSpreadElement(const SpreadElementPtr &spreadElement) override;
    void designerAreaShouldeUpdateSpreadWithImageUUIDs(const QStringList &imageUUIDs,
                                                       const QStringList &timelineUUIDs) override;
    void designerAreaShouldSaveTemplate(const TemplateLayoutPtr &templateLayout,
                                        const SpreadElementPtr &spreadElement) override;
    void designerAreaShouldUpdateParametersWithDesignerElements(
        const QList<DVObjectPtr> &elements) override;
    void designerAreaUpdateTemplate(const TemplateLayoutPtr &templateLayout,
                                    const SpreadElementPtr &spreadElement) override;
    /// Copies the layer order of `source`'s frames onto `target`'s, frame by frame.
    static TemplateLayoutPtr updatedTemplateLayout(const TemplateLayoutPtr &source,
                                                   const TemplateLayoutPtr &target);

    // DVDesignerAreaScrollViewDelegate: clipboard, pictures, selection and drops
    // (ProjectDesignerBridge+Services.cpp)

    PasteboardContainerPtr designerAreaCreatePasteboardContainer() override;
    QImage designerAreaSpreadProxyImage() override;
    QImage returnImageForUUID(const QString &imageUUID, const QSizeF &viewSize,
                              qreal devicePixelRatio, QObject *context,
                              const ImageCallback &done) override;
    double returnRealImageSizeForUUID(const QString &imageUUID) override;
    double outputScaleFactorForImageWithUUID(const QString &imageUUID, const QSizeF &frameSize,
                                             double scale) override;
    void designerAreaShouldSelectElement(const QList<DVObjectPtr> &selectedElements) override;
    void designerAreaDidUpdateSelectionBoundingBox() override;
    QString designerAreaPathToOriginalImageWithUUID(const QString &imageUUID) override;
    void designerAreaVerifyPasteboardContainer(const PasteboardContainerPtr &container,
                                               const std::function<void()> &completion) override;
    void designerAreaVerifyArrayFilenames(
        const QStringList &paths,
        const std::function<void(const QStringList &imageUUIDs)> &completion) override;
    void designerAreaViewDeselectAllImages() override;
    std::optional<PreviewItem> designerAreaPreviewItemForImageUUID(
        const QString &imageUUID) override;

    // DVDesignerAreaScrollViewDelegate and the designer services: images, buttons,
    // frames, edits, view modes and menus (ProjectDesignerBridge+Frames.cpp)

    bool isLandscapeImage(const QString &imageUUID) override;
    QSizeF imageSize(const QString &imageUUID) override;
    QSizeF originalImageSize(const QString &imageUUID) override;
    bool isImageBrowserHidden() override;
    void showHideImageBrowser() override;
    void showHideContextView() override;
    bool isContextViewHidden() override;
    void backButtonWasPressed() override;
    bool saveTemplateWasPressed() override;
    void selectContextMenuItem(qint32 command, const QStringList &imageUUIDs) override;
    void designerAreaDidUpdateSelectionInImageBrowser() override;
    std::optional<bool> designerAreaCheckDropedDuplicatedImages(
        const QStringList &imageUUIDs) override;
    void designerAreaShowForceDropHint(quint64 type, const QPoint &globalPoint) override;
    void designerAreaHideForceDropHint() override;
    LayoutFramePtr rectForIndex(qint64 index, qint64 spreadIndex) override;
    void outputScaleFatorDidChange(double factor, const QString &frameUUID) override;
    QColor dvContextViewLeftPageColor() const;
    QColor dvContextViewRightPageColor() const;
    /// A fade of the view's opacity over the default duration; the view takes `endFrame` at
    /// once unless it is empty. The animation belongs to the view.
    QPropertyAnimation *fadeOutAnimation(QWidget *view, double endValue, double startValue,
                                         const QRect &endFrame);
    LayoutFramePtr translateLayoutFrameForOutput(const LayoutFramePtr &layoutFrame) const;
    LayoutFramePtr createLayoutFrameWithBleedForFrameWithUUID(const QString &frameUUID) const;
    std::shared_ptr<DVTemplateLayout> currentDesignerTemplateLayout() const;
    DVObjectPtr designerFrameWithUUID(const QString &frameUUID) const;
    SpreadElementPtr designerSpreadElement() const;
    DVManager *designerManager() const;
    bool designerSelectionContainsEmptyImageFrame() const;
    bool designerSelectionContainsEmptyImageFrameAndOtherFrames() const;
    bool designerSelectionContainsMixedFrames() const;
    qint64 designerViewContainsOnlyTextFrames() const;
    void updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom, const QPointF &offset,
                                       double rotateAngle, double opacity, bool addToUndoStack);
    void updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs, double opacity,
                                        bool addToUndoStack);
    void updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs, qint32 strokeType,
                                        double width, const QColor &color, qint32 storedUnit,
                                        bool addToUndoStack);
    void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &frameUUIDs, double width,
                                                   qint32 storedUnit, bool addToUndoStack);
    void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &frameUUIDs,
                                                   const QColor &color, qint32 storedUnit,
                                                   bool addToUndoStack);
    void updateDesignerTemplateGapGapDistance(double gapDistance, qint32 unitType,
                                              bool addToUndoStack);
    void updateDesignerSpreadBackgroundWithLeftPageColor(const QColor &leftPageColor,
                                                         const QColor &rightPageColor,
                                                         bool isTemporary);
    void realSizeModePressed();
    void zoomToFitButtonPressed();
    /// Flips the display mode here and in every other project being designed.
    void viewModeStateChanged();
    /// Flips the safe-zone guides here and in every other project being designed.
    void safeZoneModeButtonPressed();
    /// Flips the smart guides of this designer (the setting is shared).
    void smartGuidesButtonPressed();
    void designerInstrumentChanged(QAction *sender);
    /// Check marks and visibility of the designer's view-mode items, by tag.
    void validateViewModeMenuItem(QAction *item);
    void validateDesignerToolsMenuItem(QAction *item);
    /// The frame menu's designer items (tags 1, 5) or its browsing items (tags 0, 4).
    void updateFrameMenu(bool designing);
    void updateImageForUUID(const QString &imageUUID);
    void updateImageFrameWithUUIDs(const QStringList &imageUUIDs);
    void addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID);
    void addImageToDesignerViewWithUUIDs(const QStringList &imageUUIDs);
    bool fitSpreadAfterResizing() const;
    void fitSpreadInDesignerView(bool animated);
    bool isPointInSpread(const QPointF &globalPoint) const;
    void displayResizeCursor(bool show, qint32 cursorType);
    /// Calls `perform` for every other open project whose window is designing.
    void updateParametersOfOpenedProjects(
        const std::function<void(FVProjectWindow &window)> &perform);
    UndoManager *designerViewUndoManager() const;
    bool isDragOperationShouldBeBlocked() const;
    void updateDVFramesImageNumbers(bool hidden);

private:
    /// Writes the design back into its spread; `refreshSelection` tells the panels after it.
    bool writeDesignerChangesBack(FVError *error, bool refreshSelection);
    // The designer's transitions (ProjectDesignerBridge.cpp)
    void designerEntryDidFinish(bool browserWasShown, const QRect &paneTarget);
    void designerLeaveDidStart(const SpreadElementPtr &spread, const QRect &paneFrame,
                               const QRect &designerEndFrame);
    void designerLeaveDidFinish(const SpreadElementPtr &spread,
                                const QList<DVObjectPtr> &selectedFrames,
                                const std::function<void()> &completion);
    /// Moves the view from one frame to the other, ease-in-ease-out; `started` runs when the
    /// move begins, `finished` when it ends (also when it was stopped).
    void addDesignerMoveAnimation(QWidget *view, const QRect &from, const QRect &to,
                                  int milliseconds, std::function<void()> started,
                                  std::function<void()> finished);
    /// The window keeps its size while a transition runs.
    void setWindowResizable(bool resizable);
    /// The designer manager's spread, or null.
    SpreadElementPtr designedSpread() const;
    /// The one document step of a visit, from the states it began with.
    /// `matchesSavedFile`: the visit leaves the project as the last save wrote it, so its step
    /// leaves the document clean (and its undo makes it edited).
    void registerDesignerVisitUndo(bool matchesSavedFile);
    /// Nothing changed since the last save, which wrote the visit's design already.
    bool visitLeavesTheSavedProject() const;

    FVProjectWindow &m_window;
    DesignerAreaFactory m_designerAreaFactory;
    /// The visit's own undo manager once the document has its own back (the designer keeps it).
    std::unique_ptr<UndoManager> m_designerUndoManager;
    QPointer<QPropertyAnimation> m_designerMoveAnimation;
    /// The hint over the canvas that Ctrl forces a refused drop; made on first use.
    QPointer<ForceDropHintView> m_designerDropHintView;
    DVFrameViewWarningIconDelegate *m_dvFrameViewDelegate = nullptr; // not owned
    std::optional<bool> m_wasDVHintShown;
    QRect m_previousImageBrowserFrame;
    /// The states taken off the stacks at the start of the save steps.
    std::optional<QByteArray> m_visitAlbumState;
    std::optional<ImageState> m_visitImagesState;
    bool m_visitRecorded = false;
    bool m_visitRemovedAlbumSpread = false;
    bool m_visitEdited = false;
    /// The images as saved, taken as the visit ends when nothing changed since the last save.
    std::optional<ImageState> m_visitSavedImages;
    QSize m_resizableMinimumSize;
    QSize m_resizableMaximumSize;
    bool m_isResizable = true;
    bool m_isGhostSpreadOpenInDV = false;
    bool m_isHandToolWasActivateBeforeOpenDV = false;
};
