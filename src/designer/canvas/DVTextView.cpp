#include "DVTextView.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/tools/DVTextFontLimits.h>
#include <designer/tools/DVTextTool.h>
#include <foundation/TextPlacement.h>
#include <foundation/TextProperties.h>

#include <QPainter>

#include <algorithm>

DVTextView::DVTextView(QGraphicsItem *parent)
    : DVRootLayer(parent)
{
}

DVTextFramePtr DVTextView::designerFrame() const
{
    return DVTemplateLayout::asTextFrame(designerObject());
}

void DVTextView::setDesignerFrame(const DVTextFramePtr &frame)
{
    setDesignerObject(frame);
}

void DVTextView::designerObjectDidUpdateParameters(DVObject *, bool)
{
    const DVTextFramePtr frame = designerFrame();
    const DVManager *manager = designerManager();
    if (!frame || !manager)
        return;
    setZValue(double(frame->index()));
    setFrame(fittedViewFrame(frame->frame()));
    const QSizeF size = frame->frame().size();
    const double k = m_currentDesignerFrameSize.height() > 0.0
                         ? size.height() / m_currentDesignerFrameSize.height()
                         : 1.0;
    m_currentDesignerFrameSize = size;
    if (!frame->text().isEmpty())
        frame->setTextFontSize(frame->textFontSize() * k);
    updateTextLayerWithFrame(frame);
}

std::optional<QSizeF> DVTextView::maxDesignerObjectFrameSize() const
{
    const DVTextFramePtr frame = designerFrame();
    if (!frame || frame->text().isEmpty())
        return std::nullopt;
    return DVTextFontLimits::maxFrameSize(frame->frame().size(), frame->textFontSize());
}

std::optional<QSizeF> DVTextView::minDesignerObjectFrameSize() const
{
    const DVTextFramePtr frame = designerFrame();
    if (!frame || frame->text().isEmpty())
        return std::nullopt;
    return DVTextFontLimits::minFrameSize(frame->frame().size(), frame->textFontSize());
}

void DVTextView::updateTextLayerWithFrame(const DVTextFramePtr &frame)
{
    const DVManager *manager = designerManager();
    if (!frame || !manager)
        return;
    const double pointsPerUnit = manager->calculateFontScaleCoeficient();
    const double scale = pointsPerUnit > 0.0 ? manager->contentScale() / pointsPerUnit : 0.0;
    const QFont printed = frame->drawnFontWithScaleValue(scale);
    prepareGeometryChange();
    m_text = frame->text();
    m_font = printed;
    // The size is in view points, which are the scene's pixels; Qt would turn points into
    // pixels at its layout resolution, so that is taken back.
    if (m_font.pointSizeF() > 0.0)
        m_font.setPointSizeF(m_font.pointSizeF() * 72.0 / TextProperties::defaultResolution());
    // Tracking comes as pixels at that resolution as well, and Qt applies it as it is.
    if (m_font.letterSpacingType() == QFont::AbsoluteSpacing && m_font.letterSpacing() != 0.0)
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, m_font.letterSpacing() * 72.0
                                                            / TextProperties::defaultResolution());
    m_textColor = frame->colorOfText().isValid() ? frame->colorOfText() : QColor(Qt::black);
    m_textColor.setAlpha(255);
    m_printedFont = printed;
    // The box the print sets the text in, as the print places it; drawn as wide as its ink
    // runs, so that a tracked line is repainted whole.
    const std::optional<TextPlacement> placed = placement();
    const QSizeF box = placed ? placed->textSize() : QSizeF(0.0, 0.0);
    m_textSize = QSizeF(std::max(box.width(), TextProperties::drawnTextWidth(m_text, m_font, nullptr)),
                        box.height());
    m_textRect = QRectF(textCorner(), m_textSize);
    update();
}

std::optional<TextPlacement> DVTextView::placement() const
{
    const DVTextFramePtr frame = designerFrame();
    const DVManager *manager = designerManager();
    if (!frame || !manager)
        return std::nullopt;
    // The canvas shows the pages together: no fold gap, and every text is shown.
    TextPlacement::Parameters parameters;
    parameters.text = m_text;
    parameters.font = m_printedFont;
    parameters.unitsPerTemplateUnit = manager->contentScale();
    parameters.frame = frame->frame();
    return TextPlacement::place(parameters);
}

void DVTextView::calculateNoScalingFrame()
{
    const DVTextFramePtr frame = designerFrame();
    const DVManager *manager = designerManager();
    DVTextTool *tool = manager ? DVTextTool::fromManager(*manager) : nullptr;
    if (!frame || !tool)
        return;
    const bool empty = frame->text().isEmpty();
    if (empty)
        frame->setText(QString::fromLatin1(DVTextTool::kLineSample));
    const QSizeF measured = tool->calculateTextSizeForTextFrame(frame.get(), 1.0);
    if (empty)
        frame->setText(QString());
    QRectF r = frame->frame();
    double height = measured.height() > 0.0 ? measured.height() : r.height();
    // The frame grows upwards: its bottom edge stays. A frame without text keeps the width it
    // was drawn with until text fills it.
    double width = empty ? std::max(measured.width(), r.width()) : measured.width();
    const DVTemplateLayoutPtr layout = manager->designerLayout();
    const double spreadWidth = layout ? layout->spreadSize().width() : 0.0;
    // A text wider than the spread (a long paste) takes a smaller font, down to the text tool's
    // smallest; the frame itself stays within the spread whatever the text.
    if (spreadWidth > 0.0 && width > spreadWidth && !empty) {
        const double size = frame->textFontSize();
        const double fitted =
            std::max(size * spreadWidth / width, std::min(size, DVTextFontLimits::MIN_FONT_SIZE_VALUE));
        if (size > 0.0 && fitted < size) {
            frame->setTextFontSize(fitted);
            height *= fitted / size;
        }
        width = spreadWidth;
        r.moveLeft(0.0);
    }
    r.setRect(r.x(), r.y() - (height - r.height()), width, height);
    const double spreadHeight = layout ? layout->spreadSize().height() : 0.0;
    // The size the text was given is kept: a frame that would reach past the spread's top or
    // bottom moves back onto it (at the top it grows downwards instead). Only a text taller
    // than the whole spread is cut to it, its font shrunk in proportion.
    if (r.y() < 0.0)
        r.moveTop(0.0);
    if (spreadHeight > 0.0 && r.bottom() > spreadHeight)
        r.moveBottom(std::max(spreadHeight, r.height()));
    if (spreadHeight > 0.0 && r.height() > spreadHeight) {
        r.setRect(r.x(), 0.0, r.width(), spreadHeight);
        frame->setTextFontSize(frame->textFontSize() * spreadHeight / height);
    }
    frame->setFrame(r);
}

void DVTextView::calculateNewFrame()
{
    calculateNoScalingFrame();
    const DVTextFramePtr frame = designerFrame();
    const DVManager *manager = designerManager();
    if (!frame || !manager)
        return;
    setFrame(fittedViewFrame(frame->frame()));
    m_currentDesignerFrameSize = frame->frame().size();
    prepareGeometryChange();
    m_textRect = QRectF(textCorner(), m_textSize);
}

QRectF DVTextView::fittedViewFrame(const QRectF &templateRect) const
{
    const DVManager *manager = designerManager();
    if (!manager)
        return QRectF();
    // Room for the last character's overhang and the caret after it, whichever refresh
    // places the item: the selection box and the field follow the item.
    constexpr double kFittedWidthMargin = 3.0;
    QRectF viewFrame = manager->scaleFrame(templateRect);
    viewFrame.setWidth(viewFrame.width() + kFittedWidthMargin);
    return viewFrame;
}

QPointF DVTextView::textCorner() const
{
    // The item stands on whole view points; the text's corner may lie between them.
    const DVManager *manager = designerManager();
    const std::optional<TextPlacement> placed = placement();
    if (!manager || !placed)
        return QPointF();
    return manager->scaleFrameWithoutRounding(placed->box()).topLeft() - pos();
}

QRectF DVTextView::boundingRect() const
{
    return bounds().united(m_textRect);
}

void DVTextView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_text.isEmpty())
        return;
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(m_textColor);
    TextProperties::drawText(*painter, m_textRect, m_text, m_font);
}
