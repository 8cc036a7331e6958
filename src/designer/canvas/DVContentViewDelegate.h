#pragma once
#include <QImage>
#include <QList>

class DVContentView;
class DVRootLayer;

/// What the canvas asks of its scroll view. The first eight are required; the others have a
/// default that does nothing, although the canvas sends them without asking. The first argument
/// is always the canvas. Main thread.
class DVContentViewDelegate
{
public:
    virtual ~DVContentViewDelegate() = default;

    /// One layer per image and text frame of the layout, then one per user guide, each already
    /// stacked; the canvas owns them from here on.
    virtual QList<DVRootLayer *> contentViewLayerList() = 0;
    virtual void contentViewDidFinishCreateContent(DVContentView *contentView) = 0;
    /// Re-frame the layer from its model object at the current scale.
    virtual void contentViewShouldUpdateLayer(DVContentView *contentView, DVRootLayer *layer) = 0;
    virtual void contentViewShouldSelectLayer(DVContentView *contentView, DVRootLayer *layer) = 0;
    virtual void contentViewShouldDeselectLayer(DVContentView *contentView, DVRootLayer *layer) = 0;
    virtual void contentViewDidDeselectAllLayers(DVContentView *contentView) = 0;
    virtual void contentViewDidUpdateSelectionParameters(DVContentView *contentView) = 0;
    /// A picture of the spread for the transition out of the designer; null for none.
    virtual QImage contentViewProxyImage(DVContentView *contentView) = 0;

    /// The spread moved in the view (scroll, zoom, resize).
    virtual void contentViewDidMoveContent(DVContentView *contentView) { Q_UNUSED(contentView) }
    virtual void contentViewDidReleaseMouse(DVContentView *contentView) { Q_UNUSED(contentView) }
    /// The zoom is (or is not) at real size.
    virtual void contentViewDidUpdateRealSizeButton(bool isRealSize) { Q_UNUSED(isRealSize) }
    /// The spread is (or is not) fitted into the view.
    virtual void contentViewDidUpdateFitButton(bool isFitted) { Q_UNUSED(isFitted) }
};
