/*
 * Shows one timeline element as a table cell: its thumbnail, a mark for a spread's background
 * image, a selection frame, or a notice when there is no picture. Binding an element starts a
 * thumbnail request, which is answered from the loader's cache, by a later callback, or by another
 * look when the update timer fires. The cell registers itself as the element's delegate and has to
 * withdraw when it is rebound, reused or destroyed. The document must be set before an element is
 * bound, since both the spread lookup and the pictures come from it. Drags and drops over the cell
 * are passed on to the strip.
 */
#include "TimelineElementView.h"

#include "TimelineCollectionView.h"
#include "TimelineElementViewDelegate.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <platform/KeyMapping.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <ui/collection/DeleteCellButton.h>
#include <ui/controls/CustomImageCell.h>
#include <ui/controls/CustomImageView.h>
#include <ui/controls/DebugWindow.h>
#include <ui/controls/SkinImages.h>

#include <QDropEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QTextOption>

#include <cmath>

namespace {

// "Lucida Grande Bold" is not on Linux; the missing notice uses the closest free face.
QFont timelineNoticeFont()
{
    // A pixel size rather than a point size keeps the notice the same height whatever the font
    // resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(11);
    return font;
}

} // namespace

TimelineElementView::TimelineElementView(const QString &reuseIdentifier, QWidget *parent)
    : AnimatedTableViewCell(reuseIdentifier, parent),
      m_imageView(new CustomImageView(this)),
      m_backgroundImageView(new QLabel(this))
{
    m_imageView->setDrawingMode(CustomImageCell::DrawingModeFit);
    m_imageView->setOpacity(1.0);
    // Drops onto a cell are the cell's, not its picture's; presses go to the strip.
    m_imageView->setAcceptDrops(false);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps the picture beneath its sibling widgets, so that they are not covered by it.
    m_imageView->lower();
    m_backgroundImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backgroundImageView->setPixmap(
        SkinImages::imageNamed(QStringLiteral("timeline_background_icon"), devicePixelRatioF()));
    m_backgroundImageView->hide();
    setXCornerRadius(5);
    setYCornerRadius(5);
    setAcceptsDrop(true);
}

TimelineElementView::~TimelineElementView()
{
    // The element may have been bound to another cell since, and that cell's registration must
    // stay. Hence the comparison with this before clearing, here and in the other places that
    // withdraw.
    if (TimelineElementPtr element = m_timelineElement.lock(); element && element->delegate() == this)
        element->setDelegate(nullptr);
    // The pending callback captures this, so it must not outlive the cell.
    if (m_document && m_document->imagesManager())
        m_document->imagesManager()->versionLoader().cancelRequests(this);
}

void TimelineElementView::setDocument(FVProjectDocument *document)
{
    if (m_document == document)
        return;
    // Pending requests belong to the old document's loader, so they are cancelled before the
    // pointer to it is replaced.
    if (m_document && m_document->imagesManager())
        m_document->imagesManager()->versionLoader().cancelRequests(this);
    m_document = document;
}

// The image UUID and the shown picture are kept on purpose of the comparison in
// updateFromTimelineElement(): a cell reused for the same image goes on showing it instead of
// blinking. A request still under way is not cancelled here; its callback compares UUIDs.
void TimelineElementView::prepareForReuse()
{
    AnimatedTableViewCell::prepareForReuse();
    if (TimelineElementPtr element = m_timelineElement.lock(); element && element->delegate() == this)
        element->setDelegate(nullptr);
    m_timelineElement.reset();
    m_hightlightPart = HighlightNone;
    m_drawFrame = false;
}

void TimelineElementView::updateCellsData()
{
    // Without a data delegate a null element is bound, which clears the cell.
    updateFromTimelineElement(m_dataDelegate ? m_dataDelegate->timelineElementForCell(this)
                                             : TimelineElementPtr());
}

void TimelineElementView::updateFromTimelineElement(const TimelineElementPtr &element)
{
    SpreadElementPtr spread;
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (element && album) {
        const qint64 spreadIndex = element->spreadIndex();
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        // An index outside the list leaves the spread null, and the cell then simply has no
        // background mark.
        if (spreadIndex >= 0 && spreadIndex < spreads.size())
            spread = spreads.at(spreadIndex);
    }
    // Must run before m_timelineElement is overwritten, as that is the cell's link to the previous
    // element. Rebinding the same element skips it.
    if (TimelineElementPtr previous = m_timelineElement.lock();
        previous && previous != element && previous->delegate() == this)
        previous->setDelegate(nullptr);
    m_timelineElement = element;
    // Custom elements can be selected, but not edited, deleted or dragged outside.
    const bool custom = element && element->isCustom();
    setEditable(!custom);
    setDelettee(!custom);
    if (custom && deleteButton())
        deleteButton()->hide();
    setSelectable(true);
    setCanBeDraggedOutside(!custom);
    if (element)
        element->setDelegate(this);
    // A non-zero alignment means that the spread has a background image, and the element at real
    // index 0 is that image.
    m_isBackground = spread && spread->backgroundFrameAlignment() != 0 && element
                     && element->realIndexInSpread() == 0;

    const QString uuid = element ? element->imageUUID() : QString();
    // A different image drops the old picture at once, so the cell never shows it for the new
    // element. With an unchanged UUID the picture stays up while a new thumbnail is fetched.
    if (uuid != m_imageUUID) {
        m_imageUUID = uuid;
        m_shownImage = QImage();
        m_imageView->updateImage(QImage());
    }
    requestThumbnail();
    m_backgroundImageView->setVisible(m_isBackground);
    // Depends on m_isBackground being up to date, because the mark is placed just when that flag
    // is set.
    layoutSubviews();
    update();
}

int TimelineElementView::wantedThumbnailPixels() const
{
    // The small version at normal density; the loader picks a larger one on dense screens.
    const double side = std::max(width(), height()) * devicePixelRatioF();
    // The longer side in device pixels, rounded up: a cell of 150 by 100 at density 2 asks for
    // 300. The bounds keep an empty cell at 1 and a huge one at 1024.
    return std::clamp(int(std::ceil(side)), 1, 256 * 4);
}

// Runs on binding and again from the timer, so it has to cope with being repeated for the same
// image. Outcomes are tried in order: nothing to load, cached, still being built, and a request to
// the loader.
void TimelineElementView::requestThumbnail()
{
    ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    // Polling ends here as well, since there is nothing left to wait for.
    if (!images || m_imageUUID.isEmpty()) {
        m_waiting = false;
        stopCellUpdateTimer();
        return;
    }
    ImageResource *resource = images->imageResourceWithUUID(m_imageUUID);
    ImageVersionLoader &loader = images->versionLoader();
    const int pixels = wantedThumbnailPixels();
    const QImage cached = loader.cachedImage(m_imageUUID, pixels);
    if (!cached.isNull()) {
        showThumbnail(cached);
        return;
    }
    if (resource && resource->loadingInProcess()) {
        // Its versions are being built: the placeholder until the next look.
        m_imageView->updateImage(ImagesManager::imagePlaceholder());
        m_shownImage = QImage();
        m_waiting = true;
        startCellUpdateTimer();
        return;
    }
    m_waiting = true;
    // A picture already on screen is better than the placeholder, so it stays until the new one
    // arrives.
    if (m_shownImage.isNull())
        m_imageView->updateImage(ImagesManager::imagePlaceholder());
    startCellUpdateTimer();
    // The cell may be bound to another image before the answer comes. The copy lets the callback
    // recognise a late picture and ignore it.
    const QString uuid = m_imageUUID;
    loader.requestImage(uuid, pixels, this, [this, uuid](const QImage &picture) {
        if (uuid != m_imageUUID)
            return;
        // No picture could be delivered. Clearing the view's image is what makes paintEvent() draw
        // the missing notice.
        if (picture.isNull()) {
            m_waiting = false;
            m_shownImage = QImage();
            m_imageView->updateImage(QImage());
            update();
            return;
        }
        // Read before showThumbnail(), which resets the flag.
        const bool relayout = m_relayoutOnArrival;
        showThumbnail(picture);
        // A thumbnail that came after a poll may have proportions the row was not laid out
        // with: the whole timeline is laid out again.
        if (relayout && m_document)
            if (ProjectDocumentWindow *window = m_document->docwindow())
                window->updateTimelineView();
    });
}

// Common end of the cached and the delivered path: it clears both waiting flags and stops the
// timer, so polling does not go on after the picture is up.
void TimelineElementView::showThumbnail(const QImage &image)
{
    m_waiting = false;
    m_relayoutOnArrival = false;
    m_shownImage = image;
    m_imageView->updateImage(image);
    stopCellUpdateTimer();
    update();
}

void TimelineElementView::onCellUpdateTimer()
{
    // Ignores a tick that is delivered after the timer was stopped.
    if (!isUpdateTimerRunning())
        return;
    if (!m_document) {
        stopCellUpdateTimer();
        return;
    }
    // Remembers that the picture was late, so that its arrival through the loader's callback lays
    // the timeline out again.
    m_relayoutOnArrival = true;
    requestThumbnail();
}

void TimelineElementView::setHovering(bool hovering)
{
    // A timeline cell never shows a hover state (nor its delete button on hover).
    (void)hovering;
    // While a template is being picked, the hover state is cleared and the debug window is left
    // alone.
    if (hovering && m_parentWindow && m_parentWindow->isPickingTemplateMode()) {
        AnimatedTableViewCell::setHovering(false);
        return;
    }
    if (!hovering) {
        AnimatedTableViewCell::setHovering(false);
        return;
    }
    // The base class is not told about the hover here; entering the cell just feeds the debug
    // window, if there is one.
    if (m_parentWindow)
        if (DebugWindow *debug = m_parentWindow->commands().debugWindow())
            debug->displayInfo(debugInfo());
}

void TimelineElementView::enterEvent(QEnterEvent *)
{
    setHovering(true);
}

void TimelineElementView::highlightLeftPart()
{
    m_hightlightPart = HighlightLeft;
    update();
}

void TimelineElementView::highlightRightPart()
{
    m_hightlightPart = HighlightRight;
    update();
}

void TimelineElementView::resetHighlight()
{
    m_hightlightPart = HighlightNone;
    update();
}

void TimelineElementView::observedSpreadElementDidChangeTimelineOrder(const QList<qint64> &order)
{
    // The order's contents do not matter, just whether it is empty.
    if (!order.isEmpty())
        shakeAnimation();
}

QVariantMap TimelineElementView::debugInfo() const
{
    const TimelineElementPtr element = m_timelineElement.lock();
    // The cell holds the element weakly, so it may be gone by now; the map is then empty.
    if (!element)
        return {};
    return {
        {QStringLiteral("timelineUUID"), element->uuid()},
        {QStringLiteral("index"), index()},
        {QStringLiteral("spreadIndex"), element->spreadIndex()},
        {QStringLiteral("indexInSpread"), element->realIndexInSpread()},
        {QStringLiteral("imageUUID"), element->imageUUID()},
        {QStringLiteral("hasDivider"), element->hasDivider()},
        {QStringLiteral("isPriority"), element->isPriority()},
        {QStringLiteral("isLandscape"), element->isLandscape()},
        {QStringLiteral("_rotateAngle"), float(element->rotateAngle())},
        {QStringLiteral("_opacity"), float(element->opacity())},
        {QStringLiteral("_zoomScale"), float(element->zoomScale())},
        {QStringLiteral("_zoomScaleForSquare"), float(element->zoomScaleForSquare())},
        {QStringLiteral("_flipType"), qint64(element->flipType())},
    };
}

QImage TimelineElementView::cacheImage()
{
    // Renders the widget with its children, so the selection frame and the background mark appear
    // in the image too.
    return grab().toImage();
}

void TimelineElementView::resizeEvent(QResizeEvent *event)
{
    AnimatedTableViewCell::resizeEvent(event);
    // The children have no layout manager and must be placed again by hand. The wanted thumbnail
    // size is worked out anew at the next request, not here.
    layoutSubviews();
}

void TimelineElementView::layoutSubviews()
{
    // The lower bound of 0 prevents a negative size when the cell is smaller than its two insets.
    m_imageView->setGeometry(kImageInset, kImageInset, std::max(0, width() - 2 * kImageInset),
                             std::max(0, height() - 2 * kImageInset));
    if (m_isBackground) {
        // The upper-left corner (y up: at the cell's height less the mark's).
        m_backgroundImageView->setGeometry(0, 0, kBackgroundMarkWidth, kBackgroundMarkHeight);
        // The picture and the mark overlap, so the mark has to be on top.
        m_backgroundImageView->raise();
    }
}

void TimelineElementView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (selected()) {
        // Half of the line lies inside the bounds: a 4-point frame around the thumbnail.
        QPen pen(ImageLabel::colorForStandardType(3), kSelectionLineWidth);
        // Mitred joins give the frame square corners.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()));
    }
    // The notice depends on the picture view being empty, not on the waiting flag, so a
    // placeholder set during loading keeps it away.
    if (!m_imageView->image().isNull())
        return;
    drawMissingNotice(painter);
}

void TimelineElementView::drawMissingNotice(QPainter &painter)
{
    const QString text = localized("OriginalImageMissing");
    const QFont font = timelineNoticeFont();
    const QRectF imageFrame(m_imageView->geometry());
    const double cellWidth = width();
    const double cellHeight = height();
    // The Part's rectangles are y up: the text runs down from the middle, the icon's lower
    // edge sits 10 points above it.
    const double textWidth = std::min(QFontMetricsF(font).horizontalAdvance(text),
                                      imageFrame.width());
    // In y-up terms the text rectangle ends at the middle: top-down it starts there.
    const QRectF textRect((cellWidth - textWidth) / 2, cellHeight / 2, textWidth,
                          imageFrame.height());
    painter.setFont(font);
    painter.setPen(QColor(201, 201, 201));
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    // The text is no wider than the picture frame, so a long translation wraps onto further lines
    // below the middle.
    option.setWrapMode(QTextOption::WordWrap);
    painter.drawText(textRect, text, option);
    const QPixmap icon =
        SkinImages::imageNamed(QStringLiteral("missing_image_icon"), devicePixelRatioF());
    // Centres the 12-point icon: a cell 120 wide gives 54. In a cell narrower than 12 the absolute
    // value keeps the left edge from going negative.
    const double iconX = std::abs(cellWidth / 2 - 6);
    // Height of the icon's lower edge from the cell's bottom. For a cell 100 high and an inset of
    // 4, the frame ends at 96 and is 92 high: 96 + 46 - 100 + 18 = 60. The next step turns this
    // into a top edge of 22, so the icon ends at 40, 10 above the middle.
    const double iconYUp =
        std::abs(imageFrame.bottom() + imageFrame.height() / 2 - cellHeight + 18);
    const QRectF iconRect(iconX, cellHeight - iconYUp - 18, 12, 18);
    if (!icon.isNull())
        painter.drawPixmap(iconRect, icon, QRectF(icon.rect()));
}

// Drops onto the cell: the strip keeps its drop place up to date and reads the drop.

void TimelineElementView::dragMoveEvent(QDragMoveEvent *event)
{
    AnimatedTableViewCell::dragMoveEvent(event);
    // The strip works in its own coordinates, hence the mapping, which needs the strip to be an
    // ancestor of this cell.
    if (auto *strip = qobject_cast<TimelineCollectionView *>(tableView()))
        strip->draggingUpdatedAtPoint(mapTo(strip, event->position()), event->mimeData());
}

void TimelineElementView::dropEvent(QDropEvent *event)
{
    auto *strip = qobject_cast<TimelineCollectionView *>(tableView());
    if (!strip || !acceptsDrop()) {
        AnimatedTableViewCell::dropEvent(event);
        return;
    }
    if (!prepareForDragOperation(event->mimeData(), event->position())) {
        event->ignore();
        return;
    }
    setHoveringDrop(false);
    // The result is discarded on purpose: this clears a refusal left by an earlier drop, so that
    // the check after the call speaks for this drop alone.
    strip->takeCurrentDropRefused();
    // The position stays in cell coordinates, as the strip expects, unlike in dragMoveEvent().
    strip->cellDidReceiveDropFromSource(this, event->mimeData(), event->position(),
                                        KeyMapping::hasCommand(event->modifiers()),
                                        SpreadDropRules::sourceOfDrag(event));
    if (strip->takeCurrentDropRefused()) {
        event->ignore();
        return;
    }
    // Reports a copy to the drag's source whatever action was proposed, so a source that deletes
    // its data after a move keeps it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
