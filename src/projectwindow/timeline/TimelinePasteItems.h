#pragma once
#include <QList>

#include <functional>
#include <memory>

class ImagePateboardItem;
class PasteboardContainer;
using ImagePateboardItemPtr = std::shared_ptr<ImagePateboardItem>;

/// Pruning of a decoded paste container: images left out of a paste leave every place that
/// names them.
namespace TimelinePasteItems {

/// Removes the image items that `leaveOut` picks from `imageElements` and from the spread items
/// (found by identity). A spread item that loses an image loses its template layout; spread
/// items left without images are removed. Answers the removed items, in container order.
QList<ImagePateboardItemPtr> removeImageItems(
    PasteboardContainer &container, const std::function<bool(const ImagePateboardItem &)> &leaveOut);

} // namespace TimelinePasteItems
