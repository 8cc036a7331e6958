/*
 * Declares the record that carries one image's placement and look through the clipboard. The
 * factories fill the private fields directly, other code reads and changes them through plain
 * accessors, and the archive methods turn them into keys and back. The setters check nothing, so
 * the numeric limits are enforced only in the decoding constructor.
 */
#pragma once
#include <platform/KeyedArchive.h>

#include <QColor>
#include <QPointF>
#include <QString>

#include <memory>

class AlbumManagerInterface;
class ImageResourceInterface;
class TimelineElementInterface;

// Declared ahead so that the pointer alias can serve as the factories' return type inside the
// class.
class ImagePateboardItem;
using ImagePateboardItemPtr = std::shared_ptr<ImagePateboardItem>;

/// One copied image: a placed image of the album or an image of the image browser, with its
/// crop, zoom, rotation, flip, border and opacity. Archived under the class name
/// "ImagePateboardItem" with the keys of the clipboard format (doubles as single-precision
/// floats).
class ImagePateboardItem : public Archivable
{
public:
    // Part of the archive format and also the parent entry in DesignerPasteboardItem's hierarchy,
    // so it has to stay fixed even if the C++ class is renamed.
    static constexpr const char *kArchiveClassName = "ImagePateboardItem";

    /// Every number 0, every flag NO, every text and colour absent.
    ImagePateboardItem() = default;
    // Failure shows in `coder`, not in the object: test the coder before using the item.
    explicit ImagePateboardItem(KeyedUnarchiver &coder);
    ~ImagePateboardItem() override = default;

    /// From a placed image; `isLandscape` becomes the image's own orientation.
    static ImagePateboardItemPtr pateboardItemFromTimelineElement(
        const TimelineElementInterface &element, const QString &pathToImageFile);
    /// From an image of the image browser, with the target album's default border.
    static ImagePateboardItemPtr pateboardItemFromImageResource(
        const ImageResourceInterface &image, const AlbumManagerInterface &albumManager);

    QString imageUuid() const { return m_imageUuid; }
    void setImageUuid(const QString &value) { m_imageUuid = value; }
    QString pathToOriginalFile() const { return m_pathToOriginalFile; }
    void setPathToOriginalFile(const QString &value) { m_pathToOriginalFile = value; }
    qint64 parentSpreadIndex() const { return m_parentSpreadIndex; }
    void setParentSpreadIndex(qint64 value) { m_parentSpreadIndex = value; }
    qint64 indexOnSpread() const { return m_indexOnSpread; }
    void setIndexOnSpread(qint64 value) { m_indexOnSpread = value; }
    QPointF originOffset() const { return m_originOffset; }
    void setOriginOffset(const QPointF &value) { m_originOffset = value; }
    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double value) { m_zoomScale = value; }
    QPointF originOffsetForSquare() const { return m_originOffsetForSquare; }
    void setOriginOffsetForSquare(const QPointF &value) { m_originOffsetForSquare = value; }
    double zoomScaleForSquare() const { return m_zoomScaleForSquare; }
    void setZoomScaleForSquare(double value) { m_zoomScaleForSquare = value; }
    double rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(double value) { m_rotateAngle = value; }
    double opacity() const { return m_opacity; }
    void setOpacity(double value) { m_opacity = value; }
    qint32 flipType() const { return m_flipType; }
    void setFlipType(qint32 value) { m_flipType = value; }
    // The unit strokeWidth is measured in; change both together. PasteboardContainer's border
    // comparison accepts inches and points and refuses other units.
    qint32 storedUnitType() const { return m_storedUnitType; }
    void setStoredUnitType(qint32 value) { m_storedUnitType = value; }
    /// Invalid when absent.
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &value) { m_strokeColor = value; }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double value) { m_strokeWidth = value; }
    qint32 strokeType() const { return m_strokeType; }
    void setStrokeType(qint32 value) { m_strokeType = value; }
    // Read it together with hasForcedOrientation: when that is set on a placed image, the frame
    // shows the opposite orientation.
    bool isLandscape() const { return m_isLandscape; }
    void setIsLandscape(bool value) { m_isLandscape = value; }
    bool hasForcedOrientation() const { return m_hasForcedOrientation; }
    void setHasForcedOrientation(bool value) { m_hasForcedOrientation = value; }
    bool copiedFromImageBrowser() const { return m_copiedFromImageBrowser; }
    void setCopiedFromImageBrowser(bool value) { m_copiedFromImageBrowser = value; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

protected:
    // Mutable because encodeWithCoder is const yet hands this list to encodeColor. It is emptied
    // at the start of an encoding, so objects put there live until the next one or until the item
    // goes.
    mutable QList<ArchivablePtr> m_retainedForArchive;

private:
    QString m_imageUuid;
    QString m_pathToOriginalFile;
    // 0 in a default item, -1 in one taken from the image browser; the same holds for
    // m_indexOnSpread.
    qint64 m_parentSpreadIndex = 0;
    qint64 m_indexOnSpread = 0;
    QPointF m_originOffset;
    double m_zoomScale = 0.0;
    // Offset and zoom exist twice, and setting one pair leaves the other as it was.
    QPointF m_originOffsetForSquare;
    double m_zoomScaleForSquare = 0.0;
    double m_rotateAngle = 0.0;
    // Zero until set, so an item built without a factory needs an explicit opacity.
    double m_opacity = 0.0;
    qint32 m_flipType = 0;
    qint32 m_storedUnitType = 0;
    // A default QColor is invalid, and PasteboardContainer's colour comparison treats an invalid
    // colour as different from any other.
    QColor m_strokeColor;
    double m_strokeWidth = 0.0;
    qint32 m_strokeType = 0;
    bool m_isLandscape = false;
    bool m_hasForcedOrientation = false;
    bool m_copiedFromImageBrowser = false;
};
