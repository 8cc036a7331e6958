#pragma once
#include "DesignerPasteboardItem.h"
#include "ImagePateboardItem.h"
#include "SpreadPasteboardItem.h"
#include "TextPasteboardItem.h"

#include <platform/FVError.h>
#include <platform/KeyedArchive.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class AlbumManagerInterface;
class ProjectContext;

class PasteboardContainer;
using PasteboardContainerPtr = std::shared_ptr<PasteboardContainer>;

/// Error domain of the payload's operations; code 1: a length in centimetres or pixels.
inline constexpr const char *kPasteboardContainerErrorDomain = "PasteboardContainerErrorDomain";

/// The payload of copy, cut and paste of album content: spread items and image items (image,
/// designer and text items), with the source project's settings. Travels as a keyed archive
/// on the named pasteboard "copyCutPastePasteboard". Main thread only.
class PasteboardContainer : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "PasteboardContainer";
    /// Decoding limits of a payload read from a pasteboard.
    static constexpr int kMaxArchiveDepth = 48;
    static constexpr qsizetype kMaxArchiveBytes = 64 * 1024 * 1024;

    enum ErrorCode : qint64 {
        ErrorUnitNeedsResolution = 1,
        ErrorNotAPayload = 2,
        /// Codes of a refused paste, whose messages are sentences for the user.
        ErrorPayloadTooLarge = 3,
        ErrorTextTooLong = 4,
        ErrorTooManyItems = 5,
        ErrorValueOutOfRange = 6,
    };

    /// No lists, every flag NO, every number zero, every text absent.
    PasteboardContainer() = default;
    explicit PasteboardContainer(KeyedUnarchiver &coder);

    /// A container with the project fields of the document and its album filled in.
    static PasteboardContainerPtr pasteboardContainerWithDocument(
        const ProjectContext *document, const AlbumManagerInterface *albumManager);

    // Fields

    bool containsSpreads() const { return m_containsSpreads; }
    void setContainsSpreads(bool value) { m_containsSpreads = value; }
    const QList<SpreadPasteboardItemPtr> &spreadElements() const { return m_spreadElements; }
    void setSpreadElements(const QList<SpreadPasteboardItemPtr> &value)
    {
        m_spreadElements = value;
    }
    /// Image items; for a copy made in the designer its designer and text items, in the order
    /// of the selection.
    const QList<ArchivablePtr> &imageElements() const { return m_imageElements; }
    void setImageElements(const QList<ArchivablePtr> &value) { m_imageElements = value; }
    /// Never filled; absent in the archive.
    const QList<ArchivablePtr> &textElements() const { return m_textElements; }
    void setTextElements(const QList<ArchivablePtr> &value) { m_textElements = value; }
    /// The source project file's URL text; null while the project has not been saved.
    QString projectIdentifier() const { return m_projectIdentifier; }
    void setProjectIdentifier(const QString &value) { m_projectIdentifier = value; }
    QString libraryName() const { return m_libraryName; }
    void setLibraryName(const QString &value) { m_libraryName = value; }
    double projectAlbumRatio() const { return m_projectAlbumRatio; }
    void setProjectAlbumRatio(double value) { m_projectAlbumRatio = value; }
    bool projectUseTemplatesWith3to2FramesRatio() const
    {
        return m_projectUseTemplatesWith3to2FramesRatio;
    }
    void setProjectUseTemplatesWith3to2FramesRatio(bool value)
    {
        m_projectUseTemplatesWith3to2FramesRatio = value;
    }
    bool projectUseTemplatesWithoutSquareFrames() const
    {
        return m_projectUseTemplatesWithoutSquareFrames;
    }
    void setProjectUseTemplatesWithoutSquareFrames(bool value)
    {
        m_projectUseTemplatesWithoutSquareFrames = value;
    }
    bool projectHasInnerBleedSupport() const { return m_projectHasInnerBleedSupport; }
    void setProjectHasInnerBleedSupport(bool value) { m_projectHasInnerBleedSupport = value; }
    bool isMattedAlbum() const { return m_isMattedAlbum; }
    void setIsMattedAlbum(bool value) { m_isMattedAlbum = value; }
    QRectF selectionBoundingBox() const { return m_selectionBoundingBox; }
    void setSelectionBoundingBox(const QRectF &value) { m_selectionBoundingBox = value; }
    double designerSpreadGap() const { return m_designerSpreadGap; }
    void setDesignerSpreadGap(double value) { m_designerSpreadGap = value; }
    bool copiedFromMainView() const { return m_copiedFromMainView; }
    void setCopiedFromMainView(bool value) { m_copiedFromMainView = value; }

    /// The image items of `imageElements` (image and designer items, not text items).
    QList<ImagePateboardItemPtr> imagePasteboardItems() const;

    // Archive and transport

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Every class a payload may hold: the five payload classes, layouts and their frames,
    /// colours, fonts and the classes registered below.
    static ArchiveClassList archiveClassList();
    /// Adds a class that travels inside payloads (the designer registers its text frame,
    /// "DVTextFrame", at start-up).
    static void registerArchiveClass(const QString &className, ArchiveFactory factory);

    /// The container as the root object of a keyed archive.
    QByteArray archivedData() const;
    /// Decodes an archive with the class allow-list and the size limits; null with the error
    /// for anything that is not a payload.
    static PasteboardContainerPtr containerFromArchivedData(const QByteArray &data,
                                                            FVError *error = nullptr);

    /// Clears "copyCutPastePasteboard" and writes one item holding the archive as "public.data".
    bool writeToPasteboard() const;
    /// The container on "copyCutPastePasteboard"; null when there is none (no item, an item
    /// without "public.data", or data that does not decode, which is logged). A payload that
    /// was refused (too large, damaged, a value out of range) fills *refusal with a sentence
    /// for the user saying why; an empty board leaves it null.
    static PasteboardContainerPtr containerFromPasteboard(FVError *refusal = nullptr);
    /// The one alert of a refused paste, with the refusal's sentence, over `window` (not
    /// owned; null: the active window).
    static void showPasteRefusedAlert(const FVError &refusal, QObject *window);
    /// Spreads on the pasteboard: the count of spread items when `containsSpreads`, else 0.
    static qint64 numberOfSpreadsOnPasteboard();

    // Adjustments (checks and fixes against a target album). A unit other than inch (0) or
    // point (2) where a length is compared is refused: std::nullopt / false with code
    // ErrorUnitNeedsResolution; items a fix already changed stay changed.

    /// YES when no spread item uses a background frame (or the copy holds no whole spreads).
    bool containsTemplatesWithBackground() const;
    /// YES when every spread item has `color` on both pages (or the copy holds no whole
    /// spreads); an absent page colour differs.
    bool containsTemplatesWithIncorrectBackgroundColor(const QColor &color) const;
    /// YES when every spread item's gap is the length within 0.0001 inch.
    std::optional<bool> allTemplatesHasGapEqualTo(double length, qint32 unitType,
                                                  FVError *error = nullptr) const;
    /// YES when every image item's border is the length within 0.001 inch.
    std::optional<bool> allTimelineElementsImageBorrderEqualTo(double length, qint32 unitType,
                                                               FVError *error = nullptr) const;
    /// Spread items with a background frame lose their layout and get alignment 0.
    void validateBackgroundFrames();
    /// Each page colour of each spread item that differs becomes `color`.
    void validateBackgroundColor(const QColor &color);
    /// Spread items whose gap differs by more than 0.0001 inch get the length and unit as given.
    bool setTemplateGapValue(double length, qint32 unitType, FVError *error = nullptr);
    /// Image items whose border differs by more than 0.001 inch get the length, unit and colour.
    bool setImageBorderValue(double length, qint32 unitType, const QColor &color,
                             FVError *error = nullptr);

private:
    bool m_containsSpreads = false;
    QList<SpreadPasteboardItemPtr> m_spreadElements;
    QList<ArchivablePtr> m_imageElements;
    QList<ArchivablePtr> m_textElements;
    QString m_projectIdentifier;
    QString m_libraryName;
    double m_projectAlbumRatio = 0.0;
    bool m_projectUseTemplatesWith3to2FramesRatio = false;
    bool m_projectUseTemplatesWithoutSquareFrames = false;
    bool m_projectHasInnerBleedSupport = false;
    bool m_isMattedAlbum = false;
    QRectF m_selectionBoundingBox;
    double m_designerSpreadGap = 0.0;
    bool m_copiedFromMainView = false;
};
