/*
 * Works out where a text frame lands on an exported page, and with which font and colour.
 * placeTextFrame collects the inputs, lets TextPlacement choose a box in layout units, and
 * converts that box to output coordinates. pageRangeInTemplateUnits is the inverse of that
 * conversion, so a change to one mapping has to be matched in the other.
 */
#include "FVSpreadRenderer.h"

#include <designer/objects/DVTextFrame.h>
#include <foundation/TextPlacement.h>
#include <foundation/Utilities.h>

#include <cmath>

QRectF FVSpreadRenderer::pageRangeInTemplateUnits(qint32 pageSide) const
{
    // What `convertFromTemplateLayoutToOutputCoordinatesSystem` maps onto the exported page,
    // taken back to the layout's units (y down).
    if (!m_spreadElement || !m_spreadElement->layout())
        return QRectF();
    const QSizeF layoutSize = m_spreadElement->layout()->spreadSize();
    const QSizeF templateSize = m_spreadTemplate ? m_spreadTemplate->spreadSize() : layoutSize;
    // Used as a divisor below, so it must not be zero; placeTextFrame checks its font scale before
    // calling.
    const double s = double(m_renderedScaleCoefficient);
    const bool idml = m_settings.exportFileType == ExportFileTypeIDML;
    const bool right = pageSide == PageSideRight && !idml;
    const double horizontal = right ? 0.0 : (templateSize.width() - layoutSize.width()) * s * 0.5;
    const double vertical = (templateSize.height() - layoutSize.height()) * s * 0.5;
    const double width = pageSide == PageSideSpread ? m_exportedSize.width()
                                                    : m_exportedSize.width() / 2.0;
    // A template wider than the layout starts the range below zero: widths of 1000 and 980 give
    // left = -10 at any scale. A right page outside IDML starts at the fold instead.
    const double left = -horizontal / s + (right ? layoutSize.width() / 2.0 : 0.0);
    const double top = layoutSize.height() - (m_exportedSize.height() - vertical) / s;
    return QRectF(left, top, width / s, m_exportedSize.height() / s);
}

std::optional<FVSpreadRenderer::PlacedText>
FVSpreadRenderer::placeTextFrame(const DVTextFrame &textFrame, qint32 pageSide) const
{
    if (!spreadElement() || !spreadElement()->layout())
        return std::nullopt;
    const double s = double(renderedScaleCoefficient());
    const double fontScale = s / textFrameRenderCoefficient();
    if (!std::isfinite(fontScale) || !(fontScale > 0.0))
        return std::nullopt;
    PlacedText placed;
    placed.attributes.font =
        FVRenderContext::drawingFont(textFrame.drawnFontWithScaleValue(fontScale));
    placed.attributes.color = convertedColor(
        textFrame.colorOfText().isValid() ? textFrame.colorOfText() : QColor(Qt::black));
    placed.attributes.clips = false;

    const QSizeF layoutSize = spreadElement()->layout()->spreadSize();
    TextPlacement::Parameters parameters;
    parameters.text = textFrame.text();
    // Measured with the very font that is later drawn, so the placed size matches the text.
    parameters.font = placed.attributes.font;
    parameters.unitsPerTemplateUnit = s;
    parameters.frame = textFrame.frame();
    parameters.page = pageSide;
    parameters.pageRange = pageRangeInTemplateUnits(pageSide);
    parameters.fold = layoutSize.width() / 2.0;
    // Texts keep their distance from the fold as the photos do: a proofing version that trims
    // the inner bleed shows the pages without it, so its texts stay where they were laid out.
    if (!isCloudProofingVersion()
        && !(settings().shouldExportProofingVersion && settings().trimBleedArea))
        parameters.foldGap = scaledInnerBleedWidth() / s;
    const std::optional<TextPlacement> placement = TextPlacement::place(parameters);
    if (!placement)
        return std::nullopt;
    // The placement counts y downwards, so its box is flipped before conversion.
    QRectF rect = convertFromTemplateLayoutToOutputCoordinatesSystem(
        Utilities::verticalFlippedRect(placement->box(), layoutSize.height()), pageSide);
    // Only the converted position is kept; the size comes from the measured text.
    rect.setSize(placement->textSize());
    placed.rect = rect;
    return placed;
}
