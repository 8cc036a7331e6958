/*
 * Sorts the container's images into removed and kept ones, then takes the removed ones out of the
 * spreads as well, writing both lists back.
 */
#include "TimelinePasteItems.h"

#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>

namespace TimelinePasteItems {

QList<ImagePateboardItemPtr> removeImageItems(
    PasteboardContainer &container, const std::function<bool(const ImagePateboardItem &)> &leaveOut)
{
    QList<ImagePateboardItemPtr> removed;
    QList<ArchivablePtr> kept;
    for (const ArchivablePtr &element : container.imageElements()) {
        // An element of another type, or a null one, fails the cast and is kept.
        auto item = std::dynamic_pointer_cast<ImagePateboardItem>(element);
        if (item && leaveOut(*item))
            removed.append(item);
        else
            kept.append(element);
    }
    // With nothing picked the container stays untouched; past this point null spreads and spreads
    // that were already empty are dropped too.
    if (removed.isEmpty())
        return removed;
    container.setImageElements(kept);
    QList<SpreadPasteboardItemPtr> spreads;
    for (const SpreadPasteboardItemPtr &spread : container.spreadElements()) {
        if (!spread)
            continue;
        QList<ImagePateboardItemPtr> images = spread->spreadImageItems();
        const qsizetype before = images.size();
        // Compares shared pointers, so an equal copy of a removed image would stay in the spread.
        images.removeIf([&removed](const ImagePateboardItemPtr &image) {
            return removed.contains(image);
        });
        if (images.size() != before) {
            spread->setOriginalLayout(nullptr);
            spread->setSpreadImageItems(images);
        }
        if (!images.isEmpty())
            spreads.append(spread);
    }
    container.setSpreadElements(spreads);
    return removed;
}

} // namespace TimelinePasteItems
