/*
 * Feeds the category bar and the image grid with cells and measures, and reacts to selecting,
 * revealing and deleting in them. Both views call the same methods, which first tell the two apart
 * by the table passed in. Grid indexes are positions in m_arrayUUIDs, so that list has to be
 * current before the grid reloads, and an index means nothing once the list has been replaced.
 * Selection changes go out as preview notifications, while removals go through the document's
 * managers and then refresh the grid and the project window.
 */
#include "ImageBrowserView.h"

#include "CategoriesCollectionView.h"
#include "CategoriesCollectionViewCell.h"
#include "ImageBrowserCollectionView.h"
#include "ImageBrowserCollectionViewCell.h"
#include "ImageBrowserGeometry.h"
#include "ImageBrowserScrollView.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/controls/CustomPopUpButton.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QScrollBar>

namespace {

constexpr qreal kMiddleVersionLongEdge = 512;

// Localises the keys, shows the alert modally and returns the answer. Answers follow button order,
// so callers that reorder the keys must also change the responses they compare with.
int runBrowserQuestion(const char *messageKey, const QList<const char *> &buttonKeys,
                       int escapeButton = AlertRequest::kAutomaticEscapeButton)
{
    QStringList buttons;
    for (const char *key : buttonKeys)
        buttons.append(localized(key));
    return AlertWithHelp::plainAlertWithMessageText(localized(messageKey), buttons, QString())
        .withEscapeButton(escapeButton)
        .runModal();
}

} // namespace

// Data source

qint64 ImageBrowserView::numberOfCellsInTableView(AnimatedTableView *tableView)
{
    // The extra cell is the add tab, whose index equals the number of categories.
    if (isCategoryBar(tableView))
        return categoryList().size() + 1;
    if (isImageGrid(tableView))
        return m_arrayUUIDs.size();
    return 0;
}

AnimatedTableViewCell *ImageBrowserView::tableViewCellForIndex(AnimatedTableView *tableView,
                                                              qint64 index)
{
    return tableViewCellForIndexWithRect(tableView, index, QRectF());
}

// Supplies a recycled or new cell. A recycled one still carries the state of its former index, so
// each property is set again, including the blank values used when no image is found.
AnimatedTableViewCell *ImageBrowserView::tableViewCellForIndexWithRect(AnimatedTableView *tableView,
                                                                      qint64 index, const QRectF &)
{
    if (isCategoryBar(tableView)) {
        // A queued tab is taken again: every reload queues the tabs, and new ones each time
        // would pile up under the bar.
        auto *tab = qobject_cast<CategoriesCollectionViewCell *>(
            m_categoriesCollectionView->dequeueReusableCellWithIdentifier(QStringLiteral("cell")));
        if (!tab)
            tab = new CategoriesCollectionViewCell(m_categoriesCollectionView);
        tab->setIndex(index);
        tab->setCategoryDelegate(m_categoriesCollectionView);
        // Tab 0 is the all-images entry, so it can neither be edited nor take drops.
        tab->setEditable(index > 0);
        tab->setDelettee(false);
        tab->setParentWindow(m_parentWindow);
        tab->setXCornerRadius(5);
        tab->setYCornerRadius(5);
        tab->setAcceptsDrop(index > 0);
        tab->setDelegate(m_categoriesCollectionView);
        tab->updateCellsData();
        return tab;
    }
    if (!isImageGrid(tableView))
        return nullptr;
    auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(
        m_imagesCollectionView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(ImageBrowserCollectionViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new ImageBrowserCollectionViewCell(m_imagesCollectionView);
    // The index has to be set before the tooltip is requested below, because tooltipForCell finds
    // the image through it.
    cell->setIndex(index);
    cell->setDelegate(m_imagesCollectionView);
    cell->setDataDelegate(this);
    cell->setEditable(m_imagesCollectionView->editable());
    cell->setDelettee(false);
    cell->setDocument(document());
    // An index outside the list gives an empty identifier instead of reading past the end. With no
    // image found, label and rating become 0 and the name is blank.
    const QString uuid = index >= 0 && index < m_arrayUUIDs.size() ? m_arrayUUIDs.at(index) : QString();
    cell->setShowImageNames(DefaultsCenter::sharedInstance().showImageNamesInImageBrowser());
    cell->setUuid(uuid);
    cell->setXCornerRadius(5);
    cell->setYCornerRadius(5);
    cell->setAcceptsDrop(true);
    cell->setAcceptDrops(true);
    // The grid holds the selection by index; the cell only mirrors it, so scrolling a cell out and
    // back doesn't lose its state.
    cell->setSelected(m_imagesCollectionView->selection().contains(index));
    const FVProjectDocument *doc = document();
    // Images already placed in the timeline are drawn grayed.
    cell->setGrayed(doc && !uuid.isEmpty() && doc->albumManager()->isUUIDinTimeline(uuid));
    const ImageResource *image = imagesManager() ? imagesManager()->imageResourceWithUUID(uuid) : nullptr;
    cell->setLabelColorType(image ? image->labelColorType() : 0);
    cell->setRating(image ? image->rating() : 0);
    cell->setImageName(image ? image->name() : QString());
    cell->setCellToolTip(tooltipForCell(cell));
    return cell;
}

QSizeF ImageBrowserView::sizeForCellsInTableView(AnimatedTableView *tableView)
{
    if (isCategoryBar(tableView))
        return {30, 30};
    if (isImageGrid(tableView))
        return m_imageCellSize;
    return {0, 0};
}

std::optional<EdgeInsets> ImageBrowserView::boundsInsetsForTableView(AnimatedTableView *tableView)
{
    if (isImageGrid(tableView)) {
        const qreal inset = ImageBrowserGeometry::kBoundsInset;
        // Only the left side is inset horizontally, which matches the single kBoundsInset that
        // cellSizeForZoom subtracts from the width. Changing one without the other would upset the
        // column fit.
        return EdgeInsets{.top = inset, .left = inset, .bottom = inset, .right = 0};
    }
    return EdgeInsets{};
}

std::optional<EdgeInsets> ImageBrowserView::cellInsetsForTableView(AnimatedTableView *tableView)
{
    if (isCategoryBar(tableView))
        return EdgeInsets{.top = 0, .left = 2, .bottom = 0, .right = 2};
    if (isImageGrid(tableView)) {
        const qreal h = ImageBrowserGeometry::kCellInsetH;
        const qreal w = ImageBrowserGeometry::kCellInsetW;
        // The name line takes 4 more points below the cell.
        const qreal bottom = DefaultsCenter::sharedInstance().showImageNamesInImageBrowser() ? h + 4 : h;
        // The left and right insets correspond to the two kCellInsetW per column in
        // cellSizeForZoom.
        return EdgeInsets{.top = h, .left = w, .bottom = bottom, .right = w};
    }
    return EdgeInsets{};
}

std::optional<float> ImageBrowserView::widthForCellAtIndexInTableView(qint64 index,
                                                                      AnimatedTableView *tableView)
{
    if (!isCategoryBar(tableView))
        return 0.0f;
    const QStringList categories = categoryList();
    // The add tab lies one past the last category and has no title to measure, so it gets a fixed
    // width.
    if (index < 0 || index >= categories.size())
        return ImageBrowserGeometry::kAddTabWidth;
    // Measured with the font the tabs themselves supply, so the width follows a change of that
    // font.
    const QFontMetricsF metrics(CategoriesCollectionViewCell::titleFont());
    return ImageBrowserGeometry::tabWidthForTitleWidth(metrics.horizontalAdvance(categories.at(index)));
}

std::optional<float> ImageBrowserView::extraSpaceOnTheRightSideForTableView(
    AnimatedTableView *tableView)
{
    return isCategoryBar(tableView) ? 55.0f : 0.0f;
}

// Selection

void ImageBrowserView::postPreviewUpdate(const QVariantMap &userInfo)
{
    // The document is passed along with the notification, which ties the update to one project.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kPreviewShouldUpdateImageNotification), document(), userInfo);
}

void ImageBrowserView::tableViewDidSelectCellsAtIndexes(AnimatedTableView *tableView,
                                                        const IndexSet &indexes)
{
    if (isCategoryBar(tableView)) {
        if (indexes.isEmpty())
            return;
        const qint64 first = indexes.firstIndex();
        // The add tab is an action, not a category: once its window has been shown, the previous
        // category is selected again and m_selectedCategory stays as it was.
        if (first >= categoryList().size()) {
            m_categoriesCollectionView->showAddCategoryWindow();
            selectCategoryAtIndex(m_selectedCategory);
        } else {
            m_selectedCategory = first;
            selectCategoryAtIndex(m_selectedCategory);
        }
        // The selected indexes belonged to the former category's list and would point at other
        // images in the new one.
        m_imagesCollectionView->deselectAllCells();
        return;
    }
    if (!isImageGrid(tableView))
        return;
    // One selected image sends its identifier and frame; any other count, zero included, sends
    // only the number.
    if (indexes.count() == 1) {
        const qint64 index = indexes.firstIndex();
        ImageResource *image = index < m_arrayUUIDs.size() && imagesManager()
                                   ? imagesManager()->imageResourceWithUUID(m_arrayUUIDs.at(index))
                                   : nullptr;
        if (!image)
            return;
        // The middle version's size, from the original's: reading the version would decode
        // on the GUI thread.
        QSizeF size = image->originalImageSize();
        const qreal longEdge = std::max(size.width(), size.height());
        // Only larger images shrink, keeping their proportions: 3000 x 2000 becomes 512 x 341.3,
        // while 400 x 300 stays unchanged.
        if (longEdge > kMiddleVersionLongEdge)
            size *= kMiddleVersionLongEdge / longEdge;
        const QRectF frame(0, 0, size.width(), size.height());
        postPreviewUpdate({{QStringLiteral("uuid"), image->uuid()},
                           {QStringLiteral("layoutFrameNoBleed"), frame},
                           {QStringLiteral("layoutFrameBleed"), frame},
                           {QStringLiteral("selected_in_ib"), true}});
        return;
    }
    // In designer view the count isn't sent, though a single selected image has already been
    // announced above.
    if (m_parentWindow && m_parentWindow->isDesignerViewMode())
        return;
    postPreviewUpdate({{QStringLiteral("selectionCount"), indexes.count()},
                       {QStringLiteral("selected_in_ib"), true}});
}

QStringList ImageBrowserView::getSelectedImageUUIDs() const
{
    QStringList uuids;
    for (qint64 index : m_imagesCollectionView->selection()) {
        // Indexes that no longer fit the list are skipped, so the result can be shorter than the
        // selection.
        if (index >= 0 && index < m_arrayUUIDs.size())
            uuids.append(m_arrayUUIDs.at(index));
    }
    return uuids;
}

void ImageBrowserView::selectImageWithUUID(const QString &uuid)
{
    const qint64 index = m_arrayUUIDs.indexOf(uuid);
    if (index < 0) {
        // When the image isn't in the current list the selection is cleared silently, so no
        // preview update follows from the delegate.
        m_imagesCollectionView->deselectAllCellsAndNotifyDelegate(false);
        return;
    }
    m_imagesCollectionView->selectCellAtIndex(index);
}

void ImageBrowserView::deselectAllImages()
{
    m_imagesCollectionView->deselectAllCells();
}

// Matches the identifiers held by the grid's visible cells, not m_arrayUUIDs, and collects their
// keys as indexes. With no match, an empty set is passed on.
void ImageBrowserView::restoreSelectedImagesWithUUIDs(const QStringList &uuids)
{
    IndexSet indexes;
    const auto &cells = m_imagesCollectionView->visibleCells();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto *cell = qobject_cast<const ImageBrowserCollectionViewCell *>(it.value());
        if (cell && uuids.contains(cell->uuid()))
            indexes.addIndex(it.key());
    }
    m_imagesCollectionView->selectCellsAtIndexes(indexes);
}

void ImageBrowserView::removeSelectedItems()
{
    // The null argument names no particular cell, so the call is made only when a selection
    // exists.
    if (!m_imagesCollectionView->selection().isEmpty())
        m_imagesCollectionView->cellDidSelectToDeleteItself(nullptr);
}

// Widens the view step by step until the image is listed, then scrolls to it and selects it. An
// unknown identifier changes nothing, because the lookup comes before the deselection.
void ImageBrowserView::revealImageWithUUID(const QString &uuid)
{
    ImagesManager *images = imagesManager();
    const ImageResource *image = images ? images->imageResourceWithUUID(uuid) : nullptr;
    if (!image)
        return;
    deselectAllImages();
    if (m_selectedGeneralCategories != 0) {
        m_selectedGeneralCategories = 0;
        m_generalCategoriesButton->setCurrentIndex(0);
    }
    const CategoriesManager *categories = document()->categoriesManager();
    // An image without a category, or in another one than the current, can be found for certain
    // only under tab 0. The tab is switched without notifying, so the selection handler doesn't
    // run in the middle of this method; the reload below does the work.
    if (image->categoryName().isEmpty() || image->categoryName() != categories->currentCategoryName()) {
        m_selectedCategory = 0;
        m_categoriesCollectionView->deselectAllCellsAndNotifyDelegate(false);
        m_categoriesCollectionView->selectCellAtIndexNotifyDelegate(0, false);
    }
    reloadTableUsingFilters();
    // Rating and label filters are given up only if they still hide the image after the first
    // reload. The second reload is needed because m_arrayUUIDs was built with the old filters.
    if (!m_arrayUUIDs.contains(uuid)) {
        m_ratingView->resetRating();
        m_labelsView->resetLabels();
        reloadTableUsingFilters();
    }
    const qint64 index = m_arrayUUIDs.indexOf(uuid);
    if (index < 0)
        return;
    // By the cell's real row pitch, so that the whole cell ends in view.
    const double y = ImageBrowserGeometry::revealScrollY(
        index, qint64(m_imagesCollectionView->columnsCount()),
        m_imagesCollectionView->totalCellHeight(), m_imagesScrollView->height());
    // For 6 columns, a pitch of 100 and a height of 250, index 13 ends at 300 and the bar goes to
    // 50.
    m_imagesScrollView->verticalScrollBar()->setValue(int(std::lround(y)));
    m_imagesCollectionView->selectCellAtIndex(index);
}

// Removal

std::optional<bool> ImageBrowserView::tableViewDidSelectToDeleteCellsAtIndexes(
    AnimatedTableView *tableView, const IndexSet &indexes)
{
    FVProjectDocument *doc = document();
    if (!doc)
        return false;
    if (isCategoryBar(tableView)) {
        const QStringList categories = categoryList();
        // Neither the all-images tab at 0 nor the add tab past the end can be removed.
        if (indexes.isEmpty() || indexes.firstIndex() <= 0 || indexes.firstIndex() >= categories.size())
            return false;
        const QString name = categories.at(indexes.firstIndex());
        const QStringList uuids = doc->imagesManager()->uuidsForCategoryWithName(name);
        // An empty category goes without a question, since no images are at stake.
        if (uuids.isEmpty()) {
            doc->categoriesManager()->removeCategoryForUndoWithName(name);
        } else {
            const int answer = runBrowserQuestion("RemoveCategoryFromImageBrowserAlertTilte",
                                                  {"KeepImagesAlertButton", "CancelAlertButton",
                                                   "RemoveImagesAlertButton"});
            // Cancel is the second button and leaves before anything changes. The third removes
            // the images too; any other answer keeps them and only takes them out of the category.
            if (answer == AlertSecondButtonReturn)
                return false;
            if (answer == AlertThirdButtonReturn)
                doc->imagesManager()->removeCategoriesAndImagesWithUUIDs(uuids);
            else
                doc->imagesManager()->resetResourcesUnderCategoryWithUUIDs(uuids, name);
        }
        // The removed category may have been the selected one, so the selection falls back to tab
        // 0 before the grid and the window's views refresh.
        m_imagesCollectionView->deselectAllCells();
        m_selectedCategory = 0;
        selectCategoryAtIndex(0);
        reloadTableUsingFilters();
        if (m_parentWindow) {
            m_parentWindow->updateTimelineView();
            m_parentWindow->updateSpreadsView();
            m_parentWindow->updateStatusArea();
            m_parentWindow->updateContextView();
        }
        adjustImagesTableForCurrentZoom();
        postPreviewUpdate({{QStringLiteral("selectionCount"), 0}});
        // The bar still has a tab for the removed category. It reloads first, and the selected
        // index is then applied to the new tabs.
        m_categoriesCollectionView->reloadDataAnimated(false);
        m_categoriesCollectionView->setSelectedCategoryIndex(m_selectedCategory);
        return true;
    }
    if (!isImageGrid(tableView))
        return std::nullopt;
    if (!isAllowedRemoveImagesWithIndexes(indexes))
        return false;
    // Identifiers are collected before the removal, because the indexes refer to the list that is
    // replaced below.
    QStringList uuids;
    for (qint64 index : indexes) {
        if (index >= 0 && index < m_arrayUUIDs.size())
            uuids.append(m_arrayUUIDs.at(index));
    }
    doc->imagesManager()->removeImagesForUndoWithUUIDs(uuids);
    const QStringList categories = categoryList();
    // Refilled before the grid reloads, since the cell count and contents are read from it. A
    // category index outside the list falls back to the all-images category.
    m_arrayUUIDs = doc->imagesManager()->uuidsForCategoryWithName(
        m_selectedCategory >= 0 && m_selectedCategory < categories.size()
            ? categories.at(m_selectedCategory)
            : CategoriesManager::allCategoryText());
    m_imagesCollectionView->reloadDataAnimated(false);
    m_imagesCollectionView->deselectAllCells();
    // With a project window the refresh goes through it and the timeline's selection is cleared as
    // well; without one, this view updates only itself.
    if (m_parentWindow) {
        m_parentWindow->timelineView()->deselectAllCells();
        m_parentWindow->updateSubviews();
    } else {
        updateSubviews();
    }
    return true;
}

bool ImageBrowserView::isAllowedRemoveImagesWithIndexes(const IndexSet &indexes)
{
    if (indexes.isEmpty())
        return false;
    const bool designing = m_parentWindow && m_parentWindow->isDesignerViewMode();
    if (designing && imagesManager()) {
        const QString designed = m_designedSpreadUUID ? m_designedSpreadUUID() : QString();
        for (qint64 index : indexes) {
            if (index < 0 || index >= m_arrayUUIDs.size())
                continue;
            const QStringList spreads = imagesManager()->spreadsThatUsingImageWithUUID(m_arrayUUIDs.at(index));
            // In designer view an image may go only if no spread other than the designed one uses
            // it. With A being designed, use in A alone passes, but use in B, or in both A and B,
            // refuses the whole removal, even if the other images are free.
            if (spreads.size() >= 2 || (spreads.size() == 1 && spreads.first() != designed)) {
                runBrowserQuestion("UsedImageKey", {"OkPopupAlertButton"});
                return false;
            }
        }
    }
    // Escape is tied to button 1, counted from 0, which is No. Only an explicit Yes allows the
    // removal.
    return runBrowserQuestion(designing ? "DVRemoveImagesFromImageBrowserAlertTilte"
                                        : "RemoveImagesFromImageBrowserAlertTilte",
                              {"YesPopupAlertButton", "NoPopupAlertButton"}, 1)
           == AlertFirstButtonReturn;
}

// Cell data

QString ImageBrowserView::uuidForCell(const ImageBrowserCollectionViewCell *cell) const
{
    // A null cell or an index left over from a longer list gives an empty identifier, which the
    // lookups below turn into neutral values.
    if (!cell || cell->index() < 0 || cell->index() >= m_arrayUUIDs.size())
        return {};
    return m_arrayUUIDs.at(cell->index());
}

qint64 ImageBrowserView::labelColorTypeForCell(const ImageBrowserCollectionViewCell *cell) const
{
    // Asks the manager for the image instead of returning the value stored in the cell, so a
    // changed label shows up at the next query. The rating and name queries work the same way.
    const ImageResource *image = imagesManager() ? imagesManager()->imageResourceWithUUID(uuidForCell(cell)) : nullptr;
    return image ? image->labelColorType() : 0;
}

qint64 ImageBrowserView::imageRatingForCell(const ImageBrowserCollectionViewCell *cell) const
{
    const ImageResource *image = imagesManager() ? imagesManager()->imageResourceWithUUID(uuidForCell(cell)) : nullptr;
    return image ? image->rating() : 0;
}

QString ImageBrowserView::imageNameForCell(const ImageBrowserCollectionViewCell *cell) const
{
    const ImageResource *image = imagesManager() ? imagesManager()->imageResourceWithUUID(uuidForCell(cell)) : nullptr;
    return image ? image->name() : QString();
}

QString ImageBrowserView::tooltipForCell(const ImageBrowserCollectionViewCell *cell) const
{
    const ImageResource *image = imagesManager() ? imagesManager()->imageResourceWithUUID(uuidForCell(cell)) : nullptr;
    if (!image)
        return {};
    // The dot is added only when there is an extension, so a name without one doesn't end in a
    // stray dot.
    return image->originalExtension().isEmpty()
               ? image->name()
               : image->name() + QLatin1Char('.') + image->originalExtension();
}

void ImageBrowserView::dataDelegateShouldReloadData()
{
    // The filters run again because a changed label or rating can move an image in or out of the
    // list.
    reloadTableUsingFilters();
    if (m_parentWindow)
        m_parentWindow->updateSpreadsView();
}

void ImageBrowserView::recivedDoubleClickOnCell(ImageBrowserCollectionViewCell *cell)
{
    // Uses the identifier stored in the cell, not its index, so the clicked image is added even if
    // the list has changed since.
    const QString uuid = cell ? cell->uuid() : QString();
    if (!uuid.isEmpty() && m_parentWindow)
        m_parentWindow->addImagesWithUUIDtoActiveSpread({uuid});
}
