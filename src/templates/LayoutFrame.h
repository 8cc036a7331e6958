#pragma once
#include <platform/KeyedArchive.h>

#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <memory>

class LayoutFrame;
using LayoutFramePtr = std::shared_ptr<LayoutFrame>;

/// One image frame of a template layout, in template units (the extent of the owning layout's
/// `spreadSize`, y growing downwards).
///
/// Frames are shared by reference: a layout's frame list holds `LayoutFramePtr`s, the designer's
/// image frames wrap the same objects, and there is no value equality (two frames are "equal"
/// only when they are the same object). `copy()` makes an independent frame with every field.
///
/// Stored forms: the JSON object (custom-template files) and the keyed archive (index caches,
/// clipboard, undo, older project files). Neither holds `ordinalNumber` or `isPriority`; the
/// owning layout restores both from its expanded contents after reading. Values read back are
/// rounded: JSON rectangle to 1 decimal and rotation to 2, archive rectangle and rotation to 1.
class LayoutFrame : public Archivable
{
public:
    /// Bleed bit mask (`layoutBitMask`): side order top, left, bottom, right, then the fold.
    enum BleedBit : qint64 {
        BleedOnTop = 1,
        BleedOnLeft = 2,
        BleedOnBottom = 4,
        BleedOnRight = 8,
        InnerBleedOnLeft = 16,
        InnerBleedOnRight = 32,
        AllBleedBits = 63,
    };
    /// Connection bits (`connections`): side order left, top, right, bottom. The value 1 alone
    /// means that no connection was ever recorded.
    enum ConnectionBit : qint64 {
        NoConnectionRecorded = 1,
        ConnectionLeft = 2,
        ConnectionTop = 4,
        ConnectionRight = 8,
        ConnectionBottom = 16,
    };

    static constexpr const char *kArchiveClassName = "LayoutFrame";

    /// `init`: zero rectangle and rotation, ordinal and layer order 0, no flags, no identifier,
    /// connections 1.
    LayoutFrame();
    /// `initWithJsonObject:`. Anything but a JSON object is a broken caller (files are
    /// validated before frames are built) and fires the assertion.
    explicit LayoutFrame(const nlohmann::json &jsonObject);
    /// `initWithCoder:`. Reads the current and the older rectangle keys.
    explicit LayoutFrame(KeyedUnarchiver &coder);
    ~LayoutFrame() override = default;

    LayoutFrame(const LayoutFrame &) = default;
    LayoutFrame &operator=(const LayoutFrame &) = default;

    /// `copyWithZone:`: a new frame with every field, sharing nothing with this one.
    virtual LayoutFramePtr copy() const;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    double rotation() const { return m_rotation; }
    void setRotation(double rotation) { m_rotation = rotation; }
    qint32 ordinalNumber() const { return m_ordinalNumber; }
    void setOrdinalNumber(qint32 ordinalNumber) { m_ordinalNumber = ordinalNumber; }
    /// Layer (stacking) order; -1 means not set.
    qint64 layoutOrder() const { return m_layoutOrder; }
    void setLayoutOrder(qint64 layoutOrder) { m_layoutOrder = layoutOrder; }
    bool isPriority() const { return m_isPriority; }
    void setIsPriority(bool isPriority) { m_isPriority = isPriority; }

    bool hasBleedOnLeft() const { return m_hasBleedOnLeft; }
    void setHasBleedOnLeft(bool value) { m_hasBleedOnLeft = value; }
    bool hasBleedOnTop() const { return m_hasBleedOnTop; }
    void setHasBleedOnTop(bool value) { m_hasBleedOnTop = value; }
    bool hasBleedOnRight() const { return m_hasBleedOnRight; }
    void setHasBleedOnRight(bool value) { m_hasBleedOnRight = value; }
    bool hasBleedOnBottom() const { return m_hasBleedOnBottom; }
    void setHasBleedOnBottom(bool value) { m_hasBleedOnBottom = value; }
    bool hasInnerBleedOnLeft() const { return m_hasInnerBleedOnLeft; }
    void setHasInnerBleedOnLeft(bool value) { m_hasInnerBleedOnLeft = value; }
    bool hasInnerBleedOnRight() const { return m_hasInnerBleedOnRight; }
    void setHasInnerBleedOnRight(bool value) { m_hasInnerBleedOnRight = value; }

    /// Identifier inside the library; a null QString means absent.
    QString frameID() const { return m_frameID; }
    void setFrameID(const QString &frameID) { m_frameID = frameID; }
    /// Connection bit mask (ConnectionBit); 1 when none was recorded.
    qint64 connections() const { return m_connections; }
    void setConnections(qint64 connections) { m_connections = connections; }

    /// Width >= height (a square counts as horizontal). Not the frame letter: that is
    /// Utilities::layoutFrameTypeWithFrame, which treats ratios 0.9 to 1.1 as square.
    bool isHorizontal() const;

    /// The six bleed flags as BleedBit values.
    qint64 layoutBitMask() const;
    /// Sets all six flags from bits 1 to 32; other bits are ignored.
    void setLayoutBitMask(qint64 layoutBitMask);

    /// "x", "y", "width", "height", "rotation" (single-precision numbers),
    /// "frameConnectionsParams", "layoutOrder" (integers) and "frameID" when present.
    nlohmann::json jsonObject() const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    /// "x", "y", "width", "height", "rotation" (floats), "frameConnectionsParams",
    /// "layoutOrder", "frameID", "layout_bool_bit_mask".
    void encodeWithCoder(KeyedArchiver &coder) const override;
    /// The allow-list entry that builds frames from an archive.
    static ArchiveFactory archiveFactory();

    /// MD5 hex of "frame:<rect text>, ImageHash:<string>" (the rectangle as "{{x, y}, {w, h}}").
    QString objectHashWithString(const QString &string) const;

    /// "hasBleedOnTop" ... "hasInnerBleedOnRight" (bool), "x", "y", "width", "height", "z".
    QVariantMap debugInfo() const;

private:
    QRectF m_frame;
    double m_rotation = 0.0;
    qint32 m_ordinalNumber = 0;
    qint64 m_layoutOrder = 0;
    bool m_isPriority = false;
    bool m_hasBleedOnLeft = false;
    bool m_hasBleedOnTop = false;
    bool m_hasBleedOnRight = false;
    bool m_hasBleedOnBottom = false;
    bool m_hasInnerBleedOnLeft = false;
    bool m_hasInnerBleedOnRight = false;
    QString m_frameID;
    qint64 m_connections = NoConnectionRecorded;
};
