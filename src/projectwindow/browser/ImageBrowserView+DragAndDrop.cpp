/*
 * Brings image files into the project through the browser panel, supplies the data and picture for
 * drags out of the grid, and moves images between categories. Dropped or picked paths go to the
 * images manager, and the import is finished either at once or when the progress window reports
 * what was cancelled. A drag out carries grid rows as UUIDs, and a drop on a category tab turns
 * UUIDs back into images. The grid and the category bar share this object as delegate, so the
 * callbacks that act first check which of the two is calling.
 */
#include "ImageBrowserView.h"

#include "CategoriesCollectionView.h"
#include "CategoriesCollectionViewCell.h"
#include "ImageBrowserCollectionView.h"
#include "ImageBrowserCollectionViewCell.h"
#include "ImageBrowserGeometry.h"
#include "ImageImportingVerification.h"

#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/controls/CustomImageView.h>

#include <QCursor>
#include <QFileDialog>
#include <QPainter>
#include <QPointer>

namespace {

/// Up to three thumbnails stacked on a square of `side` points, each on a white mat, the
/// later ones behind and offset.
QImage stackedBrowserDragPicture(const QList<QImage> &thumbnails, const QList<QSizeF> &sizes,
                                 qreal side, qreal ratio)
{
    // The pixel size is rounded up so that a fractional ratio cuts nothing off: 101 points at
    // ratio 1.5 need 151.5 pixels and get 152.
    QImage picture(QSize(int(std::ceil(side * ratio)), int(std::ceil(side * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter opens, so that everything below is drawn in points instead of
    // pixels.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(ImageBrowserView::kDragPictureOpacity);
    // Runs from last to first, which leaves the first thumbnail on top. Both lists must have the
    // same length, as they are read with one index.
    for (qsizetype i = thumbnails.size() - 1; i >= 0; --i) {
        const QSizeF size = sizes.at(i);
        // Each step back moves 6 points right and 6 up. With a side of 100 and a 60 by 40
        // thumbnail, index 0 starts at (20, 30) and index 2 at (32, 18).
        const qreal offset = 6.0 * qreal(i);
        const QRectF frame((side - size.width()) / 2 + offset, (side - size.height()) / 2 - offset,
                           size.width(), size.height());
        painter.fillRect(frame.adjusted(-3, -3, 3, 3), Qt::white);
        painter.drawImage(frame, thumbnails.at(i));
    }
    return picture;
}

} // namespace

// Imports

void ImageBrowserView::didReceiveDropOnImageTableWithPaths(const QStringList &paths)
{
    FVProjectDocument *doc = document();
    if (!doc)
        return;
    ImagesManager *images = doc->imagesManager();
    // Switched on before any path is processed. The short way out below switches it off at once,
    // the long one in finishImportWithCanceledUUIDs.
    images->setIsProgressDelegateRequired(true);
    // A missing result and an empty list are treated alike: nothing was added.
    const QStringList added = images->processPathsAddedToProject(paths).value_or(QStringList());
    // Takes the full, unfiltered list, from which cancelled images can later be removed. The
    // filters come back with the next reloadTableUsingFilters.
    m_arrayUUIDs = images->allImageUUIDs();
    // With nothing added, or no window to show progress in, the import is finished right here.
    if (added.isEmpty() || !m_parentWindow) {
        images->setIsProgressDelegateRequired(false);
        reloadTableUsingFilters();
        if (const std::optional<QString> refused = images->getInvalidImportedNames())
            Utilities::displayAlertWithInvalidPath(*refused);
        ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(
            added.isEmpty(), added, doc);
        return;
    }
    // The callback may run after the panel is destroyed, so it holds a guarded pointer, and its
    // own copy of the added UUIDs.
    QPointer<ImageBrowserView> guard(this);
    m_parentWindow->imageImport().showImprotingProgressWindow(
        [guard, added](const QStringList &canceled) {
            if (guard)
                guard->finishImportWithCanceledUUIDs(added, canceled);
        });
}

// Second half of an import, run once the progress window has reported. Both lists hold UUIDs;
// canceled may be empty, and then all rows are kept.
void ImageBrowserView::finishImportWithCanceledUUIDs(const QStringList &newUUIDs,
                                                     const QStringList &canceled)
{
    FVProjectDocument *doc = document();
    if (!doc)
        return;
    ImagesManager *images = doc->imagesManager();
    images->setIsProgressDelegateRequired(false);
    QStringList kept;
    for (const QString &uuid : m_arrayUUIDs) {
        if (!canceled.contains(uuid))
            kept.append(uuid);
    }
    m_arrayUUIDs = kept;
    // Cancelled images are gone: the checks look only at what was imported.
    QStringList imported;
    // An image must be both uncancelled and still known to the manager to reach the check.
    for (const QString &uuid : newUUIDs) {
        if (!canceled.contains(uuid) && images->imageResourceWithUUID(uuid))
            imported.append(uuid);
    }
    ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(false, imported,
                                                                                     doc);
    // The tabs are rebuilt first, so that the selection is put back on the new ones.
    m_categoriesCollectionView->reloadDataAnimated(false);
    selectCategoryAtIndex(m_selectedCategory);
    // A rating or label filter left on could hide the new images. The reload that follows reads
    // the cleared state.
    m_ratingView->resetRating();
    m_labelsView->resetLabels();
    reloadTableUsingFilters();
    if (m_parentWindow)
        m_parentWindow->updateStatusArea();
    if (const std::optional<QString> refused = images->getInvalidImportedNames())
        Utilities::displayAlertWithInvalidPath(*refused);
}

// Picker used when no import request is set on the panel. Cancelling it gives an empty list, and
// nothing is imported.
void ImageBrowserView::openOwnImportDialog()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, localized("ImportImagesButtonTitle"),
        imagesManager() ? imagesManager()->lastUsedImportDirectory() : QString());
    if (!paths.isEmpty())
        didReceiveDropOnImageTableWithPaths(paths);
}

void ImageBrowserView::tableViewDidReceiveDropWithPaths(AnimatedTableView *tableView,
                                                        const QStringList &paths)
{
    if (isImageGrid(tableView))
        didReceiveDropOnImageTableWithPaths(paths);
}

// Drags out

QString ImageBrowserView::tableViewStringForDragFromIndexes(AnimatedTableView *tableView,
                                                            const IndexSet &indexes)
{
    if (!isImageGrid(tableView))
        return {};
    // Follows the order of the index set and skips indexes outside the list: rows 0, 2 and 5 of
    // [a, b, c] give "a/c".
    QStringList uuids;
    for (qint64 index : indexes) {
        if (index >= 0 && index < m_arrayUUIDs.size())
            uuids.append(m_arrayUUIDs.at(index));
    }
    return uuids.join(QLatin1Char('/'));
}

// Finds a thumbnail among the visible cells only. An image scrolled out of view gives a null
// picture, which tableViewImageForUUIDs passes over.
QImage ImageBrowserView::tableViewImageForUUID(AnimatedTableView *tableView, const QString &uuid)
{
    if (!isImageGrid(tableView))
        return {};
    // The grid's cells hold what the loader decoded; the GUI thread decodes nothing here.
    for (AnimatedTableViewCell *shown : m_imagesCollectionView->visibleCells()) {
        auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(shown);
        if (cell && cell->uuid() == uuid)
            return cell->imageThumbnail()->image();
    }
    return {};
}

QImage ImageBrowserView::tableViewImageForUUIDs(AnimatedTableView *tableView,
                                                const QStringList &uuids)
{
    if (!isImageGrid(tableView))
        return {};
    // The side follows the current cell width, so the drag picture grows and shrinks with the
    // zoom.
    const qreal side = m_imagesCollectionView->totalCellWidth() + kDragPictureMargin;
    QList<QImage> thumbnails;
    QList<QSizeF> sizes;
    for (const QString &uuid : uuids) {
        const QImage thumbnail = tableViewImageForUUID(tableView, uuid);
        if (thumbnail.isNull())
            continue;
        // Measured in device-independent units; the raw pixel size would make a high-density
        // thumbnail count as larger than it is shown.
        const QSizeF scaled =
            m_imagesCollectionView->scaledSizeForImage(thumbnail.deviceIndependentSize());
        const qreal w = scaled.width() - (ImageBrowserGeometry::kCellInsetH + ImageBrowserGeometry::kBoundsInset);
        const qreal h = scaled.height() - (ImageBrowserGeometry::kCellInsetW + ImageBrowserGeometry::kBoundsInset);
        // At a small zoom the insets can use up the whole cell, which would leave no frame to draw
        // in.
        if (w <= 0 || h <= 0)
            continue;
        thumbnails.append(thumbnail);
        sizes.append(QSizeF(w, h));
        // Counts usable thumbnails, not UUIDs: with five images dragged and the first two out of
        // view, the third to fifth are drawn.
        if (thumbnails.size() == 3)
            break;
    }
    if (thumbnails.isEmpty())
        return {};
    return stackedBrowserDragPicture(thumbnails, sizes, side, devicePixelRatioF());
}

void ImageBrowserView::tableViewDraggingSessionMovedToPoint(AnimatedTableView *, QDrag *,
                                                            const QPointF &)
{
    // The spreads list and the timeline show their own drop places from the drag's events.
}

// Drops the grid's selection when the drag ends outside the panel. A drag that ends inside keeps
// it.
void ImageBrowserView::tableViewDraggingSessionFinished(AnimatedTableView *tableView, QDrag *)
{
    if (!isImageGrid(tableView))
        return;
    const QPoint end = mapFromGlobal(QCursor::pos());
    if (!rect().contains(end))
        m_imagesCollectionView->deselectAllCells();
}

// Categories

void ImageBrowserView::showAlreadyExistsAlert(const QString &name)
{
    // The name is an argument of the text, never a part of a format.
    AlertWithHelp::plainAlertWithMessageText(localized("CategoryAlreadyExistsAlertTilte").arg(name),
                                             {localized("OkPopupAlertButton")}, QString())
        .runModal();
}

// Moves the dropped images into the category of the tab they were dropped on. It needs a tab cell
// of the category bar, at least one UUID and a document.
void ImageBrowserView::tableViewCellDidReceiveDropWithUUIDs(AnimatedTableView *tableView,
                                                            AnimatedTableViewCell *cell,
                                                            const QStringList &uuids, bool)
{
    auto *tab = qobject_cast<CategoriesCollectionViewCell *>(cell);
    FVProjectDocument *doc = document();
    if (!isCategoryBar(tableView) || !tab || uuids.isEmpty() || !doc)
        return;
    ImagesManager *images = doc->imagesManager();
    const QString to = tab->name();
    // Grouped by each image's own category, so that undo gives every image its old one back.
    QList<QString> fromNames;
    // The hash has no order of its own, so fromNames keeps the categories as first met. With a and
    // c in X and b in Y, fromNames is [X, Y] and the groups are X: [a, c] and Y: [b].
    QHash<QString, QStringList> groups;
    for (const QString &uuid : uuids) {
        const ImageResource *image = images->imageResourceWithUUID(uuid);
        if (!image)
            continue;
        const QString from = image->categoryName();
        if (!groups.contains(from))
            fromNames.append(from);
        groups[from].append(uuid);
    }
    // The grouping joins the separate changes, one for each old category, into a single undo step.
    UndoManager *undo = doc->undoManager();
    if (undo)
        undo->beginUndoGrouping();
    for (const QString &from : fromNames)
        images->changeCategoryForUUIDsAddingCategory(groups.value(from), from, to, false);
    if (undo)
        undo->endUndoGrouping();
    // The selection is held as row indexes, which would point at other images once the list is
    // filtered again.
    m_imagesCollectionView->deselectAllCells();
    reloadTableUsingFilters();
}

// Returns whether the rename took place. An empty name is refused silently, a name already in use
// with an alert.
bool ImageBrowserView::categoriesCollectionViewDidChangeCategoryName(CategoriesCollectionView *,
                                                                     const QString &fromName,
                                                                     const QString &toName)
{
    FVProjectDocument *doc = document();
    if (!doc)
        return false;
    if (toName.isEmpty())
        return false;
    if (doc->categoriesManager()->hasCategoryWithName(toName)) {
        showAlreadyExistsAlert(toName);
        return false;
    }
    doc->categoriesManager()->changeCategoryName(fromName, toName);
    return true;
}

// Creates a category from a new name, with the given images in it or empty. It returns false when
// there is no document or the name is empty or taken.
bool ImageBrowserView::categoriesCollectionViewDidReceiveUUIDsForCategory(CategoriesCollectionView *,
                                                                          const QStringList &uuids,
                                                                          const QString &name)
{
    FVProjectDocument *doc = document();
    if (!doc || name.isEmpty())
        return false;
    if (doc->categoriesManager()->hasCategoryWithName(name)) {
        showAlreadyExistsAlert(name);
        return false;
    }
    if (!uuids.isEmpty()) {
        const ImageResource *last = doc->imagesManager()->imageResourceWithUUID(uuids.last());
        doc->imagesManager()->changeCategoryForUUIDsAddingCategory(
            uuids, last ? last->categoryName() : QString(), name, true);
    } else {
        doc->categoriesManager()->addCategoryForUndoWithName(name);
    }
    // This also rebuilds the category bar, by way of adjustCategoriesViewSize, so the new tab
    // needs no reload of its own.
    reloadTableUsingFilters();
    return true;
}
