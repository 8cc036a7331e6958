#pragma once
#include <QColor>
#include <QGraphicsItem>
#include <QRectF>

/// A plain rectangle of the canvas, as the layers inside an object layer use it: a frame in its
/// parent's coordinates, an optional background, a border drawn inside its bounds, and whether it
/// clips what it holds to its bounds. Main thread only.
class DVPlainLayer : public QGraphicsItem
{
public:
    /// A rectangle that paints only its background and border: while it has neither the canvas
    /// passes over it when painting (it may still clip what it holds).
    explicit DVPlainLayer(QGraphicsItem *parent = nullptr);

    /// The rectangle in the parent's coordinates (origin and size).
    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);

    QRectF boundingRect() const override { return bounds(); }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    /// For a subclass that paints contents of its own.
    struct PaintsOwnContents
    {
    };
    DVPlainLayer(QGraphicsItem *parent, PaintsOwnContents);

private:
    void updateHasContents();

    QSizeF m_size{0.0, 0.0};
    double m_borderWidth = 0.0;
    QColor m_borderColor = Qt::black;
    QColor m_backgroundColor;
    bool m_paintsOwnContents = false;
};
