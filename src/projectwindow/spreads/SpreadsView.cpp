/*
 * Runs the horizontally scrolling row of spreads and keeps its place through resizes and
 * relayouts. The table calls back here for cells, sizes and insets, which come from the album,
 * reached through the window and its document; any of these may be absent. customInit has to run
 * before resizes and zoom changes reach the list, and m_didCustomInit guards that. Two more flags
 * mark a reload, so that cells are bound once, and a relayout, so that its scrolling is not taken
 * for the user's. The remaining methods serve the scroll handler, the designer, hints and grid
 * commands.
 */
#include "SpreadsView.h"

#include "ForceDropHintView.h"
#include "GhostSpreadView.h"
#include "SpreadBarView.h"
#include "SpreadContentView.h"
#include "SpreadImageView.h"
#include "SpreadView.h"
#include "SpreadsGeometry.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/KeyedArchive.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/SpliterResizer.h>
#include <ui/collection/WheelDelta.h>

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
} // namespace

SpreadsView::SpreadsView(QWidget *parent)
    : AnimatedTableScrollView(parent)
{
    setObjectName(QStringLiteral("spreadsView"));
    setFrameShape(QFrame::NoFrame);
    m_spreadsTable = new SpreadsCollectionView;
    setWidget(m_spreadsTable);
    // The table keeps its own size, which can exceed the viewport; a resizable widget would be
    // stretched to the viewport instead.
    setWidgetResizable(false);
}

SpreadsView::~SpreadsView()
{
    // The list goes below: the scroll it moves on the way reaches no half-destroyed view.
    horizontalScrollBar()->disconnect(this);
    // From here on rememberViewMiddle, resizeEvent and the reload do nothing, whatever taking the
    // list out sets off.
    m_didCustomInit = false;
    // The album this view listens to, not asked of the window: the window may be half destroyed
    // when its children go.
    if (const std::shared_ptr<AlbumObject> object = m_delegatingAlbum.lock()) {
        auto *album = static_cast<AlbumManager *>(object.get());
        // Only this view's own registration is withdrawn; another view may have become the
        // delegate since.
        if (album->spreadsViewDelegate() == this)
            album->setSpreadsViewDelegate(nullptr);
    }
    // The cells unbind from their spreads while the list still exists.
    delete takeWidget();
    // Its parent is the window's central widget and not this view, so Qt does not delete it along
    // with the view's children.
    delete m_forceDropHintView;
}

FVProjectDocument *SpreadsView::document() const
{
    return m_parentWindow ? m_parentWindow->document() : nullptr;
}

AlbumManager *SpreadsView::albumManager() const
{
    // Null when either the window or its document is absent, so callers test it before use.
    FVProjectDocument *doc = document();
    return doc ? doc->albumManager() : nullptr;
}

// The parent window has to be set before this call: the album registration, the table's window and
// the parent of the drop hint are all taken from it here.
void SpreadsView::customInit()
{
    AnimatedTableScrollView::customInit();
    setAllowVerticalScroll(false);
    setAllowHorizontalScroll(true);
    setHiddenHorizontalScrolles(true);
    setHiddenVerticalScroller(true);
    m_spreadsTable->customInit();
    m_spreadsTable->setCellsLayoutType(AnimatedTableLayout::OneRow);
    // The data source and delegates are in place before the first reload below, which asks them
    // for the count, sizes and cells.
    m_spreadsTable->setDataSource(this);
    m_spreadsTable->setSpreadsDelegate(this);
    m_spreadsTable->setDelegate(this);
    m_spreadsTable->setDragDelegate(this);
    m_spreadsTable->setMouseDragDelegate(this);
    // A unique connection is not added a second time, so one timeout gives one call.
    connect(&m_enableTemplateSwitchingTimer, &QTimer::timeout, this,
            &SpreadsView::enableTemplateSwitching, Qt::UniqueConnection);
    connect(&m_showHiddenSelectionTimer, &QTimer::timeout, this,
            &SpreadsView::showAllHiddenSelection, Qt::UniqueConnection);
    m_spreadsTable->setHasDifferentCellsWidth(false);
    m_spreadsTable->setEditable(false);
    m_spreadsTable->setSelectable(true);
    m_spreadsTable->setAllowsMultipleSelection(true);
    m_spreadsTable->setAcceptsDrop(true);
    m_spreadsTable->setAllowsDraggingOfCells(false);
    m_spreadsTable->setAllowsSelectionByMouseDrag(false);
    m_spreadsTable->setShouldResetSelectionOnEmptyTap(false);
    m_spreadsTable->setUsesAnimation(true);
    m_spreadsTable->setHasFadeEffect(false);
    m_spreadsTable->setShouldSelectOnMouseUp(true);
    m_spreadsTable->setAllowSameSelection(false);
    m_spreadsTable->setSupportQuickLook(false);
    m_spreadsTable->ghostSpreadView()->setBossView(this);
    m_spreadsTable->setBackgroundPainter([this](QPainter &painter, const QRectF &visible) {
        // In the viewport's coordinates, where the panel draws its background.
        painter.save();
        // The painter arrives in the table's coordinates. Moving its origin to the visible corner
        // keeps the gradients still while the spreads scroll: with 1200 points scrolled away, x =
        // 0 of the background lands at 1200.
        painter.translate(visible.topLeft());
        paintBackground(painter, QRectF(QPointF(0, 0), visible.size()));
        painter.restore();
    });
    m_gradientTopImage = SkinImages::imageNamed(QStringLiteral("flat_spread_view_top_gradient"), 2);
    m_gradientSolidImage =
        SkinImages::imageNamed(QStringLiteral("flat_spread_view_solid_gradient"), 2);
    m_gradientBottomImage =
        SkinImages::imageNamed(QStringLiteral("flat_spread_view_bottom_gradient"), 2);
    m_spreadsTable->setParentWindow(m_parentWindow);
    if (AlbumManager *album = albumManager()) {
        album->setSpreadsViewDelegate(this);
        // Held weakly, so the destructor can find out whether the album is still alive without
        // keeping it so.
        m_delegatingAlbum = album->weak_from_this();
    }
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { rememberViewMiddle(); });
    // Set before the next call, which would otherwise return without loading anything.
    m_didCustomInit = true;
    adjustImagesTableForCurrentZoom();
    m_bottomSplitterResizer = new SpliterResizer(this);
    m_bottomSplitterResizer->setObjectName(QStringLiteral("spreadsBottomGrip"));
    m_bottomSplitterResizer->customInit();
    // The grip lies over the viewport, its sibling, so it has to be on top to be seen and to get
    // the mouse.
    m_bottomSplitterResizer->raise();
    recalculateSpliterResizerPosition();
    m_forceDropHintView = new ForceDropHintView(m_parentWindow ? m_parentWindow->centralWidget()
                                                               : nullptr);
}

void SpreadsView::setDelegateForSplitters(CustomSplitView *splitView)
{
    // The grip is created in customInit, so a call made earlier has no effect.
    if (m_bottomSplitterResizer)
        m_bottomSplitterResizer->setDelegate(splitView);
}

void SpreadsView::recalculateSpliterResizerPosition()
{
    if (!m_bottomSplitterResizer)
        return;
    // Designer mode gives the grip an empty rectangle, which takes it out of reach without
    // destroying it.
    if (m_parentWindow && m_parentWindow->isDesignerViewMode()) {
        m_bottomSplitterResizer->setGeometry(QRect());
        return;
    }
    // No layout manages the grip, so it has to be placed again after each resize: it covers the
    // lowest kGripHeight pixels over the full width.
    m_bottomSplitterResizer->setGeometry(0, height() - kGripHeight, width(), kGripHeight);
    m_bottomSplitterResizer->raise();
}

void SpreadsView::adjustImagesTableForCurrentZoom()
{
    if (!m_didCustomInit)
        return;
    // The reload binds every cell once, after it has placed them; the scroll it clamps on the
    // way is not a place the user chose.
    m_reloadBindsCells = true;
    // During a resize, event() has already set this flag. Putting back the earlier value, and not
    // plain false, keeps it set until event() is done.
    const bool relayingOut = std::exchange(m_relayingOut, true);
    m_spreadsTable->reloadDataAnimated(false);
    m_relayingOut = relayingOut;
    m_reloadBindsCells = false;
    m_spreadsTable->adjustGhostSpreadView();
    // The reload can move the vertical scroll; the row always rests at kVisibleTop, as in
    // adjustScroll.
    verticalScrollBar()->setValue(SpreadsCollectionView::kVisibleTop);
    if (AlbumManager *album = albumManager())
        album->updateLibrariesUsedInProject();
    if (m_parentWindow && m_parentWindow->scrollSyncHandler())
        m_parentWindow->scrollSyncHandler()->updateTimelineViewSyncAnimated(true);
}

// Says where a scroll may end. Its horizontal part is accepted and the vertical one replaced by
// kVisibleTop; while a template is being picked neither axis moves and the old position comes
// back.
QPoint SpreadsView::adjustScroll(const QPoint &current, const QPoint &proposed) const
{
    if (m_parentWindow && m_parentWindow->isPickingTemplateMode())
        return current;
    return QPoint(proposed.x(), SpreadsCollectionView::kVisibleTop);
}

void SpreadsView::wheelEvent(QWheelEvent *event)
{
    // A device that scrolls sideways still sends vertical swipes: the list scrolls only
    // horizontally.
    const QPoint current(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The distance between the starts of the first two cells, with the gap between them. When it
    // is not positive the notch step has no measure, and the base class handles the event.
    const double pitch = m_spreadsTable->rectForCellAtIndex(1).x()
                         - m_spreadsTable->rectForCellAtIndex(0).x();
    if (event->pixelDelta().isNull() && !isHorizontallScrolling() && pitch > 0.0) {
        // A mouse wheel's notch moves a share of a spread, as it moves a share of a photograph
        // in the timeline: ten points would barely move a row of spreads as wide as the view.
        // A touchpad's pixels are followed one to one.
        const double step = std::max(WheelDelta::kPointsPerDelta, pitch / kWheelNotchesPerSpread);
        // A positive delta lowers the scroll value, towards the first spread. If a spread took
        // four notches, a pitch of 800 would make the step 200, and a delta of 2 would move the
        // list back by 400.
        const double notches = WheelDelta::deltaOf(*event).y();
        horizontalScrollBar()->setValue(current.x() - int(std::lround(step * notches)));
        event->accept();
    } else {
        AnimatedTableScrollView::wheelEvent(event);
    }
    // Either branch may have moved the bars, so the result is read back and corrected afterwards;
    // the base class needs no knowledge of the fixed axis or of the picker.
    const QPoint proposed(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPoint adjusted = adjustScroll(current, proposed);
    horizontalScrollBar()->setValue(adjusted.x());
    verticalScrollBar()->setValue(adjusted.y());
}

void SpreadsView::adjustGhostSpreadView()
{
    m_spreadsTable->adjustGhostSpreadView();
}

void SpreadsView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableScrollView::resizeEvent(event);
    if (!m_didCustomInit)
        return;
    // A frame change relays the list out at once and without animation; it changes no
    // spread, so the cells far from view are only moved (opening a large album resizes the
    // list several times).
    if (!m_disableUpdate) {
        // Both settings are saved and restored around the reload, because the animation customInit
        // turned on has to work again for insertions and removals.
        const bool animates = m_spreadsTable->usesAnimation();
        m_spreadsTable->setUsesAnimation(false);
        const bool keeps = m_spreadsTable->keepsFarCellsData();
        m_spreadsTable->setKeepsFarCellsData(true);
        adjustImagesTableForCurrentZoom();
        m_spreadsTable->setKeepsFarCellsData(keeps);
        m_spreadsTable->setUsesAnimation(animates);
    }
    // Done even while updates are disabled, since the grip has to follow the new lower edge.
    recalculateSpliterResizerPosition();
    // Comes after the relayout, because the scroll is computed from the cells' new frames.
    if (m_parentWindow && m_parentWindow->isFitModeActivated())
        keepViewMiddleForFitMode();
}

bool SpreadsView::event(QEvent *event)
{
    // A resize lays the viewport out and clamps the scroll before resizeEvent: not the user's.
    if (event->type() != QEvent::Resize)
        return AnimatedTableScrollView::event(event);
    // The base class calls resizeEvent from within this event, so the flag covers the clamping as
    // well as the reload and the scroll made there.
    const bool relayingOut = std::exchange(m_relayingOut, true);
    const bool handled = AnimatedTableScrollView::event(event);
    m_relayingOut = relayingOut;
    return handled;
}

void SpreadsView::rememberViewMiddle()
{
    // Runs on every change of the horizontal scroll, but only a scroll outside a relayout says
    // where the user wants to be.
    if (m_relayingOut || !m_didCustomInit)
        return;
    // The middle is kept relative to a cell rather than as a scroll value, because a scroll value
    // points elsewhere once the cells change their width.
    QList<QRectF> frames;
    const qint64 count = m_spreadsTable->cellsCount();
    frames.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i)
        frames.append(m_spreadsTable->rectForCellAtIndex(i));
    m_viewMiddle = SpreadsGeometry::viewMiddle(frames, horizontalScrollBar()->value(),
                                               m_spreadsTable->visibleRect().width());
}

void SpreadsView::keepViewMiddleForFitMode()
{
    // With no middle remembered, or with its cell removed since, the active spread is centred
    // instead: a remembered cell 5 no longer exists in a list of 5, whose last is 4.
    if (!m_viewMiddle || m_viewMiddle->cell >= m_spreadsTable->cellsCount()) {
        if (m_parentWindow && m_parentWindow->scrollSyncHandler())
            centerCellForFitMode(m_parentWindow->scrollSyncHandler()->activeSpreadIndex());
        return;
    }
    const SpreadsGeometry::ViewMiddle middle = *m_viewMiddle;
    const QRectF frame = m_spreadsTable->rectForCellAtIndex(middle.cell);
    // This scroll follows from the remembered middle and is cut to whole pixels. Recording it
    // again would let the place drift a little with each resize.
    const bool relayingOut = std::exchange(m_relayingOut, true);
    horizontalScrollBar()->setValue(int(SpreadsGeometry::scrollXForViewMiddle(
        middle, frame, m_spreadsTable->visibleRect().width())));
    m_relayingOut = relayingOut;
}

void SpreadsView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    paintBackground(painter, QRectF(event->rect()));
}

// Used by paintEvent and by the table's background painter; both pass viewport coordinates. The
// dirty rectangle limits the fill only, while the gradients are placed from the full viewport
// size.
void SpreadsView::paintBackground(QPainter &painter, const QRectF &dirty) const
{
    painter.fillRect(dirty, QColor::fromRgbF(175.0 / 255, 175.0 / 255, 175.0 / 255));
    const double w = viewport()->width();
    const double h = viewport()->height();
    const auto three = [&painter](const QPixmap &image, const QRectF &rect) {
        // One image serves as left end, middle and right end, so a gradient spans the full width.
        SkinImages::drawThreePartImage(&painter, rect, image, image, image);
    };
    const double hb = SkinImages::pointSize(m_gradientBottomImage).height();
    if (!m_gradientTopImage.isNull()) {
        const double ht = SkinImages::pointSize(m_gradientTopImage).height();
        // Half of the top gradient lies above the edge: one 40 points high starts at -20 and shows
        // its lower 20.
        three(m_gradientTopImage, QRectF(0, -ht / 2, w, ht));
    }
    // Six tenths of the bottom gradient show: in a viewport 500 high, one of 50 points starts at
    // 470 and runs 20 below the edge.
    if (!m_gradientBottomImage.isNull())
        three(m_gradientBottomImage, QRectF(0, h - 0.6 * hb, w, hb));
    if (!m_gradientSolidImage.isNull()) {
        const double hs = SkinImages::pointSize(m_gradientSolidImage).height();
        // The solid part ends where the bottom gradient begins: with the same sizes and a height
        // of 100 it covers 370 to 470.
        three(m_gradientSolidImage, QRectF(0, h - hs - 0.6 * hb, w, hs));
    }
}

void SpreadsView::keyPressEvent(QKeyEvent *event)
{
    AnimatedTableScrollView::keyPressEvent(event);
}

void SpreadsView::centerCellForFitMode(qint64 spreadIndex)
{
    // A spread without a cell leaves the scroll where it is.
    AnimatedTableViewCell *cell = m_spreadsTable->cellAtIndex(spreadIndex);
    if (!cell)
        return;
    // Within a resize the new scroll is not remembered, as event() holds m_relayingOut; at other
    // times it becomes the new middle through rememberViewMiddle.
    horizontalScrollBar()->setValue(int(SpreadsGeometry::centeredScrollX(
        QRectF(cell->geometry()), m_spreadsTable->visibleRect().width())));
}

void SpreadsView::setIsHideArrow(bool hide)
{
    m_isHideArrow = hide;
    m_spreadsTable->setHideBottomArrow(hide);
}

void SpreadsView::restoreCellsState()
{
    m_spreadsTable->hideOverlayView();
}

void SpreadsView::activateSpreadAtIndex(qint64 spreadIndex)
{
    m_spreadsTable->activateSpreadAtIndex(spreadIndex);
}

bool SpreadsView::isFirstResponderView(const QWidget *view) const
{
    if (!view)
        return false;
    // A spread bar counts only when it sits inside this table; other children of the table, such
    // as the cells, do not.
    return view == m_spreadsTable || view == m_spreadsTable->ghostSpreadView()
           || (qobject_cast<const SpreadBarView *>(view) && m_spreadsTable->isAncestorOf(view));
}

void SpreadsView::setResponderToSpreadCollection()
{
    // With a window, the window makes the change of focus; the table takes it directly only when
    // there is none.
    if (m_parentWindow)
        m_parentWindow->makeSpreadsViewFirstResponderer();
    else
        m_spreadsTable->setFocus(Qt::OtherFocusReason);
}

void SpreadsView::runSpreadCRUDOperation(qint32 operation, const QList<qint64> &spreadIndexes)
{
    // The selection is replaced before the command is looked at, since cut, copy and delete act on
    // what the table has selected. An unknown command therefore still changes the selection.
    IndexSet selection;
    for (qint64 index : spreadIndexes)
        selection.addIndex(index);
    // The grid's spreads become the list's for the command; the inspector keeps its summary.
    m_spreadsTable->selectCellsAtIndexesNotifyDelegate(selection, false);
    switch (operation) {
    case SpreadOperationCut:
        m_spreadsTable->cut();
        break;
    case SpreadOperationCopy:
        m_spreadsTable->copy();
        break;
    case SpreadOperationPaste:
        // The grid selects what it pasted itself.
        if (m_timelineView)
            m_timelineView->shouldPasteElementsFromLocalPasteboardAndAutoSelectCells(false);
        break;
    case SpreadOperationDelete:
        m_spreadsTable->deleteSelection();
        break;
    default:
        break;
    }
}

QSizeF SpreadsView::sizeForTextFrameFromPasteboard(const DVTextFrame &textFrame) const
{
    const QFontMetricsF metrics(textFrame.createAttributedDictionaryWithScaleValue(1.0).font());
    // The rectangle is a million units each way and word wrapping is not asked for, so only line
    // breaks in the text start a new line. The size belongs to scale 1.0; a caller at another zoom
    // has to scale it.
    return metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, textFrame.text()).size();
}

QString SpreadsView::asXMLString() const
{
    return QStringLiteral("<spreads_view><frame>%1</frame></spreads_view>")
        .arg(GeometryText::fromRect(m_spreadsTable->visibleRect()));
}

void SpreadsView::fromXMLElement(const XMLElement &) {}

// Designer and hints

void SpreadsView::requestDesignerForSpread(qint64 spreadIndex)
{
    if (!m_parentWindow)
        return;
    const AlbumManager *album = albumManager();
    // Without an album there is no specification to forbid anything, so the designer is allowed.
    const bool allowed =
        !album || AlbumSpecification(album->specificationsOptions()).allowCustomSpreadDesign();
    // The company's own notice, not a popover of the hints' layouts (whose type 7 is another).
    if (!allowed)
        m_parentWindow->imageImport().showHintWithType(AlbumManager::HintDesignerDisallowed);
    else
        m_parentWindow->designerBridge().designerViewAppearingAnimation(spreadIndex);
}

void SpreadsView::addHintPopupViewController(HintPopupViewController *controller)
{
    if (m_parentWindow)
        m_parentWindow->hints().addHintPopupViewController(controller);
}

void SpreadsView::removeHintPopupViewController(HintPopupViewController *controller)
{
    // The window forgets a controller as it does when its popover closes.
    if (m_parentWindow)
        m_parentWindow->hints().hintPopupViewControllerDidClose(controller);
}

QImage SpreadsView::getCachedViewImageFroActiveSpreadWithIndex(qint64 index)
{
    // An index of -1 stands for no spread; it gives a null image, as does a position without a
    // cell.
    if (index == -1)
        return {};
    auto *cell = qobject_cast<SpreadView *>(m_spreadsTable->cellAtIndex(index));
    return cell ? cell->getSpreadScreenshot() : QImage();
}

QRectF SpreadsView::getActiveCellFrameWithIndex(qint64 index, QWidget *view)
{
    if (!view)
        return {};
    if (auto *cell = qobject_cast<SpreadView *>(m_spreadsTable->cellAtIndex(index))) {
        QWidget *content = cell->contentView();
        // Both origins are mapped into the common window and subtracted, which gives the content's
        // place in the other view's coordinates: content at (300, 200) and a view at (50, 20) give
        // (250, 180). The view therefore has to lie in the same window.
        return QRectF(QPointF(content->mapTo(window(), QPoint(0, 0))
                              - view->mapTo(window(), QPoint(0, 0))),
                      QSizeF(content->size()));
    }
    // A position without a spread cell is answered with the frame of the ghost spread.
    if (GhostSpreadView *ghost = m_spreadsTable->ghostSpreadView())
        return ghost->getConvertedContentFrameForView(view);
    return {};
}

QImage SpreadsView::pictureForUUID(const QString &uuid) const
{
    FVProjectDocument *doc = document();
    ImagesManager *images = doc ? doc->imagesManager() : nullptr;
    ImageResource *resource = images ? images->imageResourceWithUUID(uuid) : nullptr;
    // Any missing link, from the document to the resource, ends in a null image.
    return resource ? resource->smallImage() : QImage();
}

bool SpreadsView::isImageAvailable(const QString &uuid) const
{
    FVProjectDocument *doc = document();
    ImagesManager *images = doc ? doc->imagesManager() : nullptr;
    // Without an images manager nothing can be looked up, and the image counts as available. With
    // one, an unknown UUID counts as unavailable, just like a resource marked missing.
    if (!images)
        return true;
    const ImageResource *resource = images->imageResourceWithUUID(uuid);
    return resource && !resource->isMissing();
}

// Data source

QSizeF SpreadsView::albumOutputSize() const
{
    const AlbumManager *album = albumManager();
    // Without an album the size is invalid, with -1 for both sides, and not zero by zero.
    return album ? album->outputSizeInInches(false) : QSizeF();
}

qint64 SpreadsView::numberOfCellsInTableView(AnimatedTableView *tableView)
{
    const AlbumManager *album = albumManager();
    // Both conditions must hold, as && binds more tightly than the conditional; otherwise the row
    // is empty.
    return isOwnTable(tableView) && album ? album->currentSpreadsCount() : 0;
}

AnimatedTableViewCell *SpreadsView::tableViewCellForIndex(AnimatedTableView *tableView,
                                                          qint64 index)
{
    return tableViewCellForIndexWithRect(tableView, index, QRectF());
}

AnimatedTableViewCell *SpreadsView::tableViewCellForIndexWithRect(AnimatedTableView *tableView,
                                                                  qint64 index, const QRectF &)
{
    if (!isOwnTable(tableView))
        return nullptr;
    // A cell that has been used before is preferred; a new one is made only when the table has
    // none to give back.
    auto *cell = qobject_cast<SpreadView *>(m_spreadsTable->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(SpreadView::kReuseIdentifier)));
    if (!cell) {
        // What is set in this block stays with the cell for its whole life, across reuse. Anything
        // that depends on the position or on the table's present state belongs below the block,
        // where reused cells pass too.
        cell = new SpreadView(QString::fromLatin1(SpreadView::kReuseIdentifier), m_spreadsTable);
        cell->setBossView(this);
        cell->setDataDelegate(this);
        cell->setDelegate(m_spreadsTable);
        cell->setOptionsDelegate(m_spreadsTable);
        cell->setXCornerRadius(5);
        cell->setYCornerRadius(5);
        cell->setDocument(document());
        const AlbumManager *album = albumManager();
        // Asked once, when the cell is made; a reused cell keeps this answer.
        cell->setIsSupportedHotCornerDrop(
            album && AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames());
        cell->setAcceptDrops(true);
    }
    // Set before the binding, because spreadElementForCell finds a cell's spread by this index.
    cell->setSpreadIndex(index);
    cell->setEditable(false);
    cell->setDelettee(false);
    cell->setSelectable(true);
    cell->setAcceptsDrop(m_spreadsTable->acceptsDrop());
    // During adjustImagesTableForCurrentZoom the cell goes back without its spread; binding it
    // here as well would do the work twice.
    if (m_reloadBindsCells)
        return cell;
    const AlbumManager *album = albumManager();
    // The conditional yields a temporary list whose life this reference extends, so it stays valid
    // to the end of the method.
    const QList<SpreadElementPtr> &spreads =
        album ? album->spreadsForCurrentPublishingDestination() : QList<SpreadElementPtr>();
    // A position outside the album's list hands the cell a null spread.
    cell->updateFromSpreadElement(index >= 0 && index < spreads.size() ? spreads.at(index)
                                                                       : nullptr);
    return cell;
}

QSizeF SpreadsView::sizeForCellsInTableView(AnimatedTableView *tableView)
{
    const AlbumManager *album = albumManager();
    const FVProjectDocument *doc = document();
    if (!isOwnTable(tableView) || !album || !doc)
        return {0, 0};
    // One size serves all cells. It depends on the album's output size and bleeds and on whether
    // the project names any libraries, so a change in these needs a new reload.
    return SpreadsGeometry::referenceCellSize(!doc->arrayLibrariesNames().isEmpty(),
                                              album->outputSizeInInches(false),
                                              album->bleedSizeInInches(false),
                                              album->doublePageInsideBleedWidthInInches(false));
}

std::optional<EdgeInsets> SpreadsView::boundsInsetsForTableView(AnimatedTableView *tableView)
{
    if (!isOwnTable(tableView))
        return EdgeInsets{};
    const bool fit = m_parentWindow && m_parentWindow->isFitModeActivated();
    // The insets depend on the present viewport and on fit mode, which is why a resize has to
    // reload the list and not just move it.
    return SpreadsGeometry::rowInsets(fit, sizeForCellsInTableView(tableView),
                                      QSizeF(viewport()->size()), width(), albumOutputSize());
}

std::optional<EdgeInsets> SpreadsView::cellInsetsForTableView(AnimatedTableView *tableView)
{
    return isOwnTable(tableView) ? SpreadsGeometry::spreadCellInsets() : EdgeInsets{};
}

std::optional<float> SpreadsView::widthForCellAtIndexInTableView(qint64, AnimatedTableView *)
{
    // No single cell has a width of its own: customInit turns different widths off, and
    // sizeForCellsInTableView gives the common one.
    return 0.0f;
}

std::optional<float> SpreadsView::extraSpaceOnTheRightSideForTableView(AnimatedTableView *tableView)
{
    // Leaves the room of one more cell after the last spread, so the row can scroll past its end
    // by that much.
    return isOwnTable(tableView) ? m_spreadsTable->totalCellWidth() : 0.0f;
}

SpreadElementPtr SpreadsView::spreadElementForCell(SpreadView *cell)
{
    const AlbumManager *album = albumManager();
    if (!album || !cell)
        return nullptr;
    const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
    // Positions inside the album's list get their spread, all others the ghost spread: with 6
    // spreads, 0 to 5 are real and 6 is the ghost. A null cell or a missing album gives null
    // instead.
    if (cell->index() >= 0 && cell->index() < spreads.size())
        return spreads.at(cell->index());
    return album->ghostSpread();
}

// Scroll synchronisation

QScrollBar *SpreadsView::syncScrollBar() const
{
    // The scroll handler works along this one axis, since adjustScroll holds the vertical position
    // fixed.
    return horizontalScrollBar();
}

QSizeF SpreadsView::syncVisibleSize() const
{
    // The size of the viewport, not of this widget, because that is the part in which spreads
    // show.
    return QSizeF(viewport()->size());
}

qint64 SpreadsView::syncCellsCount() const
{
    return m_spreadsTable->cellsCount();
}

QRectF SpreadsView::syncRectForCellAtIndex(qint64 index) const
{
    // In the table's coordinates, the same ones the horizontal scroll value counts in.
    return m_spreadsTable->rectForCellAtIndex(index);
}

QList<qint64> SpreadsView::syncIndexesOfCellsInRect(const QRectF &rect) const
{
    QList<qint64> indexes;
    for (qint64 index : m_spreadsTable->indexesOfCellsInRect(rect))
        indexes.append(index);
    return indexes;
}

bool SpreadsView::syncIsCellShownAtIndex(qint64 index) const
{
    // Tells whether the table has a cell for this position, which does not say that the cell lies
    // within the visible part.
    return m_spreadsTable->cellAtIndex(index) != nullptr;
}

double SpreadsView::syncTotalCellWidth() const
{
    return m_spreadsTable->totalCellWidth();
}
