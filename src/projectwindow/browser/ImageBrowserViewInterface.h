#pragma once
#include <images/ImageResource.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
    /// The identifiers of the selected images, in the browser's order.
    virtual QStringList getSelectedImageUUIDs() const { return {}; }
    /// Selects the image's cell when the browser shows it.
    virtual void selectImageWithUUID(const QString &uuid) { (void)uuid; }
    /// Asks to remove the selected images (with the browser's questions).
    virtual void removeSelectedItems() {}
    /// 0 all images, 1 unused images, 2 missing images; true when the choice changed.
    virtual bool selectGeneralCategories(qint64 itemIndex)
    {
        (void)itemIndex;
        return false;
    }
    /// Rebuilds the shown images with the current filters.
    virtual void reloadTableUsingFilters() {}
    /// The panel height that shows the top bar and one full row of cells.
    virtual double getImageCellHeight() const { return 0; }

    // Imports
    /// Files and folders to add to the project: imported with the import progress window,
    /// then checked.
    virtual void didReceiveDropOnImageTableWithPaths(const QStringList &paths) { (void)paths; }
    /// What the import button and a double click into empty space ask for (the window's
    /// import panel); without one the browser opens a file dialog of its own.
    virtual void setImportImagesRequest(std::function<void()> request) { (void)request; }

    /// Moves the grid's selection by an arrow key's code; true when nothing moved.
    virtual bool selectCellWithKeyboardKeyId(qint64) { return true; }

    // The older project form
    /// "<image_browser>...</image_browser>".
    virtual QString asXMLString() const = 0;
    virtual void fromXMLElement(const XMLElement &element) = 0;
};
