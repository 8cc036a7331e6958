// The image grid's context menu, its one dispatcher and the main menu's validation.
#include "ImageBrowserCollectionView.h"

#include "ImageBrowserCollectionViewCell.h"
#include "ImageBrowserContextMenu.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>

#include <QAction>
#include <QFileInfo>

namespace {

// A missing window, document or album counts as not allowed. Both the menu's state and the
// background command ask here, so they follow the same rule.
bool imageGridMenuBackgroundFramesAllowed(const FVProjectWindow *window)
{
    const FVProjectDocument *document = window ? window->document() : nullptr;
    const AlbumManager *album = document ? document->albumManager() : nullptr;
    return album && AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames();
}

} // namespace

QList<ImageResourcePtr> ImageBrowserCollectionView::selectedImageResources() const
{
    QList<ImageResourcePtr> images;
    if (!m_parentWindow || !m_parentWindow->document())
        return images;
    const ImagesManager *library = m_parentWindow->document()->imagesManager();
    // Identifiers the library does not know are left out, so the result can be shorter than the
    // selection.
    for (const QString &uuid : selectedImageUUIDs()) {
        if (ImageResourcePtr image = library->dictImageResources().value(uuid))
            images.append(image);
    }
    return images;
}

// Stops at the first selected image that is marked missing or whose original path is not a file.
// This looks at the disk, up to once per selected image, and contextMenuItems calls it each time
// it builds the menu. An empty selection gives false.
bool ImageBrowserCollectionView::isEnableMenuItemRelinkMissingFiles() const
{
    for (const ImageResourcePtr &image : selectedImageResources()) {
        if (image->isMissing() || !QFileInfo(image->pathToOriginalFile()).isFile())
            return true;
    }
    return false;
}

void ImageBrowserCollectionView::reloadSelectedImageResources()
{
    if (!m_parentWindow)
        return;
    // Copied before the reload starts, because the callback puts this selection back when it runs.
    // It holds indexes, not identifiers. The guarded pointer makes the callback do nothing if the
    // view has been destroyed by then.
    const IndexSet selection = this->selection();
    QPointer<ImageBrowserCollectionView> guard(this);
    m_parentWindow->imageImport().reloadSelectedImageResources(selectedImageResources(), [guard, selection] {
        if (guard)
            guard->selectCellsAtIndexesNotifyDelegate(selection, true);
    });
}

QList<QAction *> ImageBrowserCollectionView::contextMenuItems()
{
    // Relies on m_tapedPoint, so the press position has to be stored before the items are built.
    const auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(cellAtPoint(m_tapedPoint));
    FVProjectDocument *document = m_parentWindow ? m_parentWindow->document() : nullptr;
    AlbumManager *album = document ? document->albumManager() : nullptr;
    ImageBrowserContextMenu::State state;
    state.n = selection().count();
    state.clicked = cell != nullptr;
    state.missing = isEnableMenuItemRelinkMissingFiles();
    state.editorChosen = !DefaultsCenter::sharedInstance().adobePhotoshopAppPath().isEmpty();
    state.backgroundFramesAllowed = imageGridMenuBackgroundFramesAllowed(m_parentWindow);
    state.designerOpen = m_parentWindow && m_parentWindow->isDesignerViewMode();
    // -1 stands for no active spread, also when there is no window or scroll handler. The
    // background comparison below is skipped then, since the album could not be asked about such
    // an index.
    state.activeSpreadIndex = m_parentWindow && m_parentWindow->scrollSyncHandler()
                                  ? m_parentWindow->scrollSyncHandler()->activeSpreadIndex()
                                  : -1;
    if (cell && album && state.activeSpreadIndex != -1)
        state.clickedIsActiveBackground =
            album->backgroundImageUUIDForSpreadAtIndex(state.activeSpreadIndex) == cell->uuid();
    return ImageMenuCommands::actionsForItems(this, ImageBrowserContextMenu::items(state));
}

void ImageBrowserCollectionView::rightMouseUp(const TableMouseEvent &event)
{
    AnimatedTableView::rightMouseUp(event);
    // Stored before contextMenuItems reads it, and kept because onPopupMenu uses it to find the
    // clicked cell once a command is chosen.
    m_tapedPoint = event.position;
    ImageMenuCommands::runContextMenu(this, contextMenuItems());
}

// Commands work on one of two targets. Reload, relink and the external editor take the whole
// selection, while reveal, replace and background take the image under m_tapedPoint. That image is
// looked up again here, not remembered from when the menu was built.
void ImageBrowserCollectionView::onPopupMenu(QAction *item)
{
    const QString key = ImageMenuCommands::keyOfAction(item, ImageBrowserContextMenu::commandKeys());
    if (key.isEmpty() || !m_parentWindow || !m_parentWindow->document())
        return;
    auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(cellAtPoint(m_tapedPoint));
    FVProjectDocument *document = m_parentWindow->document();
    ImagesManager *library = document->imagesManager();
    // Null when the press hit no cell or the library does not know the cell's identifier; the
    // branches that use it test for that.
    const ImageResourcePtr clicked =
        cell ? library->dictImageResources().value(cell->uuid()) : ImageResourcePtr();
    const auto is = [&key](const char *name) { return key == QLatin1String(name); };

    if (is("MenuItemCopy")) {
        copy();
    } else if (is("MenuItemCopyFilenames")) {
        copyFilenames();
    } else if (is("MenuItemShowInFinder")) {
        // The reveal service is a replaceable callable and may be unset, in which case the command
        // does nothing.
        const ImageMenuCommands::Services &services = ImageMenuCommands::sharedServices();
        if (clicked && !clicked->pathToOriginalFile().isEmpty() && services.revealInFileManager)
            services.revealInFileManager(clicked->pathToOriginalFile());
    } else if (is("MenuItemDelete")) {
        // Starts from the clicked cell, unlike the main menu's delete, which goes through
        // deleteSelection.
        if (cell)
            cellDidSelectToDeleteItself(cell);
    } else if (is("MenuItemReloadFromOriginal")) {
        reloadSelectedImageResources();
    } else if (is("MenuItemReplaceImage")) {
        if (clicked)
            m_parentWindow->imageImport().onReplaceImageResourceMenuItem(clicked);
    } else if (is("MenuItemQuickLook")) {
        showQuickLookPanel();
    } else if (is("MenuItemEditinAdobePhotoshop")) {
        ImageMenuCommands::openFilesInExternalEditor(
            library->originalImagePathsWithUUIDs(selectedImageUUIDs()), this);
    } else if (is("MenuItemRelinkMissingFile") || is("MenuItemRelinkMissingFiles")) {
        // The singular and plural commands share this branch because the panel is given the whole
        // selection either way.
        m_parentWindow->imageImport().showRelinkPanelForResources(selectedImageResources());
    } else if (is("MenuItemAddImageAsBackground")) {
        // Acts only on a clicked image: the command needs its identifier.
        if (!clicked)
            return;
        // Asked again here because performMenuItem can reach this command without the context menu
        // having been built. A disabled album gets a hint, whereas a missing active spread ends
        // the command silently.
        if (!imageGridMenuBackgroundFramesAllowed(m_parentWindow)) {
            m_parentWindow->imageImport().showHintWithType(AlbumManager::HintBackgroundFramesDisabled);
            return;
        }
        const qint64 spreadIndex = m_parentWindow->scrollSyncHandler()
                                       ? m_parentWindow->scrollSyncHandler()->activeSpreadIndex()
                                       : -1;
        if (spreadIndex == -1 || !document->albumManager())
            return;
        // The album changes first, so that the two updates after it show the new background.
        document->albumManager()->addOrReplaceBackgroundImageWithUUID(clicked->uuid(), spreadIndex);
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateImagesBrowser();
    }
}

std::optional<bool> ImageBrowserCollectionView::validateMenuItem(QAction *item)
{
    const QString selector =
        item ? item->property(FVProjectWindow::kSelectorProperty).toString() : QString();
    // No selector means that this view has no say about the item, which is different from
    // answering false.
    if (selector.isEmpty())
        return std::nullopt;
    // The answer depends on the selector, how many cells are selected and how many there are.
    return ImageMenuCommands::applyValidation(
        item, ImageBrowserContextMenu::validation(selector, selection().count(), cellsCount()));
}

// The result tells whether the selector was recognised, not whether anything changed:
// processReplaceImage: returns true even when no image lies under the stored point. A null item
// yields an empty selector, matches nothing and returns false. Commands shared with the context
// menu go through onPopupMenu, so both menus run the same code.
bool ImageBrowserCollectionView::performMenuItem(QAction *item)
{
    const QString selector =
        item ? item->property(FVProjectWindow::kSelectorProperty).toString() : QString();
    const auto is = [&selector](const char *name) { return selector == QLatin1String(name); };
    if (is("copy:"))
        copy();
    else if (is("copyFilenames:"))
        copyFilenames();
    else if (is("delete:"))
        deleteSelection();
    else if (is("selectAll:"))
        selectAllCells();
    else if (is("deselectAll:"))
        deselectAllCells();
    else if (is("processRevealInFinder:") || is("processEditInPhotoshop:")
             || is("processReloadFromOriginal:") || is("processReplaceImage:")
             || is("processMakeSpreadBackgrounImage:") || is("processQuickLook:"))
        onPopupMenu(item);
    else
        return false;
    return true;
}
