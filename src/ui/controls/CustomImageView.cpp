/*
 * Shows one photograph with its stroke, overlay colour and selection border, and takes part in
 * drag and drop through an optional delegate. A picture arrives either by identifier, from the
 * loader's cache or a later reply, or directly through updateImage; the cell then places it. Most
 * setters store a value and schedule a repaint, and paintEvent brings the cell up to date before
 * drawing. The overlay and the selection each have an animation that writes a shown value, which
 * is what gets painted. Frames are kept y-up and flipped just before painting.
 */
#include "CustomImageView.h"

#include "ImageViewFrames.h"

#include <foundation/CropingUtilities.h>
#include <foundation/DragAndDrop.h>
#include <images/ImageLabel.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Selection borders use the colour of standard label 3.
constexpr qint64 kImageViewSelectionColorType = 3;

} // namespace

// An empty answer means the delegate has no opinion, and dragEnterEvent then accepts the proposed
// action.
std::optional<Qt::DropAction>
CustomImageViewDragDelegate::imageViewDraggingEntered(CustomImageView *, QDragEnterEvent *)
{
    return std::nullopt;
}

std::optional<Qt::DropAction>
CustomImageViewDragDelegate::imageViewDraggingUpdated(CustomImageView *, QDragMoveEvent *)
{
    return std::nullopt;
}

bool CustomImageViewDragDelegate::imageViewDraggingExited(CustomImageView *)
{
    return false;
}

// Unlike on entering, an empty answer here counts as a refusal: dropEvent ignores the event.
std::optional<bool> CustomImageViewDragDelegate::imageViewPerformDragOperation(CustomImageView *,
                                                                               QDropEvent *)
{
    return std::nullopt;
}

CustomImageView::CustomImageView(QWidget *parent)
    : QWidget(parent),
      m_overlayAnimation(new QVariantAnimation(this)),
      m_selectionAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    m_cell.setDrawingMode(CustomImageCell::DrawingModeFill);
    m_cell.setZoomScale(1.0);
    m_cell.setOriginOffset({0, 0});
    m_overlayAnimation->setEasingCurve(QEasingCurve::Linear);
    connect(m_overlayAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) {
                m_shownOverlayColor = value.value<QColor>();
                update();
            });
    connect(m_selectionAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) {
                m_selectionOpacity = value.toReal();
                update();
            });
    syncCellBounds();
}

CustomImageView::~CustomImageView() = default;

void CustomImageView::setImagesManager(ImagesManager *images)
{
    if (m_imagesManager == images)
        return;
    // Requests are registered under this view, so they are withdrawn from the old loader before
    // the pointer changes. The new manager loads nothing by itself; the present picture stays
    // until the next updateFromUUID.
    if (m_imagesManager)
        m_imagesManager->versionLoader().cancelRequests(this);
    m_imagesManager = images;
    m_waitingForImage = false;
}

void CustomImageView::syncCellBounds()
{
    const QRectF bounds(0, 0, width(), height());
    m_cell.setControlViewBounds(bounds);
    m_cell.setImageSize(m_image.isNull() ? QSizeF() : m_image.deviceIndependentSize());
    // The view rounds the frame and may be a point larger; one moved or resized further (by an
    // animation) places the photo in its own bounds.
    const QRectF &f = m_placementFrame;
    // All four edges must lie within 2 points of the bounds. A frame from 0.4 to 100.6 fits a view
    // 101 wide; once an animation widens the view to 140 the right edge is 39.4 away, and the
    // empty rectangle passed below makes the cell use its bounds.
    const bool fits = !f.isEmpty() && std::abs(f.left()) <= 2.0 && std::abs(f.top()) <= 2.0
                      && std::abs(f.right() - bounds.right()) <= 2.0
                      && std::abs(f.bottom() - bounds.bottom()) <= 2.0;
    m_cell.setPlacementFrame(fits ? ImageViewFrames::flipped(f, bounds.height()) : QRectF());
}

void CustomImageView::setPlacementFrame(const QRectF &frame)
{
    if (frame == m_placementFrame)
        return;
    m_placementFrame = frame;
    syncCellBounds();
    update();
}

QRectF CustomImageView::drawnImageRect()
{
    // The cell holds copies of the size and the image, so they are refreshed before it is asked;
    // callers need not wait for a paint.
    syncCellBounds();
    return m_cell.drawnImageRect();
}

int CustomImageView::wantedLongEdgePixels()
{
    // In fill mode, before a first picture has given its size, the cell works with a ratio of 1,
    // so the first request is sized as for a square image.
    const QRectF drawn = drawnImageRect();
    const double zoom = m_cell.zoomScale() == 0 ? 1.0 : m_cell.zoomScale();
    // A drawn long edge of 300 at zoom 1.5 on a screen with ratio 2 asks for 900 pixels. The
    // result is at least 1, and the upper limit keeps the conversion to int in range.
    const double longEdge = std::max(drawn.width(), drawn.height()) * zoom * devicePixelRatioF();
    if (!std::isfinite(longEdge) || longEdge <= 0)
        return 1;
    return int(std::ceil(std::min(longEdge, 1.0e6)));
}

void CustomImageView::updateFromUUID(const QString &uuid)
{
    // Stored even when no manager is set, and compared by the reply below to see whether it is
    // still wanted.
    m_uuid = uuid;
    // An empty identifier clears the view. A reply that still arrived would fail the identifier
    // check in the callback.
    if (uuid.isEmpty()) {
        if (m_imagesManager)
            m_imagesManager->versionLoader().cancelRequests(this);
        m_image = QImage();
        m_originalImage = QImage();
        m_waitingForImage = false;
        syncCellBounds();
        update();
        return;
    }
    if (!m_imagesManager)
        return;
    ImageVersionLoader &loader = m_imagesManager->versionLoader();
    const int pixels = wantedLongEdgePixels();
    const QImage cached = loader.cachedImage(uuid, pixels);
    if (!cached.isNull()) {
        showLoadedImage(cached);
        return;
    }
    // Raised before the request, so that a reply delivered during the call can still lower it.
    m_waitingForImage = true;
    // Each request captures its own number. If A is asked for as 1 and B as 2, a late reply for A
    // finds 2 in the member and is dropped.
    const quint64 serial = ++m_requestSerial;
    loader.requestImage(uuid, pixels, this, [this, uuid, serial](const QImage &picture) {
        // A later request for another image wins over this one.
        if (serial != m_requestSerial || uuid != m_uuid)
            return;
        m_waitingForImage = false;
        // A failed load brings a null picture; what was shown before stays on screen.
        if (!picture.isNull())
            showLoadedImage(picture);
    });
}

void CustomImageView::showLoadedImage(const QImage &picture)
{
    m_waitingForImage = false;
    // The same picture is skipped unless its angle or flip has changed since it was last turned.
    // Without the second test a new angle would have no effect on a picture already held.
    if (picture.cacheKey() == m_originalImage.cacheKey() && !m_shouldDrawRotatedImage)
        return;
    // The cell gets the size before turning, since its fill placement applies the angle itself;
    // the size of the turned image reaches it through syncCellBounds.
    m_cell.setOriginalImageSize(picture.deviceIndependentSize());
    m_originalImage = picture;
    m_image = CropingUtilities::rotatedImage(picture, m_cell.rotateAngle(), m_cell.flipType());
    m_shouldDrawRotatedImage = false;
    syncCellBounds();
    update();
}

void CustomImageView::updateImage(const QImage &image)
{
    // Compared with the displayed image, not with the original, and shown as given: no turn or
    // mirroring is applied on this path.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_cell.setOriginalImageSize(image.deviceIndependentSize());
    m_image = image;
    syncCellBounds();
    update();
}

void CustomImageView::updateSublayers()
{
    adjustSelectionFrame();
    update();
}

void CustomImageView::setDrawingMode(qint32 mode)
{
    m_cell.setDrawingMode(mode);
    update();
}

void CustomImageView::setOriginOffset(const QPointF &offset)
{
    m_cell.setOriginOffset(offset);
    update();
}

void CustomImageView::setZoomScale(double zoom)
{
    m_cell.setZoomScale(zoom);
    update();
}

void CustomImageView::setRotateAngle(double angle)
{
    // Once raised, the flag stays up until showLoadedImage has turned a picture, even if the angle
    // returns to its earlier value. The setter itself neither turns nor repaints.
    if (!m_shouldDrawRotatedImage && angle != m_cell.rotateAngle())
        m_shouldDrawRotatedImage = true;
    m_cell.setRotateAngle(angle);
}

void CustomImageView::setFlipType(qint32 flipType)
{
    if (!m_shouldDrawRotatedImage && flipType != m_cell.flipType())
        m_shouldDrawRotatedImage = true;
    m_cell.setFlipType(flipType);
}

void CustomImageView::setOpacity(double opacity)
{
    m_cell.setOpacity(opacity);
    update();
}

void CustomImageView::setParentFrame(const QRectF &frame)
{
    m_cell.setParentFrame(frame);
    update();
}

void CustomImageView::setLayoutBleedSides(qint32 sides)
{
    m_cell.setLayoutBleedSides(sides);
    update();
}

void CustomImageView::setInnerBleedOffset(double offset)
{
    m_cell.setInnerBleedOffset(offset);
    update();
}

void CustomImageView::setIndividualImageTrim(double trim)
{
    m_cell.setIndividualTrim(trim);
    update();
}

void CustomImageView::setIndividualImageBleed(double bleed)
{
    m_cell.setIndividualBleed(bleed);
    update();
}

void CustomImageView::setStrokeColor(const QColor &color)
{
    m_strokeColor = color;
    update();
}

void CustomImageView::setStrokeWidth(double width)
{
    // The width is held twice: the view paints the border with it, and the cell uses it to keep
    // the photo inside the border. Both copies must change together.
    m_strokeWidth = width;
    m_cell.setStrokeWidth(width);
    update();
}

void CustomImageView::setStrokeType(qint32 type)
{
    m_strokeType = type;
    update();
}

void CustomImageView::setHasBleeds(bool value)
{
    m_hasBleeds = value;
    update();
}

QRectF CustomImageView::frameInSuperview() const
{
    const QRectF bounds(0, 0, width(), height());
    if (!parentWidget())
        return bounds;
    // Qt measures the geometry from the parent's top, so the flip needs the parent's height and
    // not the view's own.
    return ImageViewFrames::flipped(QRectF(geometry()), parentWidget()->height());
}

QRectF CustomImageView::superviewBounds() const
{
    if (!parentWidget())
        return QRectF(0, 0, width(), height());
    return QRectF(0, 0, parentWidget()->width(), parentWidget()->height());
}

QRectF CustomImageView::strokeFrame() const
{
    return ImageViewFrames::strokeFrame(QRectF(0, 0, width(), height()), m_strokeWidth,
                                        m_strokeType, m_hasBleeds, frameInSuperview(),
                                        superviewBounds(), m_cell.layoutBleedSides());
}

void CustomImageView::setOverlayColor(const QColor &color)
{
    setOverlayColorWithAnimationDuration(color, kOverlayAnimationMilliseconds / 1000.0);
}

void CustomImageView::setOverlayColorWithAnimationDuration(const QColor &color, double seconds)
{
    // This is the colour asked for; m_shownOverlayColor is the one on screen and lags behind while
    // a fade runs.
    m_overlayColor = color;
    const QColor target = color.isValid() ? color : QColor(Qt::transparent);
    m_overlayAnimation->stop();
    // Rounding to whole milliseconds means that 0.25 seconds gives 250, while 0.0004 gives 0 and
    // takes the immediate path.
    const int milliseconds = int(std::lround(seconds * 1000));
    if (milliseconds <= 0) {
        m_shownOverlayColor = target;
        update();
        return;
    }
    // Clear fades from and to the colour's own hue, not through black.
    QColor from = m_shownOverlayColor;
    // Only the alpha should change when one end is clear. Fading in red at alpha 128 starts from
    // (255, 0, 0, 0); fading out again ends at that same value. If both ends are clear, nothing
    // visible happens.
    if (from.alpha() == 0)
        from = QColor(target.red(), target.green(), target.blue(), 0);
    QColor to = target;
    if (to.alpha() == 0)
        to = QColor(from.red(), from.green(), from.blue(), 0);
    m_overlayAnimation->setDuration(milliseconds);
    m_overlayAnimation->setStartValue(from);
    m_overlayAnimation->setEndValue(to);
    m_overlayAnimation->start();
}

void CustomImageView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    adjustSelectionFrame();
    // Selecting and deselecting both stop a running fade and restore full opacity, so a selection
    // hidden earlier is visible when the view is next selected. A deselected view draws no border,
    // because paintEvent tests m_selected first.
    hideSelection(false, false);
}

void CustomImageView::hideSelection(bool hide, bool animated)
{
    m_selectionHidden = hide;
    const qreal target = hide ? 0.0 : 1.0;
    m_selectionAnimation->stop();
    if (!animated) {
        m_selectionOpacity = target;
        update();
        return;
    }
    m_selectionAnimation->setDuration(kSelectionFadeMilliseconds);
    m_selectionAnimation->setEasingCurve(hide ? QEasingCurve::InQuad : QEasingCurve::OutQuad);
    // Starting from the present opacity lets a fade be reversed midway without a jump: one stopped
    // at 0.4 goes on from 0.4.
    m_selectionAnimation->setStartValue(m_selectionOpacity);
    m_selectionAnimation->setEndValue(target);
    m_selectionAnimation->start();
}

void CustomImageView::adjustSelectionFrame()
{
    m_selectionFrame = ImageViewFrames::selectionFrame(QRectF(0, 0, width(), height()),
                                                       frameInSuperview(), superviewBounds());
}

void CustomImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncCellBounds();
    viewFrameDidChange();
}

void CustomImageView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The selection frame depends on where the view lies in its parent, so a move without a resize
    // also has to recompute it.
    viewFrameDidChange();
}

void CustomImageView::viewFrameDidChange()
{
    adjustSelectionFrame();
}

void CustomImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double h = height();
    // 1. The photograph, through the cell.
    syncCellBounds();
    // Painted first so that the later layers cover it. A null image draws nothing here, but the
    // stroke, overlay and selection still appear.
    m_cell.drawWithFrame(&painter, m_image);
    // 2. The stroke: a border inside the stroke rectangle, at the image's opacity.
    if (m_strokeWidth > 0 && m_strokeColor.isValid()) {
        const QRectF r = ImageViewFrames::flipped(strokeFrame(), h);
        const double s = m_strokeWidth;
        painter.save();
        painter.setOpacity(m_cell.opacity());
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(r);
        // With the odd-even rule the inner rectangle becomes a hole. A 100 by 80 frame with a
        // stroke of 4 leaves a hole of 92 by 72; a 6 by 6 frame has no room for one and is filled
        // solid.
        if (r.width() > 2 * s && r.height() > 2 * s)
            band.addRect(r.adjusted(s, s, -s, -s));
        painter.fillPath(band, m_strokeColor);
        painter.restore();
    }
    // 3. The overlay over the whole view.
    if (m_shownOverlayColor.alpha() > 0)
        painter.fillRect(rect(), m_shownOverlayColor);
    // 4. The selection on top.
    if (m_selected && m_selectionOpacity > 0) {
        // The frame was computed by adjustSelectionFrame at the last resize, move or selection
        // change, or by updateSublayers; painting only flips it.
        const QRectF r = ImageViewFrames::flipped(m_selectionFrame, h);
        painter.save();
        painter.setOpacity(m_selectionOpacity);
        QPainterPath band;
        band.setFillRule(Qt::OddEvenFill);
        band.addRect(r);
        band.addRect(r.adjusted(kSelectionBorderWidth, kSelectionBorderWidth,
                                -kSelectionBorderWidth, -kSelectionBorderWidth));
        painter.fillPath(band, ImageLabel::colorForStandardType(kImageViewSelectionColorType));
        painter.restore();
    }
}

void CustomImageView::dragEnterEvent(QDragEnterEvent *event)
{
    // This test comes before the delegate, which is therefore not asked about a drag that is
    // refused here.
    if (DragAndDrop::refuseDragWhenBlocked(this, event))
        return;
    if (m_dragDelegate) {
        // There are three outcomes: IgnoreAction refuses the drag, another action replaces the
        // proposed one, and an empty answer falls through to the default below.
        if (auto action = m_dragDelegate->imageViewDraggingEntered(this, event)) {
            if (*action == Qt::IgnoreAction) {
                event->ignore();
            } else {
                event->setDropAction(*action);
                event->accept();
            }
            return;
        }
    }
    event->acceptProposedAction();
}

void CustomImageView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dragDelegate) {
        // The delegate is asked again on each move, so its answer can differ from one part of the
        // view to another.
        if (auto action = m_dragDelegate->imageViewDraggingUpdated(this, event)) {
            if (*action == Qt::IgnoreAction) {
                event->ignore();
            } else {
                event->setDropAction(*action);
                event->accept();
            }
            return;
        }
    }
    QWidget::dragMoveEvent(event);
}

void CustomImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // True means the delegate has dealt with the exit, and the base class is not called.
    if (m_dragDelegate && m_dragDelegate->imageViewDraggingExited(this))
        return;
    QWidget::dragLeaveEvent(event);
}

void CustomImageView::dropEvent(QDropEvent *event)
{
    std::optional<bool> taken;
    if (m_dragDelegate)
        taken = m_dragDelegate->imageViewPerformDragOperation(this, event);
    // No delegate, an empty answer and false all end in ignoring the drop; accepting needs an
    // explicit true.
    if (taken.value_or(false))
        event->acceptProposedAction();
    else
        event->ignore();
}
