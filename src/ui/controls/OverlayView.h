#pragma once
#include <QColor>
#include <QRectF>
#include <QWidget>

/// Tints what lies under it: the outside colour over the whole view, the inside colour over
/// one rectangle on top (where the inside colour is clear the outside colour shows through).
/// Both colours are clear at first. Changes show at once, without animation.
class OverlayView : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayView(QWidget *parent = nullptr);

    QColor outsideColor() const { return m_outsideColor; }
    void setOutsideColor(const QColor &color);
    QColor insideColor() const { return m_insideColor; }
    void setInsideColor(const QColor &color);
    QRectF insideRect() const { return m_insideRect; }
    void setInsideRect(const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_outsideColor = Qt::transparent;
    QColor m_insideColor = Qt::transparent;
    QRectF m_insideRect;
};
