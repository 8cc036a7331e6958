#pragma once
#include "DVRootLayer.h"

#include <designer/objects/DVTextFrame.h>
#include <foundation/TextPlacement.h>

#include <QFont>
#include <QSizeF>

/// The item of one text frame: placed and stacked from the model frame, its text drawn at the
/// canvas zoom in the frame's family, size, styles and colour where the print sets it (the
/// printed text's box standing on the frame's bottom edge, at its left edge), not clipped. The font follows the frame's height: a taller
/// frame scales the font with it. Main thread only.
class DVTextView final : public DVRootLayer
{
    Q_OBJECT
public:
    explicit DVTextView(QGraphicsItem *parent = nullptr);

    /// The model frame; null once it has gone.
    DVTextFramePtr designerFrame() const;
    void setDesignerFrame(const DVTextFramePtr &frame);

    void designerObjectDidUpdateParameters(DVObject *object, bool shouldIgnoreSignal) override;
    /// The frame sizes at which the font reaches its largest and its smallest size: a resize,
    /// by the handles or typed, stops there.
    std::optional<QSizeF> maxDesignerObjectFrameSize() const override;
    std::optional<QSizeF> minDesignerObjectFrameSize() const override;
    /// Redraws the text from a text frame.
    void updateTextLayerWithFrame(const DVTextFramePtr &frame);
    /// Fits the model frame to its text (one line of "H" without text, no narrower than the
    /// frame was drawn), keeping its bottom edge and cut to the spread's height, the font
    /// shrunk with a cut; then the item.
    void calculateNewFrame();
    /// The fitted rectangle of the model frame, stored in it (template units).
    void calculateNoScalingFrame();

    /// The font the text is drawn in now (pixel size in view points).
    QFont drawnFont() const { return m_font; }
    QString drawnText() const { return m_text; }
    /// The opaque colour the text is drawn in now.
    QColor drawnColor() const { return m_textColor; }
    QSizeF currentDesignerFrameSize() const { return m_currentDesignerFrameSize; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    /// The item's frame for a model rectangle: the view rectangle, 3 view points wider.
    QRectF fittedViewFrame(const QRectF &templateRect) const;
    /// Where the text starts in the item's coordinates.
    QPointF textCorner() const;
    /// The text's place on the spread, as the print places it; nothing without text.
    std::optional<TextPlacement> placement() const;

    // Empty until the first update (a default QSizeF is -1 x -1).
    QSizeF m_currentDesignerFrameSize{0.0, 0.0};
    QString m_text;
    QFont m_font;
    /// The font as the print sets it at the canvas's scale (points are view points).
    QFont m_printedFont;
    QColor m_textColor = Qt::black;
    QSizeF m_textSize{0.0, 0.0};
    QRectF m_textRect;
};
