#pragma once
#include <QAbstractButton>
#include <QColor>

/// A colour swatch that the user clicks to choose a colour: a rounded well filled with the
/// colour, or a diagonal line when it has none.
class ColorSwatchButton final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ColorSwatchButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    /// An invalid colour shows the empty well.
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
