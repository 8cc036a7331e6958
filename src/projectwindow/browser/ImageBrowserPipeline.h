#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class ImageResource;
class ImagesManager;

/// The browser's filter settings as the pipeline reads them.
struct ImageBrowserFilters
{
    /// Index into the category list; 0 is the all-images entry.
    qint64 categoryIndex = 0;
    /// 0 all images, 1 images not placed in the album, -1 images whose original is missing.
    qint64 generalCategory = 0;
    /// Colour-label types that pass (any of them); empty means no label filter.
    QSet<qint64> labels = {};
    /// 0 means no rating filter.
    qint64 rating = 0;
    /// 0 at most, 1 exactly, 2 at least.
    qint32 comparison = 2;
    bool flagged = false;
    friend bool operator==(const ImageBrowserFilters &, const ImageBrowserFilters &) = default;
};

/// The sort pop-up's items, in their order.
enum ImageBrowserSortType : int {
    ImageBrowserSortByDateCreated = 0,
    ImageBrowserSortByDateModified = 1,
    ImageBrowserSortByName = 2,
};

/// What the image browser shows: the images of a category narrowed by the general category,
/// the colour labels, the rating and the flag (all combined), then sorted. Main thread.
namespace ImageBrowserPipeline {

/// The identifiers that pass, in the library's import order. `filters.categoryIndex` outside
/// `categories` is set back to 0 first.
QStringList filteredUUIDs(const ImagesManager &images, const QStringList &categories,
                          ImageBrowserFilters &filters);
/// Whether an image rated `rating` passes a rating filter of `chosen` with the comparison.
bool ratingPasses(qint64 rating, qint64 chosen, qint32 comparison);
/// Names with digit runs by value, ignoring case and character width; names equal under those
/// rules still get a fixed order.
int compareFileNames(const QString &first, const QString &second);
/// Sorts ascending by the sort type (any other value keeps the order). Images without the
/// chosen date come after dated ones; equal dates and names fall back to the identifier.
void sortImages(QList<ImageResource *> &images, int sortType);
/// The identifiers that still name an image, sorted.
QStringList sortedUUIDs(const ImagesManager &images, const QStringList &uuids, int sortType);

} // namespace ImageBrowserPipeline
