#pragma once
#include <album/SpreadElement.h>

#include <QString>
#include <QtGlobal>

class SpreadView;

/// What a spread cell reports to its list (the list passes most of it on to the panel). Every
/// operation is optional: the defaults do nothing.
class SpreadViewDelegate
{
public:
    virtual ~SpreadViewDelegate() = default;
    virtual void cellDidClickLeftOptionButton(SpreadView *cell) { (void)cell; }
    virtual void cellDidClickCenterOptionButton(SpreadView *cell) { (void)cell; }
    virtual void cellDidClickRightOptionButton(SpreadView *cell) { (void)cell; }
    virtual void cellDidClickDeleteOptionButton(SpreadView *cell) { (void)cell; }
    virtual void cellDidMoveSpreadOptionButton(SpreadView *cell) { (void)cell; }
    virtual void cellShouldExchangeUUIDAtIndex(SpreadView *cell, qint64 index, const QString &uuid)
    {
        (void)cell, (void)index, (void)uuid;
    }
    virtual void spreadElementAtIndexShouldExchangeImage(qint64 sourceSpread, qint64 sourceImage,
                                                         qint64 destinationImage,
                                                         qint64 destinationSpread)
    {
        (void)sourceSpread, (void)sourceImage, (void)destinationImage, (void)destinationSpread;
    }
};

/// Where a spread cell gets its spread and reports frame clicks (the spreads panel).
class SpreadViewDataDelegate
{
public:
    virtual ~SpreadViewDataDelegate() = default;
    /// The spread at the cell's index, or the ghost spread past the last one.
    virtual SpreadElementPtr spreadElementForCell(SpreadView *cell) = 0;
    /// A click selected the frame showing `uuid`, or (empty) cleared a multi-spread selection.
    virtual void cellDidSelectImageWithUUID(SpreadView *cell, const QString &uuid)
    {
        (void)cell, (void)uuid;
    }
};
