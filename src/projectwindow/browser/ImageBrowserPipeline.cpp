/*
 * Narrows a category's image identifiers by the filters and puts images in display order.
 * Filtering works on identifiers and keeps the order it receives; sortedUUIDs then resolves them
 * to resources, lets sortImages order those and turns them back into identifiers. Name sorting and
 * compareFileNames share one comparison, so they agree on order.
 */
#include "ImageBrowserPipeline.h"

#include <images/ImageResource.h>
#include <images/ImagesManager.h>

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

// The C locale's collator ignores the numeric and case options, so a neutral language is used.
const QCollator &imageBrowserNameCollator()
{
    // Built on the first call and shared afterwards. Numeric mode puts "img2" before "img10".
    static const QCollator collator = [] {
        QCollator made(QLocale(QLocale::English, QLocale::UnitedStates));
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setIgnorePunctuation(false);
        return made;
    }();
    return collator;
}

int compareNormalisedNames(const QString &firstFolded, const QString &secondFolded,
                           const QString &first, const QString &second)
{
    const int folded = imageBrowserNameCollator().compare(firstFolded, secondFolded);
    if (folded != 0)
        return folded < 0 ? -1 : 1;
    // Reached when the collator sees no difference, as with "IMG" and "img"; the literal
    // comparison then puts the capitals first. Only identical originals return 0.
    const int literal = QString::compare(first, second, Qt::CaseSensitive);
    return literal < 0 ? -1 : (literal > 0 ? 1 : 0);
}

QString widthFolded(const QString &name)
{
    // Compatibility composition maps full-width letters and digits to their ordinary forms, so
    // both kinds compare alike.
    return name.normalized(QString::NormalizationForm_KC);
}

// Holds what the comparison needs, so names are normalised and dates read once per image, not at
// each comparison.
struct ImageBrowserSortKey
{
    ImageResource *image = nullptr;
    QString folded;
    QString name;
    QDateTime date;
};

} // namespace

namespace ImageBrowserPipeline {

bool ratingPasses(qint64 rating, qint64 chosen, qint32 comparison)
{
    // No chosen rating passes everything before the comparison is looked at. Otherwise a rating of
    // 3 against a chosen 4 passes with comparison 0 and fails with 2.
    if (chosen == 0)
        return true;
    switch (comparison) {
    case 0:
        return rating <= chosen;
    case 1:
        return rating == chosen;
    case 2:
        return rating >= chosen;
    default:
        return true;
    }
}

QStringList filteredUUIDs(const ImagesManager &images, const QStringList &categories,
                          ImageBrowserFilters &filters)
{
    // The reset is written to the caller's filters, so the caller sees the category that was
    // really used.
    if (filters.categoryIndex < 0 || filters.categoryIndex >= categories.size())
        filters.categoryIndex = 0;
    if (categories.isEmpty())
        return {};
    QStringList uuids = images.uuidsForCategoryWithName(categories.at(filters.categoryIndex));
    if (filters.generalCategory != 0) {
        // Any value other than 0 and 1 takes the missing-images list. Walking uuids rather than
        // this list keeps the category's order.
        const QStringList comparison = filters.generalCategory == 1 ? images.unusedImageUUIDs()
                                                                    : images.uuidsOfMissingImages();
        const QSet<QString> kept(comparison.begin(), comparison.end());
        QStringList narrowed;
        for (const QString &uuid : uuids) {
            if (kept.contains(uuid))
                narrowed.append(uuid);
        }
        uuids = narrowed;
    }
    const bool byLabel = !filters.labels.isEmpty();
    const bool byRating = filters.rating != 0;
    // Returning here skips the lookups, so an identifier without a resource can stay in the
    // result; sortedUUIDs drops it later.
    if (!byLabel && !byRating && !filters.flagged)
        return uuids;
    QStringList narrowed;
    for (const QString &uuid : uuids) {
        const ImageResource *image = images.imageResourceWithUUID(uuid);
        if (!image)
            continue;
        if (byLabel && !filters.labels.contains(image->labelColorType()))
            continue;
        if (byRating && !ratingPasses(image->rating(), filters.rating, filters.comparison))
            continue;
        if (filters.flagged && !image->tagged())
            continue;
        narrowed.append(uuid);
    }
    return narrowed;
}

int compareFileNames(const QString &first, const QString &second)
{
    return compareNormalisedNames(widthFolded(first), widthFolded(second), first, second);
}

void sortImages(QList<ImageResource *> &images, int sortType)
{
    // An unknown sort type leaves the list untouched, null entries included; a known one removes
    // them.
    if (sortType < ImageBrowserSortByDateCreated || sortType > ImageBrowserSortByName)
        return;
    std::vector<ImageBrowserSortKey> keys;
    keys.reserve(size_t(images.size()));
    for (ImageResource *image : images) {
        if (!image)
            continue;
        // Stays invalid when sorting by name, which makes the comparison below fall straight
        // through to the names.
        QDateTime date;
        if (sortType == ImageBrowserSortByDateCreated)
            date = image->dateCreated();
        else if (sortType == ImageBrowserSortByDateModified)
            date = image->dateLastModified();
        keys.push_back({image, widthFolded(image->name()), image->name(), date});
    }
    // The validity test must come before the date comparison, so that undated images form one
    // group at the end and the order stays consistent.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ImageBrowserSortKey &a, const ImageBrowserSortKey &b) {
                         if (a.date.isValid() != b.date.isValid())
                             return a.date.isValid();
                         if (a.date.isValid() && a.date != b.date)
                             return a.date < b.date;
                         const int names = compareNormalisedNames(a.folded, b.folded, a.name, b.name);
                         if (names != 0)
                             return names < 0;
                         return a.image->uuid() < b.image->uuid();
                     });
    images.clear();
    for (const ImageBrowserSortKey &key : keys)
        images.append(key.image);
}

QStringList sortedUUIDs(const ImagesManager &images, const QStringList &uuids, int sortType)
{
    QList<ImageResource *> resources;
    resources.reserve(uuids.size());
    for (const QString &uuid : uuids) {
        if (ImageResource *image = images.imageResourceWithUUID(uuid))
            resources.append(image);
    }
    sortImages(resources, sortType);
    QStringList sorted;
    sorted.reserve(resources.size());
    for (const ImageResource *image : resources)
        sorted.append(image->uuid());
    return sorted;
}

} // namespace ImageBrowserPipeline
