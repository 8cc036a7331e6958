#pragma once
#include <QList>
#include <QtGlobal>

class TemplateLayout;
class DVTextFrame;

/// One layer of a spread: an image frame (its layout order) or a text frame (its index).
struct LayerPositionData
{
    enum class Kind { ImageFrame, TextFrame };
    qint64 layoutOrder = 0;
    /// Position in its own list: the layout's frames or the spread's text frames.
    qint64 index = 0;
    Kind kind = Kind::ImageFrame;
};

/// Building, sorting and comparing the layer lists a spread cell stacks its views by. A higher
/// layer order lies above.
namespace SpreadLayerOrder {

/// Sorted ascending by layer order (entries of equal order keep no particular order).
void sortLayers(QList<LayerPositionData> &layers);
/// The layout's image frames and the spread's text frames, sorted.
QList<LayerPositionData> layersForLayout(const TemplateLayout *layout,
                                         const QList<qint64> &textFrameIndexes);
/// The same from plain layer orders (frames, then text frames).
QList<LayerPositionData> layersFromOrders(const QList<qint64> &frameOrders,
                                          const QList<qint64> &textOrders);
/// The entries' own indexes in ascending layer order.
QList<qint64> sortedIndexes(QList<LayerPositionData> layers);
/// Same length, kinds and layer orders, position by position.
bool sameStacking(const QList<LayerPositionData> &a, const QList<LayerPositionData> &b);
/// For each frame's layer order, in frame order, the position in `viewOrders` (the image views'
/// layer orders, bottom first) of the first view of that order; frames without one are skipped.
QList<qint64> frameOrderOfViews(const QList<qint64> &viewOrders, const QList<qint64> &frameOrders);

} // namespace SpreadLayerOrder
