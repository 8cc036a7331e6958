#pragma once
#include "DVContextMenuTarget.h"
#include "DVContextMenuValidationSource.h"
#include "DVControlPanelViewDelegate.h"
#include "DVDesignerChromeViews.h"
#include "DVInstrumentsViewDelegate.h"
#include "DVRulerViewDelegate.h"
#include "DVTextEditingSession.h"

#include <designer/canvas/DVInPlaceTextEditing.h>
#include <designer/model/DVTools.h>
#include <designer/objects/DVTextFrame.h>
#include <ui/controls/PreviewPanel.h>

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

class DVBackgroundView;
class DVContextMenuManager;
class DVControlPanelView;
class DVDesignerAreaScrollView;
class DVInstrumentsView;
class DVRulerView;
class QKeyEvent;
class DVDesignerAreaScrollViewDelegate;
class DVManager;
class DVPasteboardManager;
struct DVParameters;
struct FVError;

/// The root view of the designer, placed by the project window over its main area for one visit:
/// it owns the canvas's scroll view, the grey background behind it, the rulers and the tool
/// palette, and the designer's manager. It runs the background's part of the transitions into
/// and out of the designer, asks the questions before leaving and before overwriting a stored
/// custom template, keeps the palette at its stored place when resized, and serves the preview
/// panel with the selected frame's image. Main thread only.
///
/// The project window's order: `loadDesignerAreaMainView`, `setParentWindow`,
/// `initalizeDesignerViewWithParams`, the manager's undo manager, `beginTransition...`; to leave:
/// `isBackTransitionAllowed`, the scroll view's `performStepsToSaveTemplate`,
/// `storeCurrentInstrumentsPanelRect`, `beginBackTransition...`.
///
/// The chrome answers to the main view (DVDesignerAreaMainView+Chrome.cpp): the rulers follow
/// the spread and the pointer, the palette switches the manager's tool, the control panel's
/// fields move and resize the selection through the selection tool, and the menu manager's
/// commands and questions reach the designer's tools and the project window from here.
class DVDesignerAreaMainView final : public QWidget,
                                     public PreviewPanelDataSource,
                                     public DVInstrumentsViewDelegate,
                                     public DVRulerViewDelegate,
                                     public DVControlPanelViewDelegate,
                                     public DVContextMenuTarget,
                                     public DVContextMenuValidationSource,
                                     public DVInPlaceTextEditing
{
    Q_OBJECT
public:
    /// The main view with its rulers and tool palette.
    static DVDesignerAreaMainView *loadDesignerAreaMainView(QWidget *parent = nullptr);
    explicit DVDesignerAreaMainView(QWidget *parent = nullptr);
    ~DVDesignerAreaMainView() override;

    /// The project window, for the main view's own questions; not owned.
    DVDesignerAreaScrollViewDelegate *parentWindow() const { return m_parentWindow; }
    void setParentWindow(DVDesignerAreaScrollViewDelegate *parentWindow)
    {
        m_parentWindow = parentWindow;
    }

    /// Makes the designer's manager for the inputs (the spread converted into the designer's
    /// layout, the tools made by `toolsFactory`), wires the canvas and the rulers to it and fits
    /// the spread to the canvas. False with the reason when the inputs cannot make a model.
    bool initalizeDesignerViewWithParams(std::unique_ptr<DVParameters> parameters,
                                         const DVToolsFactory &toolsFactory = {},
                                         FVError *error = nullptr);

    DVDesignerAreaScrollView *designerScrollView() const { return m_designerScrollView; }
    /// Null before initialisation and once the closing transition has begun.
    DVManager *designerManager() const { return m_designerManager.get(); }
    DVBackgroundView *designerBackgroundView() const { return m_designerBackgroundView; }
    /// The rulers and the palette in use.
    const DVDesignerChromeViews &chromeViews() const { return m_chrome; }

    // Transitions

    void beginTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                            const QRectF &startMainFrame,
                                            const QRectF &endMainFrame, const QImage &proxyImage,
                                            bool animated);
    /// Releases the designer's manager once the canvas has begun to close.
    void beginBackTransitionWithSpreadViewFrame(const QRectF &spreadViewFrame,
                                                const QRectF &startMainFrame,
                                                const QRectF &endMainFrame, bool animated);
    /// The background's frame for a main-area frame: its size, at the main view's top left.
    static QRectF transitionBackgroundFrameAccordingToFrame(const QRectF &frame);

    // Leaving

    /// The questions before leaving: a spread with frames but no photo may be emptied (it then
    /// leaves the album), empty frames may be removed; true when the designer may close.
    bool isBackTransitionAllowed();
    /// Stores the palette's place in the setting `designerInstrumentsPanelFrame`.
    void storeCurrentInstrumentsPanelRect();
    /// Asks how to save a template like a stored custom template: 1 as a new one, 0 not at all,
    /// -1 over the stored one.
    qint32 saveTemplateOptions();

    // Calls of the project window

    /// The opening animation of the background has finished: resizes now keep the palette and
    /// the chrome in place.
    bool hasFinishedOpening() const { return m_observesResize; }
    /// The palette back at its stored place after a resize, clear of the rulers.
    void mainViewResize();
    void updateImageInContextView();
    void fitCurrentSpread(bool flag);
    /// Opens or closes the preview panel on the selected frame's image.
    void shouldOpenQuickLook();

    // PreviewPanelDataSource
    qint64 numberOfPreviewItems() const override;
    std::optional<PreviewItem> previewItemAtIndex(qint64 index) const override;

    // The chrome (DVDesignerAreaMainView+Chrome.cpp)

    DVRulerView *leftRulerView() const { return m_leftRuler; }
    DVRulerView *topRulerView() const { return m_topRuler; }
    DVInstrumentsView *instrumentsView() const { return m_instrumentsView; }
    /// The control panel the project window shows over its toolbar; not owned. The main view
    /// becomes its delegate and keeps it showing the selection.
    DVControlPanelView *controlPanelView() const;
    void setControlPanelView(DVControlPanelView *panel);
    DVContextMenuManager *contextMenuManager() const { return m_contextMenuManager; }
    /// The rulers span the spread where the canvas shows it now.
    void updateRulers();
    /// The canvas's context menu for its selection at the global position (nothing shows for
    /// an empty selection outside the zoom tool, nor for a selection with a guide).
    void showContextMenuAtGlobalPosition(const QPoint &globalPosition);
    /// The objects of the canvas's selected layers, in the canvas's order.
    QList<DVObjectPtr> canvasSelection() const;
    /// Ctrl+X, Ctrl+C and Ctrl+V on the canvas; false for any other key.
    bool performClipboardKey(const QKeyEvent &event);
    /// Edits the text frame in place (a double click on its layer does the same): the field,
    /// the text-attribute panel and the corner squares over the canvas. Ends any other editing.
    void beginTextEditingForFrame(const DVTextFramePtr &frame);
    /// Ends in-place editing in full, when there is any.
    void endTextEditing();
    /// The text frame being edited in place; null when none is.
    DVTextEditingSession *textEditingSession() const { return m_textEditing; }
    // DVInPlaceTextEditing
    DVTextFramePtr textFrameEditedInPlace() const override;
    void removeTextFieldForClearMode() override;
    void removeActivetextField() override { endTextEditing(); }

    // DVInstrumentsViewDelegate
    void instrumentsViewDidChangeInstrument(DVInstrumentsView *palette, quint64 tool) override;
    void instrumentsViewDidFinishMove(DVInstrumentsView *palette) override;
    // DVRulerViewDelegate
    void rulerViewHandledMouseDown(DVRulerView *ruler) override;
    void rulerViewHandledMouseDragging(DVRulerView *ruler, const QMouseEvent &event) override;
    void rulerViewHandledMouseUp(DVRulerView *ruler, const QMouseEvent &event) override;
    // DVControlPanelViewDelegate
    void controlPanelViewDidMoveFrame(DVControlPanelView *panel, const QPointF &point) override;
    void controlPanelViewDidResizeFrame(DVControlPanelView *panel, const QRectF &frame) override;
    void showHideImageBrowser() override;
    void showHideContextView() override;
    bool isImageBrowserHidden() const override;
    bool isContextViewHidden() const override;
    void backButtonWasPressed() override;
    bool saveTemplateWasPressed() override;
    // DVContextMenuTarget
    void processCutSelection() override;
    void processCopySelection() override;
    void processCopyFilenamesSelection() override;
    void processPaste() override;
    void removeSelectedFrames() override;
    void flipImagesForFrames(const QList<DVObjectPtr> &frames, qint32 flipType) override;
    void arrangeSelectionWithType(qint32 arrangeType) override;
    void convertFramesToNewRatio(const QList<DVObjectPtr> &frames, qint32 ratioIndex) override;
    void designerDidSelectContextMenuItem(DVContextMenuItemType item,
                                          const QStringList &imageUUIDs) override;
    void contextMenuDidShow() override;
    void zoomToFit() override;
    void zoomToRealSize() override;
    void zoomIn() override;
    void zoomOut() override;
    // DVContextMenuValidationSource
    quint64 currentInstrumentType() const override;
    QList<DVObjectPtr> layoutSelectedFrames() const override;
    qsizetype layoutFramesCount() const override;
    qint32 allowedArrangeOptionsForSelection() const override;
    qint32 ratioForFrameSize(const QSizeF &size) const override;
    QString pathToOriginalImageWithUUID(const QString &imageUUID) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The open designer's clipboard commands; null before it opens.
    DVPasteboardManager *pasteboard() const;
    /// Takes over the rulers and the palette and hands them to the canvas.
    void setChromeViews(const DVDesignerChromeViews &views);
    void setToolTipsOfToolButtons();
    void wireChrome();
    void refreshControlPanel();
    /// Ends the in-place editing for a control-panel edit; the frame that was edited.
    DVTextFramePtr suspendTextEditing();
    /// Opens the frame for editing again after a control-panel edit.
    void resumeTextEditing(const DVTextFramePtr &frame);
    /// The selection box in output pixels as the control panel shows it; none without one.
    std::optional<QRectF> controlPanelBoxForSelection() const;
    void layOutChrome();
    /// The first selected object when it is an image frame that holds an image; its image id.
    QString selectedImageUUID() const;

    // A left press reached the canvas while a text was edited in place.
    bool m_canvasPressWhileEditing = false;
    DVDesignerAreaScrollView *m_designerScrollView = nullptr;
    DVBackgroundView *m_designerBackgroundView = nullptr;
    DVDesignerChromeViews m_chrome;
    DVRulerView *m_leftRuler = nullptr;           // in m_chrome, owned as children
    DVRulerView *m_topRuler = nullptr;
    DVInstrumentsView *m_instrumentsView = nullptr; // a child of the scroll view
    QPointer<DVControlPanelView> m_controlPanel;
    DVContextMenuManager *m_contextMenuManager = nullptr; // a child
    QPointer<DVTextEditingSession> m_textEditing;          // a child
    /// Where the last text-attribute panel stood since text editing began.
    QRect m_lastTextPanelRect;
    DVDesignerAreaScrollViewDelegate *m_parentWindow = nullptr; // not owned
    std::unique_ptr<DVManager> m_designerManager;
    bool m_observesResize = false;
};
