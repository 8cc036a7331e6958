#pragma once
#include <QColor>
#include <QColorSpace>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

/// How one piece of label or frame text is drawn.
struct FVTextAttributes
{
    /// Sized in points of the drawing space (one point per pixel of a bitmap).
    QFont font;
    QColor color = Qt::black;
    /// Lines longer than the rectangle lose their middle to an ellipsis; otherwise they are
    /// clipped at the rectangle's edge.
    bool truncatesMiddle = false;
    bool clips = true;
};

/// The drawing destination of a renderer: a painter on a bitmap (or, for document renderers,
/// on any paint device) together with the height of its drawing space.
///
/// Renderer geometry follows the stored convention of the drawing code: origin at the bottom
/// left, y growing upwards, one unit per output pixel. This is the one place where it meets
/// the painter, whose y grows downwards: every rectangle and path passes through `toDevice`.
class FVRenderContext
{
public:
    /// Not owned: the painter must outlive the context.
    FVRenderContext(QPainter *painter, const QSizeF &size);

    QPainter *painter() const { return m_painter; }
    QSizeF size() const { return m_size; }

    /// A rectangle of the y-up drawing space in the painter's coordinates.
    QRectF toDevice(const QRectF &rect) const;
    QPointF toDevice(const QPointF &point) const;
    /// The transform that maps y-up drawing coordinates to the painter's.
    QTransform yUpTransform() const;

    void fillRect(const QRectF &rect, const QColor &color,
                  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
    /// A path given in y-up coordinates.
    void fillPath(const QPainterPath &path, const QColor &color,
                  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
    void fillPath(const QPainterPath &path, const QBrush &brush);
    void strokePath(const QPainterPath &path, const QColor &color, double lineWidth);
    /// The whole image scaled into the rectangle, upright.
    void drawImage(const QRectF &rect, const QImage &image, double opacity = 1.0,
                   QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);
    /// The text from the rectangle's top-left corner (lines break only at line breaks), as
    /// the attributes say.
    void drawText(const QRectF &rect, const QString &text, const FVTextAttributes &attributes);

    // Bitmaps and text share one convention: a bitmap is drawn at 72 dots per inch, so that a
    // font of p points is p pixels high in it, and text is measured at that resolution too.

    static constexpr int kDrawingDpi = 72;
    /// A transparent bitmap of the size (each side truncated to a whole number, at least 1),
    /// 8 bits per sample with alpha, tagged with the colour space; null for a size that is not
    /// positive and finite or too large to allocate.
    static QImage newBitmap(const QSizeF &size, const QColorSpace &colorSpace);
    /// The font as the drawing space needs it: letter spacing given in pixels of Qt's default
    /// resolution is taken to the drawing resolution.
    static QFont drawingFont(const QFont &font);
    /// Width and height of the text set in the font, lines broken only at line breaks.
    static QSizeF textSize(const QString &text, const QFont &font);
    /// The text's bounding box when set from the top-left corner of a box of `bound`, lines
    /// wrapped at its width.
    static QSizeF boundingSize(const QString &text, const QFont &font, const QSizeF &bound);

private:
    QPainter *m_painter = nullptr; // not owned
    QSizeF m_size;
};
