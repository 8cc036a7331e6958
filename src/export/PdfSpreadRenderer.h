#pragma once
#include <render/JpegSpreadRenderer.h>

#include <QList>
#include <QRectF>

#include <memory>

class PdfJpegPictures;
class QFile;
class QPainter;
class QPdfWriter;
struct PdfFinishingRequest;

/// The renderer of PDF files (export type 1), also the base of PDF/X-3. One renderer serves a
/// whole run: every spread adds a page (two when cut into pages) to one document, whose pages
/// are drawn as vector content: backgrounds as filled rectangles, text as text, placed images
/// as images (JPEG at the JPEG quality, PNG originals losslessly). The document grows in a
/// file beside the target (the target with ".tmp" appended) and is finished by a last pass
/// (document entries) that writes the target when `verifyRendering` is called. Pictures that
/// are drawn as they were encoded go into the document as that JPEG data, unchanged.
class PdfSpreadRenderer : public JpegSpreadRenderer
{
public:
    PdfSpreadRenderer(double dpi, bool isCloudProofingVersion);
    ~PdfSpreadRenderer() override;

    /// Sets up the document for spreads of the export size (pixels).
    void createPdfContextAndInitializePdfDataWithExportSize(const QSizeF &size);
    void renderSpreadElement(const SpreadElementPtr &spreadElement, const QSizeF &exportSize,
                             const QString &path) override;
    using JpegSpreadRenderer::renderSpreadElement;
    /// Renders the spreads in order as `renderSpreadElement` does, while renderers of the same
    /// settings make the pictures of the next spreads on the shared pool (as many spreads ahead
    /// as there are cores). `shouldStop` is asked before each spread; a stop waits for the
    /// spreads being made ahead, draws none of them and leaves the document to `verifyRendering`.
    void renderSpreadElements(const QList<SpreadElementPtr> &spreads, const QSizeF &exportSize,
                              const QString &path, const std::function<bool()> &shouldStop);
    /// Ends the document and writes it to the first exported name; a run that drew no page
    /// writes nothing.
    void verifyRendering() override;

    /// The document's default page box in points.
    QRectF pdfPageRect() const { return m_pdfPageRect; }
    /// The page box of the current spread: half the default width for a spread shown as a
    /// single page.
    QRectF pageRect() const;
    qint64 pageCount() const { return m_pageCount; }

    /// The base's labels, except a spread label on the left page of a cut spread (it has no
    /// place there).
    void drawInfoOnImage(const QRectF &rect, const QString &text, bool isSpreadLabel,
                         qint32 pageSide, bool isTruncate) override;
    /// Overlays are drawn into each page before it ends (in `beginPageDrawing`).
    void drawProofingComponentsOnRenderedImage(QImage &bitmap, qint32 pageSide) override;

protected:
    void beginPageDrawing(const QSizeF &size, qint32 pageSide,
                          const std::function<void()> &drawingBlock,
                          const std::function<void(QImage &bitmap)> &completionBlock) override;
    void saveRenderedImageToFile(const QString &path) override;
    void innerBleedModeDrawing() override;
    QImage drawTimelineElement(const TimelineElement &timelineElement,
                               const LayoutFrame &layoutFrame,
                               const LayoutFrame *originalLayoutFrame,
                               bool useOriginalImage) override;
    void prepareRenderObjects(const std::vector<std::unique_ptr<FVRenderObject>> &objects,
                              qint32 pageSide) override;

    /// Writes the finished document from the growing file to the target; false after
    /// reporting `renderFailed`.
    virtual bool savePDFData(const QString &temporaryPath, const QString &path);
    /// What the last pass sets; PDF/X-3 adds its entries.
    virtual PdfFinishingRequest finishingRequest(const QString &temporaryPath,
                                                 const QString &path) const;
    /// Bytes the volume of `path` must keep free for a document of `length` bytes.
    virtual qint64 requiredFreeBytes(qint64 length) const;
    /// The trim box of each page drawn so far (the media box less the bleed on outer edges).
    const QList<QRectF> &trimBoxes() const { return m_trimBoxes; }

private:
    /// Pictures are compressed as the JPEG quality says (PNG originals losslessly).
    QImage finishedPicture(QImage picture, const TimelineElement &timelineElement) const override;
    bool isPngOriginal(const TimelineElement &timelineElement) const;
    void drawCompressed(const QRectF &rect, const QImage &picture, bool isPng, double opacity);
    void drawInnerBleedImage(const QImage &picture, const QRectF &rect, bool isPng, double opacity);
    void closeDocument();
    /// The document's file name for a run whose first spread is `spread`.
    QString documentTarget(const SpreadElement &spread, const QString &folder);
    /// The store of the document's JPEG pictures, made once the target is known.
    void ensurePictureStore(const QString &target);
    /// The pictures of one spread made by a renderer of these settings that draws nothing.
    static QList<FramePictures> makeSpreadPicturesAhead(
        const FVSpreadRendererSettings &settings, double dpi, bool isCloudProofingVersion,
        const std::shared_ptr<PdfJpegPictures> &pictures, const SpreadElementPtr &spreadElement,
        const QSizeF &exportSize, const QString &path);

    QSizeF m_documentExportSize;
    QRectF m_pdfPageRect;
    qint32 m_activePageSide = 0;
    qint64 m_pageCount = 0;
    QString m_temporaryPath;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QList<QRectF> m_trimBoxes;
    std::shared_ptr<PdfJpegPictures> m_pictures;
    /// Makes pictures and draws nothing (a renderer making a spread's pictures ahead).
    bool m_makesPicturesOnly = false;
    /// Pictures of each page drawing of the spread, in order: made (making ahead) or to use.
    QList<FramePictures> m_pagePictures;
};
