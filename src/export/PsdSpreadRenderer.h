#pragma once
#include "PsdWriter.h"

#include <render/FVSpreadRenderer.h>

#include <memory>

/// The renderer of layered PSD files (export type 3): every spread, or each page of a spread
/// cut into pages, becomes a document with a "Background" group (one layer per page
/// background) and an "Images" group (a layer per placed image, two for an image split at the
/// fold, one per text frame, label and mat identifier), guides for the bleed, the safe zone
/// and the fold, the output resolution and colour profile. The file is then tagged by
/// ExifTool. One renderer per spread.
class PsdSpreadRenderer : public FVSpreadRenderer
{
public:
    using FVSpreadRenderer::FVSpreadRenderer;
    ~PsdSpreadRenderer() override;

    void renderSpreadElement(const SpreadElementPtr &spreadElement, const QSizeF &exportSize,
                             const QString &path) override;
    using FVSpreadRenderer::renderSpreadElement;
    QImage drawSpreadWithSize(const QSizeF &size, qint32 pageSide, qint64 index) override;

    /// The guides of a document of the size for the page side.
    QList<PsdWriter::Guide> generateGuidesWithSpreadSize(const QSizeF &size, qint32 pageSide) const;
    /// The first three words of the text (split at everything but letters and digits).
    static QString normalizeLayerName(const QString &text);
    /// The arguments of the ExifTool run that tags a written document, in order.
    QStringList exifToolArguments(const QString &path) const;
    /// Tags the document at `path` with resolution and software name; false with *error (naming
    /// `shownPath` when given) when ExifTool could not be run or failed.
    bool addExifBlockToPSDFileWithPath(const QString &path, FVError *error = nullptr,
                                       const QString &shownPath = {}) const;
    /// The document being built (between the start and the save of a page).
    const PsdWriter *writer() const { return m_writer.get(); }

    void drawInfoOnImage(const QRectF &rect, const QString &text, bool isSpreadLabel,
                         qint32 pageSide, bool isTruncate) override;
    void drawMatIdOnSpread(const QSizeF &size, const QStringList &matIds) override;
    void drawProofingComponentsOnRenderedImage(QImage &bitmap, qint32 pageSide) override;

protected:
    void saveRenderedImageToFile(const QString &path) override;
    void innerBleedModeDrawing() override;
    QImage drawSpreadBackgroundOfPageSide(qint32 pageSide, bool isSpreadAPage) override;
    QImage drawTimelineElement(const TimelineElement &timelineElement,
                               const LayoutFrame &layoutFrame,
                               const LayoutFrame *originalLayoutFrame,
                               bool useOriginalImage) override;
    void drawTextFrame(const DVTextFrame &textFrame, qint32 pageSide) override;

private:
    /// Runs a label drawing of the base on a transparent page and adds what it drew as a layer.
    void addDrawnLayer(const QString &name, const std::function<void()> &drawing);

    std::unique_ptr<PsdWriter> m_writer;
    QSizeF m_pageSize;
    qint32 m_pageSide = 0;
};
