/*
 * Passes a record's thumbnail and the item's display states on to the cell view, which does the
 * drawing. The record and the selected flag are also kept here, while the badge value is read back
 * from the view. The view is used without a null check, so it must outlive the calls made on this
 * object.
 */
#include "SGDCollectionItemViewCustom.h"

#include "SGDCollectionItemCellView.h"
#include "SGDDataToImageTransformer.h"

#include <QLabel>
#include <QPixmap>

SGDCollectionItemViewCustom::SGDCollectionItemViewCustom(SGDCollectionItemCellView *view,
                                                         QObject *parent)
    : QObject(parent), m_view(view)
{
}

void SGDCollectionItemViewCustom::setRepresentedObject(const SGDCollectionItemObjectPtr &object)
{
    m_representedObject = object;
    // Only the thumbnail is taken from the record; badge, warning and active state need their own
    // calls. If the result holds no pixmap, value() gives a null one, which clears the view's
    // image.
    const QVariant image = SGDDataToImageTransformer().transformedValue(
        object ? QVariant(object->objImgData()) : QVariant());
    m_view->setImage(image.value<QPixmap>());
}

void SGDCollectionItemViewCustom::setSelected(bool selected)
{
    m_selected = selected;
    m_view->setSelected(selected);
}

void SGDCollectionItemViewCustom::setBadgeIconValue(qint64 value)
{
    m_view->setBadgeIconValue(value);
}

qint64 SGDCollectionItemViewCustom::badgeValue() const
{
    return m_view->badgeValue();
}

void SGDCollectionItemViewCustom::setWarningIconHidden(bool hidden)
{
    m_view->warningIcon()->setHidden(hidden);
}

void SGDCollectionItemViewCustom::setActive(bool active)
{
    m_view->setActive(active);
}

void SGDCollectionItemViewCustom::setBadgeIconHidden(bool hidden)
{
    m_view->setBadgeIconHidden(hidden);
}
