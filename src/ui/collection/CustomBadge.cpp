#include "CustomBadge.h"

#include "CustomBadgeDelegate.h"
#include "SGDCustomCollectionView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

CustomBadge::CustomBadge(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The link cursor while the pointer is over the badge; Qt brings the previous one back.
    setCursor(Qt::DragLinkCursor);
}

void CustomBadge::setBadgeText(const QString &text)
{
    m_badgeText = text.size() >= 3 ? QStringLiteral("99+") : text;
    m_badgeTextColor = Qt::white;
    const QSizeF size = badgeSizeForString(m_badgeText);
    resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    update();
}

void CustomBadge::setBadgeTextColor(const QColor &color)
{
    m_badgeTextColor = color;
    update();
}

QLinearGradient CustomBadge::badgeInsetGradient() const
{
    return m_badgeInsetGradient.value_or(defaultInsetGradient());
}

void CustomBadge::setBadgeInsetGradient(const QLinearGradient &gradient)
{
    m_badgeInsetGradient = gradient;
    update();
}

QLinearGradient CustomBadge::defaultInsetGradient()
{
    QLinearGradient gradient;
    const QColor red(201, 51, 35);
    gradient.setColorAt(0.0, red);
    gradient.setColorAt(1.0, red);
    return gradient;
}

QFont CustomBadge::badgeFont() const
{
    QFont font = QApplication::font();
    font.setPixelSize(qRound(kFontSize));
    return font;
}

QSizeF CustomBadge::badgeSizeForString(const QString &text)
{
    const QFontMetricsF metrics(badgeFont());
    m_textSize = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    return m_textSize + QSizeF(kHorizontalPadding, kVerticalPadding);
}

void CustomBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, width() - 4, height() - 4), kCornerRadius, kCornerRadius);
    if (!m_badgeInsetGradient)
        m_badgeInsetGradient = defaultInsetGradient();
    // A gradient at 90 degrees runs from the bottom to the top.
    QLinearGradient fill = *m_badgeInsetGradient;
    fill.setStart(0, height());
    fill.setFinalStop(0, 0);
    painter.fillPath(path, fill);
    painter.setFont(badgeFont());
    painter.setPen(m_badgeTextColor);
    painter.drawText(QRectF((width() - m_textSize.width()) * 0.5,
                            (height() - m_textSize.height()) * 0.5, m_textSize.width(),
                            m_textSize.height()),
                     Qt::AlignCenter, m_badgeText);
}

void CustomBadge::mousePressEvent(QMouseEvent *event)
{
    // The views below handle the click first (the grid's selection rules), then the delegate.
    {
        QWidget *below = parentWidget();
        while (below && !qobject_cast<SGDCustomCollectionView *>(below))
            below = below->parentWidget();
        if (below) {
            QMouseEvent forwarded(event->type(), below->mapFromGlobal(event->globalPosition()),
                                  event->scenePosition(), event->globalPosition(), event->button(),
                                  event->buttons(), event->modifiers(), event->pointingDevice());
            QCoreApplication::sendEvent(below, &forwarded);
        }
    }
    if (m_delegate)
        m_delegate->onCustomBadgeMouseDown(this);
    event->accept();
}
