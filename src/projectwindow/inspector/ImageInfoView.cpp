/*
 * Paints a one-row strip with a usage text, a run of stars and a colour swatch. customInit
 * prepares the font, text colour and star picture that painting uses, so it belongs before the
 * first paint. updateInfoWithRating stores the values and requests a repaint; paintEvent then
 * works out the positions afresh from the current widget size and offsets.
 */
#include "ImageInfoView.h"

#include <foundation/LocalizedStrings.h>
#include <ui/controls/SkinImages.h>

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

double infoViewRound(double value)
{
    return std::round(value);
}

} // namespace

ImageInfoView::ImageInfoView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageInfoView"));
}

void ImageInfoView::customInit()
{
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setBold(true);
    m_font.setPixelSize(13);
    m_textColor = QColor(163, 163, 163);
    // The picture is chosen for the pixel ratio at this moment; a later change of ratio needs
    // another customInit.
    m_star = SkinImages::imageNamed(QStringLiteral("context_view_star"), devicePixelRatioF());
}

void ImageInfoView::updateInfoWithRating(qint64 rating, const QColor &color, qint64 timesUsed)
{
    m_rating = rating;
    m_labelColor = color;
    m_timesUsed = timesUsed;
    // Only exactly 1 takes the singular text; 0 takes the plural.
    m_text = localized(timesUsed == 1 ? "ImageUsedTime" : "ImageUsedTimes").arg(timesUsed);
    update();
}

QList<QRectF> ImageInfoView::starRects(const QSizeF &size) const
{
    QList<QRectF> rects;
    // The row starts at the middle rather than being centred on it: in a strip 200 wide, three
    // stars begin at 100, 118 and 136. A rating of 0 or less gives no rectangles.
    const double x = infoViewRound(size.width() / 2);
    const double y = infoViewRound((size.height() - kStarHeight) / 2);
    for (qint64 i = 0; i < m_rating; ++i)
        rects.append(QRectF(x + double(i) * kStarStep, y, kStarWidth, kStarHeight));
    return rects;
}

QRectF ImageInfoView::swatchRect(const QSizeF &size) const
{
    return QRectF(size.width() - (32 + m_rightOffset), infoViewRound((size.height() - kSwatchSide) / 2),
                  kSwatchSide, kSwatchSide);
}

void ImageInfoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_textColor);
    const QFontMetricsF metrics(m_font);
    const QRectF textRect = metrics.boundingRect(QRectF(0, 0, 1000, height()), Qt::AlignLeft, m_text);
    painter.drawText(QRectF(m_leftOffset, infoViewRound((height() - textRect.height()) / 2),
                            textRect.width(), textRect.height()),
                     Qt::AlignLeft | Qt::AlignTop, m_text);
    for (const QRectF &star : starRects(size())) {
        // Without the picture, plain blocks keep the rating visible.
        if (m_star.isNull())
            painter.fillRect(star, QColor(250, 190, 40));
        else
            painter.drawPixmap(star, m_star, QRectF(m_star.rect()));
    }
    // An invalid colour means no label, so no swatch is drawn.
    if (m_labelColor.isValid())
        painter.fillRect(swatchRect(size()), m_labelColor);
}
