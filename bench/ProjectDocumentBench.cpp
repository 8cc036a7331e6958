// Opens and saves a project of 5,000 images in 700 spreads end to end through the document:
// open = reading the file with the form choice, checks and every loading stage; save = the
// document's save with its backup. Prints the medians. Goals on this machine: open under 1.5 s
// and save under 0.5 s (no cached image versions are built: the images have none to build).
#include <document/FVProjectDocument.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kImages = 5000;
constexpr int kSpreads = 700;

void fillProject(FVProjectDocument &document)
{
    document.assignNewUUID();
    const QStringList categories{QStringLiteral("Ceremony"), QStringLiteral("Party")};
    for (const QString &category : categories)
        document.categoriesManager()->addCategoryWithName(category);
    ImagesManager *images = document.imagesManager();
    QStringList uuids;
    for (int i = 0; i < kImages; ++i) {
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
        images->addImportedImage(image);
        uuids.append(image->uuid());
    }
    AlbumManager *album = document.albumManager();
    for (int spread = 0; spread < kSpreads; ++spread) {
        const qsizetype first = qsizetype(spread) * kImages / kSpreads;
        const qsizetype last = qsizetype(spread + 1) * kImages / kSpreads;
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(first, last - first));
        album->addSpreadToCurrentSpreads(element, spread);
    }
    document.setProjectEditingTotalTime(36000);
}

double medianMilliseconds(const std::function<bool()> &work, bool *ok)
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
        qputenv("FOLVARA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        qputenv("FOLVARA_RESOURCES", FOLVARA_RESOURCE_DIR);
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Bench.fvproj")));

    FVProjectDocument document;
    fillProject(document);
    document.setFileURL(url);
    document.setFullPathOnDisk(url.toLocalFile());
    const qsizetype spreads =
        document.albumManager()->spreadsForCurrentPublishingDestination().size();
    bool saved = true;
    const double save = medianMilliseconds([&] { return document.saveDocument(); }, &saved);
    bool opened = true;
    qsizetype readImages = 0;
    const double open = medianMilliseconds(
        [&] {
            FVProjectDocument reopened;
            const bool read = reopened.readFromURL(url, QStringLiteral("public.data"), nullptr);
            readImages = reopened.imagesManager()->arrayUUIDs().size();
            return read;
        },
        &opened);
    std::printf("project document, %d images in %lld spreads (file %lld bytes):\n", kImages,
                static_cast<long long>(spreads),
                static_cast<long long>(QFileInfo(url.toLocalFile()).size()));
    std::printf("  save (file and backup): %8.1f ms  %s  goal < 500 ms: %s\n", save,
                saved ? "ok" : "FAILED", save < 500 ? "met" : "NOT met");
    std::printf("  open (all stages):      %8.1f ms  %s (%lld images read)  goal < 1500 ms: %s\n",
                open, opened ? "ok" : "FAILED", static_cast<long long>(readImages),
                open < 1500 ? "met" : "NOT met");
    return saved && opened ? 0 : 1;
}
