/*
 * Draws a spread's thumbnail with its outline and places the badge, warning icon and position
 * number as child widgets. The setters store state and ask for a repaint; painting then works out
 * the thumbnail's frame from the image and the size of the hidden image view. The same frame
 * places the number, which pointer events show and hide. Frames are computed with y growing
 * upwards and pass through one flip before they reach Qt.
 */
#include "SGDCollectionItemCellView.h"

#include "CustomBadge.h"
#include "SGDCollectionItemCellViewDelegate.h"

#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <ui/controls/SkinImages.h>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Label colours of the image library: yellow, light grey, grey.
constexpr qint64 kSelectedColorType = 3;
constexpr qint64 kPlainColorType = 12;
constexpr qint64 kActiveColorType = 13;
constexpr const char *kWarningTooltipKey = "SpreadFrameWithUpscaledImages";
constexpr const char *kWarningIconName = "small-warning-icon";

} // namespace

SGDCollectionItemCellView::SGDCollectionItemCellView(QWidget *parent)
    : QWidget(parent),
      m_entireView(new QWidget(this)),
      m_imgView(new QLabel(m_entireView)),
      m_badgeIcon(new CustomBadge(this)),
      m_warningIcon(new QLabel(this)),
      m_itemNumberTextField(new QLabel(this))
{
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent would not
    // run on a plain hover.
    setMouseTracking(true);
    // The cell draws the thumbnail itself; the image view only holds it.
    m_imgView->hide();
    // The container covers part of the cell, so pointer events have to pass through it to reach
    // the cell.
    m_entireView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badgeIcon->hide();
    m_badgeIcon->move(2, 2);
    const QPixmap warning = SkinImages::imageNamed(QString::fromLatin1(kWarningIconName),
                                                   devicePixelRatioF());
    m_warningIcon->setPixmap(warning);
    // The fallback gives the label a size even when the icon could not be loaded.
    m_warningIcon->resize(warning.isNull() ? QSize(16, 16)
                                           : SkinImages::pointSize(warning).toSize());
    m_warningIcon->setToolTip(LocalizedStrings::text(QString::fromLatin1(kWarningTooltipKey)));
    m_warningIcon->hide();
    QPalette numberPalette = m_itemNumberTextField->palette();
    numberPalette.setColor(QPalette::Window, ImageLabel::colorForStandardType(kSelectedColorType));
    numberPalette.setColor(QPalette::WindowText, Qt::black);
    m_itemNumberTextField->setPalette(numberPalette);
    m_itemNumberTextField->setAutoFillBackground(true);
    // The number lies over the thumbnail; presses and moves on it must still reach the cell.
    m_itemNumberTextField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_itemNumberTextField->setContentsMargins(2, 0, 2, 0);
    m_itemNumberTextField->hide();
}

SGDCollectionItemCellView::~SGDCollectionItemCellView() = default;

QRectF SGDCollectionItemCellView::imageFrameFor(const QSizeF &image, const QSizeF &view,
                                                const QSizeF &cell)
{
    // No image (or a zero-size one) gives an empty thumbnail rectangle.
    if (!(image.width() > 0) || !(image.height() > 0))
        return {};
    // The smaller ratio makes both sides fit, and small images are enlarged too. A 100 x 50 image
    // in an 88 x 88 view has ratios 0.88 and 1.76, so it becomes 88 x 44; in a 100 x 100 cell it
    // starts at x 6, y 28. Rounding down keeps the frame on whole points.
    const qreal scale = std::min(view.width() / image.width(), view.height() / image.height());
    const qreal w = std::floor(image.width() * scale);
    const qreal h = std::floor(image.height() * scale);
    return QRectF(std::floor((cell.width() - w) / 2), std::floor((cell.height() - h) / 2), w, h);
}

QRectF SGDCollectionItemCellView::imageFrame() const
{
    // The image view is never shown here, but its size sets the scale, so it has to be laid out
    // before the frame is of use.
    return imageFrameFor(m_image.isNull() ? QSizeF() : SkinImages::pointSize(m_image),
                         QSizeF(m_imgView->size()), QSizeF(size()));
}

QRectF SGDCollectionItemCellView::qtRect(const QRectF &rect) const
{
    // In a cell 100 high, a rectangle at y 10 with height 44 moves to 100 - 10 - 44 = 46. Applying
    // the flip twice gives the first rectangle back.
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
}

void SGDCollectionItemCellView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void SGDCollectionItemCellView::setActive(bool active)
{
    m_active = active;
    update();
}

void SGDCollectionItemCellView::setBadgeIconHidden(bool hidden)
{
    m_badgeIcon->setVisible(!hidden && !m_badgeIcon->badgeText().isEmpty());
}

void SGDCollectionItemCellView::setBadgeIconValue(qint64 value)
{
    if (value < 1) {
        m_badgeIcon->hide();
        // The text is emptied as well as the badge hidden, so that a later
        // setBadgeIconHidden(false) does not bring up an old count.
        m_badgeIcon->setBadgeText(QString());
    } else {
        m_badgeIcon->setBadgeText(QString::number(value));
        m_badgeIcon->setBadgeTextColor(Qt::white);
        m_badgeIcon->update();
        m_badgeIcon->show();
    }
    // Keeps the number as given: for 100 the badge reads "99+" while badgeValue() still answers
    // 100.
    m_badgeValue = value;
}

void SGDCollectionItemCellView::showSpreadNumbers()
{
    // The delegate is told first because it may hide every number, this cell's included; showing
    // the label before the call could undo it.
    if (m_delegate)
        m_delegate->willChangeItemNumberFieldVisibleState();
    m_itemNumberTextField->setText(QString::number(m_index + 1));
    // The label must have its final size before it is placed, since its right edge is what gets
    // aligned. For a thumbnail at x 6, y 28, 88 x 44 in a cell 100 high, a 20 x 12 label goes to x
    // 74 and, after the flip, y 28.
    m_itemNumberTextField->adjustSize();
    const QRectF r = imageFrame();
    const QSizeF field(m_itemNumberTextField->size());
    // Its top-right corner on the thumbnail's top-right corner.
    const QRectF placed = qtRect(QRectF(r.x() + r.width() - field.width(),
                                        r.y() + r.height() - field.height(), field.width(),
                                        field.height()));
    m_itemNumberTextField->move(placed.topLeft().toPoint());
    m_itemNumberTextField->raise();
    m_itemNumberTextField->show();
    if (m_delegate)
        m_delegate->didChangeItemNumberFieldVisibleState();
}

void SGDCollectionItemCellView::hideSpreadNumber()
{
    m_itemNumberTextField->hide();
}

void SGDCollectionItemCellView::setImage(const QPixmap &image)
{
    m_image = image;
    m_imgView->setPixmap(image);
    update();
}

void SGDCollectionItemCellView::paintEvent(QPaintEvent *)
{
    const QRectF frame = imageFrame();
    const QRectF r = qtRect(frame);
    const qreal x = r.x();
    const qreal y = r.y();
    const qreal w = r.width();
    const qreal h = r.height();
    // The outline half a point outside the thumbnail; the active spread's has a notch pointing
    // down into the thumbnail from the middle of its top edge.
    QPainterPath path;
    path.moveTo(x - 0.5, y + h + 0.5);
    path.lineTo(x + w + 0.5, y + h + 0.5);
    path.lineTo(x + w + 0.5, y - 0.5);
    if (m_active) {
        // With x 6, y 28 and w 88 the notch runs through (57, 27.5), (50, 34.5) and (43, 27.5).
        path.lineTo(x + w / 2 + kNotchHalfWidth, y - 0.5);
        path.lineTo(x + w / 2, y + kNotchDepth - 0.5);
        path.lineTo(x + w / 2 - kNotchHalfWidth, y - 0.5);
    }
    path.lineTo(x - 0.5, y - 0.5);
    path.closeSubpath();

    QColor color;
    qreal lineWidth = 1;
    // Selection wins over the active state for the colour; a spread that is both still shows its
    // notch, which depends on m_active alone.
    if (m_selected) {
        color = ImageLabel::colorForStandardType(kSelectedColorType);
        lineWidth = 3;
    } else if (m_active) {
        color = ImageLabel::colorForStandardType(kActiveColorType);
        lineWidth = 3;
    } else {
        color = ImageLabel::colorForStandardType(kPlainColorType);
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The thumbnail is drawn only where the fill lies, so the notch stays free of it; it is
    // composed on a layer of its own so the cell's background is not cut.
    if (!frame.isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // The layer is sized in device pixels and then given the ratio, so the drawing below can
        // go on in points and stays sharp on dense screens.
        QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        QPainter composer(&layer);
        composer.setRenderHint(QPainter::Antialiasing);
        composer.setRenderHint(QPainter::SmoothPixmapTransform);
        composer.fillPath(path, color);
        // From here the pixmap replaces the fill only as far as the fill is opaque. The fill is
        // therefore a mask, and it has to be painted first.
        composer.setCompositionMode(QPainter::CompositionMode_SourceIn);
        if (!m_image.isNull())
            composer.drawPixmap(r, m_image, QRectF(m_image.rect()));
        composer.end();
        painter.drawImage(QPointF(0, 0), layer);
    }
    // Stroked last, so the outline covers the thumbnail's edge.
    painter.strokePath(path, QPen(color, lineWidth));
}

void SGDCollectionItemCellView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    showSpreadNumbers();
}

void SGDCollectionItemCellView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Repeated on each move, so the number comes back if the delegate hid it meanwhile, and
    // follows a changed index or image.
    showSpreadNumbers();
}

void SGDCollectionItemCellView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hideSpreadNumber();
}
