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

    /// For formats that forbid transparency (PDF/X-3): every colour, image and opacity is
    /// flattened over the page's paper colour before it is drawn, so nothing written needs a
    /// soft mask or a constant alpha. The paper left and right of `fold` (x of the drawing
    /// space) may differ, as a spread's two pages do.
    void setFlattensTransparency(bool flattens, const QColor &leftPaper = Qt::white,
                                 const QColor &rightPaper = Qt::white, double fold = 0.0);
    bool flattensTransparency() const { return m_flattensTransparency; }
    /// The colour as it shows over the paper, opaque.
    static QColor flattenedColor(const QColor &color, const QColor &paper = Qt::white);
    /// The image at the opacity over the paper, without an alpha channel.
    static QImage flattenedImage(const QImage &image, double opacity,
                                 const QColor &paper = Qt::white);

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
    /// The pixel size of the bitmap newBitmap makes for `size`; empty where it makes none.
    static QSize bitmapSize(const QSizeF &size);
    /// An opaque Format_RGB32 picture as the bitmap newBitmap makes with those pixels drawn
    /// over all of it (the same bytes, premultiplied, tagged the same); null for another format.
    static QImage opaqueBitmap(QImage picture, const QColorSpace &colorSpace);
    /// The font as the drawing space needs it: letter spacing given in pixels of Qt's default
    /// resolution is taken to the drawing resolution.
    static QFont drawingFont(const QFont &font);
    /// Width and height of the text set in the font, lines broken only at line breaks.
    static QSizeF textSize(const QString &text, const QFont &font);
    /// The width the text's ink runs over when drawn in the font, letter spacing included.
    static double drawnTextWidth(const QString &text, const QFont &font);
    /// The text's bounding box when set from the top-left corner of a box of `bound`, lines
    /// wrapped at its width.
    static QSizeF boundingSize(const QString &text, const QFont &font, const QSizeF &bound);

private:
    QColor drawnColor(const QColor &color, const QRectF &where = {}) const;
    QColor paperAt(const QRectF &where) const;

    QPainter *m_painter = nullptr; // not owned
    QSizeF m_size;
    bool m_flattensTransparency = false;
    QColor m_leftPaper = Qt::white;
    QColor m_rightPaper = Qt::white;
    double m_fold = 0.0;
};
