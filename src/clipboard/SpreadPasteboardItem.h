/*
 * Holds one copied spread as plain values and moves it through a keyed archive.
 * pateboardItemFromSpreadElement() builds an item from a live spread, encodeWithCoder() is the
 * writing side, and archiveFactory() or the decoding constructor is the reading side. A
 * default-constructed item starts with zeros, empty lists, no layout, invalid colours and
 * PageSide::Both. The accessors store and return values without checking them, so ranges are up to
 * the caller.
 */
#pragma once
#include "ImagePateboardItem.h"

#include <platform/KeyedArchive.h>
#include <templates/PageSide.h>
#include <templates/TemplateLayout.h>

#include <QColor>
#include <QList>

// A forward declaration is enough because the header takes the spread by reference only; code that
// calls into it needs the full definition.
class SpreadElementInterface;

// Declared ahead of the class because the alias is used inside the class body as a return type.
class SpreadPasteboardItem;
using SpreadPasteboardItemPtr = std::shared_ptr<SpreadPasteboardItem>;

/// One copied whole spread. Its image items are the very objects of the container's
/// `imageElements`; the archive keeps that identity.
class SpreadPasteboardItem : public Archivable
{
public:
    // Text that archiveClassName() returns. It is kept in one constant, so code that has to name
    // the class needs no second copy of the literal.
    static constexpr const char *kArchiveClassName = "SpreadPasteboardItem";

    SpreadPasteboardItem() = default;
    // Explicit, so that an unarchiver passed by mistake is not silently converted into an item.
    explicit SpreadPasteboardItem(KeyedUnarchiver &coder);

    /// The spread's fields; `findedElements` are the image items already made for its images.
    static SpreadPasteboardItemPtr pateboardItemFromSpreadElement(
        const SpreadElementInterface &spreadElement,
        const QList<ImagePateboardItemPtr> &findedElements, bool isGhostSpread, double outputWidth,
        qint64 dpi);

    qint64 parentSpreadIndex() const { return m_parentSpreadIndex; }
    void setParentSpreadIndex(qint64 value) { m_parentSpreadIndex = value; }
    const QList<ImagePateboardItemPtr> &spreadImageItems() const { return m_spreadImageItems; }
    // Replaces the whole list. Pass the container's own item pointers, not fresh copies of the
    // items, or the shared identity described above the class is lost.
    void setSpreadImageItems(const QList<ImagePateboardItemPtr> &value)
    {
        m_spreadImageItems = value;
    }
    /// Null when absent.
    TemplateLayoutPtr originalLayout() const { return m_originalLayout; }
    void setOriginalLayout(const TemplateLayoutPtr &value) { m_originalLayout = value; }
    qint32 backgroundFrameAlignment() const { return m_backgroundFrameAlignment; }
    void setBackgroundFrameAlignment(qint32 value) { m_backgroundFrameAlignment = value; }
    /// Invalid when absent.
    QColor leftPageColor() const { return m_leftPageColor; }
    // A default-constructed QColor marks the colour as absent. That differs from black, which is a
    // valid colour.
    void setLeftPageColor(const QColor &value) { m_leftPageColor = value; }
    QColor rightPageColor() const { return m_rightPageColor; }
    void setRightPageColor(const QColor &value) { m_rightPageColor = value; }
    PageSide pageSide() const { return m_pageSide; }
    void setPageSide(PageSide value) { m_pageSide = value; }
    double templateLayoutGapDistance() const { return m_templateLayoutGapDistance; }
    void setTemplateLayoutGapDistance(double value) { m_templateLayoutGapDistance = value; }
    qint32 templateLayoutGapUnitType() const { return m_templateLayoutGapUnitType; }
    void setTemplateLayoutGapUnitType(qint32 value) { m_templateLayoutGapUnitType = value; }
    qint64 templatePickedFilterMode() const { return m_templatePickedFilterMode; }
    void setTemplatePickedFilterMode(qint64 value) { m_templatePickedFilterMode = value; }
    bool ghostSpread() const { return m_ghostSpread; }
    void setGhostSpread(bool value) { m_ghostSpread = value; }
    /// The spread's text frames in their own archived form.
    const QList<ArchivablePtr> &textFrames() const { return m_textFrames; }
    // The elements have the base type Archivable, which keeps the concrete text frame type out of
    // this header; a reader that needs it has to cast.
    void setTextFrames(const QList<ArchivablePtr> &value) { m_textFrames = value; }
    double spreadWidth() const { return m_spreadWidth; }
    void setSpreadWidth(double value) { m_spreadWidth = value; }
    qint64 spreadDPI() const { return m_spreadDPI; }
    void setSpreadDPI(qint64 value) { m_spreadDPI = value; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

private:
    qint64 m_parentSpreadIndex = 0;
    QList<ImagePateboardItemPtr> m_spreadImageItems;
    TemplateLayoutPtr m_originalLayout;
    qint32 m_backgroundFrameAlignment = 0;
    QColor m_leftPageColor;
    QColor m_rightPageColor;
    PageSide m_pageSide = PageSide::Both;
    double m_templateLayoutGapDistance = 0.0;
    qint32 m_templateLayoutGapUnitType = 0;
    qint64 m_templatePickedFilterMode = 0;
    bool m_ghostSpread = false;
    QList<ArchivablePtr> m_textFrames;
    double m_spreadWidth = 0.0;
    qint64 m_spreadDPI = 0;
    // Mutable so that the const encodeWithCoder() can change it. It has no accessor and is no part
    // of the copied spread's data.
    mutable QList<ArchivablePtr> m_retainedForArchive;
};
