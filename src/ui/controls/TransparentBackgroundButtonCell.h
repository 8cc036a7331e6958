#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>

class QAbstractButton;

/// A colour-only look for a flat button: while it is held down its text and background take
/// the highlight colours, otherwise the normal ones. Attached to one button, which it recolours
/// through the button's palette (the button fills its background).
class TransparentBackgroundButtonCell final : public QObject
{
    Q_OBJECT
public:
    explicit TransparentBackgroundButtonCell(QAbstractButton *button);

    /// Applies the highlighted (`flag`) or the normal colours to the button.
    void highlight(bool flag);

    QColor highlightTextColor() const { return m_highlightTextColor; }
    void setHighlightTextColor(const QColor &color) { m_highlightTextColor = color; }
    QColor normalTextColor() const { return m_normalTextColor; }
    /// Recolours the title at once.
    void setNormalTextColor(const QColor &color);
    QColor highlightBackgroundColor() const { return m_highlightBackgroundColor; }
    void setHighlightBackgroundColor(const QColor &color) { m_highlightBackgroundColor = color; }
    QColor normalBackgroundColor() const { return m_normalBackgroundColor; }
    void setNormalBackgroundColor(const QColor &color) { m_normalBackgroundColor = color; }

private:
    void applyColors(const QColor &text, const QColor &background);

    QPointer<QAbstractButton> m_button;
    QColor m_highlightTextColor;
    QColor m_normalTextColor;
    QColor m_highlightBackgroundColor;
    QColor m_normalBackgroundColor;
};
