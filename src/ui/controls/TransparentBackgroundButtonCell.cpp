/*
 * Swaps a button's palette colours as it is pressed and released. Both signals lead to
 * highlight(), which picks a text and background pair and passes it to applyColors(). The setters
 * other than setNormalTextColor() only store a colour, which shows at the next highlight().
 */
#include "TransparentBackgroundButtonCell.h"

#include <QAbstractButton>

// As a child of the button, the object is deleted with it.
TransparentBackgroundButtonCell::TransparentBackgroundButtonCell(QAbstractButton *button)
    : QObject(button)
    , m_button(button)
{
    connect(button, &QAbstractButton::pressed, this, [this] { highlight(true); });
    connect(button, &QAbstractButton::released, this, [this] { highlight(false); });
}

void TransparentBackgroundButtonCell::applyColors(const QColor &text, const QColor &background)
{
    if (!m_button)
        return;
    QPalette palette = m_button->palette();
    // An invalid colour leaves its palette entries as they are.
    if (text.isValid()) {
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::WindowText, text);
    }
    if (background.isValid()) {
        palette.setColor(QPalette::Button, background);
        palette.setColor(QPalette::Window, background);
    }
    // The fill is on only with a valid background, so a button without one stays see-through.
    m_button->setAutoFillBackground(background.isValid());
    m_button->setPalette(palette);
}

void TransparentBackgroundButtonCell::setNormalTextColor(const QColor &color)
{
    applyColors(color, {});
    m_normalTextColor = color;
}

void TransparentBackgroundButtonCell::highlight(bool flag)
{
    if (flag)
        applyColors(m_highlightTextColor, m_highlightBackgroundColor);
    else
        applyColors(m_normalTextColor, m_normalBackgroundColor);
}
