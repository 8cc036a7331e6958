#pragma once
#include <QGraphicsObject>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>

class DVBackgroundColorLayer;
class DVSpreadBackgroundLayer;
struct DVParameters;

/// The item that stands for the spread on the canvas: an opaque white sheet that every object
/// item of the design lives in, with the page colours beneath them and the missing page's
/// placeholder of a single-page spread over them, both reaching beyond the spread by the bleed.
/// While the designer opens or closes it shows a still picture of the spread instead. Its frame
/// (a property, so that transitions animate it) is in canvas coordinates; its children use its
/// own coordinates, (0, 0) at the spread's top-left corner. Main thread only.
class DVSpreadContentView final : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame)
public:
    explicit DVSpreadContentView(QGraphicsItem *parent = nullptr);

    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }

    /// The inputs of the visit; not owned (the designer manager keeps them).
    const DVParameters *parameters() const;
    void setParameters(const DVParameters *parameters);
    /// The bleed in view points, each side floored to a whole point.
    QSizeF scaledBleedSize() const { return m_scaledBleedSize; }
    void setScaledBleedSize(const QSizeF &size);

    /// The still picture shown stretched over the sheet; null for none.
    QImage contents() const { return m_contents; }
    void setContents(const QImage &picture);

    /// Redraws the sheet and the page colours with the colours in use now (the previewed ones
    /// while a colour is being picked).
    void setNeedsDisplay();
    void showBackground();
    void hideBackground();
    bool isBackgroundShown() const;
    /// Whether what the spread holds is cut at its edges (normal display) or shows in the bleed.
    void setClipsToBounds(bool clips);
    bool clipsToBounds() const;

    DVBackgroundColorLayer *colorLayer() const { return m_whiteLayer; }
    DVSpreadBackgroundLayer *backgroundLayer() const { return m_backgroundLayer; }

    QRectF boundingRect() const override { return bounds(); }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    void placeBackgroundLayers();

    DVSpreadBackgroundLayer *m_backgroundLayer = nullptr;
    DVBackgroundColorLayer *m_whiteLayer = nullptr;
    QSizeF m_scaledBleedSize{0.0, 0.0};
    QSizeF m_size{0.0, 0.0};
    QImage m_contents;
    QPixmap m_contentsPixmap;
};
