// The timeline strip's edit commands: copy to the system clipboard and the program's pasteboard,
// cut, copy file names, delete, select and deselect all.
#include "TimelineCollectionView.h"

#include <foundation/Utilities.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <document/FVProjectDocument.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/collection/AnimatedTableViewDelegate.h>

#include <QFileInfo>
#include <QLocale>
#include <QUrl>

#include <algorithm>

// The program's board is mirrored to the one system clipboard, which the general copy also
// writes: the general copy goes last so that other programs get the originals; the program's
// board keeps its item in the process all the same.
void TimelineCollectionView::copy()
{
    // With nothing selected, both boards keep what they hold.
    if (m_selection.isEmpty())
        return;
    copySelectedItemsLocally();
    copySelectedItemsGlobally();
}

// The copies come first because they look up the album's elements through the selection, and the
// deletion may change both. While the window is picking a template deleteSelectedElements removes
// nothing, so a cut then only copies.
void TimelineCollectionView::cut()
{
    if (m_selection.isEmpty())
        return;
    copySelectedItemsLocally();
    copySelectedItemsGlobally();
    deleteSelectedElements();
}

// Goes from timeline index to element to image resource, by UUID. Elements without an image or
// without a path to an original are passed over, so there may be fewer URLs than selected cells.
void TimelineCollectionView::copySelectedItemsGlobally()
{
    AlbumManager *album = albumManager();
    FVProjectDocument *document = projectDocument();
    if (m_selection.isEmpty() || !album || !document)
        return;
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    QList<QUrl> urls;
    for (qint64 index : m_selection) {
        // Stopping at the first index past the end, rather than skipping it, relies on the
        // selection being walked in ascending order.
        if (index >= elements.size())
            break;
        ImageResource *image = elements.at(index) ? document->imagesManager()->imageResourceWithUUID(
                                                        elements.at(index)->imageUUID())
                                                  : nullptr;
        if (image && !image->pathToOriginalFile().isEmpty())
            urls.append(QUrl::fromLocalFile(image->pathToOriginalFile()));
    }
    writeToGeneralPasteboardUrls(urls);
}

QString TimelineCollectionView::selectedFileNamesText() const
{
    AlbumManager *album = albumManager();
    FVProjectDocument *document = projectDocument();
    if (!album || !document)
        return {};
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    QStringList names;
    for (qint64 index : m_selection) {
        if (index >= elements.size())
            break;
        ImageResource *image = elements.at(index) ? document->imagesManager()->imageResourceWithUUID(
                                                        elements.at(index)->imageUUID())
                                                  : nullptr;
        // Only the last suffix is dropped: "beach.01.jpg" gives "beach.01".
        if (image && !image->pathToOriginalFile().isEmpty())
            names.append(QFileInfo(image->pathToOriginalFile()).completeBaseName());
    }
    // The names were gathered in timeline order, so they are sorted before being joined, with a
    // comma and no space.
    Utilities::sortFileNamesAsFileManager(names);
    return names.join(QLatin1Char(','));
}

void TimelineCollectionView::copyFilenames()
{
    writeFilenamesTogeneralPasteboard(selectedFileNamesText());
}

// Builds one image item per selected element and, from those same items, a spread item for each
// spread selected in full. Returns null when there is no selection, album, document or container,
// which copySelectedItemsLocally takes as nothing to write.
PasteboardContainerPtr TimelineCollectionView::pasteboardContainerForSelection() const
{
    AlbumManager *album = albumManager();
    FVProjectDocument *document = projectDocument();
    if (m_selection.isEmpty() || !album || !document)
        return nullptr;
    PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(document, album);
    if (!container)
        return nullptr;
    const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
    const SpreadElementPtr ghost = album->ghostSpread();
    const QList<TimelineElementPtr> &elements = album->arrayTimelineElements();
    const double outputWidth = album->outputSizeInInches(false).width();
    const qint64 dpi = album->outputDpi();
    QList<ImagePateboardItemPtr> imageItems;
    QList<SpreadPasteboardItemPtr> spreadItems;
    QList<ImagePateboardItemPtr> ghostItems;
    for (qint64 index : m_selection) {
        if (index >= elements.size())
            break;
        const TimelineElementPtr &element = elements.at(index);
        if (!element)
            continue;
        const qint64 spreadIndex = element->spreadIndex();
        SpreadElementPtr spread;
        // Index -1 stands for the ghost spread. Any other index outside the list leaves the spread
        // null, and the element is then copied as an image only.
        if (spreadIndex == -1)
            spread = ghost;
        else if (spreadIndex >= 0 && spreadIndex < spreads.size())
            spread = spreads.at(spreadIndex);
        ImageResource *image = document->imagesManager()->imageResourceWithUUID(element->imageUUID());
        ImagePateboardItemPtr item = ImagePateboardItem::pateboardItemFromTimelineElement(
            *element, image ? image->pathToOriginalFile() : QString());
        imageItems.append(item);
        if (!spread)
            continue;
        // The items of this spread made so far: the very objects of the image list.
        QList<ImagePateboardItemPtr> ofSpread;
        for (const ImagePateboardItemPtr &made : std::as_const(imageItems)) {
            if (made->parentSpreadIndex() == spreadIndex)
                ofSpread.append(made);
        }
        // Holds just when the last selected image of a spread is reached, so the spread is added
        // once. For a spread of three, the first two images give counts of 1 and 2 and add
        // nothing; the third gives 3 and adds it.
        if (spreadIndex != -1 && ofSpread.size() == spread->timelineElements().size())
            spreadItems.append(SpreadPasteboardItem::pateboardItemFromSpreadElement(
                *spread, ofSpread, false, outputWidth, dpi));
        else if (spreadIndex == -1)
            ghostItems.append(item);
    }
    qsizetype inSpreads = 0;
    for (const SpreadPasteboardItemPtr &spreadItem : std::as_const(spreadItems))
        inSpreads += spreadItem->spreadImageItems().size();
    // True only if every image outside the ghost spread belongs to a fully selected spread. Whole
    // spreads of 2 and 3 plus one ghost image give 5 == 6 - 1. One more image from a half-selected
    // spread makes it 5 against 7 - 1, so false. A selection of ghost images alone is false too,
    // as inSpreads is 0.
    const bool containsSpreads =
        inSpreads > 0 && inSpreads == imageItems.size() - ghostItems.size();
    // The ghost spread joins only a copy made of whole spreads, and is added last. It need not be
    // fully selected.
    if (containsSpreads && !ghostItems.isEmpty() && ghost)
        spreadItems.append(SpreadPasteboardItem::pateboardItemFromSpreadElement(
            *ghost, ghostItems, true, outputWidth, dpi));
    QList<ArchivablePtr> images;
    for (const ImagePateboardItemPtr &item : std::as_const(imageItems))
        images.append(item);
    container->setContainsSpreads(containsSpreads);
    container->setImageElements(images);
    container->setSpreadElements(spreadItems);
    container->setCopiedFromMainView(true);
    return container;
}

void TimelineCollectionView::copySelectedItemsLocally()
{
    const PasteboardContainerPtr container = pasteboardContainerForSelection();
    if (!container)
        return;
    const QByteArray data = container->archivedData();
    // An empty archive is not written, so the program's board keeps its former item.
    if (!data.isEmpty())
        writeToLocalPasteboardFromattedData(data);
}

void TimelineCollectionView::deleteSelectedElements()
{
    if (m_delegate) {
        // A copy, so the set passed to the delegate stays the same even if the selection changes
        // during the call.
        const IndexSet indexes = m_selection;
        if (!indexes.isEmpty() && !(m_parentWindow && m_parentWindow->isPickingTemplateMode())) {
            // An answer without a value counts as a refusal, and the selection is then kept.
            if (m_delegate->tableViewDidSelectToDeleteCellsAtIndexes(this, indexes).value_or(false))
                deselectAllCells();
        }
        // Runs whenever there is a delegate, even if nothing was deleted.
        reloadCellsData();
    }
    if (m_parentWindow)
        m_parentWindow->updateStatusArea();
}

void TimelineCollectionView::selectAll()
{
    selectAllCells();
}

void TimelineCollectionView::deselectAll()
{
    deselectAllCells();
}
