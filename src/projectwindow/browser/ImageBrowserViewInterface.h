#pragma once
#include <images/ImageResource.h>

#include <QList>
#include <QString>

class CustomSplitView;
class FVProjectWindow;
class QWidget;
class SpreadsViewInterface;
struct XMLElement;

/// The image browser as its project window drives it. The window owns the panel's widget.
/// Main thread.
class ImageBrowserViewInterface
{
public:
    virtual ~ImageBrowserViewInterface() = default;

    /// The panel's widget, subview 1 of the split under the spreads and timeline.
    virtual QWidget *panelWidget() = 0;

    // Set-up
    virtual void setParentWindow(FVProjectWindow *window) = 0; // not owned
    virtual void customInit() = 0;
    /// The split view its grip drives.
    virtual void setDelegateForSplitters(CustomSplitView *splitView) = 0;
    virtual void setSpreadsView(SpreadsViewInterface *spreadsView) = 0; // not owned

    // Refresh
    /// Reloads the grid with its filters (so used marks follow the album) and the categories.
    virtual void updateSubviews() = 0;
    virtual void adjustImagesTableForCurrentZoom() = 0;
    /// Before an undo or redo: closes the category list's pop-over.
    virtual void willPerformUndoRedo() = 0;

    // Focus
    /// The browser's image grid, the one view that takes its keys.
    virtual bool isFirstResponderView(const QWidget *view) const = 0;
    virtual QWidget *collectionView() = 0;

    // Selection
    virtual void deselectAllImages() = 0;
    /// Shows the image in the grid, switching category and filters as needed.
    virtual void revealImageWithUUID(const QString &uuid) = 0;
    /// The images in the order of the browser's sort choice.
    virtual QList<ImageResourcePtr> sortImageResources(const QList<ImageResourcePtr> &images) const = 0;

    // The older project form
    /// "<image_browser>...</image_browser>".
    virtual QString asXMLString() const = 0;
    virtual void fromXMLElement(const XMLElement &element) = 0;
};
