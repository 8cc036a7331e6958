/*
 * Stands in for the program around an album: a document owning the album, an in-memory image
 * library and an undo manager, with helpers that edit, snapshot and copy the album. A test creates
 * a TestAlbumDocument, gives it a specification, adds images and calls cutIntoSpreads, which fills
 * the ghost spread and then toggles dividers. Template indexes are shared: shippedIndex keeps them
 * in a process-wide cache that documents point into without owning.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <foundation/DefaultsCenter.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every album test checks that an element counted each change of what it archives: undo
// snapshots rely on that count.
class SnapshotRevisionCheck final : public ::testing::Environment
{
public:
    void SetUp() override { AlbumManager::setChecksSnapshotRevisions(true); }
    void TearDown() override { AlbumManager::setChecksSnapshotRevisions(false); }
};
// The namespace-scope initialiser registers the environment before the tests run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment *const kSnapshotRevisionCheck =
    ::testing::AddGlobalTestEnvironment(new SnapshotRevisionCheck);

// The root object of a hand-written archive.
class RawObject final : public Archivable
{
public:
    RawObject(QString className, std::function<void(KeyedArchiver &)> encode)
        : m_className(std::move(className))
        , m_encode(std::move(encode))
    {
    }
    QString archiveClassName() const override { return m_className; }
    void encodeWithCoder(KeyedArchiver &coder) const override { m_encode(coder); }

private:
    QString m_className;
    std::function<void(KeyedArchiver &)> m_encode;
};

// The cache behind shippedIndex. `loaded` records that the global templates manager has read its
// libraries, which happens once however many indexes are built.
struct ShippedIndexes
{
    QTemporaryDir home;
    QHash<QString, DBLibraryWrapper *> indexes;
    bool loaded = false;
};

ShippedIndexes &shippedIndexes()
{
    // Never deleted, so the index pointers that documents keep stay valid whatever the order in
    // which static objects are destroyed at exit.
    static ShippedIndexes *indexes = new ShippedIndexes; // lives for the process
    return *indexes;
}

} // namespace

ScopedNearMatchSetting::ScopedNearMatchSetting(bool value)
    : m_previous(DefaultsCenter::sharedInstance().shouldAutoUseNonExactMatchTemplate())
{
    DefaultsCenter::sharedInstance().setShouldAutoUseNonExactMatchTemplate(value);
}

ScopedNearMatchSetting::~ScopedNearMatchSetting()
{
    DefaultsCenter::sharedInstance().setShouldAutoUseNonExactMatchTemplate(m_previous);
}

TestImage &TestImageLibrary::add(bool landscape, const QString &uuid)
{
    auto image = std::make_unique<TestImage>();
    // The generated identifier is the next count in hexadecimal, zero-padded to 32 characters: the
    // first image ends in 1, the tenth in a. Images added with an identifier of their own advance
    // the count too.
    image->uuidText = uuid.isEmpty() ? QStringLiteral("%1").arg(qulonglong(m_images.size() + 1), 32,
                                                                16, QLatin1Char('0'))
                                     : uuid;
    image->landscape = landscape;
    // The reference outlives the move because the map owns the image through a pointer. Adding the
    // same identifier again replaces the earlier image and ends references to it.
    TestImage &added = *image;
    m_images[added.uuidText] = std::move(image);
    return added;
}

QStringList TestImageLibrary::addImages(qsizetype count,
                                        const std::function<bool(qsizetype)> &landscape)
{
    QStringList uuids;
    for (qsizetype i = 0; i < count; ++i)
        uuids.append(add(landscape(i)).uuidText);
    return uuids;
}

QStringList TestImageLibrary::addImages(const QString &letters)
{
    // An h gives a landscape image, any other letter a portrait one: "hvv" adds one landscape and
    // two portrait images.
    return addImages(letters.size(), [&letters](qsizetype i) { return letters.at(i) == u'h'; });
}

const ImageResourceInterface *TestImageLibrary::imageResourceWithUUID(const QString &uuid) const
{
    const auto found = m_images.find(uuid);
    return found == m_images.end() ? nullptr : found->second.get();
}

bool TestImageLibrary::isBigImageAvailable(const QString &uuid) const
{
    const auto found = m_images.find(uuid);
    return found != m_images.end() && found->second->hasBigImage;
}

std::optional<QString> TestImageLibrary::uuidForFullPathToImage(const QString &path) const
{
    // The identifier is whatever follows the prefix, and it must be in the library; otherwise
    // there is no value. The `path` field of a TestImage is not consulted.
    const QString prefix = QStringLiteral("/photos/");
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QString uuid = path.mid(prefix.size());
    return m_images.count(uuid) ? std::optional<QString>(uuid) : std::nullopt;
}

DVTextFramePtr textFrame(const QString &uuid, qint64 index)
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->setUuid(uuid);
    frame->setIndex(index);
    frame->setText(QStringLiteral("Text ") + uuid);
    return frame;
}

DBLibraryWrapper *shippedIndex(const QStringList &libraries)
{
    if (libraries.isEmpty())
        return nullptr;
    ShippedIndexes &shipped = shippedIndexes();
    // The order of the names is part of the key: the same two libraries named the other way round
    // get a second index.
    const QString key = libraries.join(QLatin1Char('\n'));
    if (DBLibraryWrapper *index = shipped.indexes.value(key))
        return index;
    // The index cache and the libraries' user data go to a folder of this process.
    const QByteArray previous = qgetenv("FOLVARA_HOME");
    // The private folder has to be in place before the libraries load and until the index is
    // built; the former value is written back afterwards.
    qputenv("FOLVARA_HOME", shipped.home.path().toUtf8());
    if (!shipped.loaded) {
        TemplatesManager::globalManager()->loadLibraries(false);
        shipped.loaded = true;
    }
    auto *index = new DBLibraryWrapper(); // lives for the process, like a project's index
    index->updateWithLibraryWithNames(libraries, true);
    shipped.indexes.insert(key, index);
    qputenv("FOLVARA_HOME", previous);
    return index;
}

TestAlbumDocument::TestAlbumDocument(const QStringList &libraries)
    : album(AlbumManager::create(-1))
    , m_libraries(libraries)
    , m_layouts(std::make_unique<TemplatesManager>())
    , m_undo(std::make_unique<UndoManager>())
    , m_index(shippedIndex(libraries))
{
    // With grouping by event off, undo groups do not depend on an event loop; asOneAction opens
    // and closes one explicitly.
    m_undo->setGroupsByEvent(false);
    album->setDocument(this);
}

TestAlbumDocument::~TestAlbumDocument()
{
    // The album is the first member declared and so the last destroyed. Cutting the link here
    // keeps it from reaching a document whose other members are already gone.
    album->setDocument(nullptr);
}

QStringList TestAlbumDocument::originalLayoutUniqueKeysOfCurrentSpreads() const
{
    return album->originalLayoutUniqueKeysOfCurrentSpreads();
}

QVariantMap TestAlbumDocument::squareSpecification()
{
    // The output size is the album size plus the bleed on both sides: 24 + 2 x 0.125 = 24.25 and
    // 12 + 2 x 0.125 = 12.25. The three entries must change together.
    return {
        {QStringLiteral("album_size"), QStringLiteral("{24.000, 12.000}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.250, 12.250}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("first_spread_type"), qint64(0)},
        {QStringLiteral("last_spread_type"), qint64(0)},
        {QStringLiteral("full_spread_supported"), true},
        {QStringLiteral("full_bleed_supported"), true},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    };
}

void TestAlbumDocument::useSquareAlbum()
{
    album->setSpecificationsOptions(squareSpecification());
    album->setCurrentLibPageOrientation(LibraryPageOrientation::Square);
}

void TestAlbumDocument::useSquareAlbumFromTheWizard()
{
    useSquareAlbum();
    album->setDefaultFrameBorderColor(Qt::black);
    album->setDefaultFrameBorderValue(0.0);
    album->setDefaultFrameBorderType(0);
    album->setDefaultOpacity(1.0);
    album->setDefaultTemplateLayoutGapDistance(0.1);
    album->setDefaultTemplateLayoutGapDistanceUnitType(0);
}

QByteArray rawArchive(const QString &className,
                      const std::function<void(KeyedArchiver &coder)> &encode)
{
    const RawObject object(className, encode);
    return KeyedArchiver::archivedData(object);
}

void cutIntoSpreads(AlbumManager &album, const QStringList &images, const QList<qint64> &sizes)
{
    // The timeline is rebuilt before the first toggle because dividers are timeline positions, and
    // the new images need positions to be cut at.
    album.ghostSpread()->addUUIDs(images);
    album.updateTimelineForPublishingDestination();
    const QList<qint64> dividers = album.dividerIndexes();
    // A divider is the position of a spread's last image, so counting starts at -1 when there is
    // none: sizes 3, 1 and 4 toggle positions 2, 3 and 7. Images beyond the sum stay in the ghost
    // spread. Sizes must be above zero, since a 0 would toggle the preceding position a second
    // time.
    qint64 end = dividers.isEmpty() ? -1 : dividers.last();
    for (const qint64 size : sizes) {
        end += size;
        album.toggleDividerIndex(end);
    }
}

AlbumState captureState(const AlbumManager &album)
{
    AlbumState state;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        state.spreads.append(KeyedArchiver::archivedData(*spread));
    state.ghost = KeyedArchiver::archivedData(*album.ghostSpread());
    for (const TimelineElementPtr &element : album.arrayTimelineElements())
        state.timeline.append(element->uuid());
    state.dividers = album.dividerIndexes();
    return state;
}

void PrintTo(const AlbumState &state, std::ostream *stream)
{
    *stream << state.spreads.size() << " spreads, " << state.timeline.size()
            << " timeline elements";
}

void settleLayouts(AlbumManager &album)
{
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
}

QList<QStringList> spreadContents(const AlbumManager &album)
{
    QList<QStringList> lists;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        lists.append(spread->uuids());
    lists.append(album.ghostSpread()->uuids());
    return lists;
}

void asOneAction(UndoManager &undo, const std::function<void()> &edit)
{
    undo.beginUndoGrouping();
    edit();
    undo.endUndoGrouping();
}

namespace {

PasteboardContainerPtr throughThePasteboardDecoder(const PasteboardContainer &container)
{
    // Once per process, as the program does at start-up.
    static const bool registered = [] {
        DVTextFrame::registerPasteboardArchiveClass();
        return true;
    }();
    Q_UNUSED(registered);
    FVError error;
    return PasteboardContainer::containerFromArchivedData(container.archivedData(), &error);
}

ImagePateboardItemPtr copiedElement(const TimelineElement &element)
{
    // The path has the form that TestImageLibrary::uuidForFullPathToImage takes apart, so it leads
    // back to the image's identifier.
    return ImagePateboardItem::pateboardItemFromTimelineElement(element, QStringLiteral("/photos/")
                                                                             + element.imageUUID());
}

} // namespace

PasteboardContainerPtr copiedSpreads(TestAlbumDocument &document, const QList<qint64> &spreads)
{
    AlbumManager &album = *document.album;
    const PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);
    QList<SpreadPasteboardItemPtr> items;
    QList<ArchivablePtr> images;
    for (const qint64 index : spreads) {
        const SpreadElementPtr spread = album.spreadAtIndex(index);
        QList<ImagePateboardItemPtr> spreadImages;
        for (const TimelineElementPtr &element : spread->timelineElements()) {
            spreadImages.append(copiedElement(*element));
            // The same item goes into the spread's own list and into the container's flat list,
            // which therefore runs spread by spread in the order requested.
            images.append(spreadImages.last());
        }
        items.append(SpreadPasteboardItem::pateboardItemFromSpreadElement(
            *spread, spreadImages, false, album.outputSizeInInches(true).width(),
            album.outputDpi()));
    }
    container->setContainsSpreads(true);
    container->setSpreadElements(items);
    container->setImageElements(images);
    return throughThePasteboardDecoder(*container);
}

PasteboardContainerPtr copiedImages(TestAlbumDocument &document, const QList<qint64> &positions)
{
    AlbumManager &album = *document.album;
    const PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);
    QList<ArchivablePtr> images;
    // Positions run through the whole timeline, spreads first and ghost images last, and must be
    // in range because they go straight to at().
    for (const qint64 position : positions)
        images.append(copiedElement(*album.arrayTimelineElements().at(position)));
    container->setImageElements(images);
    return throughThePasteboardDecoder(*container);
}
