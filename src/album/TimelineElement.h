#pragma once
#include "AlbumObject.h"

#include <clipboard/TimelineElementInterface.h>
#include <templates/TemplateLayout.h>

#include <QColor>
#include <QPointF>
#include <QStringList>

#include <optional>

class ImageResourceInterface;
class TimelineElementDelegate;

class TimelineElement;
using TimelineElementPtr = std::shared_ptr<TimelineElement>;

/// One image slot of the album's timeline: which image, which spread holds it and where, and
/// the presentation every frame applies to that image (crop and zoom for ordinary and for
/// square frames, tilt, flips, border, opacity). Created and re-indexed by the album's
/// timeline rebuild, edited by the image-frame edits, archived in undo snapshots, versions,
/// the clipboard and the older project form.
///
/// Units: `strokeWidth` is in inches whatever `storedUnitType` says (the unit only chooses how
/// the width is shown); offsets are fractions of the frame; `rotateAngle` is in radians.
class TimelineElement final : public AlbumObject, public TimelineElementInterface
{
public:
    static constexpr const char *kArchiveClassName = "TimelineElement";
    /// The default square offset of a decoded element: it never equals a real offset, so the
    /// automatic square crop does not overwrite one that came from an archive.
    static constexpr double kDecodedSquareOffsetSentinel = 2147483647.0;

    /// `init`: the start values, no identifier, no parent.
    static TimelineElementPtr create();
    /// `initWithParentObject:`: the start values, `parent` as parent, then a new identifier.
    static TimelineElementPtr createWithParentObject(const AlbumObjectPtr &parent);
    /// `initWithCoder:`.
    explicit TimelineElement(KeyedUnarchiver &coder);
    ~TimelineElement() override;

    QString className() const override { return QString::fromLatin1(kArchiveClassName); }

    // Position

    /// Index of the holding spread in the album's current list; -1 on the ghost spread.
    qint64 spreadIndex() const override { return m_spreadIndex; }
    void setSpreadIndex(qint64 value) { m_spreadIndex = value; }
    /// Position in the album's flat timeline.
    qint64 index() const { return m_index; }
    void setIndex(qint64 value) { m_index = value; }
    /// Position in the spread's image list (frame order); -1 unset.
    qint64 realIndexInSpread() const override { return m_realIndexInSpread; }
    void setRealIndexInSpread(qint64 value) { changeContent(m_realIndexInSpread, value); }
    QString imageUUID() const override { return m_imageUUID; }
    void setImageUUID(const QString &value) { changeContent(m_imageUUID, value); }
    /// The spread's key of this slot (the image identifier unless it is repeated there).
    const QString &uniqueKeyInTimeline() const { return m_uniqueKeyInTimeline; }
    void setUniqueKeyInTimeline(const QString &value)
    {
        changeContent(m_uniqueKeyInTimeline, value);
    }

    // Flags

    /// The image's orientation in the album: the library's answer, inverted when forced; YES
    /// without an image identifier, NO for an image the library does not know (before the
    /// inversion).
    bool isLandscape() const override;
    /// The stored orientation flag (archive and content hash only).
    bool storedIsLandscape() const { return m_isLandscape; }
    bool isCustom() const { return m_isCustom; }
    void setIsCustom(bool value) { changeContent(m_isCustom, value); }
    bool isPriority() const { return m_isPriority; }
    void setIsPriority(bool value) { changeContent(m_isPriority, value); }
    bool hasDivider() const { return m_hasDivider; }
    void setHasDivider(bool value) { changeContent(m_hasDivider, value); }
    bool hasForcedOrientation() const override { return m_hasForcedOrientation; }
    void setHasForcedOrientation(bool value) { changeContent(m_hasForcedOrientation, value); }
    /// For a custom element: the custom spread's image identifiers at the last rebuild.
    const std::optional<QStringList> &customSpreadImageUUID() const
    {
        return m_customSpreadImageUUID;
    }
    void setCustomSpreadImageUUID(const std::optional<QStringList> &value)
    {
        changeContent(m_customSpreadImageUUID, value);
    }

    // Layout and cell

    /// The holding spread's layout with bleed (output pixels); null on the ghost spread.
    TemplateLayoutPtr layout() const { return m_layout; }
    void setLayout(const TemplateLayoutPtr &layout) { changeContent(m_layout, layout); }
    /// The timeline cell; not owned (the cell unbinds itself).
    TimelineElementDelegate *delegate() const { return m_delegate; }
    void setDelegate(TimelineElementDelegate *delegate) { m_delegate = delegate; }
    /// Output pixels per image pixel in the frame, kept by the spread cell; not archived.
    double outputImageScaleFactor() const { return m_outputImageScaleFactor; }
    void setOutputImageScaleFactor(double value) { m_outputImageScaleFactor = value; }

    // Presentation

    qint32 flipType() const override { return m_flipType; }
    void setFlipType(qint32 value) { changeContent(m_flipType, value); }
    /// Unit in which the border width is shown (0 in, 1 cm, 2 pt, 3 px); -1 unset.
    qint32 storedUnitType() const override { return m_storedUnitType; }
    void setStoredUnitType(qint32 value) { changeContent(m_storedUnitType, value); }
    qint32 strokeType() const override { return m_strokeType; }
    void setStrokeType(qint32 value) { changeContent(m_strokeType, value); }
    QColor strokeColor() const override { return m_strokeColor; }
    void setStrokeColor(const QColor &value) { changeContent(m_strokeColor, value); }
    /// Inches.
    double strokeWidth() const override { return m_strokeWidth; }
    void setStrokeWidth(double value) { changeContent(m_strokeWidth, value); }
    double opacity() const override { return m_opacity; }
    void setOpacity(double value) { changeContent(m_opacity, value); }
    double rotateAngle() const override { return m_rotateAngle; }
    /// Taken modulo a full turn, within (-pi, pi].
    void setRotateAngle(double value);
    QPointF originOffset() const override { return m_originOffset; }
    void setOriginOffset(const QPointF &value) { changeContent(m_originOffset, value); }
    QPointF originOffsetForSquare() const override { return m_originOffsetForSquare; }
    void setOriginOffsetForSquare(const QPointF &value)
    {
        changeContent(m_originOffsetForSquare, value);
    }
    QPointF defaultOriginOffsetForSquare() const { return m_defaultOriginOffsetForSquare; }
    double zoomScale() const override { return m_zoomScale; }
    void setZoomScale(double value) { changeContent(m_zoomScale, value); }
    double zoomScaleForSquare() const override { return m_zoomScaleForSquare; }
    void setZoomScaleForSquare(double value) { changeContent(m_zoomScaleForSquare, value); }
    double defaultZoomScaleValue() const { return m_defaultZoomScaleValue; }
    void setDefaultZoomScaleValue(double value) { m_defaultZoomScaleValue = value; }
    double defaultSquareZoomScaleValue() const { return m_defaultSquareZoomScaleValue; }
    void setDefaultSquareZoomScaleValue(double value) { m_defaultSquareZoomScaleValue = value; }

    // Operations

    /// `adjustCropParametersForSquareFrame`; the rebuild calls it for every ordinary element.
    void update();
    /// The face-centred default crop for a square frame, while the user has not moved it.
    void adjustCropParametersForSquareFrame();
    /// The zoom that printing the image as an individual file with trim or bleed requires.
    void calculateZoomForIndividualPrint();
    void resetScaleAndOffsetParameters();
    QPointF originOffsetForFrameType(qint32 frameType) const;
    double zoomScaleForFrameType(qint32 frameType) const;
    /// The user's zoom relative to the zoom individual printing requires.
    double zoomScaleWithIndividualImagesForFrameType(qint32 frameType) const;
    /// MD5 hex of the presentation followed by `string`.
    QString objectHashWithString(const QString &string) const;
    QString description() const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Counts the changes of what the element's archive says, apart from its identifier and
    /// its places (`index`, `spreadIndex`), which undo snapshots record on their own: an element
    /// whose count is the same holds what it held. Setting a field to its value is no change.
    quint64 contentRevision() const { return m_contentRevision; }

private:
    TimelineElement();
    template <class T>
    void changeContent(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        ++m_contentRevision;
    }
    // A null text is archived apart from an empty one.
    void changeContent(QString &field, const QString &value)
    {
        if (field == value && field.isNull() == value.isNull())
            return;
        field = value;
        ++m_contentRevision;
    }
    // Exact: QPointF compares with a tolerance.
    void changeContent(QPointF &field, const QPointF &value)
    {
        if (field.x() == value.x() && field.y() == value.y())
            return;
        field = value;
        ++m_contentRevision;
    }
    const ImageResourceInterface *imageResource() const;
    /// The frame rectangle of this slot in the layout; std::nullopt when there is none.
    std::optional<QRectF> layoutFrameRect() const;

    qint64 m_spreadIndex = -1;
    qint64 m_index = -1;
    QString m_imageUUID;
    bool m_isLandscape = false;
    bool m_isCustom = false;
    bool m_isPriority = false;
    bool m_hasDivider = false;
    QPointF m_defaultOriginOffsetForSquare{0, 0};
    TimelineElementDelegate *m_delegate = nullptr; // not owned
    bool m_hasForcedOrientation = false;
    qint32 m_flipType = 0;
    qint32 m_storedUnitType = -1;
    qint32 m_strokeType = 0;
    qint64 m_realIndexInSpread = -1;
    QString m_uniqueKeyInTimeline;
    std::optional<QStringList> m_customSpreadImageUUID;
    TemplateLayoutPtr m_layout;
    double m_outputImageScaleFactor = 0.0;
    double m_zoomScale = 1.0;
    double m_defaultZoomScaleValue = 1.0;
    double m_rotateAngle = 0.0;
    double m_zoomScaleForSquare = 1.0;
    double m_defaultSquareZoomScaleValue = 1.0;
    QColor m_strokeColor = Qt::black;
    double m_strokeWidth = 0.0;
    double m_opacity = 1.0;
    QPointF m_originOffset{0, 0};
    QPointF m_originOffsetForSquare{0, 0};
    quint64 m_contentRevision = 0;
    mutable QList<ArchivablePtr> m_retainedForArchive;
};
