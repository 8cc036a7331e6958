#pragma once
#include "SGDCollectionItemObject.h"

#include <QList>
#include <QObject>

class SGDCustomCollectionView;

/// The spread grid's list of records, one per spread in album order. A refill with the same
/// number of records replaces only the records of changed spreads, so the grid remakes only
/// their items; any other refill resets the whole list. Each change is announced once, as the
/// reset or as the one position it touched. Main thread only.
class SpredGridController : public QObject
{
    Q_OBJECT
public:
    explicit SpredGridController(QObject *parent = nullptr);

    /// The refill.
    void setItems(const QList<SGDCollectionItemObjectPtr> &items);
    void addItems(const QList<SGDCollectionItemObjectPtr> &items);
    void setSpreadGridObjects(const QList<SGDCollectionItemObjectPtr> &objects);
    /// Inserts at `index` when the list is not empty and `index` is not past its end; appends
    /// otherwise.
    void insertObjectInSpreadGridObjectsAtIndex(const SGDCollectionItemObjectPtr &object,
                                                quint64 index);
    void addSpreadGridObjectsObject(const SGDCollectionItemObjectPtr &object);
    void replaceObjectInSpreadGridObjectsAtIndex(quint64 index,
                                                 const SGDCollectionItemObjectPtr &object);
    void removeObjectFromSpreadGridObjectsAtIndex(quint64 index);
    const QList<SGDCollectionItemObjectPtr> &spreadGridObjects() const { return m_objects; }

    /// The grid that presents the list (not owned): it follows every change from now on.
    SGDCustomCollectionView *spreadGridArrayController() const { return m_grid; }
    void setSpreadGridArrayController(SGDCustomCollectionView *grid);

Q_SIGNALS:
    /// The whole list changed.
    void spreadGridObjectsReset();
    void spreadGridObjectInserted(qint64 index);
    void spreadGridObjectReplaced(qint64 index);
    void spreadGridObjectRemoved(qint64 index);

private:
    QList<SGDCollectionItemObjectPtr> m_objects;
    SGDCustomCollectionView *m_grid = nullptr; // not owned
    QList<QMetaObject::Connection> m_gridConnections;
};
