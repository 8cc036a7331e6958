/*
 * Holds the records the grid shows and turns changes to the list into signals. The methods change
 * m_objects first and emit afterwards, because the connected grid reads the list back while the
 * signal is being delivered. A refill of equal length goes record by record, and one of another
 * length replaces the list.
 */
#include "SpredGridController.h"

#include "SGDCustomCollectionView.h"

SpredGridController::SpredGridController(QObject *parent) : QObject(parent) {}

void SpredGridController::setItems(const QList<SGDCollectionItemObjectPtr> &items)
{
    if (items.size() != m_objects.size()) {
        setSpreadGridObjects(items);
        return;
    }
    // The spreads list clears a spread's changed flag once its own thumbnail is redrawn, which
    // can come before the grid asks (a reopened project draws its spreads after the grid's
    // first fill): a record whose spread or picture differs from the shown one is new as well.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const SGDCollectionItemObjectPtr &item = items.at(i);
        const SGDCollectionItemObjectPtr &shown = m_objects.at(i);
        // A null item leaves the shown record in place. The test for a null shown record has to
        // come before the comparisons that read through it.
        if (item
            && (item->wasChanged() || !shown || shown->objUUID() != item->objUUID()
                || shown->objImgData() != item->objImgData()))
            replaceObjectInSpreadGridObjectsAtIndex(quint64(i), item);
    }
}

// Each record is announced on its own, so adding three gives a connected grid its whole content
// three times.
void SpredGridController::addItems(const QList<SGDCollectionItemObjectPtr> &items)
{
    for (const SGDCollectionItemObjectPtr &item : items)
        addSpreadGridObjectsObject(item);
}

void SpredGridController::setSpreadGridObjects(const QList<SGDCollectionItemObjectPtr> &objects)
{
    m_objects = objects;
    Q_EMIT spreadGridObjectsReset();
}

void SpredGridController::insertObjectInSpreadGridObjectsAtIndex(
    const SGDCollectionItemObjectPtr &object, quint64 index)
{
    // An index equal to the size still inserts, at the end. An empty list appends whatever the
    // index, so index 5 is announced as 0.
    if (m_objects.isEmpty() || index > quint64(m_objects.size())) {
        addSpreadGridObjectsObject(object);
        return;
    }
    m_objects.insert(qsizetype(index), object);
    Q_EMIT spreadGridObjectInserted(qint64(index));
}

void SpredGridController::addSpreadGridObjectsObject(const SGDCollectionItemObjectPtr &object)
{
    m_objects.append(object);
    Q_EMIT spreadGridObjectInserted(qint64(m_objects.size() - 1));
}

void SpredGridController::replaceObjectInSpreadGridObjectsAtIndex(
    quint64 index, const SGDCollectionItemObjectPtr &object)
{
    if (index >= quint64(m_objects.size()))
        return;
    m_objects[qsizetype(index)] = object;
    Q_EMIT spreadGridObjectReplaced(qint64(index));
}

void SpredGridController::removeObjectFromSpreadGridObjectsAtIndex(quint64 index)
{
    if (index >= quint64(m_objects.size()))
        return;
    m_objects.removeAt(qsizetype(index));
    Q_EMIT spreadGridObjectRemoved(qint64(index));
}

// Breaks the links to the earlier grid first, so that it no longer follows the list; null just
// detaches it. The grid is the context object of the connections, so Qt drops them when it is
// destroyed.
void SpredGridController::setSpreadGridArrayController(SGDCustomCollectionView *grid)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_gridConnections))
        disconnect(connection);
    m_gridConnections.clear();
    m_grid = grid;
    if (!grid)
        return;
    // A replaced record remakes one item; every other change gives the grid the whole list.
    const auto resetGrid = [this] {
        if (m_grid)
            m_grid->setContent(m_objects);
    };
    m_gridConnections << connect(this, &SpredGridController::spreadGridObjectsReset, grid, resetGrid)
                      << connect(this, &SpredGridController::spreadGridObjectInserted, grid, resetGrid)
                      << connect(this, &SpredGridController::spreadGridObjectRemoved, grid, resetGrid)
                      << connect(this, &SpredGridController::spreadGridObjectReplaced, grid,
                                 [this](qint64 index) {
                                     if (m_grid)
                                         m_grid->replaceContentAtIndex(index, m_objects.at(index));
                                 });
    // The signals report later changes only, so the present list is handed over here.
    grid->setContent(m_objects);
}
