// Opening and removal at the sizes the file format allows: a project of N images all placed on one
// spread is read from its file tree (the spread gets one stored identifier per placed image), N
// images are removed from a project's image set in one call, N placements are made on one spread
// and half of them taken off again; each for N = 12,500 to 100,000.
// Prints the median time of each and the time per image, which stays flat when the work is
// linear. Goal: linear, 100,000 placed images read and 100,000 images removed within a few
// seconds each.
#include <document/FVProjectDocument.h>
#include <document/UAFSerializer.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <document/UAFVersions.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/ResourceLocator.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kSizes[] = {12'500, 25'000, 50'000, 100'000};

QString identifier(int i, char fill)
{
    return QStringLiteral("%1").arg(i, 32, 16, QLatin1Char(fill));
}

ImageResourcePtr imageNumber(int i)
{
    auto image = std::make_shared<ImageResource>();
    image->setUuid(identifier(i, '0'));
    image->setPathToOriginalFile(QStringLiteral("/home/photographer/Pictures/Event/IMG_%1.JPG")
                                     .arg(i, 6, 10, QLatin1Char('0')));
    image->setOriginalImageSize(QSizeF(6000, 4000));
    return image;
}

/// The file tree of a project whose N images are all placed on its one spread.
nlohmann::json projectTree(int count)
{
    FVProjectDocument document;
    document.assignNewUUID();
    document.setArrayLibrariesNames({QStringLiteral("Square")});
    for (int i = 0; i < count; ++i)
        document.imagesManager()->addImportedImage(imageNumber(i));
    SpreadElementPtr spread = SpreadElement::create();
    QList<TimelineElementPtr> elements;
    elements.reserve(count);
    for (int i = 0; i < count; ++i) {
        TimelineElementPtr element = TimelineElement::create();
        element->setUuid(identifier(i, 'e'));
        element->setImageUUID(identifier(i, '0'));
        elements.append(element);
    }
    spread->setTimelineElements(elements);
    document.albumManager()->setArrayPrintSpreads({spread});

    UAFSerializerContext context;
    context.setFactory(
        UAFSerializerFactoryCreator::factoryByUAFVersion(QString::fromLatin1(UAF_CURRENT_VERSION)));
    context.setProjectDocument(&document);
    return *context.factory()->projectSerializer(context, &document)->serializedObject();
}

/// The median of runs that each return the milliseconds of the part they time.
double medianMilliseconds(const std::function<double()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(run());
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void printRow(const char *what, int count, double milliseconds)
{
    std::printf("%-28s %8d %12.1f ms %10.2f us/image\n", what, count, milliseconds,
                milliseconds * 1000.0 / count);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QGuiApplication application(argc, argv);
    ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_RESOURCE_DIR));

    std::printf("%-28s %8s %15s %18s\n", "work", "images", "median", "per image");
    for (const int count : kSizes) {
        const nlohmann::json tree = projectTree(count);
        const double read = medianMilliseconds([&] {
            FVProjectDocument target;
            QElapsedTimer timer;
            timer.start();
            target.deserializeProject(tree, &target);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            const qint64 placed =
                target.albumManager()->arrayPrintSpreads().value(0)
                    ? target.albumManager()->arrayPrintSpreads()[0]->listOfUniqueIds().size()
                    : 0;
            if (placed != count)
                std::fprintf(stderr, "read %lld placed images of %d\n", qlonglong(placed), count);
            return elapsed;
        });
        printRow("read one spread of N", count, read);
    }
    for (const int count : kSizes) {
        const double removal = medianMilliseconds([&] {
            ImagesManager images;
            QStringList uuids;
            for (int i = 0; i < count; ++i) {
                const ImageResourcePtr image = imageNumber(i);
                images.addImportedImage(image);
                uuids.append(image->uuid());
            }
            QElapsedTimer timer;
            timer.start();
            images.removeImagesWithUUIDs(uuids);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            if (!images.arrayUUIDs().isEmpty())
                std::fprintf(stderr, "%lld images stayed\n", qlonglong(images.arrayUUIDs().size()));
            return elapsed;
        });
        printRow("remove N images", count, removal);
    }
    for (const int count : kSizes) {
        const double placing = medianMilliseconds([&] {
            const SpreadElementPtr spread = SpreadElement::create();
            QElapsedTimer timer;
            timer.start();
            // A thousand images each placed many times: most placements are derived ones.
            for (int i = 0; i < count; ++i)
                spread->addUUIDWithoutUpdateLayout(identifier(i % 1000, '0'));
            return double(timer.nsecsElapsed()) / 1e6;
        });
        printRow("place N on one spread", count, placing);
    }
    for (const int count : kSizes) {
        const double removing = medianMilliseconds([&] {
            const SpreadElementPtr spread = SpreadElement::create();
            QList<TimelineElementPtr> elements;
            QList<qint64> positions;
            for (int i = 0; i < count; ++i) {
                TimelineElementPtr element = TimelineElement::create();
                element->setImageUUID(identifier(i, '0'));
                elements.append(element);
                spread->addUUIDWithoutUpdateLayout(identifier(i, '0'));
                if (i % 2 == 0)
                    positions.append(i);
            }
            spread->setTimelineElements(elements);
            QElapsedTimer timer;
            timer.start();
            // Every other placement leaves, as a removal of their images takes them out.
            spread->removeUUIDsAndTimelineElementsAtIndexes(positions);
            return double(timer.nsecsElapsed()) / 1e6;
        });
        printRow("unplace N/2 from one spread", count, removing);
    }
    return 0;
}
