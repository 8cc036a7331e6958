/*
 * Builds test doubles for a project window's panels: widgets that append a text line to one shared
 * PanelCalls log where real panels would do the work. FakePanels::factories supplies the builders,
 * which pass that log to what they create, so lines from different panels form one sequence. The
 * two strip views also model a scrollable row of cells whose count is read live from the window's
 * document. A strip therefore needs its window first, then customInit, a zoom adjustment or a
 * resize to refresh its scroll range. Geometry code, getters and a few setters write no line.
 */
#include "FakePanels.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <images/XMLElement.h>
#include <platform/IndexSet.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/SpliterResizer.h>

#include <QScrollBar>

#include <cmath>

namespace {

// Gives booleans one spelling in the log, so an expected line ends in 1 or 0, never true or false.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// FakeStrip

FakeStrip::FakeStrip(QWidget *parent, qreal cellWidth, qreal inset, qreal margin)
    : QAbstractScrollArea(parent)
    , m_cellWidth(cellWidth)
    , m_inset(inset)
    , m_margin(margin)
{
    setMinimumSize(0, 0);
    // With no frame and both scroll bars hidden, the viewport fills the whole strip, so its width
    // and height can be used directly in the cell geometry. The hidden horizontal bar still holds
    // the scroll position.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Focus goes to the viewport rather than the strip itself; the responder methods below hand
    // this same widget to the window.
    viewport()->setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(10);
}

// Looked up again on each call, so a strip follows whatever document its window currently has.
// Returns null while there is no window or no document, which the callers turn into zero cells or
// a null element.
AlbumManager *FakeStrip::album() const
{
    FVProjectDocument *document = m_window ? m_window->document() : nullptr;
    return document ? document->albumManager() : nullptr;
}

// Recomputes the scroll range from the current cell count. Nothing here watches the album, so
// after cells are added or removed the old range stays until this runs again.
void FakeStrip::reload()
{
    // Room after the last cell (and the ghost cell) for any cell to reach the strip's start.
    const int content = int(std::ceil(m_margin + pitch() * double(cellCount() + 1)))
                        + viewport()->width();
    // The viewport width added above is subtracted here, so the maximum is the margin plus one
    // pitch more than the cells need, whatever the width. An empty strip with a margin of 300 can
    // still scroll by 300 plus one pitch.
    horizontalScrollBar()->setRange(0, std::max(0, content - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// Returns content coordinates, before scrolling is applied. With a margin of 300 and an inset of
// 15, cell 0 starts at x 315, and each later cell starts one pitch further right. The index is not
// range-checked, so a position past the last cell can be computed too.
QRectF FakeStrip::cellRect(qint64 index) const
{
    return QRectF(m_margin + double(index) * pitch() + m_inset, 0, m_cellWidth,
                  viewport()->height());
}

// Expects the rectangle in content coordinates, like cellRect. Indexes come back in ascending
// order, and a cell that merely touches the rectangle's edge is left out because intersects needs
// a real overlap.
QList<qint64> FakeStrip::cellsIn(const QRectF &rect) const
{
    QList<qint64> indexes;
    for (qint64 i = 0; i < cellCount(); ++i) {
        if (cellRect(i).intersects(rect))
            indexes.append(i);
    }
    return indexes;
}

bool FakeStrip::cellShown(qint64 index) const
{
    if (index < 0 || index >= cellCount())
        return false;
    // The scroll value is the content x at the viewport's left edge, so this rectangle is the
    // visible part in cellRect's coordinates. In a spreads strip scrolled to 0, cell 0 starts at
    // 315: a viewport 315 wide does not show it, one 316 wide does. Partial visibility is enough.
    const QRectF visible(horizontalScrollBar()->value(), 0, viewport()->width(),
                         std::max(1, viewport()->height()));
    return cellRect(index).intersects(visible);
}

QSizeF FakeStrip::visibleSize() const
{
    return QSizeF(viewport()->size());
}

void FakeStrip::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first; the range and page step are then taken from the
    // viewport width.
    QAbstractScrollArea::resizeEvent(event);
    reload();
}

// FakeSpreadsView

FakeSpreadsView::FakeSpreadsView(QWidget *parent, PanelCalls *recorder)
    : FakeStrip(parent, 300, 15, 300)
    , calls(recorder)
    , m_bar(new QWidget(viewport()))
    , m_grip(new SpliterResizer(this))
{
    setObjectName(QStringLiteral("fakeSpreads"));
    m_grip->setObjectName(QStringLiteral("bottomGrip"));
    m_grip->customInit();
    m_bar->setObjectName(QStringLiteral("spreadBar"));
    m_bar->setFocusPolicy(Qt::StrongFocus);
    m_bar->setGeometry(0, 0, 20, 10);
}

void FakeSpreadsView::resizeEvent(QResizeEvent *event)
{
    FakeStrip::resizeEvent(event);
    // Pins the grip along the bottom edge over the full width. It overlaps the viewport, so it is
    // raised to stay on top and keep receiving the mouse.
    m_grip->setGeometry(0, height() - PanelFrame::kGripThickness, width(),
                        PanelFrame::kGripThickness);
    m_grip->raise();
}

qint64 FakeSpreadsView::cellCount() const
{
    const AlbumManager *manager = album();
    return manager ? manager->currentSpreadsCount() : 0;
}

// Only stores the window. The scroll range is not refreshed here, which is why customInit has to
// follow.
void FakeSpreadsView::setParentWindow(FVProjectWindow *window)
{
    setWindow(window);
    calls->add(QStringLiteral("spreads:setParentWindow"));
}

void FakeSpreadsView::customInit()
{
    reload();
    calls->add(QStringLiteral("spreads:customInit"));
}

// The split view must not be null, as its object name goes into the log line. The grip gets it as
// delegate, and the field keeps it for inspection.
void FakeSpreadsView::setDelegateForSplitters(CustomSplitView *splitView)
{
    gripsSplitView = splitView;
    m_grip->setDelegate(splitView);
    calls->add(QStringLiteral("spreads:setDelegateForSplitters:") + splitView->objectName());
}

void FakeSpreadsView::setTimelineView(TimelineViewInterface *timelineView)
{
    timeline = timelineView;
    calls->add(QStringLiteral("spreads:setTimelineView"));
}

void FakeSpreadsView::adjustImagesTableForCurrentZoom()
{
    reload();
    calls->add(QStringLiteral("spreads:adjustImagesTableForCurrentZoom"));
}

// Records the request without scrolling, so the scroll position stays where it was.
void FakeSpreadsView::centerCellForFitMode(qint64 spreadIndex)
{
    calls->add(QStringLiteral("spreads:centerCellForFitMode:%1").arg(spreadIndex));
}

void FakeSpreadsView::keepViewMiddleForFitMode()
{
    calls->add(QStringLiteral("spreads:keepViewMiddleForFitMode"));
}

void FakeSpreadsView::setIsHideArrow(bool hide)
{
    calls->add(QStringLiteral("spreads:setIsHideArrow:") + flag(hide));
}

void FakeSpreadsView::setDisableUpdate(bool disable)
{
    calls->add(QStringLiteral("spreads:setDisableUpdate:") + flag(disable));
}

void FakeSpreadsView::restoreCellsState()
{
    calls->add(QStringLiteral("spreads:restoreCellsState"));
}

// Keeps the index in a field and writes no log line, so activation has to be checked through
// activeSpread.
void FakeSpreadsView::activateSpreadAtIndex(qint64 spreadIndex)
{
    activeSpread = spreadIndex;
}

// Accepts the two focusable widgets of this panel, the viewport and the bar. The strip itself and
// the grip do not count.
bool FakeSpreadsView::isFirstResponderView(const QWidget *view) const
{
    return view == viewport() || view == m_bar;
}

void FakeSpreadsView::setResponderToSpreadCollection()
{
    // Logged before the focus change, so anything the window triggers while switching responder
    // appears after this line. Without a window only the line is written.
    calls->add(QStringLiteral("spreads:setResponderToSpreadCollection"));
    if (m_window)
        m_window->makeFirstResponder(viewport());
}

void FakeSpreadsView::deselectAllImagesAndShouldDeselectTimelineElement(bool deselectTimelineElement,
                                                                        bool notifySelectionChange)
{
    calls->add(QStringLiteral("spreads:deselectAllImages:%1:%2")
                   .arg(flag(deselectTimelineElement), flag(notifySelectionChange)));
}

void FakeSpreadsView::deselectAllSpreads()
{
    selection.clear();
    calls->add(QStringLiteral("spreads:deselectAllSpreads"));
}

// Appends without checking for duplicates or range: selecting 2 twice leaves 2, 2 in the selection
// until deselectAllSpreads clears it.
void FakeSpreadsView::selectSpreadAtIndex(qint64 spreadIndex)
{
    selection.append(spreadIndex);
    calls->add(QStringLiteral("spreads:selectSpreadAtIndex:%1").arg(spreadIndex));
}

// Leaves the selection list untouched; only the log shows that this was called.
void FakeSpreadsView::selectAllSpreads()
{
    calls->add(QStringLiteral("spreads:selectAllSpreads"));
}

void FakeSpreadsView::selectImageAtIndex(qint64 indexInSpread, qint64 spreadIndex,
                                         bool selectTimelineElement)
{
    calls->add(QStringLiteral("spreads:selectImage:%1:%2:%3")
                   .arg(indexInSpread)
                   .arg(spreadIndex)
                   .arg(flag(selectTimelineElement)));
}

// The result comes from the templateSwitches field, not from the spread or the direction, so a
// caller can be driven down either branch.
bool FakeSpreadsView::setNewTemplateForSpreadIndex(qint64 spreadIndex, bool nextTemplate)
{
    calls->add(QStringLiteral("spreads:setNewTemplate:%1:%2").arg(spreadIndex).arg(flag(nextTemplate)));
    return templateSwitches;
}

void FakeSpreadsView::disableTemplateSwitchingWithDelay(double seconds)
{
    calls->add(QStringLiteral("spreads:disableTemplateSwitchingWithDelay:%1").arg(seconds));
}

void FakeSpreadsView::removeSpreadAtIndex(qint64 spreadIndex)
{
    calls->add(QStringLiteral("spreads:removeSpreadAtIndex:%1").arg(spreadIndex));
}

void FakeSpreadsView::addImageUUIDs(const QStringList &uuids, qint64 spreadIndex)
{
    calls->add(QStringLiteral("spreads:addImageUUIDs:%1:%2").arg(uuids.join(QLatin1Char(','))).arg(spreadIndex));
}

// Logs how many indexes came in, not which ones: operation 2 on spreads 4, 5 and 6 ends in 2:3.
void FakeSpreadsView::runSpreadCRUDOperation(qint32 operation, const QList<qint64> &spreadIndexes)
{
    calls->add(QStringLiteral("spreads:runSpreadCRUDOperation:%1:%2")
                   .arg(operation)
                   .arg(spreadIndexes.size()));
}

QSizeF FakeSpreadsView::sizeForTextFrameFromPasteboard(const DVTextFrame &) const
{
    return QSizeF(120, 40);
}

// Fixed text that does not depend on scroll position, selection or size, so saved output stays
// predictable.
QString FakeSpreadsView::asXMLString() const
{
    return QStringLiteral("<spreads_view><frame>{{0, 0}, {10, 10}}</frame></spreads_view>");
}

// Logs the element's name and restores no state from it.
void FakeSpreadsView::fromXMLElement(const XMLElement &element)
{
    calls->add(QStringLiteral("spreads:fromXMLElement:") + element.name);
}

// Joins the indexes with commas in the set's iteration order. Hiding 2 and 5 without animation
// gives spreads:hideSelection:1:2,5:0, and an empty set leaves nothing between the two colons.
void FakeSpreadsView::hideSelectionForImagesWithTimelineIndexes(bool hide,
                                                                const IndexSet &timelineIndexes,
                                                                bool animated)
{
    QStringList indexes;
    for (qint64 index : timelineIndexes)
        indexes.append(QString::number(index));
    calls->add(QStringLiteral("spreads:hideSelection:%1:%2:%3")
                   .arg(int(hide))
                   .arg(indexes.join(QLatin1Char(',')))
                   .arg(int(animated)));
}

void FakeSpreadsView::dropFromTimelineIsOnView(bool onView)
{
    calls->add(QStringLiteral("spreads:dropFromTimelineIsOnView:%1").arg(int(onView)));
}

// The point is logged as received, with no conversion from window coordinates: (40, 12) with the
// command flag ends in 40,12:1.
void FakeSpreadsView::acceptIndexesFromTimelineAtPoint(const QPoint &windowPoint, bool withCommand)
{
    calls->add(QStringLiteral("spreads:acceptIndexesFromTimeline:%1,%2:%3")
                   .arg(windowPoint.x())
                   .arg(windowPoint.y())
                   .arg(int(withCommand)));
}

// FakeTimelineView

FakeTimelineView::FakeTimelineView(QWidget *parent, PanelCalls *recorder, qreal cellWidth)
    : FakeStrip(parent, cellWidth, 5, 300)
    , calls(recorder)
{
    setObjectName(QStringLiteral("fakeTimeline"));
}

qint64 FakeTimelineView::cellCount() const
{
    const AlbumManager *manager = album();
    return manager ? manager->arrayTimelineElements().size() : 0;
}

// Differs from syncTimelineElementAtIndex in that a valid element scrolled out of view also yields
// null. The answer thus depends on the scroll position and viewport width.
TimelineElementPtr FakeTimelineView::syncTimelineElementOfShownCell(qint64 index) const
{
    return cellShown(index) ? syncTimelineElementAtIndex(index) : nullptr;
}

TimelineElementPtr FakeTimelineView::syncTimelineElementAtIndex(qint64 index) const
{
    const AlbumManager *manager = album();
    // Rejects negative and past-the-end indexes before at(), which requires a valid index.
    if (!manager || index < 0 || index >= manager->arrayTimelineElements().size())
        return nullptr;
    return manager->arrayTimelineElements().at(index);
}

void FakeTimelineView::setParentWindow(FVProjectWindow *window)
{
    setWindow(window);
    calls->add(QStringLiteral("timeline:setParentWindow"));
}

void FakeTimelineView::customInit()
{
    reload();
    calls->add(QStringLiteral("timeline:customInit"));
}

// This strip creates no grip, so the split view is only remembered and logged. It must not be
// null, because its name is read.
void FakeTimelineView::setDelegateForSplitters(CustomSplitView *splitView)
{
    gripsSplitView = splitView;
    calls->add(QStringLiteral("timeline:setDelegateForSplitters:") + splitView->objectName());
}

void FakeTimelineView::setSpreadsView(SpreadsViewInterface *spreadsView)
{
    spreads = spreadsView;
    calls->add(QStringLiteral("timeline:setSpreadsView"));
}

void FakeTimelineView::adjustImagesTableForCurrentZoom()
{
    reload();
    calls->add(QStringLiteral("timeline:adjustImagesTableForCurrentZoom"));
}

void FakeTimelineView::activateTimelineElementsWithSpreadIndex(qint64 spreadIndex)
{
    highlightedSpread = spreadIndex;
}

// Records the wish in a field; the scroll bar policy set by the strip's constructor is not
// changed.
void FakeTimelineView::setHorizontalScrollerHidden(bool hidden)
{
    scrollerHidden = hidden;
    calls->add(QStringLiteral("timeline:setHorizontalScrollerHidden:") + flag(hidden));
}

void FakeTimelineView::cancelDraging()
{
    dragging = false;
    calls->add(QStringLiteral("timeline:cancelDraging"));
}

void FakeTimelineView::setResponderTimelineCollection()
{
    calls->add(QStringLiteral("timeline:setResponderTimelineCollection"));
    if (m_window)
        m_window->makeFirstResponder(viewport());
}

void FakeTimelineView::deselectAllCells()
{
    hasSelection = false;
    calls->add(QStringLiteral("timeline:deselectAllCells"));
}

void FakeTimelineView::deselectAllCellsAndNotifySelectionChange(bool notify)
{
    hasSelection = false;
    calls->add(QStringLiteral("timeline:deselectAllCellsAndNotify:") + flag(notify));
}

// Reports whether there was a selection to drop. The old value has to be read before it is
// cleared, so a second call in a row returns false.
bool FakeTimelineView::deselectTimelineElements()
{
    const bool had = hasSelection;
    hasSelection = false;
    calls->add(QStringLiteral("timeline:deselectTimelineElements"));
    return had;
}

// Returns whether a selection existed, but removes nothing from the album. The spread index
// affects only the log line.
bool FakeTimelineView::removeSelectedTimelineElementsInSpreadWithIndex(qint64 spreadIndex)
{
    const bool had = hasSelection;
    hasSelection = false;
    calls->add(QStringLiteral("timeline:removeSelected:%1").arg(spreadIndex));
    return had;
}

QString FakeTimelineView::asXMLString() const
{
    return QStringLiteral("<timeline><frame>{{0, 0}, {10, 10}}</frame><selection></selection></timeline>");
}

void FakeTimelineView::fromXMLElement(const XMLElement &element)
{
    calls->add(QStringLiteral("timeline:fromXMLElement:") + element.name);
}

// FakeImageBrowserView

FakeImageBrowserView::FakeImageBrowserView(QWidget *parent, PanelCalls *recorder)
    : PanelFrame("PanelImageBrowserTitle", QColor(60, 60, 60), TopEdge, parent)
    , calls(recorder)
{
    setFocusPolicy(Qt::StrongFocus);
}

void FakeImageBrowserView::setParentWindow(FVProjectWindow *parentWindow)
{
    window = parentWindow;
    calls->add(QStringLiteral("browser:setParentWindow"));
}

void FakeImageBrowserView::selectImageWithUUID(const QString &uuid)
{
    calls->add(QStringLiteral("browser:selectImageWithUUID:") + uuid);
}

void FakeImageBrowserView::removeSelectedItems()
{
    calls->add(QStringLiteral("browser:removeSelectedItems"));
}

// Returns false for any key code, so the caller takes its path for a key that selected no cell.
bool FakeImageBrowserView::selectCellWithKeyboardKeyId(qint64 keyCode)
{
    calls->add(QStringLiteral("browser:selectCellWithKeyboardKeyId:%1").arg(keyCode));
    return false;
}

bool FakeImageBrowserView::selectGeneralCategories(qint64 newCategory)
{
    calls->add(QStringLiteral("browser:selectGeneralCategories:%1").arg(newCategory));
    // Compared before the assignment, since afterwards the two would always match. Passing the
    // same category twice returns false the second time, though both calls are logged.
    const bool changed = category != newCategory;
    category = newCategory;
    return changed;
}

void FakeImageBrowserView::reloadTableUsingFilters()
{
    calls->add(QStringLiteral("browser:reloadTableUsingFilters"));
}

void FakeImageBrowserView::didReceiveDropOnImageTableWithPaths(const QStringList &paths)
{
    // Logs the number of paths first, then passes the paths themselves to the window's image
    // import, so lines caused by the import follow this one. With no window the drop stops at the
    // log.
    calls->add(QStringLiteral("browser:didReceiveDrop:%1").arg(paths.size()));
    if (window)
        window->imageImport().didReceiveDropOnImageTableWithPaths(paths);
}

void FakeImageBrowserView::customInit()
{
    calls->add(QStringLiteral("browser:customInit"));
}

// The grips belong to the PanelFrame base, which receives the split view. It must not be null, as
// its name is logged.
void FakeImageBrowserView::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
    calls->add(QStringLiteral("browser:setDelegateForSplitters:") + splitView->objectName());
}

void FakeImageBrowserView::setSpreadsView(SpreadsViewInterface *)
{
    calls->add(QStringLiteral("browser:setSpreadsView"));
}

void FakeImageBrowserView::updateSubviews()
{
    calls->add(QStringLiteral("browser:updateSubviews"));
}

void FakeImageBrowserView::adjustImagesTableForCurrentZoom()
{
    calls->add(QStringLiteral("browser:adjustImagesTableForCurrentZoom"));
}

void FakeImageBrowserView::willPerformUndoRedo()
{
    calls->add(QStringLiteral("browser:willPerformUndoRedo"));
}

void FakeImageBrowserView::deselectAllImages()
{
    calls->add(QStringLiteral("browser:deselectAllImages"));
}

void FakeImageBrowserView::revealImageWithUUID(const QString &uuid)
{
    calls->add(QStringLiteral("browser:revealImageWithUUID:") + uuid);
}

// Uses reversal as its sort order: a, b, c becomes c, b, a. The result depends only on input
// order, not on image properties, and the input list is left unchanged.
QList<ImageResourcePtr> FakeImageBrowserView::sortImageResources(
    const QList<ImageResourcePtr> &images) const
{
    QList<ImageResourcePtr> reversed(images.rbegin(), images.rend());
    return reversed;
}

QString FakeImageBrowserView::asXMLString() const
{
    return QStringLiteral("<image_browser><zoom>1.00</zoom></image_browser>");
}

void FakeImageBrowserView::fromXMLElement(const XMLElement &element)
{
    calls->add(QStringLiteral("browser:fromXMLElement:") + element.name);
}

// FakeRightPanel

FakeRightPanel::FakeRightPanel(QWidget *parent, PanelCalls *recorder)
    : PanelFrame("PanelInspectorTitle", QColor(82, 82, 82), LeftEdge, parent)
    , calls(recorder)
{
}

// Ignores the window and keeps no pointer to it; this panel's methods need only the log.
void FakeRightPanel::setParentWindow(FVProjectWindow *)
{
    calls->add(QStringLiteral("right:setParentWindow"));
}

void FakeRightPanel::customInit()
{
    calls->add(QStringLiteral("right:customInit"));
}

void FakeRightPanel::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
    calls->add(QStringLiteral("right:setDelegateForSplitters:") + splitView->objectName());
}

void FakeRightPanel::updateSubviews()
{
    calls->add(QStringLiteral("right:updateSubviews"));
}

void FakeRightPanel::updateProjectInfo()
{
    calls->add(QStringLiteral("right:updateProjectInfo"));
}

void FakeRightPanel::updateCloudProofingInfo()
{
    calls->add(QStringLiteral("right:updateCloudProofingInfo"));
}

void FakeRightPanel::updateProofingInfo()
{
    calls->add(QStringLiteral("right:updateProofingInfo"));
}

void FakeRightPanel::forceReloadProofingWebViewInfo()
{
    calls->add(QStringLiteral("right:forceReloadProofingWebViewInfo"));
}

void FakeRightPanel::updatedProjectPath()
{
    calls->add(QStringLiteral("right:updatedProjectPath"));
}

void FakeRightPanel::updateFrames()
{
    calls->add(QStringLiteral("right:updateFrames"));
}

// The mask is written as a plain decimal number, so 5 ends the line with 5; it is not split into
// bits and no section opens.
void FakeRightPanel::openColapsibleView(qint64 sectionMask)
{
    calls->add(QStringLiteral("right:openColapsibleView:%1").arg(sectionMask));
}

// FakeTemplatePicker

FakeTemplatePicker::FakeTemplatePicker(QWidget *parent, PanelCalls *recorder)
    : PanelFrame("PanelTemplatePickerTitle", QColor(40, 40, 40), {}, parent)
    , calls(recorder)
{
}

void FakeTemplatePicker::customInit()
{
    calls->add(QStringLiteral("picker:customInit"));
}

// FakePanels

ProjectWindowPanels FakePanels::factories()
{
    ProjectWindowPanels panels;
    panels.spreadsView = [this](QWidget *parent) {
        spreads = new FakeSpreadsView(parent, &calls);
        return spreads;
    };
    panels.timelineView = [this](QWidget *parent) {
        // The cell width is read when the builder runs, not when factories() is called, so it can
        // still be changed in between.
        timeline = new FakeTimelineView(parent, &calls, timelineCellWidth);
        return timeline;
    };
    panels.imageBrowserView = [this](QWidget *parent) {
        browser = new FakeImageBrowserView(parent, &calls);
        return browser;
    };
    panels.rightPanel = [this](QWidget *parent) {
        rightPanel = new FakeRightPanel(parent, &calls);
        return rightPanel;
    };
    panels.templatePicker = [this](QWidget *parent) {
        picker = new FakeTemplatePicker(parent, &calls);
        return picker;
    };
    panels.exportWindow = [this](FVProjectDocument &) {
        auto window = std::make_unique<RecordingExportWindow>(&calls);
        // The raw pointer is taken before ownership moves to the caller. It is valid only as long
        // as the caller keeps the export window alive.
        exportWindow = window.get();
        return std::unique_ptr<AlbumExporterWindowInterface>(std::move(window));
    };
    return panels;
}
