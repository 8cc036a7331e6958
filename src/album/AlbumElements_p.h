#pragma once
#include "SpreadElement.h"
#include "TimelineElement.h"

#include <QList>

/// Makes the spread the album parent of each of the elements.
inline void adoptElements(const QList<TimelineElementPtr> &elements, const SpreadElementPtr &parent)
{
    const AlbumObjectPtr holder = parent; // one conversion, not one per element
    for (const TimelineElementPtr &element : elements) {
        if (!element->hasParentAlbumObject(holder))
            element->setParentAlbumObject(holder);
    }
}
