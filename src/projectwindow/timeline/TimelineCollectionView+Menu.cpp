// The timeline strip's context menu, its one dispatcher and the main menu's validation.
#include "TimelineCollectionView.h"

#include "TimelineContextMenu.h"
#include "TimelineElementView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/NamedPasteboard.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/collection/CollectionMenus.h>

#include <QAction>

namespace {

// What timelineClickedAt finds at a point. The fields fill in order: image and spread stay null
// while element is null, and either may also be null beside a valid element, so test the field you
// use.
struct TimelineClicked
{
    TimelineElementPtr element;
    ImageResourcePtr image;
    SpreadElementPtr spread;
};

// A pasteboard that cannot be found counts as empty. The test is for the presence of items, not
// for their kind.
bool timelineMenuPasteboardHasItems()
{
    const NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    return board && !board->pasteboardItems().isEmpty();
}

// An element outside any spread may carry -1 or kNotFound, so both values are tested; a null
// element has no spread either. There is no upper bound here, which is why callers compare the
// index with the spreads list before they use it.
bool timelineMenuHasSpread(const TimelineElementPtr &element)
{
    return element && element->spreadIndex() != -1
           && element->spreadIndex() != LeftRightIndexes::kNotFound;
}

} // namespace

// Compares each usable element with the first usable one and stops at the first difference:
// landscape, landscape, portrait gives false at the third. An empty selection or a missing album
// gives false, while a selection whose indexes are all skipped gives true.
bool TimelineCollectionView::isSelectedTimelineElementsHasSameOrientation() const
{
    const AlbumManager *album = albumManager();
    if (m_selection.isEmpty() || !album)
        return false;
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    // Stays empty until a usable element is met, so skipped indexes at the start do not impose an
    // orientation on the rest.
    std::optional<bool> first;
    for (qint64 index : m_selection) {
        // The selection is checked against both the cells and the album's elements, as the two
        // counts can differ. With 5 of each, a selection of 2 and 9 is judged by 2 alone.
        if (index >= cellsCount() || index >= elements.size() || !elements.at(index))
            continue;
        const bool landscape = elements.at(index)->isLandscape();
        if (!first)
            first = landscape;
        else if (*first != landscape)
            return false;
    }
    return true;
}

// One in-range element without a spread makes the answer false. Out-of-range indexes are skipped,
// but a null element counts as having no spread, unlike in the orientation test, which passes over
// it.
bool TimelineCollectionView::isSelectedTimelineElementsHasSpread() const
{
    const AlbumManager *album = albumManager();
    if (m_selection.isEmpty() || !album)
        return false;
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    for (qint64 index : m_selection) {
        if (index >= cellsCount() || index >= elements.size())
            continue;
        if (!timelineMenuHasSpread(elements.at(index)))
            return false;
    }
    return true;
}

// The list can be shorter than the selection, since elements without a known image are left out,
// so its positions do not match the selected indexes. Two elements showing the same image put it
// in the list twice.
QList<ImageResourcePtr> TimelineCollectionView::selectedImageResources() const
{
    const AlbumManager *album = albumManager();
    const FVProjectDocument *document = projectDocument();
    QList<ImageResourcePtr> images;
    if (!album || !document || !document->imagesManager())
        return images;
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    for (qint64 index : m_selection) {
        if (index >= elements.size() || !elements.at(index))
            continue;
        if (ImageResourcePtr image =
                document->imagesManager()->dictImageResources().value(elements.at(index)->imageUUID()))
            images.append(image);
    }
    return images;
}

void TimelineCollectionView::reloadSelectedImageResources()
{
    if (!m_parentWindow)
        return;
    // Copied before the reload starts, because the callback has to restore the selection as it was
    // now, whatever m_selection holds by then.
    const IndexSet selection = m_selection;
    // The callback may run after the view is gone. QPointer turns null when its object is
    // destroyed, so the callback then does nothing.
    QPointer<TimelineCollectionView> guard(this);
    m_parentWindow->imageImport().reloadSelectedImageResources(selectedImageResources(), [guard, selection] {
        if (guard)
            guard->selectCellsAtIndexes(selection);
    });
}

namespace {

// Resolves a point in stages: cell, album element, then image and spread. It returns what it has
// as soon as a needed stage fails, so a click between cells gives three null fields.
TimelineClicked timelineClickedAt(const AnimatedTableView &strip, const QPointF &point,
                                  const AlbumManager *album, const FVProjectDocument *document)
{
    TimelineClicked clicked;
    // qobject_cast passes null through and gives null for another class, so an empty place and a
    // foreign cell both end in the same early return.
    const auto *cell = qobject_cast<const TimelineElementView *>(strip.cellAtPoint(point));
    if (!cell)
        return clicked;
    // The album's element at the cell's place: a cell's own binding may lag behind an edit.
    if (!album || cell->index() < 0 || cell->index() >= album->arrayTimelineElements().size())
        return clicked;
    clicked.element = album->arrayTimelineElements().at(cell->index());
    if (!clicked.element)
        return clicked;
    if (document && document->imagesManager())
        clicked.image =
            document->imagesManager()->dictImageResources().value(clicked.element->imageUUID());
    if (album && timelineMenuHasSpread(clicked.element)) {
        const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
        const qint64 index = clicked.element->spreadIndex();
        // The index is checked against the spreads of the current publishing destination. With 3
        // spreads, an index of 3 leaves spread null although element is set.
        if (index >= 0 && index < spreads.size())
            clicked.spread = spreads.at(index);
    }
    return clicked;
}

} // namespace

// Gathers all the facts the menu depends on into one State and lets TimelineContextMenu::items
// choose from it. The count, orientation, spread and availability facts describe the selection;
// the clicked ones describe the cell under m_tapedPoint. That point must therefore be stored
// before this call, as rightMouseUp does.
QList<QAction *> TimelineCollectionView::contextMenuItems()
{
    const AlbumManager *album = albumManager();
    const TimelineClicked clicked = timelineClickedAt(*this, m_tapedPoint, album, projectDocument());
    TimelineContextMenu::State state;
    state.n = m_selection.count();
    state.clicked = clicked.element != nullptr;
    state.pasteboardHasItems = timelineMenuPasteboardHasItems();
    state.sameOrientation = isSelectedTimelineElementsHasSameOrientation();
    state.allHaveSpread = isSelectedTimelineElementsHasSpread();
    state.available = isSelectedTimelineElementsAvaible();
    state.editorChosen = !DefaultsCenter::sharedInstance().adobePhotoshopAppPath().isEmpty();
    state.imageBrowserVisible = m_parentWindow && m_parentWindow->isImageBrowserViewVisible();
    state.backgroundFramesAllowed =
        album && AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames();
    // Without a clicked element these fields keep the defaults of State, and the clicked flag set
    // above tells that case apart.
    if (clicked.element) {
        state.clickedLandscape = clicked.element->isLandscape();
        state.clickedFlipType = clicked.element->flipType();
        state.clickedIndexInSpread = clicked.element->realIndexInSpread();
    }
    if (clicked.spread) {
        state.clickedSpreadExists = true;
        state.clickedSpreadImageCount = clicked.spread->uuids().size();
        // An alignment of 0 is treated as no background frame; any other value counts as one.
        state.clickedSpreadHasBackground = clicked.spread->backgroundFrameAlignment() != 0;
    }
    return ImageMenuCommands::actionsForItems(this, TimelineContextMenu::items(state));
}

// Turns the action back into its command key. An action with none of the timeline's keys is
// ignored. The main menu's items reach the same commands through here, by way of performMenuItem.
void TimelineCollectionView::onPopupMenu(QAction *item)
{
    const QString key = ImageMenuCommands::keyOfAction(item, TimelineContextMenu::commandKeys());
    if (!key.isEmpty())
        processMenuCommand(key);
}

// Runs one command by its key; an unknown key changes nothing. The clicked cell is looked up again
// from m_tapedPoint rather than kept from the building of the menu, so it reflects the album as it
// is now. Some commands act on the selection and others on the clicked cell, so check which of the
// two a branch uses before changing it.
void TimelineCollectionView::processMenuCommand(const QString &key)
{
    AlbumManager *album = albumManager();
    FVProjectDocument *document = projectDocument();
    const TimelineClicked clicked = timelineClickedAt(*this, m_tapedPoint, album, document);
    const auto is = [&key](const char *name) { return key == QLatin1String(name); };
    const QList<qint64> selection = m_selection.toList();

    if (is("MenuItemQuickLook")) {
        showQuickLookPanel();
    } else if (is("MenuItemEditinAdobePhotoshop")) {
        // Testing the last index alone covers the list only while the list runs upwards: if the
        // largest index is in range, so are the ones before it.
        if (!album || !document || selection.isEmpty()
            || selection.last() >= album->arrayTimelineElements().size())
            return;
        QStringList uuids;
        for (qint64 index : selection) {
            if (const TimelineElementPtr &element = album->arrayTimelineElements().at(index))
                uuids.append(element->imageUUID());
        }
        ImageMenuCommands::openFilesInExternalEditor(
            document->imagesManager()->originalImagePathsWithUUIDs(uuids), this);
    } else if (is("MenuItemShowInFinder")) {
        const ImageMenuCommands::Services &services = ImageMenuCommands::sharedServices();
        // The file manager service is a replaceable callable that may be unset, so it is tested
        // along with the path before the call.
        if (clicked.image && !clicked.image->pathToOriginalFile().isEmpty()
            && services.revealInFileManager)
            services.revealInFileManager(clicked.image->pathToOriginalFile());
    } else if (is("MenuItemShowInImageBrowser")) {
        if (m_parentWindow && clicked.image)
            m_parentWindow->imageBrowserView()->revealImageWithUUID(clicked.image->uuid());
    } else if (is("MenuItemReloadFromOriginal")) {
        reloadSelectedImageResources();
    } else if (is("MenuItemReplaceImage")) {
        if (m_parentWindow && clicked.image)
            m_parentWindow->imageImport().onReplaceImageResourceMenuItem(clicked.image);
    } else if (is("MenuItemCut")) {
        cut();
    } else if (is("MenuItemCopy")) {
        copy();
    } else if (is("MenuItemCopyFilenames")) {
        copyFilenames();
    } else if (is("MenuItemPaste")) {
        paste(true);
    } else if (is("MenuItemDelete")) {
        deleteSelectedElements();
    } else if (key.startsWith(QLatin1String("MenuItemConvertTo"))) {
        if (!album)
            return;
        // Only the indexes are passed on. The ending of the key is not used, so every key with
        // this prefix leads to the same call.
        album->setForcedOrientationForTimelineElementAtIndexes(selection);
        if (m_parentWindow)
            m_parentWindow->updateContextView();
    } else if (is("MenuItemMakeSpreadBackgroundImage")) {
        // The permission that shaped the menu is tested again here, as a command can also arrive
        // without that menu having been built.
        if (!album || !clicked.element
            || !AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames())
            return;
        // Read before the album changes the element, so that the hint below is decided by the
        // spread the element belonged to when the command began.
        const qint64 spreadIndex = clicked.element->spreadIndex();
        album->makeAsBackgroundTimelineElement(clicked.element);
        if (m_parentWindow) {
            m_parentWindow->deselectAllTimelineElements();
            m_parentWindow->updateTimelineView();
            m_parentWindow->updateContextView();
            // Fetched after the change, so the remembered index is checked against the list as it
            // now stands; out of range means no hint.
            const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
            const SpreadElementPtr spread =
                spreadIndex >= 0 && spreadIndex < spreads.size() ? spreads.at(spreadIndex) : nullptr;
            SpreadsViewInterface *spreadsList = m_parentWindow->spreadsView();
            // The hint depends on the spread's original layout having a background frame, not on
            // the background that was just made.
            if (spread && spread->originalLayout()
                && spread->originalLayout()->backgroundFrameAlignment() != 0 && spreadsList)
                m_parentWindow->hints().logTemplateWithBackgroundFrameAndShowHintRelativeToView(
                    spreadsList->panelWidget());
        }
    } else if (is("MenuItemRemoveSpreadBackgroundImage")) {
        if (!album || !clicked.element)
            return;
        album->removeBackgroundForSpreadAtIndex(clicked.element->spreadIndex());
        if (m_parentWindow) {
            m_parentWindow->deselectAllTimelineElements();
            m_parentWindow->updateTimelineView();
            m_parentWindow->updateSpreadsView();
        }
    } else if (is("MenuItemFlipHorizontal") || is("MenuItemFlipVertical")) {
        if (!album)
            return;
        if (is("MenuItemFlipHorizontal"))
            album->setHorizontalFlipForTimelineElementAtIndexes(selection);
        else
            album->setVerticalFlipForTimelineElementAtIndexes(selection);
        if (m_parentWindow) {
            m_parentWindow->updateContextView();
            m_parentWindow->updateProjectInfo();
        }
    }
}

// The argument picks the axis: true flips vertically, false horizontally. Without an album nothing
// is flipped or refreshed.
void TimelineCollectionView::processFlip(bool vertical)
{
    AlbumManager *album = albumManager();
    if (!album)
        return;
    if (vertical)
        album->setVerticalFlipForTimelineElementAtIndexes(m_selection.toList());
    else
        album->setHorizontalFlipForTimelineElementAtIndexes(m_selection.toList());
    // The main menu's flip refreshes only the inspector.
    if (m_parentWindow)
        m_parentWindow->updateContextView();
}

// Routes a main menu item by its selector. The result tells whether the selector is known here,
// not whether anything changed: a paste with nothing to paste still returns true.
bool TimelineCollectionView::performMenuItem(QAction *item)
{
    // A missing item gives an empty selector, which matches none of the names and so ends in
    // false.
    const QString selector =
        item ? item->property(FVProjectWindow::kSelectorProperty).toString() : QString();
    const auto is = [&selector](const char *name) { return selector == QLatin1String(name); };
    // The names are compared in full, so an item's selector must match the spelling here letter
    // for letter. The first group calls its methods directly. The last group goes through
    // onPopupMenu, where the item's command key, not its selector, decides what runs, so such an
    // item needs both.
    if (is("copy:"))
        copy();
    else if (is("cut:"))
        cut();
    else if (is("paste:"))
        paste(true);
    else if (is("delete:"))
        deleteSelectedElements();
    else if (is("copyFilenames:"))
        copyFilenames();
    else if (is("selectAll:"))
        selectAll();
    else if (is("deselectAll:"))
        deselectAll();
    else if (is("processFlipHorizontally:") || is("processFlipVertically:"))
        processFlip(is("processFlipVertically:"));
    else if (is("processRevealInFinder:") || is("processEditInPhotoshop:")
             || is("processReloadFromOriginal:") || is("processReplaceImage:")
             || is("processMakeSpreadBackgrounImage:") || is("processQuickLook:")
             || is("processRevealInImageBrowser:") || is("processConvertFrames:"))
        onPopupMenu(item);
    else
        return false;
    return true;
}

// An empty optional means that the strip has no verdict: there is no item, or the item carries no
// selector. Otherwise the state is gathered afresh and the verdict is applied to the item.
std::optional<bool> TimelineCollectionView::validateMenuItem(QAction *item)
{
    if (!item)
        return std::nullopt;
    const QString selector = item->property(FVProjectWindow::kSelectorProperty).toString();
    if (selector.isEmpty())
        return std::nullopt;
    const AlbumManager *album = albumManager();
    // The counterpart of the context menu's State. No cell has been clicked for a main menu item,
    // so the first selected element takes the clicked one's place.
    TimelineContextMenu::MainMenuState state;
    state.pickingTemplate = m_parentWindow && m_parentWindow->isPickingTemplateMode();
    state.n = m_selection.count();
    state.cellsCount = cellsCount();
    state.pasteboardHasItems = timelineMenuPasteboardHasItems();
    state.available = isSelectedTimelineElementsAvaible();
    state.editorChosen = !DefaultsCenter::sharedInstance().adobePhotoshopAppPath().isEmpty();
    state.imageBrowserVisible = m_parentWindow && m_parentWindow->isImageBrowserViewVisible();
    state.sameOrientation = isSelectedTimelineElementsHasSameOrientation();
    state.allHaveSpread = isSelectedTimelineElementsHasSpread();
    state.backgroundFramesAllowed =
        album && AlbumSpecification(album->specificationsOptions()).allowBackgroundFrames();
    // The emptiness test comes before firstIndex so that the index is read from a selection that
    // has one.
    if (album && !m_selection.isEmpty() && m_selection.firstIndex() < album->arrayTimelineElements().size()) {
        const qint64 first = m_selection.firstIndex();
        const TimelineElementPtr &element = album->arrayTimelineElements().at(first);
        if (element) {
            state.firstLandscape = element->isLandscape();
            state.firstFlipType = element->flipType();
            state.firstIndexInSpread = element->realIndexInSpread();
            // Kept apart from the element's own facts, since the album may hold an element the
            // strip has no cell for: with 5 elements and 4 cells, index 4 fills the fields above
            // but gives false here.
            state.firstCellExists = first < cellsCount();
            const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
            const qint64 spreadIndex = element->spreadIndex();
            // The first test rules out the two no-spread values, the others an index beyond the
            // current destination's spreads.
            if (timelineMenuHasSpread(element) && spreadIndex >= 0 && spreadIndex < spreads.size()) {
                state.firstSpreadExists = true;
                state.firstSpreadImageCount = spreads.at(spreadIndex)->uuids().size();
                state.firstSpreadHasBackground =
                    spreads.at(spreadIndex)->backgroundFrameAlignment() != 0;
            }
        }
    }
    return ImageMenuCommands::applyValidation(item, TimelineContextMenu::validation(selector, state));
}
