#pragma once
// The project of the document benchmarks: 5,000 images in 700 spreads, two categories, EXIF
// values, ten hours of editing time; and the median of five timed runs.
#include <document/FVProjectDocument.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <templates/TemplateLibrary.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace ProjectDocumentBenchFixture {

constexpr int kRuns = 5;
constexpr int kImages = 5000;
constexpr int kSpreads = 700;

/// The project of `images` images in `spreads` spreads (by default the benchmarks' 5,000 in 700).
inline void fillProject(FVProjectDocument &document, int images = kImages, int spreads = kSpreads)
{
    document.assignNewUUID();
    const QStringList categories{QStringLiteral("Ceremony"), QStringLiteral("Party")};
    for (const QString &category : categories)
        document.categoriesManager()->addCategoryWithName(category);
    QStringList uuids;
    for (int i = 0; i < images; ++i) {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(
            QStringLiteral("/home/photographer/Pictures/Wedding/IMG_%1.JPG")
                .arg(i, 5, 10, QLatin1Char('0')));
        image->setOriginalImageSize(i % 3 ? QSizeF(6000, 4000) : QSizeF(4000, 6000));
        image->setCategoryName(categories.at(i % categories.size()));
        image->setDictEXIF(QVariantMap{{QStringLiteral("Model"), QStringLiteral("Model 5")},
                                       {QStringLiteral("ISO"), 400 + i % 800},
                                       {QStringLiteral("FNumber"), 2.8}});
        document.imagesManager()->addImportedImage(image);
        uuids.append(image->uuid());
    }
    AlbumManager *album = document.albumManager();
    // A landscape album of 24 by 12 inches (without an orientation its spreads would be the
    // tablet album's, which the file of a printed album leaves out).
    album->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    for (int spread = 0; spread < spreads; ++spread) {
        const qsizetype first = qsizetype(spread) * images / spreads;
        const qsizetype last = qsizetype(spread + 1) * images / spreads;
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(first, last - first));
        album->addSpreadToCurrentSpreads(element, spread);
    }
    // The placed images of the spreads (the file stores a spread's images from these).
    album->updateTimelineForPublishingDestination();
    document.setProjectEditingTotalTime(36000);
}

/// The benchmark's settings folder and the built resources, unless the caller gave its own;
/// before the application object is made.
inline void useBenchEnvironment(const QString &homePath)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
        qputenv("FOLVARA_HOME", homePath.toUtf8());
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
}

/// The median of `kRuns` runs in milliseconds; `ok` stays true only while every run answers true.
inline double medianMilliseconds(const std::function<bool()> &work, bool *ok)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        *ok = work() && *ok;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace ProjectDocumentBenchFixture
