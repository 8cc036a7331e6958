#pragma once
#include "DVImageFrame.h"
#include "DVObject.h"

#include <clipboard/DesignerFrameInterface.h>

#include <QColor>

#include <memory>

class LayoutFrame;
using LayoutFramePtr = std::shared_ptr<LayoutFrame>;

class DVFrame;
using DVFramePtr = std::shared_ptr<DVFrame>;

/// An image frame on the spread (tag 8). It wraps the very `LayoutFrame` object that stands in
/// the layout's frame list, which holds its geometry, bleed and connections: `frame` reads and
/// writes that layout frame's rectangle (zero without one), and `setIndex` also sets its layer
/// order and ordinal number.
///
/// Keyed archive after the base keys: "layoutFrame", "imageFrame" (absent for an empty frame),
/// "opacity", and the border as "strokeColor", "strokeWidth", "strokeUnitType", so that copies
/// and undo snapshots made through the archive keep it. On reading, the geometry, layer order
/// and ordinal number come from the archived layout frame alone; the base index keeps "index".
class DVFrame : public DVObject, public DesignerFrameInterface
{
public:
    static constexpr const char *kArchiveClassName = "DVFrame";

    /// A new identifier, opacity 1, no image, no stroke colour, stroke width 0, unit type 0.
    /// The layout frame may be null.
    explicit DVFrame(LayoutFramePtr layoutFrame);
    explicit DVFrame(KeyedUnarchiver &coder);

    QRectF frame() const override;
    void setFrame(const QRectF &frame) override;
    qint64 index() const override { return DVObject::index(); }
    void setIndex(qint64 index) override;
    qint32 objectProperties() const override { return DVObjectTypeImageFrame; }

    /// The wrapped layout frame; null when the frame has none.
    const LayoutFrame *originalLayoutFrame() const override { return m_layoutFrame.get(); }
    LayoutFramePtr originalLayoutFramePtr() const { return m_layoutFrame; }
    /// Makes another layout frame the wrapped one (after the layout's frames were replaced by
    /// newly translated ones).
    void setNewLayoutFrame(LayoutFramePtr layoutFrame) { m_layoutFrame = std::move(layoutFrame); }

    /// The image placed in the frame; null for an empty frame.
    const DVImageFrame *imageFrame() const override { return m_imageFrame.get(); }
    DVImageFrame *imageFrame() { return m_imageFrame.get(); }
    DVImageFramePtr imageFramePtr() const { return m_imageFrame; }
    void setImageFrame(DVImageFramePtr imageFrame) { m_imageFrame = std::move(imageFrame); }

    /// Invalid when the frame has no border colour.
    QColor strokeColor() const override { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    /// In the unit of `strokeUnitType`.
    double strokeWidth() const override { return m_strokeWidth; }
    void setStrokeWidth(double width) { m_strokeWidth = width; }
    /// Utilities::UnitType.
    qint32 strokeUnitType() const override { return m_strokeUnitType; }
    void setStrokeUnitType(qint32 unitType) { m_strokeUnitType = unitType; }
    /// 0 to 1: the opacity of the frame's image.
    double opacity() const override { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }

    /// Whether the placed image has the other orientation than the frame's shape: a square
    /// frame never forces one; an empty frame counts as holding a portrait image.
    bool imageHasForcedOrientation() const override;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    LayoutFramePtr m_layoutFrame;
    DVImageFramePtr m_imageFrame;
    QColor m_strokeColor;
    double m_strokeWidth = 0.0;
    qint32 m_strokeUnitType = 0;
    double m_opacity = 1.0;
    mutable QList<ArchivablePtr> m_retainedForArchive;
};
