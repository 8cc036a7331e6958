// A spread cell's hit testing, drop page side, veil and hot corner, its thumbnails, and its
// own drop handler.
#include "SpreadView.h"

#include "SpreadImageRecords.h"
#include "ShadowView.h"
#include "SpreadContentView.h"
#include "SpreadImageView.h"
#include "SpreadViewDelegate.h"
#include "SpreadsCollectionView.h"
#include "SpreadsView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/KeyMapping.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <ui/collection/AnimatedTableViewCellDelegate.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/OverlayView.h>
#include <ui/controls/SkinImages.h>

#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
constexpr int kSpreadVeilFadeInMilliseconds = 150;
constexpr int kSpreadVeilFadeOutMilliseconds = 100;

// The platform's point-in-rectangle test in y-up terms: left and bottom edges inside, right and
// top edges outside. In y-down widget coordinates the bottom edge is the larger y.
bool spreadCellContainsPoint(const QRectF &yDownRect, const QPointF &point)
{
    // In a 10 by 10 rectangle at the origin, (0, 10) is inside while (10, 5) and (5, 0) are
    // outside. Two frames that share an edge thus never both claim a point on it.
    return point.x() >= yDownRect.left() && point.x() < yDownRect.right()
           && point.y() > yDownRect.top() && point.y() <= yDownRect.bottom();
}

bool spreadCellIsSameWindow(const QObject *source, const QWidget *target)
{
    // A null source, or one that is not a widget, counts as another window, which makes
    // performSpreadDrop ignore identifiers and image records.
    const auto *widget = qobject_cast<const QWidget *>(source);
    return widget && widget->window() == target->window();
}

} // namespace

// Hit testing

std::pair<qint64, SpreadImageView *> SpreadView::imageViewIndexAtPoint(const QPointF &cellPoint) const
{
    bindFramesIfNeeded();
    if (!m_isAllImagesAviable)
        return {IndexSet::kNotFound, nullptr};
    // Frame geometries are compared in the content view's coordinates, so the point is moved
    // there: with the content at (20, 10), cell point (50, 40) becomes (30, 30).
    const QPointF content = cellPoint - QPointF(m_contentView->pos());
    // The walk starts at the end of the z list, the top of the stack, so where frames overlap the
    // upper one wins.
    for (qsizetype i = m_zArrayImageViews.size() - 1; i >= 0; --i) {
        SpreadImageView *view = m_zArrayImageViews.at(i);
        if (spreadCellContainsPoint(QRectF(view->geometry()), content)) {
            // The index returned is the position in m_arrayImageViews, not in the z list, because
            // that is what lines up with layout frames and timeline elements. A view found in the
            // z list alone comes back with kNotFound, so a caller that needs the index has to
            // check it as well as the view.
            const qsizetype position = m_arrayImageViews.indexOf(view);
            return {position < 0 ? IndexSet::kNotFound : qint64(position), view};
        }
    }
    return {IndexSet::kNotFound, nullptr};
}

SpreadImageView *SpreadView::imageViewAtPoint(const QPointF &cellPoint) const
{
    return imageViewIndexAtPoint(cellPoint).second;
}

qint32 SpreadView::getLayoutFrameTypeForImageView(const SpreadImageView *view) const
{
    const qsizetype position = m_arrayImageViews.indexOf(const_cast<SpreadImageView *>(view));
    const TemplateLayoutPtr original = m_spreadElement ? m_spreadElement->originalLayout() : nullptr;
    // A missing spread or original layout, an unknown view, or a position past the layout's last
    // frame falls back to horizontal, so the drop rules still get a frame type to work with.
    if (position < 0 || !original || position >= original->arrayFrames().size())
        return SpreadDropRules::kHorizontalFrame;
    return qint32(Utilities::layoutFrameTypeWithFrame(original->arrayFrames().at(position)->frame()));
}

TimelineElementPtr SpreadView::getTimelineElementForImageView(const SpreadImageView *view) const
{
    const qsizetype position = m_arrayImageViews.indexOf(const_cast<SpreadImageView *>(view));
    if (!m_spreadElement || position < 0 || position >= m_spreadElement->timelineElements().size())
        return nullptr;
    return m_spreadElement->timelineElements().at(position);
}

// Page side

bool SpreadView::usedNonCustomPageBaseTemplate() const
{
    const TemplateLayoutPtr original = m_spreadElement ? m_spreadElement->originalLayout() : nullptr;
    return original && original->isPageBaseTemplate() && !original->isCustomTemplate();
}

QRectF SpreadView::getMiddleDropRect() const
{
    return SpreadDropRules::middleDropRect(QRectF(QPointF(0, 0), QSizeF(m_shadowView->size())));
}

void SpreadView::updatePageDropSideAtPoint(const QPointF &cellPoint)
{
    if (!usedNonCustomPageBaseTemplate())
        return;
    const QPointF inShadow = cellPoint - QPointF(m_shadowView->pos());
    // The side is judged with y growing upwards from the bottom of the shadow: with a shadow 100
    // high, y 30 from the top becomes 70.
    const QPointF up(inShadow.x(), m_shadowView->height() - inShadow.y());
    m_dropSpreadSide = SpreadDropRules::pageSideAtPoint(
        up, QRectF(QPointF(0, 0), QSizeF(m_shadowView->size())));
}

// Veil and hot corner

QPointF SpreadView::cellPointFromGlobal(const QPointF &globalPoint) const
{
    return QPointF(mapFromGlobal(globalPoint.toPoint()));
}

void SpreadView::showSpreadOverlay()
{
    if (m_isShownOverlay)
        return;
    // Set before the work starts, so a repeated call returns at once instead of restarting the
    // fade; hideSpreadOverlay clears it.
    m_isShownOverlay = true;
    makeDropViews();
    m_overlayView->setOutsideColor(QColor::fromRgbF(1, 1, 1, 0.65));
    if (!m_overlayEffect) {
        m_overlayEffect = new QGraphicsOpacityEffect(m_overlayView);
        m_overlayEffect->setOpacity(0);
        m_overlayView->setGraphicsEffect(m_overlayEffect);
    }
    m_overlayView->show();
    m_overlayView->raise();
    if (m_isSupportedHotCornerDrop) {
        m_centerHotCornerView->raise();
        showBackgroundDropArea();
        setHighlitedHotCorner(isPointOnBackGroundArea(cellPointFromGlobal(QCursor::pos())));
    }
    updateOverlayInsideRect();
    if (m_overlayFade)
        m_overlayFade->stop();
    // No start value is set, so the animation begins at the opacity the effect has now. A fade out
    // cut short at 0.4 therefore turns back from 0.4 to 1.0 without a jump.
    m_overlayFade = new QPropertyAnimation(m_overlayEffect, "opacity", this);
    m_overlayFade->setDuration(kSpreadVeilFadeInMilliseconds);
    m_overlayFade->setEndValue(1.0);
    m_overlayFade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SpreadView::hideSpreadOverlay()
{
    if (!m_isShownOverlay)
        return;
    m_isShownOverlay = false;
    hideBackgroundDropArea();
    if (m_overlayFade)
        m_overlayFade->stop();
    if (!m_overlayEffect)
        return;
    m_overlayFade = new QPropertyAnimation(m_overlayEffect, "opacity", this);
    m_overlayFade->setDuration(kSpreadVeilFadeOutMilliseconds);
    m_overlayFade->setEndValue(0.0);
    // The veil stays in the tree; hidden once faded, it costs no painting.
    connect(m_overlayFade, &QPropertyAnimation::finished, this, [this] {
        // The veil may have been asked for again by the time the fade ends, and must then stay
        // visible.
        if (!m_isShownOverlay)
            m_overlayView->hide();
    });
    m_overlayFade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SpreadView::updateOverlayInsideRect()
{
    updateOverlayInsideRectAtPoint(cellPointFromGlobal(QCursor::pos()));
}

// For a page-based template that is not custom, the half under the pointer is veiled and the rest
// left clear. For other templates, and where the point addresses the whole spread, the veil covers
// everything.
void SpreadView::updateOverlayInsideRectAtPoint(const QPointF &cellPoint)
{
    const QColor veil = QColor::fromRgbF(1, 1, 1, 0.65);
    makeDropViews();
    if (!usedNonCustomPageBaseTemplate()) {
        removeOverlayInsideRect();
        m_overlayView->setOutsideColor(veil);
        return;
    }
    const QPointF inShadow = cellPoint - QPointF(m_shadowView->pos());
    const QPointF up(inShadow.x(), m_shadowView->height() - inShadow.y());
    QRectF inside;
    if (SpreadDropRules::pageSideAtPoint(up, QRectF(QPointF(0, 0), QSizeF(m_shadowView->size())))
        != DropPageSide::WholeSpread) {
        // With content 400 by 200, x 150 gives the rectangle (0, 0, 200, 200) and x 250 gives
        // (200, 0, 200, 200). For a point that addresses the whole spread the rectangle stays
        // null, which the last statement turns into a full veil.
        const QSizeF c(m_contentView->size());
        inside = up.x() < c.width() / 2 ? QRectF(0, 0, c.width() / 2, c.height())
                                        : QRectF(c.width() / 2, 0, c.width() / 2, c.height());
    }
    if (m_overlayView->insideRect() != inside) {
        m_overlayView->setInsideColor(veil);
        m_overlayView->setInsideRect(inside);
    }
    m_overlayView->setOutsideColor(inside.isNull() ? veil : QColor(Qt::transparent));
}

void SpreadView::removeOverlayInsideRect()
{
    if (m_overlayView && !m_overlayView->insideRect().isNull()) {
        m_overlayView->setInsideColor(Qt::transparent);
        m_overlayView->setInsideRect(QRectF());
    }
}

qint32 SpreadView::isPointOnBackGroundArea(const QPointF &cellPoint) const
{
    const AlbumManager *album = m_bossView ? m_bossView->albumManager() : nullptr;
    if (!album || !AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames())
        return 0;
    // The 0 or 1 returned also serves as a background alignment: performSpreadDrop compares it
    // with backgroundFrameAlignment and stores it in m_hotCornerDropAlignement.
    return spreadCellContainsPoint(QRectF(m_hotCornerRect), cellPoint) ? 1 : 0;
}

qint32 SpreadView::showBackgroundDropAreaAtPoint(const QPointF &cellPoint)
{
    // The point (0, 0) means no point here, and turns the highlight off without a hit test.
    if (cellPoint.isNull()) {
        setHighlitedHotCorner(0);
        return 0;
    }
    const qint32 on = isPointOnBackGroundArea(cellPoint);
    setHighlitedHotCorner(on);
    return on;
}

void SpreadView::showBackgroundDropArea()
{
    makeDropViews();
    m_centerHotCornerView->show();
}

void SpreadView::hideBackgroundDropArea()
{
    // This test comes before setHighlitedHotCorner, which calls makeDropViews and would otherwise
    // ask for the views just to hide them.
    if (!m_centerHotCornerView)
        return;
    m_centerHotCornerView->hide();
    setHighlitedHotCorner(0);
}

void SpreadView::setHighlitedHotCorner(qint32 highlighted)
{
    makeDropViews();
    const bool changed = m_highlitedHotCorner != highlighted || !m_centerHotCornerView->pixmap();
    m_highlitedHotCorner = highlighted;
    if (!changed && !m_centerHotCornerView->pixmap().isNull())
        return;
    const QString name = highlighted == 1 ? QStringLiteral("add_image_right_icon_hover")
                                          : QStringLiteral("add_image_right_icon");
    QPixmap picture = SkinImages::imageNamed(name, devicePixelRatioF());
    m_centerHotCornerView->setPixmap(picture);
    m_centerHotCornerView->setScaledContents(true);
}

// Thumbnails

void SpreadView::loadPicturesForThumbnail()
{
    // A thumbnail is kept until the spread changes: it must not catch frames whose pictures
    // are still on their way (a cell that has not painted yet has not even asked for them).
    for (SpreadImageView *view : std::as_const(m_arrayImageViews))
        view->loadPictureNow();
}

void SpreadView::thumbnailDidGoStale()
{
    m_thumbnailStale = true;
    if (m_thumbnailNoticePending)
        return;
    m_thumbnailNoticePending = true;
    // Once per turn of the event loop, however many frames moved.
    QTimer::singleShot(0, this, [this] {
        // Cleared before posting, so a change made by an observer during the notification
        // schedules another notice instead of being lost. As the cell is the timer's context, a
        // cell destroyed in the meantime gets no call.
        m_thumbnailNoticePending = false;
        if (AnimatedTableView *list = tableView())
            NotificationCenter::defaultCenter().postNotification(
                QString::fromLatin1(kSpreadThumbnailDidChangeNotification), list, {});
    });
}

QImage SpreadView::spreadThumbnailImage()
{
    bindFramesIfNeeded();
    // Either the spread or this cell can call for a new image. Pictures are loaded before the grab
    // and both marks are cleared after it; with neither mark set the kept image is returned.
    if (m_spreadElement && (m_spreadElement->wasChanged() || m_thumbnailStale)) {
        loadPicturesForThumbnail();
        m_spreadThumbnailImage = m_contentView->grab().toImage();
        m_spreadElement->setWasChanged(false);
        m_thumbnailStale = false;
    }
    return m_spreadThumbnailImage;
}

QImage SpreadView::spreadThumbnailImageWithOutputWidth(qint64 width)
{
    bindFramesIfNeeded();
    // A width of 0 or less, or content that has no width yet, returns the kept image and leaves
    // both marks set, so a later call can still draw. The content width is also the divisor below.
    if (m_spreadElement && (m_spreadElement->wasChanged() || m_thumbnailStale) && width > 0
        && m_contentView->width() > 0) {
        loadPicturesForThumbnail();
        // Height follows the content's proportions: 400 by 300 at width 200 gives scale 0.5 and
        // 150 rows. The lower bound of 1 keeps a very flat spread from producing an empty image.
        const double scale = double(width) / m_contentView->width();
        QImage image(QSize(int(width), std::max(1, int(std::lround(m_contentView->height() * scale)))),
                     QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
        // Rendering with DrawChildren but not DrawWindowBackground leaves what the widgets do not
        // paint transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        m_contentView->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        m_spreadThumbnailImage = image;
        m_spreadElement->setWasChanged(false);
        m_thumbnailStale = false;
    }
    return m_spreadThumbnailImage;
}

// Drops

void SpreadView::dragMoveEvent(QDragMoveEvent *event)
{
    AnimatedTableViewCell::dragMoveEvent(event);
    if (!event->isAccepted())
        return;
    auto *list = qobject_cast<SpreadsCollectionView *>(tableView());
    SpreadsCollectionViewDelegate *delegate = list ? list->spreadsDelegate() : nullptr;
    if (delegate
        && !delegate->tableViewIsAllowedDragging(list, event->mimeData(), SpreadDropRules::sourceOfDrag(event),
                                                 QPointF(mapToGlobal(event->position()))))
        event->ignore();
}

void SpreadView::dragLeaveEvent(QDragLeaveEvent *event)
{
    AnimatedTableViewCell::dragLeaveEvent(event);
    if (auto *list = qobject_cast<SpreadsCollectionView *>(tableView()))
        if (SpreadsCollectionViewDelegate *delegate = list->spreadsDelegate())
            delegate->tableViewDraggingExited(list);
}

void SpreadView::dropEvent(QDropEvent *event)
{
    if (!acceptsDrop()) {
        AnimatedTableViewCell::dropEvent(event);
        return;
    }
    AnimatedTableView *table = tableView();
    // The refused flag is taken once before the drop and once after it, so that a refusal left
    // from an earlier drop does not decide this one.
    if (table)
        table->takeCurrentDropRefused();
    performSpreadDrop(event->mimeData(), SpreadDropRules::sourceOfDrag(event), event->position());
    if (table && table->takeCurrentDropRefused()) {
        event->ignore();
    } else {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    // A drop ends the drag without a leave event, so the delegate is told here what dragLeaveEvent
    // tells it otherwise.
    if (auto *list = qobject_cast<SpreadsCollectionView *>(tableView()))
        if (SpreadsCollectionViewDelegate *delegate = list->spreadsDelegate())
            delegate->tableViewDraggingExited(list);
}

// Tries the payload kinds in a fixed order: image identifiers, image records, timeline indexes,
// then file paths. The first kind present is the one handled, even if it is then turned down.
// Scroll sync is held off at the start and let go at the end, where the page side is restored too;
// an early return added in between would skip both.
bool SpreadView::performSpreadDrop(const QMimeData *mimeData, const QObject *source,
                                   const QPointF &cellPoint)
{
    bindFramesIfNeeded();
    FVProjectWindow *window = m_bossView ? m_bossView->parentWindow() : nullptr;
    ScrollSyncHandler *sync = window ? window->scrollSyncHandler() : nullptr;
    if (window)
        window->updateStatusArea();
    if (sync)
        sync->setDisallowNextSync(true);
    setHoveringDrop(false);
    // The keyboard is asked directly, as key events may not reach the application during a drag.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const bool command = KeyMapping::hasCommand(modifiers);
    const bool option = SpreadDropRules::optionInEffect(
        modifiers, DefaultsCenter::sharedInstance().optionKeyAction());
    const qint32 hotCorner = isPointOnBackGroundArea(cellPoint);
    // The page side stays set while the delegates run and is put back by restorePageDropSide at
    // the end.
    updatePageDropSideAtPoint(cellPoint);
    const bool sameWindow = spreadCellIsSameWindow(source, this);
    auto *list = qobject_cast<SpreadsCollectionView *>(tableView());
    AnimatedTableViewCellDelegate *cellDelegate = delegate();
    bool accepted = false;

    const QStringList uuids = SpreadDropRules::identifiersOfDrag(mimeData);
    const std::optional<SelectedImageRecords> records =
        SpreadImageRecords::recordsFromMimeData(mimeData);
    if (!uuids.isEmpty()) {
        if (sameWindow) {
            // A frame is looked for only with a single image outside the hot corner. One image on
            // a frame goes into that frame; several images, a bare spot, the corner or the option
            // key send the drop to the cell delegate.
            std::pair<qint64, SpreadImageView *> frame{IndexSet::kNotFound, nullptr};
            if (hotCorner == 0 && uuids.size() == 1) {
                const QPointF content = cellPoint - QPointF(m_contentView->pos());
                for (qsizetype i = m_arrayImageViews.size() - 1; i >= 0; --i) {
                    if (spreadCellContainsPoint(QRectF(m_arrayImageViews.at(i)->geometry()),
                                                content)) {
                        frame = {i, m_arrayImageViews.at(i)};
                        break;
                    }
                }
            }
            if (uuids.size() == 1 && frame.second && !option) {
                const ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
                const ImageResource *image =
                    images ? images->imageResourceWithUUID(uuids.first()) : nullptr;
                const qint32 sourceType = image && image->isLandscape()
                                              ? SpreadDropRules::kHorizontalFrame
                                              : SpreadDropRules::kVerticalFrame;
                const bool allowed = SpreadDropRules::isSupportedSourceLayoutType(
                    sourceType, getLayoutFrameTypeForImageView(frame.second), true, false, false,
                    command);
                if (allowed && m_optionsDelegate && m_spreadElement) {
                    // The layout is held in a local before the exchange and applied again after
                    // it, so the spread keeps it whatever the exchange did. The spread is tested a
                    // second time because the delegate call may have changed it.
                    const TemplateLayoutPtr kept = m_spreadElement->originalLayout();
                    m_optionsDelegate->cellShouldExchangeUUIDAtIndex(this, frame.first,
                                                                     uuids.first());
                    if (m_spreadElement) {
                        m_spreadElement->updateFromLayout(kept, false);
                        observedSpreadElementDidChangeItself();
                    }
                    accepted = true;
                }
            } else if (cellDelegate) {
                // The alignment is used for a single image only, and is set just for the length of
                // the delegate call; left set, it would still be there for a later drop.
                m_hotCornerDropAlignement = uuids.size() == 1 ? hotCorner : 0;
                cellDelegate->cellDidReceiveDropWithUUIDs(this, uuids, command);
                m_hotCornerDropAlignement = 0;
                accepted = true;
            }
        }
    } else if (records && !records->isEmpty()) {
        if (sameWindow && records->size() == 1) {
            const SelectedImageRecord entry = records->first();
            auto *sourceCell =
                list ? qobject_cast<SpreadView *>(list->cellAtIndex(entry.spreadIndex)) : nullptr;
            // fromVariant has refused negative image indexes, so the upper bound is enough here. A
            // cell or frame that is not there leaves the pointer null, and the exchange further
            // down is skipped.
            SpreadImageView *sourceFrame =
                sourceCell && entry.imageIndex < sourceCell->arrayImageViews().size()
                    ? sourceCell->arrayImageViews().at(entry.imageIndex)
                    : nullptr;
            // In the hot corner the frame under the pointer is ignored, so the drop takes the path
            // by timeline index.
            const std::pair<qint64, SpreadImageView *> destination =
                hotCorner ? std::pair<qint64, SpreadImageView *>{IndexSet::kNotFound, nullptr}
                          : imageViewIndexAtPoint(cellPoint);
            if (!destination.second || option) {
                const SpreadElementPtr sourceSpread =
                    sourceCell ? sourceCell->spreadElement() : nullptr;
                // Dropping an image back where it already belongs is turned down. For a spread
                // with alignment 0, a drop on a bare spot of that same spread would change
                // nothing, while the hot corner gives 1 and goes through. A record without a
                // timeline index cannot take this path at all.
                if (!entry.hasTimelineIndex()) {
                    FV_LOG(QStringLiteral("Destination image index not found!"));
                } else if (index() == entry.spreadIndex && sourceSpread
                           && sourceSpread->backgroundFrameAlignment() == hotCorner) {
                    FV_LOG(QStringLiteral("we try drop image at the same spread!"));
                } else if (cellDelegate) {
                    m_hotCornerDropAlignement = hotCorner;
                    cellDelegate->cellDidReceiveDropWithIndexes(
                        this, IndexSet::withIndex(entry.timelineIndex), command);
                    m_hotCornerDropAlignement = 0;
                    accepted = true;
                }
            } else if (sourceFrame && sourceCell) {
                const TimelineElementPtr sourceElement =
                    sourceCell->getTimelineElementForImageView(sourceFrame);
                const TimelineElementPtr destinationElement =
                    getTimelineElementForImageView(destination.second);
                const bool allowed = SpreadDropRules::isSupportedSourceLayoutType(
                    sourceCell->getLayoutFrameTypeForImageView(sourceFrame),
                    getLayoutFrameTypeForImageView(destination.second), false,
                    sourceElement && sourceElement->isLandscape(),
                    destinationElement && destinationElement->isLandscape(), command);
                // Spread and frame must both match for this to be the image's own frame: a record
                // of spread 2, image 1 dropped on frame 1 of spread 3 is still an exchange.
                const bool ownFrame =
                    entry.spreadIndex == index() && entry.imageIndex == destination.first;
                if (!allowed) {
                    FV_LOG(QStringLiteral("LayoutFrameType is not suported!"));
                } else if (destination.first != IndexSet::kNotFound && !ownFrame
                           && m_optionsDelegate) {
                    m_optionsDelegate->spreadElementAtIndexShouldExchangeImage(
                        entry.spreadIndex, entry.imageIndex, destination.first, index());
                    accepted = true;
                }
            }
        } else if (sameWindow && cellDelegate) {
            // For several images the frame under the pointer does not matter: their timeline
            // indexes are gathered and passed on in one call. Records without one are left out,
            // and if none remains the delegate is not called.
            IndexSet indexes;
            for (const SelectedImageRecord &record : *records) {
                if (record.hasTimelineIndex())
                    indexes.addIndex(record.timelineIndex);
            }
            if (!indexes.isEmpty())
                cellDelegate->cellDidReceiveDropWithIndexes(this, indexes, command);
        }
    } else if (mimeData->hasFormat(QString::fromLatin1(SpreadDropRules::kTimelineIndexesMimeType))) {
        // Only from a drag of this process; the panel checks them against the timeline.
        const std::optional<IndexSet> indexes =
            source ? SpreadDropRules::timelineIndexesOfDrag(mimeData, IndexSet::kNotFound)
                   : std::nullopt;
        if (indexes && !indexes->isEmpty() && cellDelegate) {
            cellDelegate->cellDidReceiveDropWithIndexes(this, *indexes, command);
            accepted = true;
        }
    } else if (const QStringList paths = DragPasteboard::localFilePaths(mimeData);
               !paths.isEmpty() && cellDelegate) {
        cellDelegate->cellDidReceiveDropWithPaths(this, paths, command);
        accepted = true;
    }

    if (accepted && m_bossView) {
        m_bossView->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
        m_bossView->deselectAllSpreads();
    }
    if (sync) {
        // The hold is lifted first, then the sync held off during the drop is caught up in one
        // step.
        sync->setDisallowNextSync(false);
        sync->updateSpreadsViewSyncAnimated(true);
    }
    setHoveringDrop(false);
    restorePageDropSide();
    return true;
}
