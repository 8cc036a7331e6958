#pragma once
#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QString>

/// A small item that an image frame puts over itself on the canvas, outside the spread item and
/// in canvas coordinates: either a caption on a filled background (the proofing image number,
/// cut in the middle when it is narrower than its text) or a picture (the upscale warning). It
/// answers its tool tip through the scene and takes no mouse events. Main thread only.
class DVFrameBadgeView final : public QGraphicsObject
{
    Q_OBJECT
public:
    /// Above the spread item and everything it holds.
    static constexpr double kZPosition = 1.0;

    explicit DVFrameBadgeView(QGraphicsItem *parent = nullptr);

    /// The rectangle in canvas coordinates.
    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    void setFrameOrigin(const QPointF &origin) { setPos(origin); }
    void setFrameSize(const QSizeF &size);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }

    QString stringValue() const { return m_stringValue; }
    void setStringValue(const QString &text);
    /// The caption shown in the current width (cut in the middle when it does not fit).
    QString shownText() const;
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    /// The size that shows the whole caption, or the picture at its size in points.
    QSizeF fittingSize() const;
    void sizeToFit() { setFrameSize(fittingSize()); }

    const QPixmap &image() const { return m_image; }
    /// Draws the picture over the bounds; its size in points is deviceIndependentSize().
    void setImage(const QPixmap &image);

    /// The part of the badge (its own coordinates) that is not drawn: where frames above the
    /// badge's frame lie over it.
    void setHiddenArea(const QPainterPath &area);

    QRectF boundingRect() const override { return bounds(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    /// Room left and right of the caption, as a borderless field keeps it.
    static constexpr double kTextInset = 2.0;

    QSizeF m_size{0.0, 0.0};
    QString m_stringValue;
    QColor m_backgroundColor;
    QColor m_textColor = Qt::black;
    QFont m_font;
    QPixmap m_image;
    QPainterPath m_hiddenArea;
    // The caption as cut for the width it was cut for (negative: not cut yet); badges are
    // painted again on every move of their frame.
    mutable QString m_shownText;
    mutable double m_shownTextWidth = -1.0;
};
