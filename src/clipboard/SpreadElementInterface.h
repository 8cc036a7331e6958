#pragma once
#include <platform/KeyedArchive.h>
#include <templates/PageSide.h>
#include <templates/TemplateLayout.h>

#include <QColor>
#include <QList>

/// What the clipboard payload reads of one spread of the album. The spread element implements
/// it.
class SpreadElementInterface
{
public:
    virtual ~SpreadElementInterface() = default;

    virtual qint64 index() const = 0;
    /// The chosen layout before it was fitted to the output size; null without a layout.
    virtual TemplateLayoutPtr originalLayout() const = 0;
    virtual PageSide pageSide() const = 0;
    /// 0 without a background frame.
    virtual qint32 backgroundFrameAlignment() const = 0;
    virtual QColor leftPageColor() const = 0;
    virtual QColor rightPageColor() const = 0;
    virtual double templateLayoutGapDistance() const = 0;
    virtual qint32 templateLayoutGapUnitType() const = 0;
    virtual qint64 templatePickedFilterMode() const = 0;
    /// The spread's text frames in their stored order, as the objects that archive themselves
    /// (their class must be registered with `PasteboardContainer::registerArchiveClass`).
    virtual QList<ArchivablePtr> pasteboardTextFrames() const = 0;
};
