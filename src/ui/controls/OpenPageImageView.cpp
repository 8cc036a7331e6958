/*
 * Paints a photograph in the rectangle worked out by OpenPageImageGeometry and turns left-button
 * drags into moves of it. Most setters for the crop pass their value to the geometry and request a
 * repaint; setRotateAngle() also renders the turned picture from the one setImage() stored. A drag
 * step changes the geometry, repaints at once and then tells the delegate, which can read the new
 * offset back. With m_drawsFirstSpreadImage set, a spread image is painted instead and drags are
 * ignored; title and logo appear in both modes.
 */
#include "OpenPageImageView.h"

#include "ImageViewFrames.h"

#include <foundation/CropingUtilities.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kOpenPageGridWidth = 1024;
constexpr double kOpenPageGridHeight = 768;

double openPageRatio(const QSizeF &size)
{
    // A null image has height 0 and counts as square, which avoids dividing by zero.
    return size.height() > 0 ? size.width() / size.height() : 1.0;
}

} // namespace

OpenPageImageView::OpenPageImageView(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

QRectF OpenPageImageView::toQt(const QRectF &rectUp) const
{
    // Depends on the view's present height, so the result must not be kept across a resize.
    return ImageViewFrames::flipped(rectUp, height());
}

void OpenPageImageView::setImage(const QImage &image)
{
    // The presentation keeps its picture when handed a null image; in the crop mode a null image
    // clears it.
    if (m_drawsFirstSpreadImage && image.isNull())
        return;
    m_image = image;
    m_geometry.setImageAspectRatio(openPageRatio(image.deviceIndependentSize()));
    // Scales and offsets start over but the rectangles stay, so the new image is fitted to its own
    // proportions only by a later setMainImageDrawingRect().
    m_geometry.resetForNewImage();
    m_mainImage = image;
    // The untouched source for setRotateAngle(). Until that runs again, the new image is shown
    // without tilt or flip.
    m_originalImage = image;
    update();
}

void OpenPageImageView::setMainImageDrawingRect(const QRectF &rect)
{
    m_geometry.setMainImageDrawingRect(rect);
    update();
}

void OpenPageImageView::setImageScaleFactor(double percent)
{
    m_geometry.setImageScaleFactor(percent);
    update();
}

void OpenPageImageView::setOriginOffset(const QPointF &offset)
{
    m_geometry.setOriginOffset(offset);
    update();
}

void OpenPageImageView::setRotateAngle(double angle)
{
    // The picture below is rendered from m_originalImage each time, so successive angles replace
    // one another and don't add up.
    m_geometry.setRotateAngle(angle);
    // Turned and mirrored once here, never during a drag.
    m_mainImage = CropingUtilities::rotatedImage(m_originalImage, angle, m_flipType);
    update();
}

void OpenPageImageView::setDrawsFirstSpreadImage(bool value)
{
    m_drawsFirstSpreadImage = value;
    update();
}

void OpenPageImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Off by default: the view stays white until setShouldDrawImages(true).
    if (!m_shouldDrawImages)
        return;
    if (m_shouldDrawBorder) {
        painter.setPen(QPen(QColor(255, 128, 0), 1));
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    if (m_drawsFirstSpreadImage) {
        paintPresentation(painter);
        return;
    }
    if (!m_mainImage.isNull()) {
        const QRectF target = toQt(m_geometry.drawingAreaRect());
        if (target.width() > 0 && target.height() > 0) {
            // Saving and restoring keeps the opacity away from the title and logo painted
            // afterwards. m_opacity starts at 0, so the image is invisible until setOpacity() is
            // called.
            painter.save();
            painter.setOpacity(m_opacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, m_mainImage);
            painter.restore();
        }
    }
    paintPresentation(painter);
}

void OpenPageImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Window coordinates, as in mouseMoveEvent(); the two must match for the differences to hold.
    m_dragStartPoint = event->scenePosition();
    m_isDragging = true;
}

void OpenPageImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isDragging || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_drawsFirstSpreadImage)
        return;
    const QPointF location = event->scenePosition();
    const float dx = float(location.x() - m_dragStartPoint.x());
    // Window rows grow downwards; the geometry's y grows upwards.
    const float dy = float(m_dragStartPoint.y() - location.y());
    // The start point follows the pointer, so each step holds only the movement since the last
    // event. It has to move after dx and dy are taken, or both would be zero.
    m_dragStartPoint = location;
    if (dx == 0 && dy == 0)
        return;
    m_geometry.dragBy(dx, dy);
    // Paints immediately instead of queuing, so the picture has moved before the delegate does its
    // work.
    repaint();
    if (m_delegate)
        m_delegate->openPageImageViewDidChangeImage(this);
}

void OpenPageImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button doesn't end a drag in progress.
    if (event->button() != Qt::LeftButton || !m_isDragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragStartPoint = {};
    m_isDragging = false;
}

void OpenPageImageView::dragEnterEvent(QDragEnterEvent *event)
{
    // Image drops are refused.
    event->ignore();
}

void OpenPageImageView::dropEvent(QDropEvent *event)
{
    event->ignore();
    // The delegate learns only that a drop happened; the dropped data isn't read here.
    if (m_delegate)
        m_delegate->openPageImageViewDidReceiveImageDrop(this);
}

// Presentation

QRectF OpenPageImageView::scaledTo4x3SpreadRectFromSize(const QSizeF &size) const
{
    QRectF r(0, 0, width(), height());
    const float a = float(openPageRatio(size));
    // An image at least as wide as high takes the full width, others the full height, centred on
    // the other axis. In an 800 x 600 view, ratio 2 gives 800 x 400 at y = 100, and ratio 0.5
    // gives 300 x 600 at x = 250.
    if (a >= 1) {
        const float h = float(r.width() / a);
        r.moveTop(r.y() + (r.height() - h) / 2);
        r.setHeight(h);
    } else {
        const float w = float(r.height() * a);
        r.moveLeft(r.x() + (r.width() - w) / 2);
        r.setWidth(w);
    }
    return r;
}

QRectF OpenPageImageView::scaledTo4x3ImageRectFromSize(const QSizeF &size)
{
    const double W = width();
    const double H = height();
    QRectF r(0, 0, W, H);
    const double ratio = openPageRatio(size);
    // Covers the view rather than fitting inside it: in 800 x 600, a square image gives 800 x 800,
    // while ratio 2 would be only 400 high and so becomes 1200 x 600.
    if (H > 0 && W / H != ratio) {
        r.setHeight(W / ratio);
        if (H > r.height()) {
            r.setHeight(H);
            r.setWidth(H * ratio);
        }
    }
    // Not just a calculation: this size becomes the base that later zooms scale from.
    m_geometry.setMainImageInitialSize(r.size());
    return r;
}

QRectF OpenPageImageView::scaledLogoRectTo4x3RectFromSize(const QSizeF &size)
{
    // Fits the logo into 300 x 60 grid units: ratio 10 gives 300 x 30, ratio 2 gives 120 x 60.
    const float c = float(openPageRatio(size));
    QSizeF s;
    if (c >= 1) {
        s = QSizeF(300, 300 / c);
        if (300 / c > 60)
            s = QSizeF(60 * c, 60);
    } else {
        s = QSizeF(60 * c, 60);
        if (60 * c > 300)
            s = QSizeF(300, 300 / c);
    }
    return QRectF(QPointF(0, 0), s);
}

void OpenPageImageView::updateMainImageWithImage(const QImage &image, bool isFirstSpread)
{
    if (isFirstSpread) {
        m_firstSpreadImage = image;
        update();
        return;
    }
    m_geometry.setImageAspectRatio(openPageRatio(image.deviceIndependentSize()));
    const double W = width();
    const double H = height();
    // Images more than twice the view in both directions are reduced to twice its width, which
    // leaves less to scale at each paint: for an 800 x 600 view, 4000 x 3000 becomes 1600 x 1200.
    if (image.width() > 2 * W && image.height() > 2 * H && W > 0) {
        m_mainImage = image.scaled(int(2 * W), int(2 * W * image.height() / image.width()),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        m_mainImage = image;
    }
    QRectF moving = scaledTo4x3ImageRectFromSize(m_mainImage.deviceIndependentSize());
    // Centred vertically only; the left edge stays at 0.
    moving.moveTop(H / 2 - moving.height() / 2);
    m_geometry.setMovingAreaRect(moving);
    update();
}

void OpenPageImageView::updateLogoImageWithImage(const QImage &image)
{
    m_logoImage = image;
    update();
}

void OpenPageImageView::updateAlbumTitleWithString(const QString &title)
{
    // Stored in capitals, so albumTitle() returns them too.
    m_albumTitle = title.toUpper();
    update();
}

void OpenPageImageView::paintPresentation(QPainter &painter)
{
    const double W = width();
    const double H = height();
    const float sx = float(W / kOpenPageGridWidth);
    // Taken from the width, not the height, so both factors are equal and the layout keeps its
    // proportions in a view of any shape: a width of 512 gives 0.5 for both.
    const float sy = float((W * 3 / 4) / kOpenPageGridHeight);
    if (m_drawsFirstSpreadImage && !m_firstSpreadImage.isNull()) {
        QRectF target;
        if (H > 0 && W / H == 4.0 / 3.0)
            target = scaledTo4x3SpreadRectFromSize(m_firstSpreadImage.deviceIndependentSize());
        else if (m_realSpreadSize.width() != 0 && m_realSpreadSize.height() != 0)
            target = QRectF(0, H / 2 - (W * 3 / 4) / 2, W, W * 3 / 4);
        else
            target = scaledTo4x3SpreadRectFromSize(m_firstSpreadImage.deviceIndependentSize());
        painter.drawImage(toQt(target), m_firstSpreadImage);
    }
    if (!m_albumTitle.isEmpty()) {
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(16);
        painter.setFont(font);
        const float limit = float(W / 2 - 40 * sx);
        const QFontMetricsF metrics(font);
        double w = metrics.horizontalAdvance(m_albumTitle);
        double h = metrics.lineSpacing();
        // A title wider than its column wraps, so it gets the height of two lines.
        if (w > limit) {
            w = limit;
            h *= 2;
        }
        // In y-up terms the title's top edge lies 130 grid units below the view's top, and a
        // second line extends it downwards.
        const QRectF titleUp(W / 2 + 20 * sx, H - 130 * sy - h, w, h);
        const QRectF titleRect = toQt(titleUp);
        painter.setPen(Qt::black);
        // The black copy, one point down and right, must come first so that the white text lies
        // over it as over a shadow.
        painter.drawText(titleRect.translated(1, 1), Qt::AlignLeft | Qt::TextWordWrap, m_albumTitle);
        painter.setPen(Qt::white);
        painter.drawText(titleRect, Qt::AlignLeft | Qt::TextWordWrap, m_albumTitle);
    }
    if (!m_logoImage.isNull()) {
        const QRectF box(W / 2 + 20 * sx, 20 * sy, 300 * sx, 60 * sy);
        const QRectF logo = scaledLogoRectTo4x3RectFromSize(m_logoImage.deviceIndependentSize());
        // The logo was fitted in grid units and is scaled to the view only now, then centred in
        // its box.
        const QSizeF size(logo.width() * sx, logo.height() * sy);
        const QRectF placed(box.center().x() - size.width() / 2,
                            box.center().y() - size.height() / 2, size.width(), size.height());
        painter.drawImage(toQt(placed), m_logoImage);
    }
}
