// Builds albums of 1,000 and 5,000 images (landscape and portrait mixed, 4 to 8 images per
// spread) over the shipped Square library, lets every spread choose its layout through the
// real template index and fit it to the album's output size, and prints the total and the
// time per spread. Goal: under 1 ms per spread, and the larger album within 5.5 times the
// smaller one's total.
#include <album/AlbumDocument.h>
#include <album/AlbumImageLookup.h>
#include <album/AlbumManager.h>

#include <foundation/ImageResourceInterface.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/ResourceLocator.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class BenchImage final : public ImageResourceInterface
{
public:
    BenchImage(QString uuid, bool landscape)
        : m_uuid(std::move(uuid))
        , m_landscape(landscape)
    {
    }
    QString uuid() const override { return m_uuid; }
    QString pathToOriginalFile() const override { return QStringLiteral("/photos/") + m_uuid; }
    bool isLandscape() const override { return m_landscape; }
    QStringList faceFrames() const override { return {}; }
    QSizeF bigImageSize() const override { return QSizeF(1024, 683); }

private:
    QString m_uuid;
    bool m_landscape;
};

class BenchImageLibrary final : public AlbumImageLookup
{
public:
    const ImageResourceInterface *imageResourceWithUUID(const QString &uuid) const override
    {
        const auto found = images.constFind(uuid);
        return found == images.constEnd() ? nullptr : found->get();
    }
    bool isBigImageAvailable(const QString &uuid) const override { return images.contains(uuid); }
    std::optional<QString> uuidForFullPathToImage(const QString &) const override
    {
        return std::nullopt;
    }
    QHash<QString, std::shared_ptr<BenchImage>> images;
};

class BenchDocument final : public AlbumDocument
{
public:
    BenchDocument(DBLibraryWrapper *index)
        : album(AlbumManager::create(-1))
        , m_index(index)
    {
        album->setDocument(this);
    }
    ~BenchDocument() override { album->setDocument(nullptr); }
    QString projectUUID() const override { return QStringLiteral("bench-project"); }
    QStringList arrayLibrariesNames() const override { return {QStringLiteral("Square")}; }
    QUrl fileURL() const override { return QUrl(); }
    QString fullPathOnDisk() const override { return QString(); }
    QObject *projectWindow() const override { return nullptr; }
    QStringList originalLayoutUniqueKeysOfCurrentSpreads() const override
    {
        return album->originalLayoutUniqueKeysOfCurrentSpreads();
    }
    AlbumManager *albumManager() const override { return album.get(); }
    const AlbumImageLookup *imageLookup() const override { return &images; }
    TemplatesManager *layoutsManager() const override { return m_layouts.get(); }
    DBLibraryWrapper *projectLibraryWrapper() const override { return m_index; }
    UndoManager *undoManager() const override { return nullptr; }
    AlbumProjectWindow *albumProjectWindow() const override { return nullptr; }

    AlbumManagerPtr album;
    BenchImageLibrary images;

private:
    std::unique_ptr<TemplatesManager> m_layouts = std::make_unique<TemplatesManager>();
    DBLibraryWrapper *m_index;
};

struct Run
{
    qint64 images = 0;
    qint64 spreads = 0;
    qint64 withLayout = 0;
    double buildMs = 0;
    double chooseMs = 0;
    double totalMs() const { return buildMs + chooseMs; }
};

Run buildAlbum(DBLibraryWrapper &index, qint64 imageCount, quint32 seed)
{
    QRandomGenerator random(seed);
    BenchDocument document(&index);
    AlbumManager &album = *document.album;
    album.setSpecificationsOptions({
        {QStringLiteral("output_size"), QStringLiteral("{24.250, 12.250}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("full_spread_supported"), true},
    });
    album.setCurrentLibPageOrientation(2);
    album.setDefaultTemplateLayoutGapDistance(0.12);
    QStringList uuids;
    for (qint64 i = 0; i < imageCount; ++i) {
        const QString uuid = QStringLiteral("%1").arg(qulonglong(seed) << 32 | qulonglong(i), 32,
                                                      16, QLatin1Char('0'));
        document.images.images.insert(uuid,
                                      std::make_shared<BenchImage>(uuid, random.bounded(3) != 0));
        uuids.append(uuid);
    }

    Run run;
    run.images = imageCount;
    QElapsedTimer timer;
    timer.start();
    // Spreads of 4 to 8 images, then one rebuild of the timeline.
    qint64 next = 0;
    while (next < imageCount) {
        const qint64 size = std::min<qint64>(4 + random.bounded(5), imageCount - next);
        const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        spread->addUUIDs(uuids.mid(next, size));
        album.addSpreadToCurrentSpreads(spread, album.currentSpreadsCount());
        next += size;
    }
    album.updateTimelineForPublishingDestination();
    run.buildMs = double(timer.nsecsElapsed()) / 1e6;

    // Each spread chooses and fits its layout, as its cell asks it to when it is shown.
    timer.restart();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    run.chooseMs = double(timer.nsecsElapsed()) / 1e6;

    run.spreads = album.currentSpreadsCount();
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination()) {
        if (spread->layoutBleed())
            ++run.withLayout;
    }
    return run;
}

void printRun(const Run &run)
{
    std::printf("%6lld images %5lld spreads (%lld with a layout): build %8.1f ms, choose and fit "
                "%8.1f ms, total %8.1f ms, %.3f ms per spread\n",
                static_cast<long long>(run.images), static_cast<long long>(run.spreads),
                static_cast<long long>(run.withLayout), run.buildMs, run.chooseMs, run.totalMs(),
                run.totalMs() / double(run.spreads));
}

} // namespace

int main(int argc, char **argv)
{
    // The index cache and the libraries' user data go to a throwaway home.
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_RESOURCE_DIR));
    TemplatesManager::globalManager()->loadLibraries(false);
    if (!TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square"))) {
        std::fprintf(stderr, "No shipped Square library in %s/Libraries.\n", FOLVARA_RESOURCE_DIR);
        return 1;
    }
    DBLibraryWrapper index;
    index.updateWithLibraryWithNames({QStringLiteral("Square")}, true);

    // A first album warms the search cache and the statements, as a project in use would be.
    buildAlbum(index, 200, 7);
    QCoreApplication::processEvents();

    std::vector<Run> small;
    std::vector<Run> large;
    for (quint32 round = 0; round < 5; ++round) {
        small.push_back(buildAlbum(index, 1000, 11 + round));
        QCoreApplication::processEvents();
        large.push_back(buildAlbum(index, 5000, 23 + round));
        QCoreApplication::processEvents();
    }
    const auto best = [](const std::vector<Run> &runs) {
        return *std::min_element(runs.cbegin(), runs.cend(), [](const Run &a, const Run &b) {
            return a.totalMs() < b.totalMs();
        });
    };
    const Run smallBest = best(small);
    const Run largeBest = best(large);
    std::printf("Best of five:\n");
    printRun(smallBest);
    printRun(largeBest);
    const double perSpread = std::max(smallBest.totalMs() / double(smallBest.spreads),
                                      largeBest.totalMs() / double(largeBest.spreads));
    const double growth = largeBest.totalMs() / smallBest.totalMs();
    std::printf("Per spread %.3f ms (goal under 1 ms); 5,000 images take %.2f times 1,000 "
                "(goal within 5.5)\n",
                perSpread, growth);
    return 0;
}
