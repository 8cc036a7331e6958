#pragma once
#include <foundation/LeftRightIndexes.h>

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class AnimatedTableView;
class AnimatedTableViewCell;
class IndexSet;
class PasteboardContainer;
class QDrag;
using PasteboardContainerPtr = std::shared_ptr<PasteboardContainer>;

/// The owner of a table's drags and drops. Every operation is optional; the defaults do
/// nothing and answer nothing. `withCMDPressed` tells whether Command (Ctrl) was held at the
/// drop; panels use it to force a drop that would otherwise be refused. Gaps are the cells left
/// and right of where a drop landed (LeftRightIndexes::kNotFound on a side without a cell).
class AnimatedTableViewDragDelegate
{
public:
    virtual ~AnimatedTableViewDragDelegate() = default;

    /// Files dropped onto the table as a whole (the image grid imports them).
    virtual void tableViewDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                                  const QStringList &paths)
    {
        (void)tableView, (void)paths;
    }
    /// Declared for identifiers dropped onto the table as a whole; no table sends it.
    virtual void tableViewDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                                  const QStringList &uuids)
    {
        (void)tableView, (void)uuids;
    }
    /// Files from the file manager dropped into a gap (through `dropItemsFromFinder`).
    virtual void tableViewDidReceiveDropWithPathsAtIndexes(AnimatedTableView *tableView,
                                                           const QStringList &paths,
                                                           const LeftRightIndexes &indexes,
                                                           bool withCMDPressed)
    {
        (void)tableView, (void)paths, (void)indexes, (void)withCMDPressed;
    }
    /// A paste into a gap whose images must first be imported from their files.
    virtual void tableViewDidReceivePasteWithPathsPasteboardContainerAtIndexes(
        AnimatedTableView *tableView, const QStringList &paths,
        const PasteboardContainerPtr &container, const LeftRightIndexes &indexes)
    {
        (void)tableView, (void)paths, (void)container, (void)indexes;
    }
    /// Image identifiers dropped into a gap.
    virtual void tableViewDidReceiveDropWithUUIDsAtIndexes(AnimatedTableView *tableView,
                                                           const QStringList &uuids,
                                                           const LeftRightIndexes &indexes,
                                                           bool withCMDPressed)
    {
        (void)tableView, (void)uuids, (void)indexes, (void)withCMDPressed;
    }
    /// Elements of another panel dropped into a gap.
    virtual void tableViewDidReceiveDropWithIndexesAtIndexes(AnimatedTableView *tableView,
                                                             const IndexSet &elementIndexes,
                                                             const LeftRightIndexes &indexes,
                                                             bool withCMDPressed)
    {
        (void)tableView, (void)elementIndexes, (void)indexes, (void)withCMDPressed;
    }
    /// Identifiers dropped onto one cell.
    virtual void tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                                      AnimatedTableViewCell *cell,
                                                      const QStringList &uuids,
                                                      bool withCMDPressed)
    {
        (void)tableView, (void)cell, (void)uuids, (void)withCMDPressed;
    }
    /// Files dropped onto one cell.
    virtual void tableViewCellDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                                      AnimatedTableViewCell *cell,
                                                      const QStringList &paths,
                                                      bool withCMDPressed)
    {
        (void)tableView, (void)cell, (void)paths, (void)withCMDPressed;
    }
    /// A paste at an index whose images must first be imported.
    virtual void tableViewDidReceivePasteWithPathsAtIndexPasteboardContainer(
        AnimatedTableView *tableView, const QStringList &paths, qint64 index,
        const PasteboardContainerPtr &container)
    {
        (void)tableView, (void)paths, (void)index, (void)container;
    }
    /// Elements of another panel dropped onto one cell.
    virtual void tableViewCellDidReceiveDropWithIndexes(AnimatedTableView *tableView,
                                                        AnimatedTableViewCell *cell,
                                                        const IndexSet &elementIndexes,
                                                        bool withCMDPressed)
    {
        (void)tableView, (void)cell, (void)elementIndexes, (void)withCMDPressed;
    }
    /// A drag begun by a panel's table moved (`session` may be null for a simulated drag).
    virtual void tableViewDraggingSessionMovedToPoint(AnimatedTableView *tableView,
                                                      QDrag *session, const QPointF &point)
    {
        (void)tableView, (void)session, (void)point;
    }
    virtual void tableViewDraggingSessionFinished(AnimatedTableView *tableView, QDrag *session)
    {
        (void)tableView, (void)session;
    }
    /// The text a drag out of the table carries; empty means no drag.
    virtual QString tableViewStringForDragFromIndexes(AnimatedTableView *tableView,
                                                      const IndexSet &indexes)
    {
        (void)tableView, (void)indexes;
        return {};
    }
    /// Declared; no table sends it.
    virtual QVariantList tableViewArrayForDragFromIndexes(AnimatedTableView *tableView,
                                                          const IndexSet &indexes)
    {
        (void)tableView, (void)indexes;
        return {};
    }
    /// Declared; no table sends it.
    virtual QImage tableViewImageForUUID(AnimatedTableView *tableView, const QString &uuid)
    {
        (void)tableView, (void)uuid;
        return {};
    }
    /// The picture of a drag out of the table; a null image means none.
    virtual QImage tableViewImageForUUIDs(AnimatedTableView *tableView, const QStringList &uuids)
    {
        (void)tableView, (void)uuids;
        return {};
    }
};
