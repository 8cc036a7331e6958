// The in-memory image library and project the album benchmarks run on.
#pragma once
#include <album/AlbumDocument.h>
#include <album/AlbumImageLookup.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>

#include <foundation/ImageResourceInterface.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/ResourceLocator.h>

#include <QHash>
#include <QUrl>

#include <cstdio>
#include <memory>

class UndoManager;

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

/// A project over the shipped Square library; edits undo through `undo` when one is given.
class BenchDocument final : public AlbumDocument
{
public:
    explicit BenchDocument(DBLibraryWrapper *index, UndoManager *undo = nullptr)
        : album(AlbumManager::create(-1))
        , m_index(index)
        , m_undo(undo)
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
    UndoManager *undoManager() const override { return m_undo; }
    AlbumProjectWindow *albumProjectWindow() const override { return nullptr; }

    AlbumManagerPtr album;
    BenchImageLibrary images;

private:
    std::unique_ptr<TemplatesManager> m_layouts = std::make_unique<TemplatesManager>();
    DBLibraryWrapper *m_index;
    UndoManager *m_undo;
};

/// A 24 x 12 inch album of 300 dpi with full spreads, square pages and a gap of 0.12 inch.
inline void useBenchSpecification(AlbumManager &album)
{
    album.setSpecificationsOptions({
        {QStringLiteral("output_size"), QStringLiteral("{24.250, 12.250}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("full_spread_supported"), true},
    });
    album.setCurrentLibPageOrientation(2);
    album.setDefaultTemplateLayoutGapDistance(0.12);
}

/// Loads the shipped libraries of the resource folder and builds `index` over the Square
/// library; false, said on standard error, when the folder has no Square library.
inline bool indexShippedSquareLibrary(DBLibraryWrapper &index, const QString &resourceDirectory)
{
    ResourceLocator::setResourceDirectory(resourceDirectory);
    TemplatesManager::globalManager()->loadLibraries(false);
    if (!TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square"))) {
        std::fprintf(stderr, "No shipped Square library in %s/Libraries.\n",
                     qPrintable(resourceDirectory));
        return false;
    }
    index.updateWithLibraryWithNames({QStringLiteral("Square")}, true);
    return true;
}

/// The layout step after an import, as a photographer cuts the timeline: the images go to the
/// ghost spread, a divider after every 6 to 8 images makes the spreads, and each spread chooses
/// its layout. Every divider registers its undo when the album's document has an undo manager.
inline void layOutAlongTimeline(AlbumManager &album, const QStringList &uuids)
{
    album.ghostSpread()->addUUIDs(uuids);
    album.updateTimelineForPublishingDestination();
    qint64 end = -1;
    for (qint64 spread = 0; end + 8 < uuids.size(); ++spread) {
        end += 6 + spread % 3;
        album.toggleDividerIndex(end);
    }
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    album.updateTimelineForPublishingDestination();
}
