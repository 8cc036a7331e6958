/*
 * Merges image frames and text frames into one bottom-to-top list, and compares or maps such
 * lists. Each entry carries its order, by which it is sorted, and its index, which leads back to
 * its place in the source list. With frame orders 3, 1 and text order 2 the result is frame 1,
 * text 0, frame 0.
 */
#include "SpreadLayerOrder.h"

#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <algorithm>

namespace SpreadLayerOrder {

void sortLayers(QList<LayerPositionData> &layers)
{
    // Entries of equal order stay as they came, so a frame lies below a text frame of the same
    // order, having been appended first by layersFromOrders.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const LayerPositionData &a, const LayerPositionData &b) {
                         return a.layoutOrder < b.layoutOrder;
                     });
}

QList<LayerPositionData> layersFromOrders(const QList<qint64> &frameOrders,
                                          const QList<qint64> &textOrders)
{
    QList<LayerPositionData> layers;
    for (qsizetype i = 0; i < frameOrders.size(); ++i)
        layers.append({frameOrders.at(i), i, LayerPositionData::Kind::ImageFrame});
    for (qsizetype j = 0; j < textOrders.size(); ++j)
        layers.append({textOrders.at(j), j, LayerPositionData::Kind::TextFrame});
    sortLayers(layers);
    return layers;
}

QList<LayerPositionData> layersForLayout(const TemplateLayout *layout,
                                         const QList<qint64> &textFrameIndexes)
{
    QList<qint64> frameOrders;
    if (layout) {
        // An empty frame still takes a slot with order 0, so later indexes match the layout's
        // frame positions.
        for (const LayoutFramePtr &frame : layout->arrayFrames())
            frameOrders.append(frame ? frame->layoutOrder() : 0);
    }
    return layersFromOrders(frameOrders, textFrameIndexes);
}

QList<qint64> sortedIndexes(QList<LayerPositionData> layers)
{
    sortLayers(layers);
    QList<qint64> indexes;
    for (const LayerPositionData &layer : std::as_const(layers))
        indexes.append(layer.index);
    return indexes;
}

bool sameStacking(const QList<LayerPositionData> &a, const QList<LayerPositionData> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype p = 0; p < a.size(); ++p) {
        if (a.at(p).kind != b.at(p).kind || a.at(p).layoutOrder != b.at(p).layoutOrder)
            return false;
    }
    return true;
}

QList<qint64> frameOrderOfViews(const QList<qint64> &viewOrders, const QList<qint64> &frameOrders)
{
    QList<qint64> positions;
    // With view orders 5, 2, 9, the frame orders 9, 4, 5 give 2, 0: order 4 has no view and leaves
    // no gap.
    for (qint64 order : frameOrders) {
        const qsizetype found = viewOrders.indexOf(order);
        if (found >= 0)
            positions.append(found);
    }
    return positions;
}

} // namespace SpreadLayerOrder
