/*
 * Hosts the timeline strip in a scrolling panel and serves it as data source and delegate, with
 * the album's timeline elements as the model behind the cells. The strip asks here for cells,
 * sizes and insets and reports selections, deletions and drags, while the album calls back with
 * cells to add, remove or select. Edits go to the album first, and the views are refreshed from it
 * afterwards. customInit has to come before any layout, because resizing and zoom adjustment do
 * nothing until it has run. Window, document, album and spreads list may be absent and are looked
 * up when needed.
 */
#include "TimelineView.h"

#include "TimelineElementView.h"
#include "DragComponentsView.h"
#include "TimelineSpreadsViewPeer.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/ViewImage.h>
#include <images/ImageResource.h>
#include <images/ImageVersionBuilder.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <platform/KeyedArchive.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/SpliterResizer.h>

#include <QCursor>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QXmlStreamWriter>

// Only builds the widgets. The delegates, the album and the grips are connected in customInit,
// which needs the parent window to reach the document.
TimelineView::TimelineView(QWidget *parent)
    : AnimatedTableScrollView(parent)
{
    setObjectName(QStringLiteral("timelineView"));
    setFrameShape(QFrame::NoFrame);
    m_timelineTable = new TimelineCollectionView;
    setWidget(m_timelineTable);
    // The strip keeps the size its own layout gives it, which may be far wider than the panel;
    // resized to the viewport it would have nothing to scroll.
    setWidgetResizable(false);
    // The split view sizes the panel; its scroller must not change what the panel asks for.
    setMinimumSize(0, 0);
}

QSize TimelineView::sizeHint() const
{
    return QSize(400, 182);
}

QSize TimelineView::minimumSizeHint() const
{
    return QSize(0, 0);
}

// Takes back each registration that holds a bare pointer to this view before the strip is deleted.
TimelineView::~TimelineView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The album this view listens to, not asked of the window: the window may be half destroyed
    // when its children go.
    if (const std::shared_ptr<AlbumObject> object = m_delegatingAlbum.lock()) {
        // The weak pointer was filled from an AlbumManager in customInit, so the cast goes back to
        // the type that was stored.
        auto *album = static_cast<AlbumManager *>(object.get());
        // Another timeline view may have registered with the same album since then; its
        // registration must stay.
        if (album->timelineViewDelegate() == this)
            album->setTimelineViewDelegate(nullptr);
    }
    // The cells unbind from their elements while the strip still exists.
    delete takeWidget();
}

FVProjectDocument *TimelineView::document() const
{
    return m_parentWindow ? m_parentWindow->document() : nullptr;
}

AlbumManager *TimelineView::albumManager() const
{
    FVProjectDocument *doc = document();
    return doc ? doc->albumManager() : nullptr;
}

ImagesManager *TimelineView::imagesManager() const
{
    FVProjectDocument *doc = document();
    return doc ? doc->imagesManager() : nullptr;
}

// A peer that was set explicitly wins. Otherwise the spreads view is asked whether it also
// implements the peer interface; the cast gives null for a null view or for one that does not, and
// callers check for it.
TimelineSpreadsViewPeer *TimelineView::spreadsPeer() const
{
    if (m_spreadsPeer)
        return m_spreadsPeer;
    return dynamic_cast<TimelineSpreadsViewPeer *>(m_spreadsView);
}

// The bounds check for every index that reaches the album's elements from here. An index outside
// the list, such as the -1 that boundsInsetsForTableView produces for an empty strip, gives null
// instead of an invalid access.
TimelineElementPtr TimelineView::elementAt(qint64 index) const
{
    AlbumManager *album = albumManager();
    if (!album || index < 0 || index >= album->arrayTimelineElements().size())
        return nullptr;
    return album->arrayTimelineElements().at(index);
}

// Set-up and refresh

void TimelineView::customInit()
{
    AnimatedTableScrollView::customInit();
    // The horizontal scroller stays hidden: shown, the scroll area reserves its room and the
    // floating tiling takes it back, which resizes the viewport without end.
    setHiddenHorizontalScrolles(true);
    // The strip sets itself up first, so that the settings below are applied on top of its own
    // defaults and not overwritten by them.
    m_timelineTable->customInit();
    m_timelineTable->setCellsLayoutType(AnimatedTableLayout::OneRow);
    m_timelineTable->setDelegate(this);
    m_timelineTable->setDataSource(this);
    m_timelineTable->setDragDelegate(this);
    m_timelineTable->setMouseDragDelegate(this);
    // Cells differ in both directions: at a row height of 100, a 200 by 100 thumbnail gives a cell
    // 100 wide and 50 high, a 100 by 200 one a cell 50 wide and 100 high.
    m_timelineTable->setHasDifferentCellsWidth(true);
    m_timelineTable->setHasDifferentCellHeight(true);
    m_timelineTable->setEditable(true);
    m_timelineTable->setSelectable(true);
    m_timelineTable->setAllowsMultipleSelection(true);
    m_timelineTable->setAcceptsDrop(true);
    m_timelineTable->setAllowsDraggingOfCells(true);
    m_timelineTable->setAllowsSelectionByMouseDrag(false);
    m_timelineTable->setShouldResetSelectionOnEmptyTap(false);
    m_timelineTable->setUsesAnimation(false);
    m_timelineTable->setSupportQuickLook(true);
    m_timelineTable->setParentWindow(m_parentWindow);
    m_timelineTable->setPanel(this);
    m_timelineTable->setTimelineDelegate(this);
    m_timelineTable->setShouldSelectOnMouseUp(true);
    m_timelineTable->setAllowSameSelection(false);
    m_timelineTable->setAllowSameSelectionWhenChangeFirstResponder(false);
    // The album is remembered weakly next to the registration, so the destructor can sign off
    // without asking the window and without keeping the album alive.
    if (AlbumManager *album = albumManager()) {
        album->setTimelineViewDelegate(this);
        m_delegatingAlbum = album->weak_from_this();
    }
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TimelineView::scrollViewDidScroll);
    // Must be set before the next call, which returns at once while it is false and would leave
    // the strip without its first layout.
    m_didCustomInit = true;
    adjustImagesTableForCurrentZoom();
    addSpliterResizer();
}

// Lays the strip out for the panel's current height and brings everything that depends on the
// layout in line. The order counts: the row height feeds the cell sizes asked for during the
// reload, and the spread areas and the scroll position are worked out from the reloaded row.
void TimelineView::adjustImagesTableForCurrentZoom()
{
    if (!m_didCustomInit)
        return;
    m_rowHeight = TimelineMetrics::rowHeight(height());
    // Turns off only the reload; the row height, the spread areas and the scroll synchronisation
    // are still brought up to date.
    if (!m_disableUpdates)
        m_timelineTable->reloadDataAnimated(false);
    IndexSet spreads;
    if (TimelineSpreadsViewPeer *peer = spreadsPeer())
        spreads = IndexSet::fromList(peer->selectedTimelineIndexesForRelatedSpreads());
    updateSpreadSelectionWithTimelineIndexes(spreads);
    if (m_parentWindow && m_parentWindow->scrollSyncHandler())
        m_parentWindow->scrollSyncHandler()->updateTimelineViewSyncAnimated(false);
}

void TimelineView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableScrollView::resizeEvent(event);
    // The viewport's resizes arrive here too (its scroller is tiled over it); the row follows
    // the panel's own size only, or a relayout that moves the scroller would start another.
    if (!m_didCustomInit || size() == m_laidOutSize)
        return;
    // Stored before the relayout, so that a resize event set off by it with the same size ends at
    // the check above.
    m_laidOutSize = size();
    if (m_parentWindow && m_parentWindow->scrollSyncHandler())
        m_timelineTable->activateTimelineElementsWithSpreadIndex(
            m_parentWindow->scrollSyncHandler()->activeSpreadIndex());
    recalculateSpliterResizerPosition();
    adjustImagesTableForCurrentZoom();
}

void TimelineView::paintEvent(QPaintEvent *event)
{
    // A scroll area receives the paint events of its viewport here, so the painter has to be
    // opened on the viewport and not on the panel itself.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey));
}

void TimelineView::activateTimelineElementsWithSpreadIndex(qint64 spreadIndex)
{
    m_timelineTable->activateTimelineElementsWithSpreadIndex(spreadIndex);
}

void TimelineView::setHorizontalScrollerHidden(bool)
{
    // Always hidden (see customInit); the strip scrolls by wheel, hand tool and autoscroll.
}

// Focus may rest on the strip, on the panel or on the viewport between them; all three count as
// the timeline. Null counts as none of them.
bool TimelineView::isFirstResponderView(const QWidget *view) const
{
    return view && (view == m_timelineTable || view == this || view == viewport());
}

void TimelineView::setResponderTimelineCollection()
{
    m_timelineTable->makeTableFirstResponder();
}

void TimelineView::scrollViewDidScroll()
{
    // The cell now under a resting pointer gets its hover.
    const QPointF point = m_timelineTable->mapFromGlobal(QCursor::pos());
    if (AnimatedTableViewCell *cell = m_timelineTable->cellAtPoint(point))
        cell->setHovering(true);
}

// Grips

void TimelineView::addSpliterResizer()
{
    // Both grips are children of the panel and not of the strip, so they stay in place while the
    // cells scroll under them. They are raised last to lie above the viewport.
    m_bottomSplitterResizer = new SpliterResizer(this);
    m_bottomSplitterResizer->setObjectName(QStringLiteral("timelineBottomGrip"));
    m_topSplitterResizer = new SpliterResizer(this);
    m_topSplitterResizer->setObjectName(QStringLiteral("timelineTopGrip"));
    for (SpliterResizer *grip : {m_bottomSplitterResizer, m_topSplitterResizer}) {
        grip->customInit();
        grip->setShowVerticalResizeCursor(true);
    }
    recalculateSpliterResizerPosition();
    m_topSplitterResizer->raise();
    m_bottomSplitterResizer->raise();
}

void TimelineView::recalculateSpliterResizerPosition()
{
    if (!m_topSplitterResizer || !m_bottomSplitterResizer)
        return;
    // In designer mode the grips get an empty rectangle, which also makes isMouseOnSplitter answer
    // false.
    if (m_parentWindow && m_parentWindow->isDesignerViewMode()) {
        m_topSplitterResizer->setGeometry(QRect());
        m_bottomSplitterResizer->setGeometry(QRect());
        return;
    }
    // Inside the panel: the bottom grip along its lower edge (a child cannot reach past it).
    m_topSplitterResizer->setGeometry(0, 0, width(), kGripHeight);
    m_bottomSplitterResizer->setGeometry(0, height() - kGripHeight, width(), kGripHeight);
}

bool TimelineView::isMouseOnSplitter(const QPointF &stripPoint) const
{
    if (!m_topSplitterResizer || m_topSplitterResizer->geometry().isEmpty())
        return false;
    // The point arrives in the coordinates of the scrolled strip, while the grip lies in those of
    // the panel, so it is mapped before the test.
    const QPoint inPanel = m_timelineTable->mapTo(this, stripPoint.toPoint());
    QRect grip = m_topSplitterResizer->geometry();
    // The test area is as wide as the strip. With a panel of 800 and a strip of 3000 points, an x
    // of 2000 in the panel still counts when the height matches.
    grip.setWidth(m_timelineTable->width());
    return grip.contains(inPanel);
}

// The grips exist only after customInit; called earlier, this does nothing and the delegate has to
// be set again.
void TimelineView::setDelegateForSplitters(CustomSplitView *splitView)
{
    for (SpliterResizer *grip : {m_topSplitterResizer, m_bottomSplitterResizer}) {
        if (grip)
            grip->setDelegate(splitView);
    }
}

// Cell geometry

QSizeF TimelineView::thumbnailSizeForUUID(const QString &imageUUID) const
{
    ImagesManager *images = imagesManager();
    ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    // An unknown image and one still loading both give an empty size, which
    // TimelineMetrics::cellSize turns into a square cell. The cell gets its real shape with a
    // later reload.
    if (!image || image->loadingInProcess())
        return {};
    const QSizeF original = image->originalImageSize();
    // Written as negated comparisons so that a width or height that is not a number is refused
    // along with zero and negative ones.
    if (!(original.width() > 0) || !(original.height() > 0))
        return {};
    return QSizeF(ImageVersionBuilder::versionSize(original, ImageVersion::Small));
}

qint64 TimelineView::numberOfCellsInTableView(AnimatedTableView *tableView)
{
    AlbumManager *album = albumManager();
    return isOwnTable(tableView) && album ? album->arrayTimelineElements().size() : 0;
}

AnimatedTableViewCell *TimelineView::tableViewCellForIndex(AnimatedTableView *tableView,
                                                           qint64 index)
{
    return tableViewCellForIndexWithRect(tableView, index, QRectF());
}

AnimatedTableViewCell *TimelineView::tableViewCellForIndexWithRect(AnimatedTableView *tableView,
                                                                   qint64 index, const QRectF &)
{
    if (!isOwnTable(tableView))
        return nullptr;
    const TimelineElementPtr element = elementAt(index);
    // A cell that scrolled out of use is taken up again before a new one is made. Everything below
    // is therefore set each time, since a recycled cell still carries the index, selection and
    // element of its last use.
    auto *cell = qobject_cast<TimelineElementView *>(m_timelineTable->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(AnimatedTableView::kQueuedCellIdentifier)));
    if (!cell)
        cell = new TimelineElementView(QString::fromLatin1(AnimatedTableView::kQueuedCellIdentifier),
                                       m_timelineTable);
    cell->setIndex(index);
    cell->setDelegate(m_timelineTable);
    cell->setParentWindow(m_parentWindow);
    cell->setDocument(document());
    cell->setXCornerRadius(5);
    cell->setYCornerRadius(5);
    cell->setAcceptsDrop(true);
    cell->setDataDelegate(this);
    cell->setSelected(m_timelineTable->selection().contains(index));
    // Comes last, when index, document and delegates already belong to the new place. The element
    // is null for an index outside the album.
    cell->updateFromTimelineElement(element);
    return cell;
}

// Only the general size, a square of the row height. The width and height methods below give the
// size of the single cell.
QSizeF TimelineView::sizeForCellsInTableView(AnimatedTableView *tableView)
{
    return isOwnTable(tableView) ? QSizeF(m_rowHeight, m_rowHeight) : QSizeF();
}

std::optional<EdgeInsets> TimelineView::boundsInsetsForTableView(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return EdgeInsets{};
    const qint64 count = numberOfCellsInTableView(tableView);
    // An empty strip asks for cells 0 and -1 here. Both have no element and so come out as squares
    // of the row height, which gives usable margins without a special case.
    const float first = widthForCellAtIndexInTableView(0, tableView).value_or(m_rowHeight);
    const float last = widthForCellAtIndexInTableView(count - 1, tableView).value_or(m_rowHeight);
    return TimelineMetrics::boundsInsets(width(), first, last);
}

std::optional<EdgeInsets> TimelineView::cellInsetsForTableView(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return EdgeInsets{};
    return EdgeInsets{.top = 0,
                      .left = TimelineMetrics::kInsetInsideSpread,
                      .bottom = 0,
                      .right = TimelineMetrics::kInsetInsideSpread};
}

std::optional<EdgeInsets> TimelineView::tableViewCellInsetsForCellAtIndex(
    AnimatedTableView *tableView, qint64 index)
{
    if (!isOwnTable(tableView))
        return EdgeInsets{};
    // The divider set is built anew from the album on each call, so a change of spreads shows at
    // the next layout. With dividers 2 and 5, cell 2 gets 17 on its right and cell 3 gets 17 on
    // its left, 34 between them; cell 4 has 9 on both sides.
    std::set<qint64> dividers;
    if (AlbumManager *album = albumManager()) {
        for (qint64 divider : album->dividerIndexes())
            dividers.insert(divider);
    }
    return TimelineMetrics::cellInsets(index, dividers);
}

std::optional<float> TimelineView::widthForCellAtIndexInTableView(qint64 index,
                                                                  AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return 0.0f;
    // Width and height go through the same thumbnail lookup and cellSize, so the two answers for
    // one cell belong together. Without an element or a thumbnail both are the row height.
    const TimelineElementPtr element = elementAt(index);
    const QSizeF thumbnail = element ? thumbnailSizeForUUID(element->imageUUID()) : QSizeF();
    return float(TimelineMetrics::cellSize(thumbnail, m_rowHeight).width());
}

std::optional<float> TimelineView::heightForCellAtIndexInTableView(qint64 index,
                                                                   AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return 0.0f;
    const TimelineElementPtr element = elementAt(index);
    const QSizeF thumbnail = element ? thumbnailSizeForUUID(element->imageUUID()) : QSizeF();
    return float(TimelineMetrics::cellSize(thumbnail, m_rowHeight).height());
}

// Selection

QVariantMap TimelineView::previewUserInfoForSelection(const IndexSet &indexes) const
{
    // Builds one of two descriptions for the preview: a single element with its frames, or a plain
    // list of indexes. An empty selection, several cells and a single index past the end all take
    // the list form, with the number of indexes as the count.
    AlbumManager *album = albumManager();
    const qint64 count = album ? album->arrayTimelineElements().size() : 0;
    if (indexes.count() == 1 && indexes.firstIndex() < count) {
        const TimelineElementPtr element = elementAt(indexes.firstIndex());
        ImagesManager *images = imagesManager();
        ImageResource *image = images ? images->imageResourceWithUUID(element->imageUUID()) : nullptr;
        LayoutFramePtr noBleed;
        LayoutFramePtr original;
        LayoutFramePtr bleed;
        const qint64 spreadIndex = element->spreadIndex();
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        // A ghost element has spread index -1 and fails this test, so it goes on to the frame made
        // from its image size.
        if (spreadIndex >= 0 && spreadIndex < spreads.size()) {
            const SpreadElementPtr &spread = spreads.at(spreadIndex);
            const qint64 slot = element->realIndexInSpread();
            // Gives the frame in the element's slot, or null when the layout is missing or has
            // fewer frames. Slot 3 of a layout with three frames, numbered 0 to 2, gives null.
            const auto frameAt = [slot](const TemplateLayoutPtr &layout) -> LayoutFramePtr {
                if (!layout || slot < 0 || slot >= layout->arrayFrames().size())
                    return nullptr;
                return layout->arrayFrames().at(slot);
            };
            // Only a slot that every layout has: custom or changed layouts may have fewer.
            if (frameAt(spread->layout()) && frameAt(spread->originalLayout())
                && frameAt(spread->layoutBleed())) {
                noBleed = frameAt(spread->layout());
                original = frameAt(spread->originalLayout());
                bleed = frameAt(spread->layoutBleed());
            }
        }
        if (!noBleed) {
            auto frame = std::make_shared<LayoutFrame>();
            // The middle version's size without decoding it.
            const QSizeF middle =
                image && image->originalImageSize().width() > 0
                    ? QSizeF(ImageVersionBuilder::versionSize(image->originalImageSize(),
                                                              ImageVersion::Middle))
                    : QSizeF(0, 0);
            // The stand-alone frame starts at the origin and has the middle version's size, or 0
            // by 0 for an image that is unknown or has no width yet.
            frame->setFrame(QRectF(QPointF(0, 0), middle));
            // The three names share one frame object here, so a change made through one would show
            // in the others.
            noBleed = original = bleed = frame;
        }
        return {
            {QStringLiteral("uuid"), element->uuid()},
            {QStringLiteral("selected_in_ib"), false},
            {QStringLiteral("layoutFrameNoBleed"), QVariant::fromValue<ArchivablePtr>(noBleed)},
            {QStringLiteral("layoutFrameBleed"), QVariant::fromValue<ArchivablePtr>(bleed)},
            {QStringLiteral("layoutFrameOriginal"), QVariant::fromValue<ArchivablePtr>(original)},
            {QStringLiteral("spread_position"), spreadIndex},
        };
    }
    QVariantList selected;
    for (qint64 index : indexes)
        selected.append(index);
    return {
        {QStringLiteral("selectionCount"), indexes.count()},
        {QStringLiteral("selected_in_ib"), false},
        {QStringLiteral("selectedTimelineElements"), selected},
    };
}

void TimelineView::tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                                    const IndexSet &indexes)
{
    if (!isOwnTable(tableView))
        return;
    // Copied because `indexes` may refer to the strip's own selection, and the observers of the
    // notification could change that before the spreads list is updated.
    const IndexSet selection = indexes;
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kPreviewShouldUpdateImageNotification), document(),
        previewUserInfoForSelection(selection));
    updateSelectionInSpreadView(selection);
}

// Mirrors the strip's selection in the spreads list: its images are deselected first and then
// selected one by one, each by its slot and spread.
void TimelineView::updateSelectionInSpreadView(const IndexSet &indexes)
{
    if (!m_spreadsView)
        return;
    // The first false keeps the timeline selection untouched; clearing it here would undo the very
    // selection that is being mirrored.
    m_spreadsView->deselectAllImagesAndShouldDeselectTimelineElement(false, false);
    AlbumManager *album = albumManager();
    const qint64 count = album ? album->arrayTimelineElements().size() : 0;
    for (qint64 index : indexes) {
        // Indexes come in ascending order, so the first one past the end means that the rest are
        // past it too. The check also keeps elementAt from returning null for the lines below.
        if (index >= count)
            break;
        const TimelineElementPtr element = elementAt(index);
        m_spreadsView->selectImageAtIndex(element->realIndexInSpread(), element->spreadIndex(),
                                          false);
    }
}

void TimelineView::updateSpreadSelectionWithTimelineIndexes(const IndexSet &indexes)
{
    m_timelineTable->shouldDrawSelectedSpreadsWithTimelineIndexes(indexes);
}

// Takes the elements that belong to no spread, those with spread index -1, out of the selection.
// With 1, 4 and 6 selected and 4 a ghost, 1 and 6 remain. Indexes without an element drop out as
// well.
void TimelineView::deselectGhostTimelineElements()
{
    const IndexSet selection = m_timelineTable->selection();
    IndexSet remaining;
    for (qint64 index : selection) {
        const TimelineElementPtr element = elementAt(index);
        if (element && element->spreadIndex() != -1)
            remaining.addIndex(index);
    }
    // Nothing is set when no ghost was found. When one was, the delegate is not told, so neither
    // the preview nor the spreads list reacts to this clean-up.
    if (remaining.count() < selection.count())
        m_timelineTable->selectCellsAtIndexesNotifyDelegate(remaining, false);
}

// Works as a toggle: a shown cell that is selected loses its selection, otherwise the index is
// added to the others and the delegate is told.
void TimelineView::selectTimelineElement(const TimelineElementPtr &element)
{
    if (!element)
        return;
    const qint64 index = element->index();
    AnimatedTableViewCell *cell = m_timelineTable->cellAtIndex(index);
    if (cell && cell->selected())
        m_timelineTable->deselectCellAtIndex(index);
    else
        m_timelineTable->addCellAtIndexToSelectionNotifyDelegate(index, true);
}

void TimelineView::selectImageWithUUID(const QString &uuid)
{
    m_timelineTable->selectCellWithImageUUID(uuid);
}

// With several cells selected, the one with the lowest index stands for the selection; null when
// nothing is selected.
TimelineElementPtr TimelineView::selectedTimelineElement() const
{
    const IndexSet &selection = m_timelineTable->selection();
    if (selection.isEmpty())
        return nullptr;
    return elementAt(selection.firstIndex());
}

QString TimelineView::selectedTimelineElementUUID() const
{
    const TimelineElementPtr element = selectedTimelineElement();
    return element ? element->uuid() : QString();
}

void TimelineView::sendNotificationAboutSelectionUpdate()
{
    m_timelineTable->notifyDelegateAboutChangedSelection();
}

void TimelineView::deselectAllCells()
{
    deselectAllCellsAndNotifySelectionChange(true);
}

void TimelineView::deselectAllCellsAndNotifySelectionChange(bool notify)
{
    // With nothing selected no notification goes out, so repeated calls do not update the preview
    // and the spreads list again.
    if (!m_timelineTable->selection().isEmpty())
        m_timelineTable->deselectAllCellsAndNotifyDelegate(notify);
}

// The result tells the caller whether there was anything to deselect.
bool TimelineView::deselectTimelineElements()
{
    if (m_timelineTable->selection().isEmpty())
        return false;
    m_timelineTable->deselectAllCells();
    return true;
}

// The spread index is ignored: the strip's whole selection goes, by the same road as a deletion
// that starts in the strip. False means that nothing was selected and nothing changed.
bool TimelineView::removeSelectedTimelineElementsInSpreadWithIndex(qint64)
{
    if (m_timelineTable->selection().isEmpty())
        return false;
    tableViewDidSelectToDeleteCellsAtIndexes(m_timelineTable, m_timelineTable->selection());
    deselectAllCells();
    return true;
}

std::optional<bool> TimelineView::tableViewDidSelectToDeleteCellsAtIndexes(
    AnimatedTableView *tableView, const IndexSet &indexes)
{
    AlbumManager *album = albumManager();
    if (!isOwnTable(tableView) || !album)
        return false;
    // Copied before the album changes. The caller above passes the strip's own selection, which
    // the refreshes further down may alter.
    const QList<qint64> positions = indexes.toList();
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    // Synchronisation is held off while the album and the views change one after the other, so
    // nothing scrolls to a position from a half-refreshed state. A single synchronisation follows
    // once all of them agree again.
    if (sync)
        sync->setDisallowNextSync(true);
    album->removeTimelineElementsAtIndexes(positions);
    if (m_parentWindow) {
        m_parentWindow->updateSpreadsView();
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateImagesBrowser();
        m_parentWindow->updateStatusArea();
    }
    if (sync) {
        sync->setDisallowNextSync(false);
        sync->updateTimelineViewSyncAnimated(true);
    }
    return true;
}

// Drags

bool TimelineView::isDragingTimeLineElements() const
{
    return m_timelineTable->isDragingElements();
}

void TimelineView::cancelDraging()
{
    m_timelineTable->cancelDraging();
}

// Draws the dragged cells as a faint pile. At most four other cells are taken, and the cell under
// the pointer joins as the last one, so five pictures are the limit. The result is an empty image
// when no picture was collected.
QImage TimelineView::createDragImageWithIndexes(const IndexSet &indexes, qint64 firstIndex) const
{
    QList<QImage> images;
    TimelineElementView *first = m_timelineTable->timelineCellAtIndex(firstIndex);
    // One stack offset is there from the start and each further cell adds another. With three
    // other cells and a widest cell of 100 points, the pile is 100 plus four offsets wide.
    double offset = DragComponentsView::kStackOffset;
    int maxWidth = first ? first->width() : 0;
    int maxHeight = first ? first->height() : 0;
    for (qint64 index : indexes) {
        if (images.size() >= 4)
            break;
        if (index == firstIndex)
            continue;
        TimelineElementView *cell = m_timelineTable->timelineCellAtIndex(index);
        // Cells outside the visible part have no view to take a picture from and are left out,
        // without counting towards the four.
        if (!cell)
            continue;
        images.append(cell->cacheImage());
        offset += DragComponentsView::kStackOffset;
        maxWidth = std::max(maxWidth, cell->width());
        maxHeight = std::max(maxHeight, cell->height());
    }
    if (first && first->selected())
        images.append(first->cacheImage());
    if (images.isEmpty())
        return {};
    DragComponentsView pile;
    pile.resize(int(maxWidth + offset), int(maxHeight + offset));
    pile.updateFromArrayOfImages(images);
    // The pile is made faint as one picture: thumbnails faded one by one add up where they
    // overlap.
    return ViewImage::cacheImageWithOpacity(&pile, 0.35);
}

void TimelineView::setDraggingItems(quint64 count)
{
    m_timelineTable->setDraggingItems(qint64(count));
}

void TimelineView::spreadViewDraggingSessionMovedToPoint(const std::optional<QPoint> &windowPoint)
{
    QWidget *top = window();
    // Without a point the current pointer position is used, in the window's coordinates like a
    // given one, so the mapping to the strip below serves both.
    const QPoint point = windowPoint ? *windowPoint : top->mapFromGlobal(QCursor::pos());
    m_timelineTable->processDraggingOfSpreadElementWithLocalPoint(
        QPointF(m_timelineTable->mapFrom(top, point)));
}

void TimelineView::spreadViewFinishedDraggingSession()
{
    m_timelineTable->finishDraggingOfSpreadElement();
}

void TimelineView::timelineViewDidDragCellsInside()
{
    if (TimelineSpreadsViewPeer *peer = spreadsPeer())
        peer->dropFromTimelineIsOnView(false);
}

void TimelineView::timelineViewDidDragCellsOutsideToPoint(const QPoint &windowPoint)
{
    TimelineSpreadsViewPeer *peer = spreadsPeer();
    QWidget *list = m_spreadsView ? m_spreadsView->panelWidget() : nullptr;
    if (!peer || !list)
        return;
    // The list shows its drop place only while the pointer is inside its panel. A drag that left
    // the strip for another part of the window turns it off.
    peer->dropFromTimelineIsOnView(list->rect().contains(list->mapFrom(window(), windowPoint)));
}

void TimelineView::timelineViewDidDropCellsOutsideAtPoint(const QPoint &windowPoint,
                                                          bool withCommand)
{
    TimelineSpreadsViewPeer *peer = spreadsPeer();
    QWidget *list = m_spreadsView ? m_spreadsView->panelWidget() : nullptr;
    if (!peer || !list)
        return;
    // The drop place is hidden before the release is judged, so it also disappears when the cells
    // are let go outside the list, where nothing else happens.
    peer->dropFromTimelineIsOnView(false);
    if (list->rect().contains(list->mapFrom(window(), windowPoint)))
        peer->acceptIndexesFromTimelineAtPoint(windowPoint, withCommand);
}

void TimelineView::tableViewDraggingSessionMovedToPoint(AnimatedTableView *, QDrag *,
                                                        const QPointF &point)
{
    TimelineSpreadsViewPeer *peer = spreadsPeer();
    QWidget *list = m_spreadsView ? m_spreadsView->panelWidget() : nullptr;
    if (!peer || !list)
        return;
    const QPoint windowPoint = point.toPoint();
    if (list->rect().contains(list->mapFrom(window(), windowPoint))) {
        // The peer shows its overlays and status while it decides, so this question is part of the
        // feedback and is repeated at every move over the list.
        const bool allowed = peer->isAllowedDraggingTimelineIndexesAtPoint(windowPoint);
        m_showNoAllowedCursorForSpredView = !allowed;
        list->setCursor(allowed ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    } else {
        // Off the list the overlays go without animation and the cursor is handed back, or the
        // last answer would stay on screen while the pointer is elsewhere.
        peer->hideAllOverlay(false);
        m_showNoAllowedCursorForSpredView = false;
        list->unsetCursor();
    }
}

// Clears whatever the last move left behind. A drag can end over the list, in which case the
// branch for leaving it never ran and the cursor is still set.
void TimelineView::tableViewDraggingSessionFinished(AnimatedTableView *, QDrag *)
{
    m_showNoAllowedCursorForSpredView = false;
    if (m_spreadsView && m_spreadsView->panelWidget())
        m_spreadsView->panelWidget()->unsetCursor();
    if (TimelineSpreadsViewPeer *peer = spreadsPeer())
        peer->hideAllOverlay(true);
}

QString TimelineView::tableViewStringForDragFromIndexes(AnimatedTableView *,
                                                        const IndexSet &indexes)
{
    // The text holds the identifiers of the images, not of the timeline elements, joined with
    // slashes: two cells showing a and b give a/b. Indexes without an element are skipped.
    QStringList uuids;
    for (qint64 index : indexes) {
        if (const TimelineElementPtr element = elementAt(index))
            uuids.append(element->imageUUID());
    }
    return uuids.join(QLatin1Char('/'));
}

void TimelineView::tableViewDidExchangeCellsAtIndexesToIndexes(AnimatedTableView *,
                                                               const IndexSet &, const IndexSet &)
{
    if (m_parentWindow)
        m_parentWindow->updateSpreadsView();
    m_timelineTable->reloadDataAnimated(m_timelineTable->usesAnimation());
}

void TimelineView::tableViewShouldInsertCellsAtIndexesToIndexBeforeCell(AnimatedTableView *,
                                                                        const IndexSet &indexes,
                                                                        qint64 index,
                                                                        bool beforeCell)
{
    AlbumManager *album = albumManager();
    if (!album)
        return;
    // True means that the album kept its order, for instance when there is nothing to move. The
    // selection is then set again from a copy and no view is refreshed.
    const bool unchanged =
        album->moveTimelineElementsFromIndexes(indexes.toList(), index, beforeCell, 0);
    if (unchanged) {
        const IndexSet selection = m_timelineTable->selection();
        m_timelineTable->selectCellsAtIndexes(selection);
        return;
    }
    if (m_parentWindow) {
        m_parentWindow->updateStatusArea();
        m_parentWindow->updateSpreadsView();
    }
    m_timelineTable->deselectAllCells();
    m_timelineTable->reloadDataAnimated(false);
    // The move may have given the images of the selected spreads new timeline indexes, so their
    // areas are fetched again after the reload.
    IndexSet spreads;
    if (TimelineSpreadsViewPeer *peer = spreadsPeer())
        spreads = IndexSet::fromList(peer->selectedTimelineIndexesForRelatedSpreads());
    updateSpreadSelectionWithTimelineIndexes(spreads);
    // A drop past the last cell carries the cell count as its index. With 10 cells, index 10
    // becomes 9, the last cell that can be scrolled to.
    const qint64 target = index >= m_timelineTable->cellsCount() ? index - 1 : index;
    if (m_parentWindow && m_parentWindow->scrollSyncHandler())
        m_parentWindow->scrollSyncHandler()->scrollTimelineViewToElementIndex(target, true);
}

// The album's callbacks

void TimelineView::timelineViewShouldAddCellAtIndex(qint64 index)
{
    m_timelineTable->addCellAtIndexAnimated(index, true);
}

void TimelineView::timelineViewShouldAddCellsAtIndexes(const QList<qint64> &indexes)
{
    m_timelineTable->addCellsAtIndexesAnimated(IndexSet::fromList(indexes), true);
}

void TimelineView::timelineViewShouldRemoveCellAtIndex(qint64 index)
{
    m_timelineTable->removeCellAtIndexAnimated(index, true);
}

void TimelineView::timelineViewShouldRemoveCellsAtIndexes(const QList<qint64> &indexes)
{
    m_timelineTable->removeCellsAtIndexesAnimated(IndexSet::fromList(indexes), true);
}

void TimelineView::timelineViewShouldSelectCellAtIndex(qint64 index)
{
    AnimatedTableViewCell *cell = m_timelineTable->visibleCells().value(index);
    // Looks only at the cells that are shown. One that is already selected is left alone, which
    // spares the delegate a second notification.
    if (!cell || !cell->selected())
        m_timelineTable->addCellAtIndexToSelectionNotifyDelegate(index, true);
}

void TimelineView::timelineViewShouldSelectCellAtIndexes(const QList<qint64> &indexes)
{
    // Replaces the selection, unlike the method for a single index, which adds to it.
    deselectAllCells();
    m_timelineTable->selectCellsAtIndexesNotifyDelegate(IndexSet::fromList(indexes), true);
}

// Goes by the cell's present index, so a recycled cell gives the element of its new place.
TimelineElementPtr TimelineView::timelineElementForCell(TimelineElementView *cell)
{
    return cell ? elementAt(cell->index()) : nullptr;
}

// XML state

QString TimelineView::asXMLString() const
{
    return xmlStringFromState({m_timelineTable->visibleRect(), m_timelineTable->selection()});
}

// Writes the frame as text and the selection as indexes joined with semicolons, so 1 and 4 become
// 1;4. An empty selection gives an empty element, which stateFromXMLElement reads back as empty.
QString TimelineView::xmlStringFromState(const TimelineXMLState &state)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(false);
    writer.writeStartElement(QStringLiteral("timeline"));
    writer.writeTextElement(QStringLiteral("frame"), GeometryText::fromRect(state.frame));
    QStringList indexes;
    for (qint64 index : state.selection)
        indexes.append(QString::number(index));
    writer.writeStartElement(QStringLiteral("selection"));
    writer.writeCharacters(indexes.join(QLatin1Char(';')));
    writer.writeEndElement();
    writer.writeEndElement();
    return text;
}

// Gives a whole state or none: one bad value discards everything read so far. Children with other
// names are ignored, and a missing frame or selection keeps its default.
std::optional<TimelineXMLState> TimelineView::stateFromXMLElement(const XMLElement &element)
{
    if (element.name != QLatin1String("timeline"))
        return std::nullopt;
    TimelineXMLState state;
    for (const XMLElement &child : element.children) {
        if (child.name == QLatin1String("frame")) {
            state.frame = GeometryText::rectFromString(child.text);
            // A frame that is infinite, not a number or of negative size is refused. A size of
            // zero is accepted.
            if (!std::isfinite(state.frame.x()) || !std::isfinite(state.frame.y())
                || !std::isfinite(state.frame.width()) || !std::isfinite(state.frame.height())
                || state.frame.width() < 0 || state.frame.height() < 0)
                return std::nullopt;
        } else if (child.name == QLatin1String("selection")) {
            // Empty parts are skipped, so 1;;4; reads as 1 and 4, and an empty text as no
            // selection.
            const QStringList parts = child.text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString &part : parts) {
                bool ok = false;
                const qint64 index = part.trimmed().toLongLong(&ok);
                // Text such as 3x and negative numbers such as -1 are refused. There is no upper
                // limit, because the number of cells is not known here.
                if (!ok || index < 0)
                    return std::nullopt;
                state.selection.addIndex(index);
            }
        }
    }
    return state;
}

void TimelineView::fromXMLElement(const XMLElement &element)
{
    // Read and checked, never applied: a reopened project starts with its own scroll and
    // selection.
    m_restoredXMLState = stateFromXMLElement(element);
}

// Scroll synchronisation

QScrollBar *TimelineView::syncScrollBar() const
{
    return horizontalScrollBar();
}

QSizeF TimelineView::syncVisibleSize() const
{
    return QSizeF(viewport()->size());
}

qint64 TimelineView::syncCellsCount() const
{
    return m_timelineTable->cellsCount();
}

QRectF TimelineView::syncRectForCellAtIndex(qint64 index) const
{
    return m_timelineTable->rectForCellAtIndex(index);
}

// Uses the laid-out geometry and not the cell views, so cells that have no view at the moment are
// found too.
QList<qint64> TimelineView::syncIndexesOfCellsInRect(const QRectF &rect) const
{
    QList<qint64> indexes;
    const TimelineRowGeometry &row = m_timelineTable->rowGeometry();
    for (qint64 i = 0; i < row.count(); ++i) {
        const QRectF cell = row.rect(i);
        // Cells are ordered from left to right, so the first one that begins beyond the right edge
        // ends the search. One that begins exactly on the edge passes this check but does not
        // intersect.
        if (cell.left() > rect.right())
            break;
        if (cell.intersects(rect))
            indexes.append(i);
    }
    return indexes;
}

bool TimelineView::syncIsCellShownAtIndex(qint64 index) const
{
    // A cell counts as shown when the strip holds a view for it.
    return m_timelineTable->cellAtIndex(index) != nullptr;
}

double TimelineView::syncTotalCellWidth() const
{
    return m_timelineTable->totalCellWidth();
}

TimelineElementPtr TimelineView::syncTimelineElementOfShownCell(qint64 index) const
{
    // Answers from the view, so an index without a shown cell gives null even if the album has an
    // element there; the next method asks the album instead.
    TimelineElementView *cell = m_timelineTable->timelineCellAtIndex(index);
    return cell ? cell->timelineElement() : nullptr;
}

TimelineElementPtr TimelineView::syncTimelineElementAtIndex(qint64 index) const
{
    return elementAt(index);
}
