#pragma once
#include "ImageBrowserViewInterface.h"

#include <projectwindow/PanelFrame.h>

/// The empty frame in the image browser's place until the browser exists: it has the browser's
/// top grip and answers every request with nothing.
class ImageBrowserViewFrame final : public PanelFrame, public ImageBrowserViewInterface
{
    Q_OBJECT
public:
    explicit ImageBrowserViewFrame(QWidget *parent = nullptr);

    QWidget *panelWidget() override { return this; }
    void setParentWindow(FVProjectWindow *) override {}
    void customInit() override {}
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setSpreadsView(SpreadsViewInterface *) override {}
    void updateSubviews() override {}
    void adjustImagesTableForCurrentZoom() override {}
    void willPerformUndoRedo() override {}
    bool isFirstResponderView(const QWidget *view) const override { return view == this; }
    QWidget *collectionView() override { return this; }
    void deselectAllImages() override {}
    void revealImageWithUUID(const QString &) override {}
    /// The order is left as it is.
    QList<ImageResourcePtr> sortImageResources(const QList<ImageResourcePtr> &images) const override
    {
        return images;
    }
    /// No state to write until the browser exists.
    QString asXMLString() const override { return QString(); }
    void fromXMLElement(const XMLElement &) override {}
};
