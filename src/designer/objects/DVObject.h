#pragma once
#include <platform/KeyedArchive.h>

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class DVObject;
using DVObjectPtr = std::shared_ptr<DVObject>;

/// The kind of a designer object (`objectProperties`). Code tells objects apart by this tag,
/// never by class; the tags are single bits so that filters can combine them.
enum DVObjectType : qint32 {
    DVObjectTypePlain = 1,
    DVObjectTypeUserGuide = 2,
    DVObjectTypeTextFrame = 4,
    DVObjectTypeImageFrame = 8,
};

/// The view of a designer object. Every call is optional: the defaults do nothing. The objects
/// never call their delegate themselves; whoever changes an object tells its view.
class DVObjectDelegate
{
public:
    virtual ~DVObjectDelegate() = default;

    /// Redraw from the object; an image view ignores the call while `shouldIgnoreSignal` is set.
    virtual void designerObjectDidUpdateParameters(DVObject *object, bool shouldIgnoreSignal)
    {
        Q_UNUSED(object)
        Q_UNUSED(shouldIgnoreSignal)
    }
    /// Load the image content again for the new size.
    virtual void designerObjectShouldReloadContent(DVObject *object) { Q_UNUSED(object) }
    /// The largest and smallest frame size the object may take while a resize is clamped;
    /// none when the view sets no limit.
    virtual std::optional<QSizeF> maxDesignerObjectFrameSize() const { return std::nullopt; }
    virtual std::optional<QSizeF> minDesignerObjectFrameSize() const { return std::nullopt; }
};

/// The base of every object the designer places on a spread, in template units (the spread is
/// 2,048 units wide, y grows downwards). Plain data: no undo, no notifications, no delegate
/// calls. Objects have identity, not value: lists share them through `DVObjectPtr`.
///
/// Keyed archive: "uuid", "frame_x", "frame_y", "frame_width", "frame_height", "rotateAngle"
/// (single-precision reals) and "index"; `selected` and the delegate are never archived.
class DVObject : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "DVObject";

    /// Empty identifier, zero frame, angle 0, index 0, not selected.
    DVObject() = default;
    explicit DVObject(KeyedUnarchiver &coder);
    ~DVObject() override = default;

    DVObject(const DVObject &) = delete;
    DVObject &operator=(const DVObject &) = delete;

    /// The view of the object; not owned.
    DVObjectDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVObjectDelegate *delegate) { m_delegate = delegate; }

    /// Identity within the designer. No fixed format: new frames and guides get a
    /// 36-character UUID, converted frames their timeline element's identifier, image
    /// placements the image identifier.
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    virtual QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF &frame) { m_frame = frame; }
    double rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(double rotateAngle) { m_rotateAngle = rotateAngle; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    /// Stacking order: a higher index lies above a lower one.
    qint64 index() const { return m_index; }
    virtual void setIndex(qint64 index) { m_index = index; }

    /// The type tag (DVObjectType).
    virtual qint32 objectProperties() const { return DVObjectTypePlain; }

    /// The frame as "{{x, y}, {width, height}}", for log lines.
    QString description() const;

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Every class a decoder needs for designer objects: the objects themselves, the layout
    /// frames they wrap, colours and fonts.
    static ArchiveClassList archiveClassList();

protected:
    /// Reads the base keys into the base fields, bypassing the overrides of `setFrame` and
    /// `setIndex` (an image frame reads its geometry from its layout frame alone). A missing
    /// "uuid" keeps the identifier the object already has.
    void decodeBaseKeys(KeyedUnarchiver &coder);
    /// `archiveClassHierarchy` of a direct subclass.
    static QStringList subclassHierarchy(const char *className);

private:
    DVObjectDelegate *m_delegate = nullptr; // not owned
    QString m_uuid;
    QRectF m_frame;
    double m_rotateAngle = 0.0;
    bool m_selected = false;
    qint64 m_index = 0;
};
