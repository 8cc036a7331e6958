/*
 * Sizes, places and paints a one-line label whose text depends on the drop type. The text and
 * width change only when a different text is picked, but the position is set on every call.
 * Measuring and painting share hintFont(), so the width fits the drawn text. Showing the label is
 * left to the caller.
 */
#include "ForceDropHintView.h"

#include "SpreadsGeometry.h"

#include <foundation/LocalizedStrings.h>

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

ForceDropHintView::ForceDropHintView(QWidget *parent)
    : QWidget(parent)
    , m_hintText(defaultText())
{
    setObjectName(QStringLiteral("forceDropHintView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(widthForText(m_hintText), kHeight);
    hide();
}

QString ForceDropHintView::defaultText()
{
    // Command is Ctrl on this keyboard.
    return localized("ForceDropHintText").arg(QStringLiteral("Ctrl"));
}

QFont ForceDropHintView::hintFont()
{
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    return font;
}

int ForceDropHintView::widthForText(const QString &text)
{
    return int(SpreadsGeometry::roundedSingle(
        10 + QFontMetricsF(hintFont()).horizontalAdvance(text) + 0.5));
}

void ForceDropHintView::updatePositionWithType(quint64 type, const QPoint &pointer)
{
    const QString text =
        type == kBackgroundDropHintType ? localized("ForceBackgroundDropHintText") : defaultText();
    // Resizing comes before the move, which centres with the new width. For a pointer at (200,
    // 100) and a width of 61, the label's top-left corner is (170, 149).
    if (text != m_hintText) {
        m_hintText = text;
        resize(widthForText(text), kHeight);
        update();
    }
    // The window content is y-down here: "66 below the pointer" is 66 points further down.
    move(int(SpreadsGeometry::roundedSingle(pointer.x() - width() / 2.0 + 0.5)),
         int(SpreadsGeometry::roundedSingle(pointer.y() + 66 - kHeight)));
}

void ForceDropHintView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(80, 80, 80));
    painter.setFont(hintFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextWordWrap, m_hintText);
}
