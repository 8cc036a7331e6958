#pragma once
#include "ProjectWindowPanels.h"
#include "ProjectCommands.h"
#include "ProjectDesignerBridge.h"
#include "ProjectHints.h"
#include "ProjectImageImport.h"
#include "ProjectSplitViews.h"
#include "ProjectStoredLayout.h"
#include "ProjectTemplatePicker.h"

#include <document/ProjectDocumentWindow.h>
#include <ui/controls/CustomSplitView.h>

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ConfirmButton;
class DesignerAreaInterface;
class FVProjectDocument;
class HorizontalSplitterBox;
class ImageBrowserViewInterface;
class MainProgressView;
class QKeyEvent;
class QResizeEvent;
class QTimer;
class RightPanelSuperviewInterface;
class ScrollSyncHandler;
class SpreadsViewInterface;
class TemplatePickerViewInterface;
class TimelineViewInterface;
class ToggleButton;
class ToolbarView;
class TrackingEventView;
class UndoManager;

/// The window of one open project and the hub of its panels: the toolbar with its status field,
/// the spreads list above the timeline above the image browser, and the inspector panel at the
/// right, in three nested split views. The window gives every panel its back reference and
/// connects them to one another and to the scroll synchroniser, refreshes them on request, keeps
/// the panel layout within its limits and remembers it, moves the active spread, slides the
/// panels under the template picker, counts the editing time and follows the keyboard focus.
///
/// Built in code (the panels through `ProjectWindowPanels`), finished by `customInit`, which
/// the document calls once after `setDocument`. Three owned parts carry the delegates the window
/// hands out: `ProjectDesignerBridge` (the designer opened in the window), `ProjectSplitViews`
/// (the split views' rules) and `ProjectHints` (first-use hints and the tracking overlay);
/// `ProjectImageImport` takes the import and its progress, the export window and its checks
/// and the image alerts, `ProjectCommands` the keys, the event filter and the menus,
/// `ProjectStoredLayout` what the window keeps between runs, and `ProjectTemplatePicker` the
/// picker's slide in and out. The window keeps forwards for the entry points its document and
/// the application call. Topic files: FVProjectWindow.cpp (construction, refreshes, undo
/// notices, tools, focus, time, window events, the forwards), +Layout (panel toggles, fit
/// mode), +Navigation (the active spread). Main thread.
class FVProjectWindow final : public QMainWindow, public ProjectDocumentWindow
{
    Q_OBJECT
    // The window's parts work on its state directly.
    friend class ProjectHints;
    friend class ProjectSplitViews;
    friend class ProjectDesignerBridge;
    friend class ProjectImageImport;
    friend class ProjectCommands;
    friend class ProjectStoredLayout;
    friend class ProjectTemplatePicker;

public:
    /// "cloudProofingUploaderCancelUpload": an upload was cancelled in some export window.
    static constexpr const char *kUploaderCancelUploadNotification =
        "cloudProofingUploaderCancelUpload";
    /// "cloudProofingNeedForcedUpdateProofingProperties".
    static constexpr const char *kNeedForcedUpdateProofingPropertiesNotification =
        "cloudProofingNeedForcedUpdateProofingProperties";
    static constexpr int kToolbarHeight = 46;
    /// A window resize counts as ended once no resize came for this long.
    static constexpr int kLiveResizeSettleMilliseconds = 250;

    explicit FVProjectWindow(ProjectWindowPanels panels = {}, QWidget *parent = nullptr);
    ~FVProjectWindow() override;

    // Construction (FVProjectWindow.cpp)

    QObject *windowObject() override { return this; }
    void setDocument(FVProjectDocument *document) override;
    FVProjectDocument *document() const;
    void customInit() override;
    void becomeKeyWindow() override;
    void makeKeyAndOrderFront() override;
    bool isKeyWindow() const;
    /// Seconds since 1970 for the editing-time stamps; tests set their own clock.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // Refreshes

    void updateSubviews() override;
    void centredSpreadDuringTheStart();
    void updateSpreadsView() override;
    void updateTimelineView() override;
    void updateContextView();
    void updateImagesBrowser();
    void updateDVContentView();
    void updateProofingContextViews() override;
    void reloadProofingContextViews() override;
    void updateProofingInformationInContextViews();
    void updateProofingAlbumProperties();
    void updatedProjectPath() override;

    // Forwarding

    QSizeF sizeForPasteboardTextFrame(const DVTextFrame &textFrame) const override;
    void notifyExportWindowForOutdatedProject() override;
    void makeSpreadsViewFirstResponderer();
    bool isExportToCloudProofingActive() const override;

    // Focus

    /// Gives the view the keyboard focus (null: the window itself) and classifies the new first
    /// responder; true when the view took the focus.
    bool makeFirstResponder(QWidget *view);
    bool isFirstResponderSpreadView() const { return m_isFirstResponderSpreadView; }
    bool isFirstResponderTimelineView() const { return m_isFirstResponderTimelineView; }
    bool isFirstResponderImageBrowser() const { return m_isFirstResponderImageBrowser; }
    bool isFirstResponderDesignerView() const { return m_isFirstResponderDesignerView; }
    /// Set while a key handed on by a hint is handled: it counts as one for the spreads list.
    bool shouldIgnoreFirstResponder() const { return m_shouldIgnoreFirstResponder; }

    // Window events

    void windowWillStartLiveResize();
    void windowDidResize();
    void windowDidEndLiveResize();
    void windowDidBecomeKey();
    /// The window is no longer key: the designer's clear mode ends.
    void windowDidResignKey();
    void windowWillClose();
    /// An event was handled while the window is key: the last edit time is now.
    void windowDidUpdate();

    // Time

    /// One tick of the application's timer: a second of editing while the window is key.
    void incrementProjectTimeUsage();
    qint64 projectEditingTime() const override { return m_projectEditingTime; }
    void setProjectEditingTime(qint64 seconds) override { m_projectEditingTime = seconds; }
    double projectUsingTime() const { return m_projectUsingTime; }
    void setProjectUsingTime(double seconds) { m_projectUsingTime = seconds; }
    double lastEditTime() const { return m_lastEditTime; }
    void setLastEditTime(double seconds) { m_lastEditTime = seconds; }

    // Panel layout (FVProjectWindow+Layout.cpp; the split views' rules in ProjectSplitViews)

    ProjectSplitViews &splitViews() const { return *m_splitViews; }
    qreal maxImageBrowserHeight() const;
    void updateMainView();
    void adjustContextViewFrame() override;
    void showHideImageBrowser();
    void showHideContextView();
    void showHideTimelinePressed();
    bool isImageBrowserViewVisible() const;
    bool isContextViewVisible() const;
    bool isTimelineViewVisible() const;
    void showHideFitModeState(bool fitMode);
    bool isFitModeActivated() const { return m_isFitModeActivated; }

    // Stored layout (ProjectStoredLayout)

    ProjectStoredLayout &storedLayout() const { return *m_storedLayout; }
    void cashProjectSettings() override;
    void saveUISettings() override;
    void restoreProjectSettings() override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &windowParams) override;

    // The active spread (FVProjectWindow+Navigation.cpp); true: nothing to act on

    qint64 activeSpreadIndex() const override;
    void scrollSpreadsViewToSpreadIndex(qint64 spreadIndex, bool animated) override;
    bool jumpToLastSpread();
    bool jumpToFirstSpread();
    bool navigateToPreviousSpread();
    bool navigateToNextSpread();
    bool showPreviousTemplate();
    bool showNextTemplate();
    bool deleteActiveSpread();
    bool removeSelectedFrame();
    bool deselectAllTimelineElements() override;
    void deselectAllImagesInImageBrowser() override;
    void addImagesWithUUIDtoActiveSpread(const QStringList &uuids);
    /// True when the spread was found.
    bool jumpToSpreadWithUUID(const QString &spreadUUID, bool selectSpread);
    /// True when the placed image or else the spread was found.
    bool jumpToImage(const QString &timelineElementUUID, const QString &spreadUUID,
                     quint64 imageNumber);
    bool jumpToFirstSpreadWithIncompleateProofingStatus();
    void reSelectedSpread() override;

    // Template picker (ProjectTemplatePicker)

    ProjectTemplatePicker &templatePicker() const { return *m_templatePicker; }

    // Undo notices, tools, status

    void willPerformUndoRedo();
    void didFinishUndoRedo();
    void mouseButtonSelected();
    void handButtonSelected();
    void updateProjectInfo() override;
    void updateStatusArea() override;
    void updateStatusAreaWithState(qint32 state, const std::optional<QString> &info);

    // Keys, events and menus (ProjectCommands)

    /// The main-menu actions the window carries, named as the items' "selector" property.
    static constexpr const char *kSelectorProperty = "selector";
    ProjectCommands &commands() const { return *m_commands; }

    // Hints (ProjectHints)

    ProjectHints &hints() const { return *m_hints; }

    // Images in and albums out (ProjectImageImport)

    ProjectImageImport &imageImport() const { return *m_imageImport; }

    // Modes and flags

    bool isPickingTemplateMode() const override { return m_isPickingTemplateMode; }
    bool isColorPickingMode() const { return m_isColorPickingMode; }
    void setIsColorPickingMode(bool mode) { m_isColorPickingMode = mode; }
    bool isDesignerViewMode() const override { return m_isDesignerViewMode; }
    void setIsDesignerViewMode(bool mode) { m_isDesignerViewMode = mode; }
    bool isBackTransitionInDesigner() const { return m_isBackTransitionInDesigner; }
    void setIsBackTransitionInDesigner(bool on) { m_isBackTransitionInDesigner = on; }
    bool isEntryTransitionInDesigner() const { return m_isEntryTransitionInDesigner; }
    void setIsEntryTransitionInDesigner(bool on) { m_isEntryTransitionInDesigner = on; }
    bool isHandToolActive() const { return m_isHandToolActive; }
    void setIsHandToolActive(bool active) { m_isHandToolActive = active; }
    bool isOudtatedAlertShown() const override { return m_isOudtatedAlertShown; }
    void setOudtatedAlertShown(bool shown) override { m_isOudtatedAlertShown = shown; }
    bool isAnimationStopped() const { return m_isAnimationStopped; }
    qreal minBrowserHeight() const { return m_minBrowserHeight; }
    bool isUserCustomiseGhostSpread() const override;
    bool needDisableUndoRedoCommand() const override;

    // The designer (ProjectDesignerBridge): the entry points the document and the panels call

    ProjectDesignerBridge &designerBridge() const { return *m_designer; }
    void closeDesignerViewWithoutSavingChangesWithCompletionBlock(
        const std::function<void()> &completion) override;
    bool saveDesignerChanges(FVError *error) override;
    bool writeDesignerChangesForAutosave(FVError *error) override;
    bool isDesignerInTransition() const override
    {
        return m_isEntryTransitionInDesigner || m_isBackTransitionInDesigner;
    }
    void updateImageForUUID(const QString &imageUUID) override;
    void updateImageFrameWithUUIDs(const QStringList &imageUUIDs) override;
    UndoManager *designerViewUndoManager() const override;
    qint64 lastActiveSpreadIndex() const { return m_lastActiveSpreadIndex; }

    // Parts

    ScrollSyncHandler *scrollSyncHandler() const { return m_scrollSyncHandler; }
    SpreadsViewInterface *spreadsView() const { return m_spreadsView; }
    TimelineViewInterface *timelineView() const { return m_timelineView; }
    ImageBrowserViewInterface *imageBrowserView() const { return m_imageBrowserView; }
    RightPanelSuperviewInterface *rightPanelSuperview() const { return m_rightPanelSuperview; }
    TemplatePickerViewInterface *templatePickerView() const { return m_templatePickerView; }
    DesignerAreaInterface *designerArea() const { return m_designerArea.get(); }
    ToolbarView *toolbarView() const { return m_toolbarView; }
    MainProgressView *mainProgressView() const { return m_mainProgressView; }
    ConfirmButton *exportButton() const { return m_exportButton; }
    ConfirmButton *contextViewButton() const { return m_contextViewButton; }
    ConfirmButton *imageBrowserButton() const { return m_imageBrowserButton; }
    ToggleButton *mouseButton() const { return m_mouseButton; }
    ToggleButton *handButton() const { return m_handButton; }
    CustomSplitView *splitMainAreaContext() const { return m_splitMainAreaContext; }
    CustomSplitView *splitWithImageBrowser() const { return m_splitWithImageBrowser; }
    CustomSplitView *splitSpreadsTimeline() const { return m_splitSpreadsTimeline; }
    QWidget *mainArea() const { return m_mainArea; }
    TrackingEventView *trackingEventView() const { return m_trackingEventView; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Once the window manager has framed the window: its frame at m_frameToFit.
    void fitFrameOnScreen();
    void buildInterface(const ProjectWindowPanels &panels);
    void layoutContent();
    /// The set-up's synchronisation, once the panes have their sizes on screen.
    void synchroniseOnScreen();
    void layoutMainArea();
    void layoutToolbar();
    void classifyFirstResponder(QWidget *view);
    void observeNotifications();
    double now() const;
    /// The panel toggles' common start: no animated sync, the timeline's highlight off.
    qint64 beginPanelToggle();
    /// The template commands' common part; true: nothing to act on.
    bool switchActiveSpreadTemplate(bool nextTemplate);
    /// Closes an open hint of the action; the timeline's list then takes the keyboard focus.
    void hideHintThenFocusTimeline(const QString &actionName);
    void finishPanelToggle(qint64 activeSpreadIndex);
    QRect panelStackFrame() const;

    ScrollSyncHandler *m_scrollSyncHandler = nullptr; // child
    QWidget *m_contentView = nullptr;                 // central widget
    ToolbarView *m_toolbarView = nullptr;
    HorizontalSplitterBox *m_toolbarSeparator = nullptr;
    ConfirmButton *m_exportButton = nullptr;
    MainProgressView *m_mainProgressView = nullptr;
    ConfirmButton *m_contextViewButton = nullptr;
    ConfirmButton *m_imageBrowserButton = nullptr;
    ToggleButton *m_mouseButton = nullptr;
    ToggleButton *m_handButton = nullptr;
    CustomSplitView *m_splitMainAreaContext = nullptr;
    QWidget *m_mainArea = nullptr;
    CustomSplitView *m_splitWithImageBrowser = nullptr;
    CustomSplitView *m_splitSpreadsTimeline = nullptr;
    TemplatePickerViewInterface *m_templatePickerView = nullptr; // widget owned as a child
    SpreadsViewInterface *m_spreadsView = nullptr;
    TimelineViewInterface *m_timelineView = nullptr;
    ImageBrowserViewInterface *m_imageBrowserView = nullptr;
    RightPanelSuperviewInterface *m_rightPanelSuperview = nullptr;
    TrackingEventView *m_trackingEventView = nullptr;
    std::unique_ptr<DesignerAreaInterface> m_designerArea;
    QTimer *m_liveResizeTimer = nullptr; // child
    QPointer<UndoManager> m_observedUndoManager;
    QPointer<FVProjectDocument> m_document;
    std::function<double()> m_clock;
    std::unique_ptr<ProjectHints> m_hints;
    std::unique_ptr<ProjectSplitViews> m_splitViews;
    std::unique_ptr<ProjectStoredLayout> m_storedLayout;
    std::unique_ptr<ProjectTemplatePicker> m_templatePicker;
    std::unique_ptr<ProjectDesignerBridge> m_designer;
    std::unique_ptr<ProjectImageImport> m_imageImport;
    std::unique_ptr<ProjectCommands> m_commands;
    qint64 m_lastActiveSpreadIndex = 0;
    qint64 m_projectEditingTime = 0;
    double m_projectUsingTime = 0;
    double m_lastEditTime = 0;
    qreal m_minBrowserHeight = 0;
    bool m_isPickingTemplateMode = false;
    bool m_isFirstResponderSpreadView = false;
    bool m_isFirstResponderTimelineView = false;
    bool m_isFirstResponderImageBrowser = false;
    bool m_isFirstResponderDesignerView = false;
    bool m_isAnimationStopped = true;
    bool m_shouldIgnoreFirstResponder = false;
    bool m_isFitModeActivated = false;
    bool m_isColorPickingMode = false;
    bool m_isDesignerViewMode = false;
    bool m_isBackTransitionInDesigner = false;
    bool m_isEntryTransitionInDesigner = false;
    bool m_isHandToolActive = false;
    bool m_isOudtatedAlertShown = false;
    bool m_customInitDone = false;
    bool m_inLiveResize = false;
    bool m_placingWindow = false;
    /// Where the window's frame goes once its margins are known; null when placed.
    QRect m_frameToFit;
    QSize m_placedSize;
    bool m_closing = false;
    bool m_syncedOnScreen = false;
};
