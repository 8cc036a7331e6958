#pragma once
#include "ImagePateboardItem.h"

#include <QRectF>

class DesignerFrameInterface;

class DesignerPasteboardItem;
using DesignerPasteboardItemPtr = std::shared_ptr<DesignerPasteboardItem>;

/// A copied image frame of the designer: an image item with the frame's rectangle, index,
/// emptiness and connections. Writes its parent's keys first, then its own.
class DesignerPasteboardItem : public ImagePateboardItem
{
public:
    static constexpr const char *kArchiveClassName = "DesignerPasteboardItem";

    DesignerPasteboardItem() = default;
    explicit DesignerPasteboardItem(KeyedUnarchiver &coder);

    /// `index`, `frame`, border, opacity and connections from the frame; the image fields only
    /// when it holds an image (offset and zoom serve both its own shape and a square frame).
    static DesignerPasteboardItemPtr pasteboardItemFromDesignerFrame(
        const DesignerFrameInterface &frame, const QString &originalPathToImage);

    /// Origin relative to the container's selection bounding box.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &value) { m_frame = value; }
    qint64 index() const { return m_index; }
    void setIndex(qint64 value) { m_index = value; }
    bool isEmptyFrame() const { return m_isEmptyFrame; }
    void setIsEmptyFrame(bool value) { m_isEmptyFrame = value; }
    qint64 connections() const { return m_connections; }
    void setConnections(qint64 value) { m_connections = value; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    QStringList archiveClassHierarchy() const override
    {
        return {QString::fromLatin1(kArchiveClassName),
                QString::fromLatin1(ImagePateboardItem::kArchiveClassName),
                QStringLiteral("NSObject")};
    }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    QRectF m_frame;
    qint64 m_index = 0;
    bool m_isEmptyFrame = false;
    qint64 m_connections = 0;
};
