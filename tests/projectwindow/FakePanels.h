/*
 * Simulates the panels around a project window with just enough layout, selection and visibility
 * for tests to steer and inspect. The two strips lay out equal cells, and they answer the scroll
 * syncing interfaces from the same geometry methods that a test can call. Each panel takes a
 * pointer to a PanelCalls log, and panels that share one log leave a single sequence of calls
 * across all of them. Other answers come from public fields, which a test can set before a step or
 * read after it. FakePanels keeps a log together with pointers to the panels, and its factories
 * are the way a window comes to build them.
 */
#pragma once
// Panels for the project window's tests: strips of fixed-pitch cells over the album of the
// window's document (spreads list and timeline), and panels that record what the window asks.
#include <projectwindow/AlbumExporterWindowInterface.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/PanelFrame.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/ScrollSyncStrip.h>
#include <projectwindow/TimelineSyncStrip.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/inspector/RightPanelSuperviewInterface.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/spreads/TemplatePickerViewInterface.h>
#include <projectwindow/timeline/TimelineSpreadsViewPeer.h>
#include <projectwindow/timeline/TimelineViewInterface.h>

#include <QAbstractScrollArea>
#include <QPointer>
#include <QStringList>

// Pointers are all this header needs of these two classes, so a source file that calls into the
// album or the grip has to include their headers itself.
class AlbumManager;
class SpliterResizer;

/// What the fakes of one window heard, in order, each prefixed with its panel's name.
struct PanelCalls
{
    // Entries stay in order of arrival and repeats are kept, so a test can check both the order
    // and the number of calls. Tests also search and clear the list directly.
    QStringList calls;
    void add(const QString &call) { calls.append(call); }
    // Matches a whole entry, case included, and not a part of it: a call that is logged with an
    // argument is found only when the argument is given too.
    bool contains(const QString &call) const { return calls.contains(call); }
    // Counts exact repeats, so one method logged with two different arguments makes two entries
    // that are counted apart.
    qsizetype count(const QString &call) const { return calls.count(call); }
    // Forgets the calls logged so far, so that later checks see only the step under test.
    void clear() { calls.clear(); }
};

/// A horizontal strip of cells at a fixed pitch, scrolled by its own scroll bar, with room for one
/// more cell after the last (the spreads list's ghost spread). Cells are shown where they meet
/// the visible part.
class FakeStrip : public QAbstractScrollArea
{
    Q_OBJECT
public:
    /// `margin`: the room before the first cell, so that it can stand in the middle.
    FakeStrip(QWidget *parent, qreal cellWidth, qreal inset, qreal margin);

    void setWindow(FVProjectWindow *window) { m_window = window; }
    AlbumManager *album() const;
    /// The cells the strip shows (the album's spreads or placed images).
    virtual qint64 cellCount() const = 0;
    void reload();

    // The distance from the start of one cell to the start of the next: the bare width plus the
    // inset on both sides. A timeline cell of 90 with insets of 5 gives 90 + 2 * 5 = 100.
    qreal pitch() const { return m_cellWidth + 2 * m_inset; }
    QRectF cellRect(qint64 index) const;
    QList<qint64> cellsIn(const QRectF &rect) const;
    bool cellShown(qint64 index) const;
    QSizeF visibleSize() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

    // Does not own the window and turns null by itself once the window is destroyed, so code that
    // goes through it has to allow for null.
    QPointer<FVProjectWindow> m_window;
    // The width without insets; steps from cell to cell need pitch() instead.
    qreal m_cellWidth;
    qreal m_inset;
    qreal m_margin;
};

// One object plays four roles: the scrolling widget, the panel that the window commands, the strip
// that scroll syncing reads and the peer that timeline drags talk to. FakeStrip has to stay first
// among the bases, because moc expects the QObject base there.
class FakeSpreadsView final : public FakeStrip,
                              public SpreadsViewInterface,
                              public ScrollSyncStrip,
                              public TimelineSpreadsViewPeer
{
    Q_OBJECT
public:
    FakeSpreadsView(QWidget *parent, PanelCalls *calls);

    qint64 cellCount() const override;

    // ScrollSyncStrip
    QScrollBar *syncScrollBar() const override { return horizontalScrollBar(); }
    // The syncing methods pass straight on to FakeStrip, so a change to its layout reaches scroll
    // syncing and the tests' own geometry checks together.
    QSizeF syncVisibleSize() const override { return visibleSize(); }
    qint64 syncCellsCount() const override { return cellCount(); }
    QRectF syncRectForCellAtIndex(qint64 index) const override { return cellRect(index); }
    QList<qint64> syncIndexesOfCellsInRect(const QRectF &rect) const override
    {
        return cellsIn(rect);
    }
    bool syncIsCellShownAtIndex(qint64 index) const override { return cellShown(index); }
    // The total is the cell with both insets, hence pitch() and not m_cellWidth; steps between
    // neighbouring cells would otherwise come out two insets short.
    double syncTotalCellWidth() const override { return pitch(); }

    // SpreadsViewInterface
    QWidget *panelWidget() override { return this; }
    ScrollSyncStrip *syncStrip() override { return this; }
    void setParentWindow(FVProjectWindow *window) override;
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setTimelineView(TimelineViewInterface *timelineView) override;
    void adjustImagesTableForCurrentZoom() override;
    void centerCellForFitMode(qint64 spreadIndex) override;
    void keepViewMiddleForFitMode() override;
    void setIsHideArrow(bool hide) override;
    void setDisableUpdate(bool disable) override;
    void restoreCellsState() override;
    void activateSpreadAtIndex(qint64 spreadIndex) override;
    bool isFirstResponderView(const QWidget *view) const override;
    // The cells lie in the viewport, so that is the widget under the pointer, and not the scroll
    // area around it.
    QWidget *collectionView() override { return viewport(); }
    void setResponderToSpreadCollection() override;
    void deselectAllImagesAndShouldDeselectTimelineElement(bool deselectTimelineElement,
                                                          bool notifySelectionChange) override;
    void deselectAllSpreads() override;
    void selectSpreadAtIndex(qint64 spreadIndex) override;
    void selectAllSpreads() override;
    // Hands out the public field as it stands, so a test can set a selection there without going
    // through the select methods.
    QList<qint64> selectedSpreadIndexes() const override { return selection; }
    void selectImageAtIndex(qint64 indexInSpread, qint64 spreadIndex,
                            bool selectTimelineElement) override;
    bool setNewTemplateForSpreadIndex(qint64 spreadIndex, bool nextTemplate) override;
    void disableTemplateSwitchingWithDelay(double seconds) override;
    void removeSpreadAtIndex(qint64 spreadIndex) override;
    void addImageUUIDs(const QStringList &uuids, qint64 spreadIndex) override;
    void runSpreadCRUDOperation(qint32 operation, const QList<qint64> &spreadIndexes) override;
    QSizeF sizeForTextFrameFromPasteboard(const DVTextFrame &textFrame) const override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &element) override;
    void hideSelectionForImagesWithTimelineIndexes(bool hide, const IndexSet &timelineIndexes,
                                                   bool animated) override;

    // TimelineSpreadsViewPeer: what a drag of timeline cells tells the list
    QList<qint64> selectedTimelineIndexesForRelatedSpreads() const override { return {}; }
    void dropFromTimelineIsOnView(bool onView) override;
    void acceptIndexesFromTimelineAtPoint(const QPoint &windowPoint, bool withCommand) override;
    // Agrees to every point, so a refused drag can never come from this list.
    bool isAllowedDraggingTimelineIndexesAtPoint(const QPoint &) override { return true; }
    // Does nothing and leaves no entry in the log, so a test cannot look for this call.
    void hideAllOverlay(bool) override {}

    QWidget *barView() const { return m_bar; }
    /// The grip along the bottom edge.
    SpliterResizer *grip() const { return m_grip; }
    PanelCalls *calls;
    QList<qint64> selection;
    // Starts below zero so that it equals no cell index, not even 0, until another value is
    // stored.
    qint64 activeSpread = -2;
    bool templateSwitches = true;
    TimelineViewInterface *timeline = nullptr;
    CustomSplitView *gripsSplitView = nullptr;

protected:
    // Takes the place of FakeStrip's handler, which runs for this class only if the override calls
    // it.
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_bar;
    SpliterResizer *m_grip;
};

// Like the spreads list, this strip is its own syncing strip, but it also answers with the
// timeline element behind a cell. Here too FakeStrip comes first among the bases for moc's sake.
class FakeTimelineView final : public FakeStrip, public TimelineViewInterface, public TimelineSyncStrip
{
    Q_OBJECT
public:
    // The default repeats FakePanels::timelineCellWidth. Keep the two equal, or a timeline made
    // without a width gets other cells than an unchanged FakePanels describes.
    FakeTimelineView(QWidget *parent, PanelCalls *calls, qreal cellWidth = 90);

    qint64 cellCount() const override;

    // TimelineSyncStrip
    QScrollBar *syncScrollBar() const override { return horizontalScrollBar(); }
    QSizeF syncVisibleSize() const override { return visibleSize(); }
    qint64 syncCellsCount() const override { return cellCount(); }
    QRectF syncRectForCellAtIndex(qint64 index) const override { return cellRect(index); }
    QList<qint64> syncIndexesOfCellsInRect(const QRectF &rect) const override
    {
        return cellsIn(rect);
    }
    bool syncIsCellShownAtIndex(qint64 index) const override { return cellShown(index); }
    double syncTotalCellWidth() const override { return pitch(); }
    TimelineElementPtr syncTimelineElementOfShownCell(qint64 index) const override;
    TimelineElementPtr syncTimelineElementAtIndex(qint64 index) const override;

    // TimelineViewInterface
    QWidget *panelWidget() override { return this; }
    TimelineSyncStrip *syncStrip() override { return this; }
    void setParentWindow(FVProjectWindow *window) override;
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setSpreadsView(SpreadsViewInterface *spreadsView) override;
    void adjustImagesTableForCurrentZoom() override;
    void activateTimelineElementsWithSpreadIndex(qint64 spreadIndex) override;
    void setHorizontalScrollerHidden(bool hidden) override;
    // Only the viewport counts; for the strip itself or its scroll bar the answer is false.
    bool isFirstResponderView(const QWidget *view) const override { return view == viewport(); }
    QWidget *collectionView() override { return viewport(); }
    void setResponderTimelineCollection() override;
    // Reports the public flag, so a test can put the panel into a drag without sending mouse
    // events.
    bool isDragingTimeLineElements() const override { return dragging; }
    void cancelDraging() override;
    void deselectAllCells() override;
    void deselectAllCellsAndNotifySelectionChange(bool notify) override;
    bool deselectTimelineElements() override;
    bool removeSelectedTimelineElementsInSpreadWithIndex(qint64 spreadIndex) override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &element) override;

    PanelCalls *calls;
    bool hasSelection = false;
    bool dragging = false;
    // Begins below zero for the same reason as the active spread of the list: index 0 must not
    // look highlighted from the start.
    qint64 highlightedSpread = -2;
    bool scrollerHidden = false;
    SpreadsViewInterface *spreads = nullptr;
    CustomSplitView *gripsSplitView = nullptr;
};

/// The image browser and inspector as empty frames with grips that record the window's calls.
class FakeImageBrowserView final : public PanelFrame, public ImageBrowserViewInterface
{
    Q_OBJECT
public:
    FakeImageBrowserView(QWidget *parent, PanelCalls *calls);
    QWidget *panelWidget() override { return this; }
    void setParentWindow(FVProjectWindow *) override;
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setSpreadsView(SpreadsViewInterface *) override;
    void updateSubviews() override;
    void adjustImagesTableForCurrentZoom() override;
    void willPerformUndoRedo() override;
    // The frame has no inner list and is its own collection view. This comparison and
    // collectionView() have to name the same widget, or the two answers would contradict each
    // other.
    bool isFirstResponderView(const QWidget *view) const override { return view == this; }
    QWidget *collectionView() override { return this; }
    void deselectAllImages() override;
    void revealImageWithUUID(const QString &uuid) override;
    QList<ImageResourcePtr> sortImageResources(const QList<ImageResourcePtr> &images) const override;
    QString asXMLString() const override;
    void fromXMLElement(const XMLElement &element) override;
    // Returned as stored; the identifiers are not checked against the images of a document.
    QStringList getSelectedImageUUIDs() const override { return selected; }
    void selectImageWithUUID(const QString &uuid) override;
    void removeSelectedItems() override;
    bool selectCellWithKeyboardKeyId(qint64 keyCode) override;
    bool selectGeneralCategories(qint64 category) override;
    void reloadTableUsingFilters() override;
    /// Hands the paths to the window's own import, as the frame does.
    void didReceiveDropOnImageTableWithPaths(const QStringList &paths) override;

    PanelCalls *calls;
    QStringList selected;
    qint64 category = 0;
    // Cleared by Qt when the window is destroyed, as in FakeStrip, from which this class does not
    // derive.
    QPointer<FVProjectWindow> window;
};

// Keeps no state to read back: apart from the panel widget its methods return nothing, so the log
// is where a test has to look for their calls.
class FakeRightPanel final : public PanelFrame, public RightPanelSuperviewInterface
{
    Q_OBJECT
public:
    FakeRightPanel(QWidget *parent, PanelCalls *calls);
    QWidget *panelWidget() override { return this; }
    void setParentWindow(FVProjectWindow *) override;
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void updateSubviews() override;
    void updateProjectInfo() override;
    void updateCloudProofingInfo() override;
    void updateProofingInfo() override;
    void forceReloadProofingWebViewInfo() override;
    void updatedProjectPath() override;
    void updateFrames() override;
    void openColapsibleView(qint64 sectionMask) override;

    PanelCalls *calls;
};

// Fit mode and visibility are only stored, not logged, so a test checks the fields for them and
// not the call log.
class FakeTemplatePicker final : public PanelFrame, public TemplatePickerViewInterface
{
    Q_OBJECT
public:
    FakeTemplatePicker(QWidget *parent, PanelCalls *calls);
    QWidget *panelWidget() override { return this; }
    void customInit() override;
    // Answers with the public field, which begins at 0; set it before a step that depends on the
    // picker's spread.
    qint64 spreadIndex() const override { return spread; }
    void setIsFitMode(bool fitMode) override { fit = fitMode; }
    void setIsPickerVisible(bool visible) override { pickerVisible = visible; }
    bool isPickerVisible() const override { return pickerVisible; }

    PanelCalls *calls;
    qint64 spread = 0;
    bool fit = false;
    bool pickerVisible = false;
};

// Not a widget: nothing appears on screen and nothing blocks. An open sheet is just `visible`
// together with `closeSheet`, which lets the test decide when it ends. The log is used without a
// null check, so it must exist and outlive this object.
class RecordingExportWindow final : public AlbumExporterWindowInterface
{
public:
    explicit RecordingExportWindow(PanelCalls *calls)
        : calls(calls)
    {
    }
    void showOutdatedAlert() override { calls->add(QStringLiteral("export:showOutdatedAlert")); }
    QString currentFVProjectId() const override { return QStringLiteral("project-42"); }
    // No method here changes `uploading` or `finishing`; a test stages an upload by setting the
    // fields.
    bool isExportToCloudProofingActive() const override { return uploading; }
    bool isFinishingExportToCloudProofing() const override { return finishing; }
    bool isWindowVisible() const override { return visible; }
    void setDefaultValues() override { calls->add(QStringLiteral("export:setDefaultValues")); }
    void setExportRange(const QString &range) override
    {
        // The range becomes part of the entry: "all" is logged as "export:setExportRange:all", and
        // an empty range leaves the colon at the end.
        calls->add(QStringLiteral("export:setExportRange:") + range);
    }
    void updateExportRange() override { calls->add(QStringLiteral("export:updateExportRange")); }
    void preselectCloudProofingExport() override
    {
        calls->add(QStringLiteral("export:preselectCloudProofingExport"));
    }
    // Returns at once and ignores the parent widget. The callback is kept for later, so it does
    // not run before the test calls closeSheet.
    void beginSheetForWindow(QWidget *, std::function<void()> didClose) override
    {
        // The entry is shorter than the method's name, and searches have to use this form.
        calls->add(QStringLiteral("export:beginSheet"));
        visible = true;
        // The closure captures this object and may run only while it lives. `visible` drops first,
        // so a callback that asks isWindowVisible() already gets false. Beginning another sheet
        // replaces the closure, and the earlier callback is then not called.
        closeSheet = [this, didClose = std::move(didClose)] {
            visible = false;
            didClose();
        };
    }

    PanelCalls *calls;
    bool uploading = false;
    bool finishing = false;
    bool visible = false;
    // Empty until a sheet has begun, and calling it then throws std::bad_function_call. It stays
    // set after closing, so `visible` is what tells whether a sheet is open.
    std::function<void()> closeSheet;
};

/// The fakes a window makes, reachable after it made them.
struct FakePanels
{
    // Held by value while the panels take a pointer, so a log handed to them has to keep its
    // address for as long as they use it.
    PanelCalls calls;
    // These plain pointers, unlike a QPointer, do not turn null when a panel is destroyed, so they
    // must not be followed after that.
    FakeSpreadsView *spreads = nullptr;
    FakeTimelineView *timeline = nullptr;
    FakeImageBrowserView *browser = nullptr;
    FakeRightPanel *rightPanel = nullptr;
    FakeTemplatePicker *picker = nullptr;
    RecordingExportWindow *exportWindow = nullptr;
    /// The width of a timeline cell (its insets are 5 on each side).
    qreal timelineCellWidth = 90;

    ProjectWindowPanels factories();
};
