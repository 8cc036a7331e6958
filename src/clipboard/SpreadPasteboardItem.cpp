/*
 * Carries one spread of the album through the pasteboard: its layout, page colours, gap, images
 * and text frames. A copy starts in pateboardItemFromSpreadElement, which fills an item from the
 * live spread, and encodeWithCoder writes it out. A paste goes through the factory to the decoding
 * constructor, which reads the same keys and then checks layout, text frames and sizes. Limits are
 * applied on that way in, not when an item is filled or encoded.
 */
#include "SpreadPasteboardItem.h"

#include "PasteboardArchiveSupport.h"
#include "PasteboardBounds.h"
#include "SpreadElementInterface.h"

#include <foundation/ArchivedColor.h>
#include <foundation/TextFrameInterface.h>
#include <templates/LayoutBounds.h>

using namespace PasteboardArchiveSupport;

// Reads the fields first and checks them afterwards. Problems are recorded in the coder, so the
// object counts only if the coder is still valid once decoding ends.
SpreadPasteboardItem::SpreadPasteboardItem(KeyedUnarchiver &coder)
{
    m_parentSpreadIndex = coder.decodeInt64(QStringLiteral("parentSpreadIndex"));
    m_spreadImageItems =
        decodeListOf<ImagePateboardItem>(coder, QStringLiteral("spreadImageItems"));
    // An absent layout is permitted and leaves the pointer null; an object of another class under
    // this key fails the decode.
    if (const ArchivablePtr layout = coder.decodeObject(QStringLiteral("originalLayout"))) {
        m_originalLayout = std::dynamic_pointer_cast<TemplateLayout>(layout);
        if (!m_originalLayout)
            coder.failWithError(QStringLiteral("\"originalLayout\" holds no layout"));
    }
    m_backgroundFrameAlignment = coder.decodeInt32(QStringLiteral("backgroundFrameAlignment"));
    m_leftPageColor = ArchivedColor::decodeColor(coder, QStringLiteral("leftPageColor"));
    m_rightPageColor = ArchivedColor::decodeColor(coder, QStringLiteral("rightPageColor"));
    m_pageSide = pageSideFromValue(coder.decodeInt32(QStringLiteral("pageSide")));
    m_templateLayoutGapDistance =
        static_cast<double>(coder.decodeFloat(QStringLiteral("templateLayoutGapDistance")));
    m_templateLayoutGapUnitType = coder.decodeInt32(QStringLiteral("templateLayoutGapUnitType"));
    m_templatePickedFilterMode = coder.decodeInt64(QStringLiteral("templatePickedFilterMode"));
    m_ghostSpread = coder.decodeBool(QStringLiteral("ghostSpread"));
    m_textFrames = coder.decodeObjectList(QStringLiteral("textFrames"));
    m_spreadWidth = static_cast<double>(coder.decodeFloat(QStringLiteral("spreadWidth")));
    // The key is spelled with a double i on both sides; altering one of them alone would lose the
    // stored resolution.
    m_spreadDPI = coder.decodeInt64(QStringLiteral("spreadDpii"));

    // The layout and the text frames go into the album as they are.
    const QString item = QStringLiteral("spread item");
    // Inspects the layout only if one is present and decoding has gone well so far. An empty text
    // from layoutProblem means a usable layout; any other text becomes part of the error.
    if (m_originalLayout && coder.isValid()) {
        if (const QString problem = LayoutBounds::layoutProblem(*m_originalLayout);
            !problem.isEmpty())
            coder.failWithError(
                QStringLiteral("\"originalLayout\" of the spread item is unusable: %1").arg(problem));
    }
    for (const ArchivablePtr &object : std::as_const(m_textFrames)) {
        // The frames are held as plain archivables because their class is registered from
        // elsewhere; the cast reaches the interface through which checkTextFrame can examine them.
        if (const auto *text = dynamic_cast<const TextFrameInterface *>(object.get()))
            PasteboardBounds::checkTextFrame(coder, QStringLiteral("spread item's text frame"),
                                             *text);
    }
    // The gap may lie on either side of zero, while width and resolution have 0 as their lower
    // limit.
    PasteboardBounds::checkNumber(coder, item, QStringLiteral("templateLayoutGapDistance"),
                                  m_templateLayoutGapDistance, -LayoutBounds::kMaxTemplateUnits,
                                  LayoutBounds::kMaxTemplateUnits);
    PasteboardBounds::checkNumber(coder, item, QStringLiteral("spreadWidth"), m_spreadWidth, 0,
                                  PasteboardBounds::kMaxOutputWidth);
    PasteboardBounds::checkInteger(coder, item, QStringLiteral("spreadDpii"), m_spreadDPI, 0,
                                   PasteboardBounds::kMaxDpi);
}

void SpreadPasteboardItem::encodeWithCoder(KeyedArchiver &coder) const
{
    // Emptied first so that encoding the item again does not pile up what the two encodeColor
    // calls collected before. The list is changed inside a const method, so one item must not be
    // encoded on two threads at once.
    m_retainedForArchive.clear();
    coder.encodeInt64(QStringLiteral("parentSpreadIndex"), m_parentSpreadIndex);
    if (!m_spreadImageItems.isEmpty())
        coder.encodeObjectList(QStringLiteral("spreadImageItems"), archivables(m_spreadImageItems));
    if (m_originalLayout)
        coder.encodeObject(QStringLiteral("originalLayout"), m_originalLayout.get());
    coder.encodeInt32(QStringLiteral("backgroundFrameAlignment"), m_backgroundFrameAlignment);
    ArchivedColor::encodeColor(coder, QStringLiteral("leftPageColor"), m_leftPageColor,
                               m_retainedForArchive);
    ArchivedColor::encodeColor(coder, QStringLiteral("rightPageColor"), m_rightPageColor,
                               m_retainedForArchive);
    coder.encodeInt32(QStringLiteral("pageSide"), pageSideValue(m_pageSide));
    coder.encodeFloat(QStringLiteral("templateLayoutGapDistance"),
                      static_cast<float>(m_templateLayoutGapDistance));
    // Written wide, read as 32 bits: the stored form of this one unit type.
    coder.encodeInt64(QStringLiteral("templateLayoutGapUnitType"), m_templateLayoutGapUnitType);
    coder.encodeInt64(QStringLiteral("templatePickedFilterMode"), m_templatePickedFilterMode);
    coder.encodeBool(QStringLiteral("ghostSpread"), m_ghostSpread);
    if (!m_textFrames.isEmpty())
        coder.encodeObjectList(QStringLiteral("textFrames"), archivables(m_textFrames));
    coder.encodeFloat(QStringLiteral("spreadWidth"), static_cast<float>(m_spreadWidth));
    coder.encodeInt64(QStringLiteral("spreadDpii"), m_spreadDPI);
}

ArchiveFactory SpreadPasteboardItem::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<SpreadPasteboardItem>(coder);
    };
}

// Takes the layout and text frames by pointer without copying them here, so the item refers to
// whatever objects the spread hands out.
SpreadPasteboardItemPtr SpreadPasteboardItem::pateboardItemFromSpreadElement(
    const SpreadElementInterface &spreadElement, const QList<ImagePateboardItemPtr> &findedElements,
    bool isGhostSpread, double outputWidth, qint64 dpi)
{
    auto item = std::make_shared<SpreadPasteboardItem>();
    item->m_spreadImageItems = findedElements;
    item->m_parentSpreadIndex = spreadElement.index();
    item->m_originalLayout = spreadElement.originalLayout();
    item->m_backgroundFrameAlignment = spreadElement.backgroundFrameAlignment();
    item->m_leftPageColor = spreadElement.leftPageColor();
    item->m_rightPageColor = spreadElement.rightPageColor();
    item->m_pageSide = spreadElement.pageSide();
    item->m_templateLayoutGapDistance = spreadElement.templateLayoutGapDistance();
    item->m_templateLayoutGapUnitType = spreadElement.templateLayoutGapUnitType();
    item->m_templatePickedFilterMode = spreadElement.templatePickedFilterMode();
    item->m_textFrames = spreadElement.pasteboardTextFrames();
    // These three come from the caller, since SpreadElementInterface offers no ghost flag, output
    // width or resolution.
    item->m_ghostSpread = isGhostSpread;
    item->m_spreadWidth = outputWidth;
    item->m_spreadDPI = dpi;
    return item;
}
