#pragma once
#include "DVObject.h"

#include <clipboard/DesignerImageFrameInterface.h>

#include <QPointF>
#include <QString>

#include <memory>

class DVImageFrame;
using DVImageFramePtr = std::shared_ptr<DVImageFrame>;

/// The placement of one image inside an image frame (`DVFrame`). Of the base fields only
/// `uuid` (the image identifier) and `rotateAngle` (the tilt, in the unit of the timeline
/// element's rotation) mean anything. Tag 1: it never stands in a layout's frame list.
///
/// Keyed archive after the base keys: "zoomScale", "originOffset_x", "originOffset_y"
/// (single-precision reals), "flipType", "isLandscape", "proofingImageNumber",
/// "proofingImageName".
class DVImageFrame : public DVObject, public DesignerImageFrameInterface
{
public:
    static constexpr const char *kArchiveClassName = "DVImageFrame";

    /// Flip bits of `flipType`; a flip command toggles its bit.
    enum FlipBit : qint32 {
        FlipHorizontal = 1,
        FlipVertical = 2,
    };

    /// Zoom 0, zero offset, no flips, not landscape, proofing number 0: the creator fills it.
    DVImageFrame() = default;
    /// An archive without the proofing keys gives number -1 and no caption.
    explicit DVImageFrame(KeyedUnarchiver &coder);

    QString uuid() const override { return DVObject::uuid(); }
    /// The tilt taken modulo a full turn, within (-pi, pi].
    double rotateAngle() const override;

    /// The crop zoom and offset of the image in its frame, as the timeline element keeps them.
    double zoomScale() const override { return m_zoomScale; }
    void setZoomScale(double zoomScale) { m_zoomScale = zoomScale; }
    QPointF originOffset() const override { return m_originOffset; }
    void setOriginOffset(const QPointF &originOffset) { m_originOffset = originOffset; }
    /// FlipBit values; both may be set.
    qint32 flipType() const override { return m_flipType; }
    void setFlipType(qint32 flipType) { m_flipType = flipType; }
    bool isLandscape() const override { return m_isLandscape; }
    void setIsLandscape(bool isLandscape) { m_isLandscape = isLandscape; }
    /// The number in cloud proofing; negative when the image has none.
    qint64 proofingImageNumber() const { return m_proofingImageNumber; }
    void setProofingImageNumber(qint64 number) { m_proofingImageNumber = number; }
    QString proofingImageName() const { return m_proofingImageName; }
    void setProofingImageName(const QString &name) { m_proofingImageName = name; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    double m_zoomScale = 0.0;
    QPointF m_originOffset;
    qint32 m_flipType = 0;
    bool m_isLandscape = false;
    qint64 m_proofingImageNumber = 0;
    QString m_proofingImageName;
};
