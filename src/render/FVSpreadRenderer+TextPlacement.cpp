#include "FVSpreadRenderer.h"

#include <designer/objects/DVTextFrame.h>
#include <foundation/Utilities.h>

#include <cmath>

std::optional<FVSpreadRenderer::PlacedText>
FVSpreadRenderer::placeTextFrame(const DVTextFrame &textFrame, qint32 pageSide) const
{
    if (textFrame.text().isEmpty() || !spreadElement() || !spreadElement()->layout())
        return std::nullopt;
    const double scale = double(renderedScaleCoefficient()) / textFrameRenderCoefficient();
    if (!std::isfinite(scale) || !(scale > 0.0))
        return std::nullopt;
    PlacedText placed;
    placed.attributes.font = FVRenderContext::drawingFont(textFrame.drawnFontWithScaleValue(scale));
    placed.attributes.color = convertedColor(
        textFrame.colorOfText().isValid() ? textFrame.colorOfText() : QColor(Qt::black));
    placed.attributes.clips = false;

    const double layoutHeight = spreadElement()->layout()->spreadSize().height();
    QRectF rect = convertFromTemplateLayoutToOutputCoordinatesSystem(
        Utilities::verticalFlippedRect(textFrame.frame(), layoutHeight), pageSide);
    rect.setSize(FVRenderContext::textSize(textFrame.text(), placed.attributes.font));
    // A text off the page drawn would print nowhere; a layered file would keep it as a layer
    // outside its canvas.
    const double rangeWidth = pageSide == PageSideSpread ? exportedSize().width()
                                                         : exportedSize().width() / 2.0;
    if (!rect.intersects(QRectF(0, 0, rangeWidth, exportedSize().height())))
        return std::nullopt;
    // Texts keep their distance from the fold as the photos do: a proofing version that trims
    // the inner bleed shows the pages without it, so its texts stay where they were laid out.
    if (!isCloudProofingVersion()
        && !(settings().shouldExportProofingVersion && settings().trimBleedArea)) {
        const double bleed = scaledInnerBleedWidth();
        const double half = exportedSize().width() / 2.0;
        if ((rect.x() < half && pageSide == PageSideSpread) || pageSide == PageSideLeft)
            rect.moveLeft(rect.x() - bleed);
        else if ((rect.x() >= half && pageSide == PageSideSpread) || pageSide == PageSideRight)
            rect.moveLeft(rect.x() + bleed);
    }
    placed.rect = rect;
    return placed;
}
