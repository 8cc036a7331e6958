/*
 * Paints a checkable button in layers: the backdrop when checked, then a centred icon, then a
 * centred title. The setters only store a value and schedule a repaint, and the backdrop pixmap is
 * kept between paints.
 */
#include "DVInstrumentButton.h"
#include "DVChromeSkins.h"

#include <ui/controls/SkinImages.h>

#include <QPainter>

DVInstrumentButton::DVInstrumentButton(int tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_tag(tag)
{
    // With this set, a click flips the checked state before clicked() is emitted, so a slot sees
    // the new state.
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(22, 22));
}

QPixmap DVInstrumentButton::selectedImage() const
{
    // Loaded once per density: the palette is painted again whenever the canvas under it is.
    const qreal ratio = devicePixelRatioF();
    // A window moved to a screen of another density changes the ratio and forces a reload. A load
    // that gave a null pixmap is tried again on the next call.
    if (m_selectedImage.isNull() || m_selectedImageRatio != ratio) {
        m_selectedImage =
            SkinImages::imageNamed(QString::fromLatin1(DVChromeSkins::kInstrumentSelected), ratio);
        m_selectedImageRatio = ratio;
    }
    return m_selectedImage;
}

void DVInstrumentButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void DVInstrumentButton::setTitleUnderlined(bool underlined)
{
    m_titleUnderlined = underlined;
    update();
}

QSize DVInstrumentButton::sizeHint() const
{
    return {30, 30};
}

void DVInstrumentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isChecked()) {
        const QPixmap backdrop = selectedImage();
        if (!backdrop.isNull())
            painter.drawPixmap(QPointF(1, 1), backdrop);
    }
    if (!icon().isNull()) {
        const QSize size = iconSize();
        // In a 30 x 30 button the 22 x 22 icon starts at (4, 4).
        const QRect place(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                          size);
        icon().paint(&painter, place, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    if (!text().isEmpty()) {
        QFont titleFont = font();
        titleFont.setUnderline(m_titleUnderlined);
        painter.setFont(titleFont);
        painter.setPen(m_titleColor);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}
