/*
 * Groups the project's images by category and picks them by category, rating or label color. An
 * image carries its category as a plain name while the CategoriesManager keeps the list of
 * categories, so the undoable methods work on both. Those methods come in opposing pairs: each
 * registers a call to its partner on the undo manager, and the partner registers the way back,
 * which gives undo and then redo. With no undo manager the changes are made all the same, and with
 * no document the category list is left alone.
 */
#include "ImagesManager.h"

#include "CategoriesManager.h"
#include "ImagesAlbumInterface.h"
#include "ImagesDocumentInterface.h"

#include <platform/UndoManager.h>

namespace {

CategoriesManager *categoriesOf(ImagesDocumentInterface *document)
{
    return document ? document->categoriesManager() : nullptr;
}

} // namespace

QStringList ImagesManager::uuidsForCategoryWithName(const QString &name) const
{
    // The two built-in names are tested first, so a category stored under the same text cannot be
    // listed through this method.
    if (name == CategoriesManager::allCategoryText())
        return allImageUUIDs();
    if (name == CategoriesManager::unusedCategoryText())
        return unusedImageUUIDs();
    QStringList uuids;
    for (const QString &uuid : m_arrayUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        // QString compares a null and an empty string as equal; the null test keeps images that
        // have no category name out of the answer for an empty name.
        if (image && !image->categoryName().isNull() && image->categoryName() == name)
            uuids.append(uuid);
    }
    return uuids;
}

// Sets only the name on each image: it registers no undo and does not check that the category list
// knows the name. Identifiers without an image are skipped.
void ImagesManager::changeCategoryForUUIDs(const QStringList &uuids, const QString &name)
{
    for (const QString &uuid : uuids) {
        if (ImageResource *image = imageResourceWithUUID(uuid))
            image->setCategoryName(name);
    }
}

void ImagesManager::changeCategoryForUUIDsAddingCategory(const QStringList &uuids,
                                                         const QString &fromName,
                                                         const QString &toName, bool addCategory)
{
    if (uuids.isEmpty())
        return;
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, uuids, fromName, toName, addCategory] {
            // The names swap places: a move from A to B is undone by a move from B to A, and the
            // same flag then takes B out of the list. All the images get `fromName` back, so the
            // undo is exact only when they all carried it before.
            changeCategoryForUUIDsRemovingCategory(uuids, toName, fromName, addCategory);
        });
    if (addCategory) {
        if (CategoriesManager *categories = categoriesOf(m_document))
            categories->addCategoryWithName(toName);
    }
    changeCategoryForUUIDs(uuids, toName);
}

void ImagesManager::changeCategoryForUUIDsRemovingCategory(const QStringList &uuids,
                                                           const QString &fromName,
                                                           const QString &toName,
                                                           bool removeCategory)
{
    // Mirror of the adding method: for a move from B back to A it registers the move from A to B,
    // whose flag puts B into the list again.
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, uuids, fromName, toName, removeCategory] {
            changeCategoryForUUIDsAddingCategory(uuids, toName, fromName, removeCategory);
        });
    if (removeCategory) {
        if (CategoriesManager *categories = categoriesOf(m_document))
            categories->removeCategoryWithName(fromName);
    }
    changeCategoryForUUIDs(uuids, toName);
}

void ImagesManager::changeCategoryNameFromName(const QString &fromName, const QString &toName)
{
    // The images are collected by their old name before any of them changes. No undo step is
    // registered here.
    changeCategoryForUUIDs(uuidsForCategoryWithName(fromName), toName);
}

void ImagesManager::resetResourcesUnderCategoryWithUUIDs(const QStringList &uuids,
                                                         const QString &categoryName)
{
    UndoManager *undo = undoManager();
    if (undo) {
        // The group ties the step registered here to whatever else is registered before it is
        // closed, so that one undo takes it all back. Each begin needs its end, so an early return
        // between them would leave the group open.
        undo->beginUndoGrouping();
        undo->registerUndo(this, [this, uuids, categoryName] {
            undoForResetResourcesUnderCategoryWithUUIDs(uuids, categoryName);
        });
    }
    CategoriesManager *categories = categoriesOf(m_document);
    if (categories && categories->hasCategoryWithName(categoryName)) {
        categories->removeCategoryForUndoWithName(categoryName);
        changeCategoryForUUIDs(uuids, QStringLiteral(""));
    }
    if (undo)
        undo->endUndoGrouping();
}

void ImagesManager::undoForResetResourcesUnderCategoryWithUUIDs(const QStringList &uuids,
                                                                const QString &categoryName)
{
    UndoManager *undo = undoManager();
    if (undo) {
        undo->beginUndoGrouping();
        // Registers the reset again, so the two methods call each other for as long as the user
        // goes back and forth.
        undo->registerUndo(this, [this, uuids, categoryName] {
            resetResourcesUnderCategoryWithUUIDs(uuids, categoryName);
        });
    }
    if (CategoriesManager *categories = categoriesOf(m_document))
        categories->addCategoryForUndoWithName(categoryName);
    changeCategoryForUUIDs(uuids, categoryName);
    if (undo)
        undo->endUndoGrouping();
}

void ImagesManager::removeCategoriesAndImagesWithUUIDs(const QStringList &given)
{
    // From here on the identifiers have the stored spelling, without unknown ones or repeats; the
    // undo step, the album, the categories and the removal all get this same list.
    const QStringList uuids = storedUUIDsMatching(given);
    UndoManager *undo = undoManager();
    if (undo) {
        undo->beginUndoGrouping();
        undo->registerUndo(this, [this, uuids] { addCategriesAndImagesWithUUIDs(uuids); });
    }
    // The album registers an undo step of its own when it removes timeline elements; the open
    // group joins it with the one above.
    if (ImagesAlbumInterface *album = m_document ? m_document->albumManager() : nullptr)
        album->removeTimelineElementsWithUUIDS(uuids);
    // The categories are looked up while the images are still in the set; the images go last.
    if (CategoriesManager *categories = categoriesOf(m_document)) {
        for (const QString &name : categories->categroiesWithUUIDs(uuids))
            categories->removeCategoryForUndoWithName(name);
    }
    removeImagesWithUUIDs(uuids);
    if (undo)
        undo->endUndoGrouping();
}

void ImagesManager::addCategriesAndImagesWithUUIDs(const QStringList &uuids)
{
    if (UndoManager *undo = undoManager())
        undo->registerUndo(this, [this, uuids] { removeCategoriesAndImagesWithUUIDs(uuids); });
    restoreRemovedImagesWithUUIDs(uuids);
}

QStringList ImagesManager::uuidsOfImagesWithRating(qint64 rating, const QString &categoryName) const
{
    QStringList uuids;
    for (const QString &uuid : uuidsForCategoryWithName(categoryName)) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (image && image->rating() == rating)
            uuids.append(uuid);
    }
    return uuids;
}

QStringList ImagesManager::uuidsOfImagesWithLabelColor(qint64 labelType,
                                                       const QString &categoryName) const
{
    // Here 0 means no filter and gives the whole category, whereas the overload without a category
    // takes 0 as a value to match.
    if (labelType == 0)
        return uuidsForCategoryWithName(categoryName);
    QStringList uuids;
    for (const QString &uuid : uuidsForCategoryWithName(categoryName)) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (image && image->labelColorType() == labelType)
            uuids.append(uuid);
    }
    return uuids;
}
