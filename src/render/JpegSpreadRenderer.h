#pragma once
#include "FVSpreadRenderer.h"

#include <QHash>
#include <QImage>

#include <memory>

/// The renderer of JPEG files (export type 0): a spread, its pages or its individual images
/// are drawn into bitmaps of the output profile and written as JPEG at the output resolution,
/// then tagged with resolution, software name and, for sRGB output, the profile by ExifTool.
/// Also the cloud-proofing renderer (its flag set), whose spread is written only as the
/// cloud-proofing versions. The PDF renderer derives from it and keeps its drawing.
///
/// The pictures of a page's frames are made on the shared pool, a few ahead of the drawing,
/// unless `setMakesFramePicturesConcurrently(false)`; they are drawn in layer order exactly as
/// they would be one by one, each as the drawing comes to it.
class JpegSpreadRenderer : public FVSpreadRenderer
{
public:
    using FVSpreadRenderer::FVSpreadRenderer;
    ~JpegSpreadRenderer() override;

    void renderSpreadElement(const SpreadElementPtr &spreadElement, const QSizeF &exportSize,
                             const QString &path) override;
    using FVSpreadRenderer::renderSpreadElement;

    /// Frames' pictures made on the shared pool (the default) or one by one on this thread.
    void setMakesFramePicturesConcurrently(bool concurrently) { m_concurrently = concurrently; }
    bool makesFramePicturesConcurrently() const { return m_concurrently; }
    /// At most this many of a page's pictures are made or wait to be drawn at once when they
    /// are made on the pool; 0 (the default) for as many as the processors.
    void setFramePicturesInFlight(int count) { m_picturesInFlight = count; }
    int framePicturesInFlight() const { return m_picturesInFlight; }

    /// Encodes the bitmap (its resolution set to `dpi`), writes it atomically when the volume
    /// keeps room for it and tags it; false, with `renderFailed` reported, otherwise (no file is
    /// left behind then).
    bool saveBitmapRepresentation(QImage &bitmap, const QByteArray &imageFileType, double dpi,
                                  double quality, const QString &path);
    /// Writes a print file through FileWriting (room for it and the reserve, a temporary file
    /// tagged by ExifTool before it is renamed over the old one); false with *error, and the
    /// old file untouched, otherwise.
    bool writeTaggedFile(const QByteArray &data, const QString &path, double dpi,
                         FVError *error) const;
    /// Runs ExifTool on the file; false when it could not be run or reported a failure. The
    /// error names `shownPath` when given (the final name of a temporary file).
    bool changeImageResolution(const QString &path, double dpi, const QString &softwareTag,
                               FVError *error = nullptr, const QString &shownPath = {}) const;
    /// The arguments of that run, in order.
    QStringList exifToolArguments(const QString &path, double dpi, const QString &softwareTag) const;
    /// The output colour space is the program's sRGB profile (whose file ExifTool embeds).
    bool isSRGBOutput() const;

    /// Makes the part of a placed picture that lies in the trimmed inside bleed transparent.
    void cutInnerBleedAreaFromImage(QImage &image, const LayoutFrame &layoutFrame,
                                    const QRectF &drawingFrame) const;
    /// Individual images: the rectangle moved to the origin, grown by twice the bleed.
    QRectF putInsidePrintTrimValueIntoImageWithRect(const QRectF &rect) const;
    QRectF adjustLayoutFrameForProofing(const QRectF &rect, const LayoutFrame &layoutFrame) const;
    QRectF adjustStrokeFrameForProofing(const QRectF &rect, const LayoutFrame &layoutFrame,
                                        double strokeWidth) const;

protected:
    void saveRenderedImageToFile(const QString &path) override;
    void innerBleedModeDrawing() override;
    QImage drawSingleimageWithLeftPageImage(const QImage &leftImage,
                                            const QImage &rightImage) override;
    QImage drawSpreadBackgroundOfPageSide(qint32 pageSide, bool isSpreadAPage) override;
    QImage drawTimelineElement(const TimelineElement &timelineElement,
                               const LayoutFrame &layoutFrame,
                               const LayoutFrame *originalLayoutFrame,
                               bool useOriginalImage) override;
    void drawTextFrame(const DVTextFrame &textFrame, qint32 pageSide) override;
    QRectF adjustLayoutFrame(const LayoutFrame &layoutFrame) const override;
    void prepareRenderObjects(const std::vector<std::unique_ptr<FVRenderObject>> &objects,
                              qint32 pageSide) override;

    /// The individual bleed or trim the picture of a frame is made with.
    double printTrimValue() const;
    /// The picture of a frame: the one made ahead for the page, else made now.
    QImage pictureOfFrame(const TimelineElement &timelineElement, const LayoutFrame &layoutFrame,
                          const LayoutFrame *originalLayoutFrame, bool useOriginalImage);
    /// The last step of making a frame's picture, on the thread that made it (a worker of the
    /// shared pool for pictures made ahead): nothing here; the PDF renderer compresses it.
    /// Must read only settings and the image library copy.
    virtual QImage finishedPicture(QImage picture, const TimelineElement &timelineElement) const;

    /// Finished pictures of a page's frames, by frame index.
    using FramePictures = QHash<qint64, QImage>;
    /// The finished pictures of the page's frames, several at once on the shared pool when
    /// `concurrently`.
    FramePictures makeFramePictures(const std::vector<std::unique_ptr<FVRenderObject>> &objects,
                                    bool concurrently) const;
    /// The page's frames take these pictures (made ahead, possibly by another renderer with
    /// the same settings) instead of making their own; a frame without one makes it when drawn.
    void usePreparedPictures(const std::vector<std::unique_ptr<FVRenderObject>> &objects,
                             FramePictures pictures);

    /// Starts nothing more of the page's pictures and waits for those being made on the pool
    /// (which read this renderer): before the renderer goes, or a spread or page ends.
    void finishPictureStream();

private:
    class PictureStream;

    bool m_concurrently = true;
    int m_picturesInFlight = 0;
    /// The pictures made ahead for the page being drawn, by its translated frames.
    QHash<const LayoutFrame *, QImage> m_preparedPictures;
    /// The pictures of the page being drawn, being made on the pool.
    std::shared_ptr<PictureStream> m_stream;
};
