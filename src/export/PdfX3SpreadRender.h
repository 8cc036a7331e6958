#pragma once
#include "PdfSpreadRenderer.h"

/// The renderer of PDF/X-3 files (export type 2): drawn as the PDF renderer draws, saved as a
/// PDF 1.3 file with the PDF/X-3 information entries, an output intent carrying the output
/// profile and a trim box and bleed box on every page. The save needs room for three times the
/// document on the target volume.
class PdfX3SpreadRender : public PdfSpreadRenderer
{
public:
    using PdfSpreadRenderer::PdfSpreadRenderer;

protected:
    PdfFinishingRequest finishingRequest(const QString &temporaryPath,
                                         const QString &path) const override;
    qint64 requiredFreeBytes(qint64 length) const override;
};
