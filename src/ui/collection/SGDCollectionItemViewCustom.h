#pragma once
#include "SGDCollectionItemObject.h"

#include <QObject>

class SGDCollectionItemCellView;

/// One item of the spread grid: it holds its record and its view (owned by the grid as a
/// child widget) and forwards the selected, badge, warning and active states to the view.
class SGDCollectionItemViewCustom : public QObject
{
    Q_OBJECT
public:
    SGDCollectionItemViewCustom(SGDCollectionItemCellView *view, QObject *parent = nullptr);

    SGDCollectionItemCellView *view() const { return m_view; }
    SGDCollectionItemObjectPtr representedObject() const { return m_representedObject; }
    /// Shows the record: its thumbnail goes through the image transformer to the view.
    void setRepresentedObject(const SGDCollectionItemObjectPtr &object);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setBadgeIconValue(qint64 value);
    qint64 badgeValue() const;
    void setWarningIconHidden(bool hidden);
    void setActive(bool active);
    void setBadgeIconHidden(bool hidden);

private:
    SGDCollectionItemCellView *m_view; // not owned: a child of the grid
    SGDCollectionItemObjectPtr m_representedObject;
    bool m_selected = false;
};
