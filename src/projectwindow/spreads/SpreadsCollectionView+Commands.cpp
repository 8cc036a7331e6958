// The spreads list's context menu and its commands: copy, cut, paste and delete on spreads and
// on the images selected on them, file names, orientation, flips, background, page type,
// export, and the external editor and file manager.
#include "SpreadsCollectionView.h"

#include "SpreadBarView.h"
#include "SpreadImageView.h"
#include "SpreadView.h"
#include "SpreadsContextMenu.h"

#include <foundation/Utilities.h>
#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+SystemQueries.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/Log.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <ui/collection/CollectionMenus.h>

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

// Sets just the two actions that need no project window; forWindow() starts from this set and adds
// the window-bound ones. The commands test an action before calling it, so one left unset turns
// its menu command into a no-op.
SpreadsListActions SpreadsListActions::standard()
{
    SpreadsListActions actions;
    actions.revealInFileManager = [](const QString &path) { Utilities::openPathInFinder(path); };
    actions.openWithApplication = [](const QStringList &files, const QString &application) {
        return Utilities::openFiles(files, application);
    };
    return actions;
}

namespace {

// Handed to showHintWithType when makeClickedImageBackground() refuses because the album's
// specification does not allow background frames.
constexpr qint32 kSpreadsBackgroundNotAllowedHint = 6;

/// The library's own shared handle of a resource the list holds by pointer.
ImageResourcePtr spreadsSharedResource(FVProjectWindow *window, const ImageResource *image)
{
    // The raw pointer serves only for its uuid; the handle itself comes out of the library's
    // dictionary, so the caller holds the same one as the library. The result is null without a
    // window, document, library or image, and also for a uuid the dictionary lacks, because
    // value() then returns a default handle.
    FVProjectDocument *document = window ? window->document() : nullptr;
    ImagesManager *images = document ? document->imagesManager() : nullptr;
    return images && image ? images->dictImageResources().value(image->uuid()) : nullptr;
}

// Asks the named copy, cut and paste board, not the system clipboard. A missing board counts as
// empty. The context menu and validateMenuCommand() both take their clipboard state from here.
bool spreadsClipboardHasItems()
{
    const NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    return board && !board->pasteboardItems().isEmpty();
}

} // namespace

SpreadsListActions SpreadsListActions::forWindow(FVProjectWindow *window)
{
    SpreadsListActions actions = standard();
    if (!window)
        return actions;
    // The lambdas are stored and may be called after the window has gone. QPointer turns null when
    // the window is destroyed, so they test it at call time instead of keeping the plain pointer.
    const QPointer<FVProjectWindow> target(window);
    actions.exportAlbumAtRange = [target](const QString &range) {
        if (target)
            target->imageImport().exportAlbumAtRange(range, false);
    };
    actions.reloadImageResources = [target](const QList<ImageResource *> &images) {
        QList<ImageResourcePtr> resources;
        for (const ImageResource *image : images)
            if (ImageResourcePtr resource = spreadsSharedResource(target, image))
                resources.append(resource);
        // Images the library does not know were dropped in the loop above: of three pointers with
        // one unknown, two are reloaded. When none is left, the reload is not started at all.
        if (target && !resources.isEmpty())
            target->imageImport().reloadSelectedImageResources(resources, {});
    };
    actions.replaceImageResource = [target](ImageResource *image) {
        // There is no separate test of target here because the lookup returns null for a null
        // window, so a non-null resource implies a live one.
        if (ImageResourcePtr resource = spreadsSharedResource(target, image))
            target->imageImport().onReplaceImageResourceMenuItem(resource);
    };
    actions.openQuickLook = [target](const QList<qint64> &timelineIndexes) {
        if (target)
            target->commands().openTimelineQuickLook(timelineIndexes);
    };
    actions.showHintWithType = [target](qint32 type) {
        if (target)
            target->imageImport().showHintWithType(type);
    };
    return actions;
}

// Helpers of the commands

FVProjectDocument *SpreadsCollectionView::commandsDocument() const
{
    return m_parentWindow ? m_parentWindow->document() : nullptr;
}

AlbumManager *SpreadsCollectionView::commandsAlbum() const
{
    FVProjectDocument *document = commandsDocument();
    return document ? document->albumManager() : nullptr;
}

ImagesManager *SpreadsCollectionView::commandsImages() const
{
    FVProjectDocument *document = commandsDocument();
    return document ? document->imagesManager() : nullptr;
}

SelectedImageRecords SpreadsCollectionView::selectedItemsFromSelectedSpreads() const
{
    QList<SpreadView *> cells;
    // A selected index may have no cell, or a cell that is not a SpreadView. The cast gives null
    // in both cases and the index is skipped, so fewer cells than selected indexes can come back.
    for (qint64 index : m_selection)
        if (auto *cell = qobject_cast<SpreadView *>(cellAtIndex(index)))
            cells.append(cell);
    return SpreadImageRecords::recordsOfAllImages(cells);
}

SelectedImageRecords SpreadsCollectionView::draggingItemsList() const
{
    return m_spreadsDelegate ? m_spreadsDelegate->draggingItemsList() : SelectedImageRecords();
}

// Selected spreads take precedence over selected images. With two spreads selected that hold 4 and
// 5 images, the commands work on those 9, whatever the delegate reports as selected images. cut()
// and deleteSelection() branch on the same condition, so what is copied matches what is removed.
SelectedImageRecords SpreadsCollectionView::workingRecords() const
{
    return m_selection.isEmpty() ? draggingItemsList() : selectedItemsFromSelectedSpreads();
}

// Resolves the record through its cell and its position within that spread. That position is not
// the record's timelineIndex, which counts through the whole album. For a spread of 3 elements,
// positions 0 to 2 resolve and 3 gives null, as does a record whose cell or spread is missing.
TimelineElementPtr SpreadsCollectionView::timelineElementOfRecord(
    const SelectedImageRecord &record) const
{
    auto *cell = qobject_cast<SpreadView *>(cellAtIndex(record.spreadIndex));
    const SpreadElementPtr spread = cell ? cell->spreadElement() : nullptr;
    if (!spread || record.imageIndex < 0 || record.imageIndex >= spread->timelineElements().size())
        return nullptr;
    return spread->timelineElements().at(record.imageIndex);
}

QList<ImageResource *> SpreadsCollectionView::selectedImageResources() const
{
    QList<ImageResource *> resources;
    ImagesManager *images = commandsImages();
    if (!images)
        return resources;
    // Follows the order of the records and keeps repeats: an image placed in two of the selected
    // frames is listed twice. Records without an element or a known resource are left out, so the
    // list can be shorter than the selection.
    for (const SelectedImageRecord &record : workingRecords()) {
        const TimelineElementPtr element = timelineElementOfRecord(record);
        if (ImageResource *resource = element ? images->imageResourceWithUUID(element->imageUUID())
                                              : nullptr)
            resources.append(resource);
    }
    return resources;
}

// Looks at the selected images only, not at the images of selected spreads. No selection gives
// false. The last record sets the orientation to match, so its timeline index must be valid; other
// records with a bad index are merely skipped. For indexes 4, 7 and 9, element 9 is the reference
// and one differing element gives false.
bool SpreadsCollectionView::isSelectedTimelineElementsHasSameOrientation() const
{
    const SelectedImageRecords records = draggingItemsList();
    const AlbumManager *album = commandsAlbum();
    if (records.isEmpty() || !album)
        return false;
    const QList<TimelineElementPtr> &timeline = album->arrayTimelineElements();
    const qint64 last = records.last().timelineIndex;
    if (last < 0 || last >= timeline.size() || !timeline.at(last))
        return false;
    const bool landscape = timeline.at(last)->isLandscape();
    for (const SelectedImageRecord &record : records) {
        const qint64 r = record.timelineIndex;
        if (r < 0 || r >= timeline.size() || !timeline.at(r))
            continue;
        if (timeline.at(r)->isLandscape() != landscape)
            return false;
    }
    return true;
}

// True when there is nothing to check, unlike the orientation test above, which is false then. One
// unknown resource or one missing original makes the whole answer false. Each record costs a file
// system lookup, and this runs whenever a menu state is built.
bool SpreadsCollectionView::isSelectedTimelineElementsAvaible() const
{
    const SelectedImageRecords records = draggingItemsList();
    const AlbumManager *album = commandsAlbum();
    ImagesManager *images = commandsImages();
    if (records.isEmpty() || !album || !images)
        return true;
    const QList<TimelineElementPtr> &timeline = album->arrayTimelineElements();
    for (const SelectedImageRecord &record : records) {
        const qint64 r = record.timelineIndex;
        if (r < 0 || r >= timeline.size() || !timeline.at(r))
            continue;
        const ImageResource *resource = images->imageResourceWithUUID(timeline.at(r)->imageUUID());
        if (!resource || !QFileInfo::exists(resource->pathToOriginalFile()))
            return false;
    }
    return true;
}

// Copy, cut, paste, delete

void SpreadsCollectionView::copySelectedItemsGlobally()
{
    const SelectedImageRecords records = workingRecords();
    ImagesManager *images = commandsImages();
    if (records.isEmpty() || !images)
        return;
    QList<QUrl> urls;
    // Takes the uuid from the cell's image view, not from the timeline element, and puts the path
    // of the original file on the clipboard. Records that no longer fit their cell, and images
    // unknown to the library, are left out.
    for (const SelectedImageRecord &record : records) {
        auto *cell = qobject_cast<SpreadView *>(cellAtIndex(record.spreadIndex));
        if (!cell || record.imageIndex < 0 || record.imageIndex >= cell->arrayImageViews().size())
            continue;
        const QString uuid = cell->arrayImageViews().at(record.imageIndex)->uuid();
        if (const ImageResource *resource = images->imageResourceWithUUID(uuid))
            urls.append(QUrl::fromLocalFile(resource->pathToOriginalFile()));
    }
    writeToGeneralPasteboardUrls(urls);
}

PasteboardContainerPtr SpreadsCollectionView::containerForSelectedItems() const
{
    SelectedImageRecords records = workingRecords();
    FVProjectDocument *document = commandsDocument();
    AlbumManager *album = commandsAlbum();
    if (records.isEmpty() || !document || !album)
        return nullptr;
    PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(document, album);
    // Puts the spreads in ascending order, while the stable sort keeps the order of images within
    // a spread. Spread and image pairs (3,0), (1,2), (3,1), (1,0) become (1,2), (1,0), (3,0),
    // (3,1). Without it, the container would list spreads in the order of selection.
    std::stable_sort(records.begin(), records.end(),
                     [](const SelectedImageRecord &a, const SelectedImageRecord &b) {
                         return a.spreadIndex < b.spreadIndex;
                     });
    ImagesManager *images = commandsImages();
    QList<ImagePateboardItemPtr> imageItems;
    QList<SpreadPasteboardItemPtr> spreadItems;
    for (const SelectedImageRecord &record : records) {
        auto *cell = qobject_cast<SpreadView *>(cellAtIndex(record.spreadIndex));
        const SpreadElementPtr spread = cell ? cell->spreadElement() : nullptr;
        if (!spread)
            continue;
        const QList<TimelineElementPtr> &elements = spread->timelineElements();
        if (record.imageIndex < 0 || record.imageIndex >= elements.size()
            || !elements.at(record.imageIndex))
            continue;
        const TimelineElementPtr &element = elements.at(record.imageIndex);
        const ImageResource *resource =
            images ? images->imageResourceWithUUID(element->imageUUID()) : nullptr;
        // An image the library does not know still gets an item, with an empty path, because the
        // layout data comes from the timeline element.
        ImagePateboardItemPtr item = ImagePateboardItem::pateboardItemFromTimelineElement(
            *element, resource ? resource->pathToOriginalFile() : QString());
        if (!item)
            continue;
        imageItems.append(item);
        // Gathers what has been copied so far from this record's spread, to find out whether the
        // spread is now complete.
        QList<ImagePateboardItemPtr> ofSpread;
        for (const ImagePateboardItemPtr &copied : imageItems)
            if (copied->parentSpreadIndex() == cell->index())
                ofSpread.append(copied);
        // A spread item is made only once all the spread's elements are copied. With 3 elements
        // the gathered count runs 1, 2, 3, so the third record adds the item; with only two of
        // them selected it stops at 2 and the images travel on their own.
        if (ofSpread.size() == elements.size()) {
            if (SpreadPasteboardItemPtr spreadItem = SpreadPasteboardItem::pateboardItemFromSpreadElement(
                    *spread, ofSpread, false, album->outputSizeInInches(false).width(),
                    album->outputDpi()))
                spreadItems.append(spreadItem);
        }
    }
    // Compares the images held by whole spreads with all copied images, to tell a copy of spreads
    // from a copy of images. If spread 0 is complete with 3 images and spread 1 gives 1 of its 2,
    // the sums are 3 and 4, so the container is marked as not containing spreads, although the
    // item for spread 0 is still stored in it.
    qint64 inSpreads = 0;
    for (const SpreadPasteboardItemPtr &spreadItem : spreadItems)
        inSpreads += spreadItem->spreadImageItems().size();
    QList<ArchivablePtr> archived;
    for (const ImagePateboardItemPtr &item : imageItems)
        archived.append(item);
    container->setContainsSpreads(inSpreads == imageItems.size());
    container->setImageElements(archived);
    container->setSpreadElements(spreadItems);
    container->setCopiedFromMainView(true);
    return container;
}

void SpreadsCollectionView::copySelectedItemsLocally()
{
    // With no records, document or album the container is null, and the program clipboard then
    // keeps what it held.
    if (const PasteboardContainerPtr container = containerForSelectedItems())
        writeToLocalPasteboardFromattedData(container->archivedData());
}

// The program clipboard is mirrored onto the system clipboard, replacing what it holds, while
// the general write keeps the program's own formats: so the program's half goes first.
void SpreadsCollectionView::copy()
{
    copySelectedItemsLocally();
    copySelectedItemsGlobally();
}

void SpreadsCollectionView::cut()
{
    // Returning early keeps the clipboard as it is when nothing is selected. Below, copying has to
    // come before the removal, because the records are read from the live selection and cells,
    // which the removal takes away.
    if (workingRecords().isEmpty())
        return;
    copy();
    if (!m_selection.isEmpty())
        removeSelectedSpreads();
    else if (m_parentWindow)
        m_parentWindow->removeSelectedFrame();
}

// Branches like cut() but leaves the clipboard alone. Selected spreads are removed whole;
// otherwise the window removes the selected frame. The menu item and the Delete and Backspace keys
// all end here.
void SpreadsCollectionView::deleteSelection()
{
    if (!m_selection.isEmpty())
        removeSelectedSpreads();
    else if (m_parentWindow)
        m_parentWindow->removeSelectedFrame();
}

void SpreadsCollectionView::paste()
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->tableViewShouldPaste(this);
}

void SpreadsCollectionView::copyFilenames()
{
    const QList<ImageResource *> resources = selectedImageResources();
    if (resources.isEmpty())
        return;
    QStringList names;
    // Only the last suffix is cut off: "a.b.jpg" gives "a.b". The names are sorted and then joined
    // by a comma without a space, so "two.jpg" and "one.jpg" come out as "one,two".
    for (const ImageResource *resource : resources)
        names.append(QFileInfo(resource->pathToOriginalFile()).completeBaseName());
    Utilities::sortFileNamesAsFileManager(names);
    writeFilenamesTogeneralPasteboard(names.join(QLatin1Char(',')));
}

void SpreadsCollectionView::deselectAll()
{
    if (m_spreadsDelegate)
        m_spreadsDelegate->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    if (!m_selection.isEmpty())
        deselectAllCells();
}

// Narrower than deselectAll(): it clears the spread selection and does not ask the delegate to
// drop selected images. Escape with only images selected therefore changes nothing here.
void SpreadsCollectionView::cancelOperation()
{
    if (!m_selection.isEmpty())
        deselectAllCells();
}

// The context menu

SpreadsCollectionView::ClickedImage SpreadsCollectionView::clickedImageAt(const QPointF &point) const
{
    ClickedImage clicked;
    // The fields are filled step by step and each may stay unset. Without a cell nothing else is
    // looked up, and a cell without a view means the click hit the spread beside its images.
    clicked.cell = spreadCellAtPoint(point);
    if (!clicked.cell)
        return clicked;
    // The point is in list coordinates and the hit test needs the cell's own. For a click at (520,
    // 80) on a cell placed at (400, 30), the image is searched at (120, 50).
    clicked.view =
        SpreadImageRecords::imageViewAtPoint(clicked.cell, point - QPointF(clicked.cell->pos()));
    clicked.index = SpreadImageRecords::indexOfImageView(clicked.cell, clicked.view);
    const SpreadElementPtr spread = clicked.cell->spreadElement();
    // The view index is used as an index into the timeline elements, so it is checked against that
    // list too. If the two lists differ in length, the element stays null while the view is set.
    if (spread && clicked.index >= 0 && clicked.index < spread->timelineElements().size())
        clicked.element = spread->timelineElements().at(clicked.index);
    if (ImagesManager *images = commandsImages(); images && clicked.view)
        clicked.resource = images->imageResourceWithUUID(clicked.view->uuid());
    return clicked;
}

QList<SpreadsContextMenu::Item> SpreadsCollectionView::contextMenuItemsAtPoint(const QPointF &point)
{
    // Kept for runCommandWithKey(), which finds the clicked cell and image again from this point
    // once an item has been chosen.
    m_tapedPoint = point;
    ClickedImage clicked = clickedImageAt(point);
    if (!clicked.cell)
        return {};
    // The click on a spread instead of an image: the timeline selection is dropped first, then the
    // base class handles the click. It has to run before the state below is filled in, since that
    // reads the selections.
    const auto baseRightClick = [this, &point] {
        if (m_parentWindow)
            m_parentWindow->deselectAllTimelineElements();
        AnimatedTableView::rightMouseUp({.position = point, .modifiers = {}});
    };
    // On a selected spread the click is the spread's: the commands act on the selected spreads
    // (their images included), so the spread menu with its enabling is the one shown.
    if (clicked.view && m_selection.contains(clicked.cell->index()))
        clicked = ClickedImage{.cell = clicked.cell};
    // Also taken when the step above has just reduced a click on a selected spread to its cell.
    if (!clicked.view)
        baseRightClick();
    const SpreadBarView *bar = clicked.cell->spreadBar();
    // A visible spread bar wins over an image lying beneath it. The bar's geometry is relative to
    // the cell, so the point is shifted in the same way. Resetting to the cell alone also clears
    // the element and index, and the state below then describes a spread click.
    if (clicked.view && bar && !bar->isHidden()
        && QRectF(bar->geometry()).contains(point - QPointF(clicked.cell->pos()))) {
        baseRightClick();
        clicked = ClickedImage{.cell = clicked.cell};
    }
    // Comes before the state is filled in, because the count, orientation and file checks below
    // all read the selected images through the same delegate.
    if (clicked.view && clicked.view->isSelected() && m_spreadsDelegate)
        m_spreadsDelegate->syncSelectedImagesOnSpreadWithTimeline();

    const AlbumManager *album = commandsAlbum();
    const SpreadElementPtr spread = clicked.cell->spreadElement();
    SpreadsContextMenu::State state;
    state.hasClickedImage = clicked.view != nullptr;
    state.clickedImageSelected = clicked.view && clicked.view->isSelected();
    // The meaning of n depends on the click: selected images for a click on an image, selected
    // spreads otherwise. With 3 images selected, a click on one of them gives 3; a click beside
    // the images with 2 spreads selected gives 2.
    state.n = state.hasClickedImage ? draggingItemsList().size() : m_selection.count();
    state.clipboardHasItems = spreadsClipboardHasItems();
    state.sameOrientation = isSelectedTimelineElementsHasSameOrientation();
    state.originalsExist = isSelectedTimelineElementsAvaible();
    state.clickedLandscape = clicked.element && clicked.element->isLandscape();
    state.clickedFlipType = clicked.element ? clicked.element->flipType() : 0;
    state.clickedSpreadImageCount = spread ? spread->uuids().size() : 0;
    state.allowBackgroundFrames =
        album && AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames();
    state.clickedSpreadHasBackground = spread && spread->backgroundFrameAlignment() != 0;
    state.clickedImageIndex = clicked.index;
    state.editorConfigured = !DefaultsCenter::sharedInstance().adobePhotoshopAppPath().isEmpty();
    state.imageBrowserVisible = m_parentWindow && m_parentWindow->isImageBrowserViewVisible();
    state.clickedSpreadIndex = clicked.cell->index();
    state.spreadsCount = album ? album->currentSpreadsCount() : 0;
    state.clickedSpreadHasPageSide = spread && spread->pageSide() != PageSide::Both;
    return SpreadsContextMenu::items(state);
}

QList<QAction *> SpreadsCollectionView::contextMenuActions(
    const QList<SpreadsContextMenu::Item> &items)
{
    QList<QAction *> actions;
    for (const SpreadsContextMenu::Item &item : items) {
        if (item.isSeparator()) {
            actions.append(CollectionMenus::createSeparator(this));
            continue;
        }
        // The key is passed twice, once translated as the caption and once as it stands.
        // onPopupMenu() reads the untranslated one back from data(), so the choice of command does
        // not depend on the language.
        QAction *action = CollectionMenus::createMenuItem(
            this, LocalizedStrings::text(item.key), item.key, item.enabled, item.keyEquivalent,
            item.modifierFlags);
        if (item.checkable) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        actions.append(action);
    }
    return actions;
}

void SpreadsCollectionView::rightMouseUp(const TableMouseEvent &event)
{
    const QList<SpreadsContextMenu::Item> items = contextMenuItemsAtPoint(event.position);
    if (items.isEmpty())
        return;
    const QList<QAction *> actions = contextMenuActions(items);
    QAction *chosen = CollectionMenus::showPopupMenu(this, actions);
    if (chosen)
        onPopupMenu(chosen);
    m_tapedCell = nullptr;
    // The actions are built anew for each right click with the list as their owner, so without
    // this they would pile up for as long as the list lives. deleteLater() puts the deletion off
    // until control is back in the event loop, after the chosen command has run.
    for (QAction *action : actions)
        action->deleteLater();
}

void SpreadsCollectionView::onPopupMenu(QAction *item)
{
    if (item)
        runCommandWithKey(item->data().toString());
}

void SpreadsCollectionView::runCommandWithKey(const QString &key)
{
    // Repeats the hit test at the point stored by contextMenuItemsAtPoint(), so no cell or view
    // pointer has to survive while the menu is open. This is the plain hit test, without the
    // reduction to the cell that the menu applies to selected spreads and the bar.
    const ClickedImage clicked = clickedImageAt(m_tapedPoint);
    AlbumManager *album = commandsAlbum();
    const auto is = [&key](const char *name) { return key == QLatin1String(name); };
    QList<qint64> timelineIndexes;
    // Collected before any branch runs, so a command that changes the selection still works with
    // the indexes it started from.
    for (const SelectedImageRecord &record : draggingItemsList())
        timelineIndexes.append(record.timelineIndex);

    if (is("MenuItemQuickLook")) {
        if (m_actions.openQuickLook)
            m_actions.openQuickLook(timelineIndexes);
    } else if (is("MenuItemEditinAdobePhotoshop")) {
        openSelectedImagesInEditor();
    } else if (is("MenuItemShowInFinder")) {
        if (clicked.resource && m_actions.revealInFileManager)
            m_actions.revealInFileManager(clicked.resource->pathToOriginalFile());
    } else if (is("MenuItemShowInImageBrowser")) {
        if (clicked.resource && m_parentWindow)
            m_parentWindow->imageBrowserView()->revealImageWithUUID(clicked.resource->uuid());
    } else if (is("MenuItemReloadFromOriginal")) {
        if (m_actions.reloadImageResources)
            m_actions.reloadImageResources(selectedImageResources());
    } else if (is("MenuItemReplaceImage")) {
        if (clicked.resource && m_actions.replaceImageResource)
            m_actions.replaceImageResource(clicked.resource);
    } else if (is("MenuItemCut")) {
        cut();
    } else if (is("MenuItemCopy")) {
        copy();
    } else if (is("MenuItemCopyFilenames")) {
        copyFilenames();
    } else if (is("MenuItemPaste")) {
        paste();
    } else if (is("MenuItemDelete")) {
        deleteSelection();
    } else if (is("MenuItemConvertToVertical") || is("MenuItemConvertToHorizontal")
               || is("MenuItemConvertToVerticalPlural") || is("MenuItemConvertToHorizontalPlural")) {
        // The four keys differ only in caption. The direction in the key is not passed on; the
        // album gets nothing but the indexes.
        if (album)
            album->setForcedOrientationForTimelineElementAtIndexes(timelineIndexes);
        if (m_parentWindow)
            m_parentWindow->updateContextView();
    } else if (is("MenuItemConvertToPage") || is("MenuItemConvertToSpread")) {
        if (album && clicked.cell) {
            // Only the two ends of the album can switch, and each call inverts the present setting
            // whichever of the two keys was chosen. In an album of 10 spreads, index 0 and index 9
            // react and those between do nothing. With a single spread, index 0 is also the last,
            // and the first test wins.
            if (clicked.cell->index() == 0)
                album->setFirstSpreadTypeAsPage(!album->isFirstSpreadPage(), true);
            else if (clicked.cell->index() == album->currentSpreadsCount() - 1)
                album->setLastSpreadTypeAsPage(!album->isLastSpreadPage());
        }
    } else if (is("MenuItemExportSpread") || is("MenuItemExportSpreads")) {
        // The range is made from the selected spreads, not from the clicked cell.
        if (m_actions.exportAlbumAtRange)
            m_actions.exportAlbumAtRange(SpreadsContextMenu::exportRangeText(m_selection));
    } else if (is("MenuItemFlipHorizontal") || is("MenuItemFlipVertical")) {
        if (album) {
            if (is("MenuItemFlipHorizontal"))
                album->setHorizontalFlipForTimelineElementAtIndexes(timelineIndexes);
            else
                album->setVerticalFlipForTimelineElementAtIndexes(timelineIndexes);
        }
        if (m_parentWindow) {
            m_parentWindow->updateContextView();
            m_parentWindow->updateProjectInfo();
        }
    } else if (is("MenuItemMakeSpreadBackgroundImage")) {
        makeClickedImageBackground(clicked);
    } else if (is("MenuItemRemoveSpreadBackgroundImage")) {
        const SpreadElementPtr spread = clicked.cell ? clicked.cell->spreadElement() : nullptr;
        if (album && spread)
            album->removeBackgroundForSpreadAtIndex(spread->index());
        if (m_parentWindow) {
            m_parentWindow->deselectAllTimelineElements();
            m_parentWindow->updateTimelineView();
            m_parentWindow->updateSpreadsView();
        }
    }
}

void SpreadsCollectionView::makeClickedImageBackground(const ClickedImage &clicked)
{
    AlbumManager *album = commandsAlbum();
    if (!album)
        return;
    // Checked before the clicked element, so the hint explaining the refusal appears even if the
    // point no longer hits an image.
    if (!AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames()) {
        if (m_actions.showHintWithType)
            m_actions.showHintWithType(kSpreadsBackgroundNotAllowedHint);
        return;
    }
    if (!clicked.element)
        return;
    album->makeAsBackgroundTimelineElement(clicked.element);
    if (m_parentWindow) {
        m_parentWindow->deselectAllTimelineElements();
        m_parentWindow->updateTimelineView();
        m_parentWindow->updateContextView();
    }
    const SpreadElementPtr spread = clicked.cell ? clicked.cell->spreadElement() : nullptr;
    // Alignment 0 means no background frame, as in the menu state, so the hint comes only if the
    // spread's original layout has such a frame. The order of the tests matters: the spread and
    // its layout must be known to exist before the alignment is read.
    if (spread && spread->originalLayout() && spread->originalLayout()->backgroundFrameAlignment() != 0
        && m_parentWindow)
        m_parentWindow->hints().logTemplateWithBackgroundFrameAndShowHintRelativeToView(
            clicked.cell);
}

void SpreadsCollectionView::openSelectedImagesInEditor()
{
    const QString editor = DefaultsCenter::sharedInstance().adobePhotoshopAppPath();
    ImagesManager *images = commandsImages();
    // Without a configured editor there is nothing to start.
    if (editor.isEmpty() || !images || !m_actions.openWithApplication)
        return;
    QStringList uuids;
    for (const SelectedImageRecord &record : draggingItemsList()) {
        auto *cell = qobject_cast<SpreadView *>(cellAtIndex(record.spreadIndex));
        if (!cell || record.imageIndex < 0 || record.imageIndex >= cell->arrayImageViews().size())
            continue;
        uuids.append(cell->arrayImageViews().at(record.imageIndex)->uuid());
    }
    QStringList paths;
    // Absolute paths keep the files findable whatever working directory the editor starts in. All
    // of them go to the editor in a single call.
    for (const QString &path : images->originalImagePathsWithUUIDs(uuids))
        paths.append(QFileInfo(path).absoluteFilePath());
    if (paths.isEmpty())
        return;
    if (!m_actions.openWithApplication(paths, editor))
        FV_LOG(QStringLiteral("The external editor %1 did not start.").arg(editor));
}

// The counterpart of contextMenuItemsAtPoint() for commands without a clicked point. The last
// selected image takes the place of the clicked one, and its spread supplies the image count and
// background state.
SpreadsContextMenu::Validation SpreadsCollectionView::validateMenuCommand(const QString &command) const
{
    const SelectedImageRecords records = draggingItemsList();
    const AlbumManager *album = commandsAlbum();
    SpreadsContextMenu::MainMenuState state;
    state.pickingTemplate = m_parentWindow && m_parentWindow->isPickingTemplateMode();
    state.s = records.size();
    state.spreadsSelected = !m_selection.isEmpty();
    state.clipboardHasItems = spreadsClipboardHasItems();
    state.originalsExist = isSelectedTimelineElementsAvaible();
    state.editorConfigured = !DefaultsCenter::sharedInstance().adobePhotoshopAppPath().isEmpty();
    state.imageBrowserVisible = m_parentWindow && m_parentWindow->isImageBrowserViewVisible();
    state.sameOrientation = isSelectedTimelineElementsHasSameOrientation();
    state.allowBackgroundFrames =
        album && AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames();
    if (!records.isEmpty() && album) {
        const QList<TimelineElementPtr> &timeline = album->arrayTimelineElements();
        const qint64 r = records.last().timelineIndex;
        const TimelineElementPtr element =
            r >= 0 && r < timeline.size() ? timeline.at(r) : TimelineElementPtr();
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        // Both the timeline index and the spread index must be in range before the element counts.
        // With 10 spreads, a spread index of -1 or 10 leaves hasSelectedElement and the related
        // fields at their defaults.
        if (element && element->spreadIndex() >= 0 && element->spreadIndex() < spreads.size()) {
            const SpreadElementPtr &spread = spreads.at(element->spreadIndex());
            state.hasSelectedElement = true;
            state.selectedElementLandscape = element->isLandscape();
            state.selectedElementFlipType = element->flipType();
            state.selectedElementSpreadImageCount = spread->uuids().size();
            state.selectedElementSpreadHasBackground = spread->backgroundFrameAlignment() != 0;
            state.selectedElementIndexInSpread = element->realIndexInSpread();
        }
    }
    return SpreadsContextMenu::validateMenuItem(command, state);
}

// Keys handled here are accepted even if the command finds nothing to do, so Delete with an empty
// selection does not travel on to the parent widget. Other keys return before accept(), which
// leaves that decision to the base class.
void SpreadsCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        deleteSelection();
    } else if (event->key() == Qt::Key_Escape) {
        cancelOperation();
    } else {
        AnimatedTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}
