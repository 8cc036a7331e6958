/*
 * Holds the images of a document: their order, the uuid-to-image map and the queue of images whose
 * versions still have to be built. The set is filled from an archive, from XML or from another
 * manager; updateImageResources() checks the files on disk, relinks missing originals and queues
 * what needs building. The document pointer may be null, and the getters that depend on it then
 * return null or empty values. Calls to the version loader are passed to the main thread, and the
 * destructor stops the loader and the queues before the members go.
 */
#include "ImagesManager.h"

#include "ImageVersionLoader.h"

#include "ImagesAlbumInterface.h"
#include "ImagesDocumentInterface.h"
#include "ImagesManagerDelegate.h"
#include "XMLElement.h"

#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/Dispatch.h>
#include <platform/ResourceLocator.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

/// The number of components the platform counts in a path: "/" is one, "/a" two.
int pathComponentCount(const QString &path)
{
    // Empty parts are skipped, so doubled and trailing slashes do not count: "/a//b/" gives 3, one
    // for the root and two for the names.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return int(parts.size()) + (path.startsWith(QLatin1Char('/')) ? 1 : 0);
}

QString parentFolder(const QString &folder)
{
    // The root and an empty folder are their own parents, so a climb ends there.
    if (folder == QLatin1String("/") || folder.isEmpty())
        return folder;
    const QString parent = QFileInfo(folder).path();
    return parent.isEmpty() ? folder : parent;
}

QString reportText(const QString &headingKey, const QStringList &names)
{
    return LocalizedStrings::text(headingKey) + QLatin1Char('\n')
           + Utilities::duplicateItemsInformativeString(names);
}

} // namespace

ImagesManager::ImagesManager()
    : m_mainThreadContext(std::make_unique<QObject>())
    , m_loadImagesOperationQueue(std::make_unique<OperationQueue>(
          QStringLiteral("com.example.Folvara.ImagesManager.load"), QThread::idealThreadCount()))
{
    // Outcomes of the workers come back to the main thread, also for a set made on the
    // document's opening thread.
    if (QCoreApplication *application = QCoreApplication::instance())
        m_mainThreadContext->moveToThread(application->thread());
}

ImagesManager::~ImagesManager()
{
    // The loader goes first because it was given a pointer to this manager, whose members are
    // about to go.
    m_versionLoader.reset();
    // Import jobs hold copies only; the ones still queued are not started.
    m_loadImagesOperationQueue->cancelAllOperations();
    m_loadImagesOperationQueue->waitUntilAllOperationsAreFinished();
    if (m_faceQueue) {
        m_faceQueue->cancelAllOperations();
        m_faceQueue->waitUntilAllOperationsAreFinished();
    }
    m_loadingProgressDelegateSemaphore->release();
}

ImagesManagerDelegate *ImagesManager::delegate() const
{
    // The mutex guards the pointer, not the object behind it or calls made through it. Both
    // delegate pointers share this mutex.
    const std::lock_guard lock(m_delegateMutex);
    return m_delegate;
}

void ImagesManager::setDelegate(ImagesManagerDelegate *delegate)
{
    const std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

ImagesManagerDelegate *ImagesManager::progresDelegate() const
{
    const std::lock_guard lock(m_delegateMutex);
    return m_progresDelegate;
}

void ImagesManager::setProgresDelegate(ImagesManagerDelegate *delegate)
{
    const std::lock_guard lock(m_delegateMutex);
    m_progresDelegate = delegate;
}

ImageVersionLoader &ImagesManager::versionLoader()
{
    // Created at the first request and without a lock, so it has to be asked for on the main
    // thread, where versionsDidChange() also uses it.
    if (!m_versionLoader)
        m_versionLoader = std::make_unique<ImageVersionLoader>(this);
    return *m_versionLoader;
}

void ImagesManager::versionsDidChange(const QString &uuid)
{
    // The queued load at open runs on the document's opening thread; the loader is the GUI's.
    if (!Dispatch::isMainThread()) {
        // The method posts itself to the main thread and passes the check there. The uuid is
        // captured by value, as the caller's string may be gone by then.
        Dispatch::main(m_mainThreadContext.get(), [this, uuid] { versionsDidChange(uuid); });
        return;
    }
    if (m_versionLoader)
        m_versionLoader->invalidate(uuid);
}

ArchiveClassList ImagesManager::archiveClasses()
{
    ArchiveClassList classes = ImageResource::archiveClasses();
    classes.insert(QString::fromLatin1(kArchiveClassName), &ImagesManager::decodeFromArchive);
    return classes;
}

void ImagesManager::encodeWithCoder(KeyedArchiver &coder) const
{
    // The raw pointers are borrowed from the map for the length of the call. The order is stored
    // apart under "uuids", since a hash keeps none. The load queue and the removed images are not
    // written.
    QHash<QString, const Archivable *> images;
    for (auto it = m_dictImageResources.cbegin(); it != m_dictImageResources.cend(); ++it)
        images.insert(it.key(), it.value().get());
    coder.encodeObjectMap(QStringLiteral("image_resources"), images);
    QVariantList uuids;
    for (const QString &uuid : m_arrayUUIDs)
        uuids.append(uuid);
    coder.encodeVariant(QStringLiteral("uuids"), uuids);
}

ArchivablePtr ImagesManager::decodeFromArchive(KeyedUnarchiver &decoder)
{
    auto manager = std::make_shared<ImagesManager>();
    const QHash<QString, ArchivablePtr> images =
        decoder.decodeObjectMap(QStringLiteral("image_resources"));
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        // Entries of another type are dropped. The order read below can then name a uuid without
        // an image, so code that walks it has to check for null.
        if (auto image = std::dynamic_pointer_cast<ImageResource>(it.value()))
            manager->m_dictImageResources.insert(it.key(), image);
    }
    for (const QVariant &uuid : decoder.decodeVariant(QStringLiteral("uuids")).toList()) {
        if (uuid.typeId() == QMetaType::QString)
            manager->m_arrayUUIDs.append(uuid.toString());
    }
    return manager;
}

UndoManager *ImagesManager::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

QString ImagesManager::resourcesPath() const
{
    return m_document ? m_document->resourcesPath() : QString();
}

QList<AlbumSpreadImages> ImagesManager::currentSpreads() const
{
    ImagesAlbumInterface *album = m_document ? m_document->albumManager() : nullptr;
    return album ? album->spreadsForCurrentPublishingDestination() : QList<AlbumSpreadImages>();
}

void ImagesManager::readMetadata(ImageResource &image)
{
    // Pictures are read only when a view asks the version loader for them.
    image.readEXIFdata();
}

QString ImagesManager::asXMLString() const
{
    QString xml = QStringLiteral("<resources>\n<image_resources>\n");
    for (const ImageResourcePtr &image : m_dictImageResources)
        xml += image->asXMLString();
    xml += QStringLiteral("</image_resources>\n<uuids>");
    for (const QString &uuid : m_arrayUUIDs)
        xml += XMLText::element(QStringLiteral("uuid"), uuid);
    xml += QStringLiteral("</uuids>\n</resources>\n");
    return xml;
}

void ImagesManager::fromXMLElement(const XMLElement &element)
{
    m_dictImageResources.clear();
    if (const XMLElement *images = element.firstChild(QStringLiteral("image_resources"))) {
        for (const XMLElement &child : images->children) {
            if (child.name != QLatin1String("image"))
                continue;
            auto image = std::make_shared<ImageResource>();
            image->fromXMLElement(child);
            // Built from the current document and the uuid, so it replaces any folder read from
            // the XML.
            image->setPathToResourceFolder(QDir(resourcesPath()).filePath(image->uuid()));
            // An image that fails the check is queued to have its versions built, but it still
            // joins the set.
            if (!image->checkResources())
                m_loadQueue.append(image);
            readMetadata(*image);
            m_dictImageResources.insert(image->uuid(), image);
        }
    }
    if (const XMLElement *uuids = element.firstChild(QStringLiteral("uuids"))) {
        for (const XMLElement &uuid : uuids->children) {
            if (uuid.name == QLatin1String("uuid") && !uuid.text.isEmpty())
                m_arrayUUIDs.append(uuid.text);
        }
    }
}

QString ImagesManager::relinkedPath(const QString &path) const
{
    const QString projectFile = m_document ? m_document->fullPathOnDisk() : QString();
    if (projectFile.isEmpty())
        return path;
    const QFileInfo file(projectFile);
    // Gives the folder that holds the project: for /a/b/p.ext the base name makes /a/b/p, whose
    // parent is /a/b.
    QString folder = QFileInfo(file.path() + QLatin1Char('/') + file.completeBaseName()).path();
    QString result = path;
    int components = 0;
    do {
        // Searches the project's folder and then its parents until a match: /a/b, /a and last /,
        // whose count of 1 ends the loop after it has been searched. A result equal to the stored
        // path means no match, or that the file is still where it was.
        result = searchForImageFile(path, folder);
        components = pathComponentCount(folder);
        folder = parentFolder(folder);
    } while (components > 1 && result == path);
    return result;
}

QString ImagesManager::searchForImageFile(const QString &path, const QString &pathToProjectFolder)
{
    if (QFileInfo::exists(path))
        return path;
    // A stored path is outside input: "." and ".." parts are left out and every candidate must
    // resolve to a file inside the chosen folder, so a crafted path cannot reach beyond it.
    const QString folder = QFileInfo(pathToProjectFolder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist.
    if (folder.isEmpty())
        return path;
    QStringList components;
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component != QLatin1String(".") && component != QLatin1String(".."))
            components.append(component);
    }
    // The closing slash matters to the prefix test: without it /new would also accept
    // /newer/a.jpg. The root has its slash already, and a second one would match no canonical
    // path.
    const QString folderPrefix =
        folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Tries the shortest tail first. For /old/trip/a.jpg and the folder /new the candidates are
    // /new/a.jpg, /new/trip/a.jpg and /new/old/trip/a.jpg; the first that is a file inside the
    // folder is returned.
    for (qsizetype k = components.size() - 1; k >= 0; --k) {
        const QString tail = components.mid(k).join(QLatin1Char('/'));
        const QFileInfo info(folderPrefix + tail);
        if (!info.exists() || info.isDir())
            continue;
        if (info.canonicalFilePath().startsWith(folderPrefix))
            return info.filePath();
    }
    return path;
}

void ImagesManager::updateImageResources()
{
    // What each image needs after opening. The metadata files are read once each, on every core:
    // at thousands of photos their reading is most of the open.
    enum class OpenOutcome { Ready, BuildVersions, RebuildVersions, Relink };
    const QList<ImageResourcePtr> images = m_dictImageResources.values();
    const QDir resources(resourcesPath());
    // An image without the replaced mark or the key, or one that is modified, has its versions
    // rebuilt whatever is on disk. Otherwise checkResources() decides whether they need building.
    const auto outcomeOf = [](ImageResource &image) {
        if (!image.isReplacedImage() || !image.replacedKeyOfReadEXIF() || image.isModified())
            return OpenOutcome::RebuildVersions;
        return image.checkResources() ? OpenOutcome::Ready : OpenOutcome::BuildVersions;
    };
    // Sized beforehand, so each worker writes its own element and needs no lock. The load queue is
    // shared and is therefore filled in the loop after the workers.
    std::vector<OpenOutcome> outcomes(size_t(images.size()), OpenOutcome::Ready);
    Dispatch::concurrentApply(images.size(), [&](qsizetype index) {
        ImageResource &image = *images.at(index);
        image.setPathToResourceFolder(resources.filePath(image.uuid()));
        image.readEXIFdata();
        outcomes[size_t(index)] =
            QFileInfo::exists(image.pathToOriginalFile()) ? outcomeOf(image) : OpenOutcome::Relink;
    });
    for (qsizetype index = 0; index < images.size(); ++index) {
        const ImageResourcePtr &image = images.at(index);
        OpenOutcome outcome = outcomes[size_t(index)];
        if (outcome == OpenOutcome::Relink) {
            // relinkedPath() gives back the old path if nothing is found; the image is then judged
            // like the others and keeps that path.
            image->setPathToOriginalFile(relinkedPath(image->pathToOriginalFile()));
            outcome = outcomeOf(*image);
        }
        if (outcome == OpenOutcome::RebuildVersions) {
            image->clearResources();
            m_loadQueue.append(image);
            // Without this mark the next call would ask for the same rebuild again.
            image->setIsReplacedImage(true);
        } else if (outcome == OpenOutcome::BuildVersions) {
            m_loadQueue.append(image);
        }
        // No picture is decoded here: views ask the version loader for what they show.
    }
}

void ImagesManager::setNewImageResourcesPath(const QString &path)
{
    for (const ImageResourcePtr &image : std::as_const(m_dictImageResources)) {
        // Keeps the last part of the folder and swaps the rest: /old/ab12 with the new path /new
        // becomes /new/ab12.
        const QString identifier = QFileInfo(image->pathToResourceFolder()).fileName();
        image->setPathToResourceFolder(QDir(path).filePath(identifier));
    }
    for (auto it = m_dictRemovedImageResources.begin(); it != m_dictRemovedImageResources.end();
         ++it) {
        // A removed image carries its folder inside the archived data, so it is unpacked, changed
        // and packed again; otherwise a restore would bring back the old folder. Data that cannot
        // be read stays as it was.
        const ImageResourcePtr image = ImageResource::fromArchivedData(it.value());
        if (!image)
            continue;
        const QString identifier = QFileInfo(image->pathToResourceFolder()).fileName();
        image->setPathToResourceFolder(QDir(path).filePath(identifier));
        it.value() = image->archivedData();
    }
}

QList<ImageResourcePtr> ImagesManager::restoreFromOtherImageManager(ImagesManager &other)
{
    const QHash<QString, ImageResourcePtr> otherImages = other.m_dictImageResources;
    const QStringList otherUUIDs = other.m_arrayUUIDs;
    QStringList uuids;
    QHash<QString, ImageResourcePtr> images;
    // Takes over the other manager's order and membership. Images known here keep their object and
    // take the other's category and path, unknown ones are shared with the other manager, and
    // images it does not list are dropped.
    for (const QString &uuid : otherUUIDs) {
        const ImageResourcePtr theirs = otherImages.value(uuid);
        if (!theirs)
            continue;
        ImageResourcePtr image = m_dictImageResources.value(uuid);
        if (image) {
            image->setCategoryName(theirs->categoryName());
            if (image->pathToOriginalFile() != theirs->pathToOriginalFile()) {
                image->replaceWithFile(theirs->pathToOriginalFile());
                m_loadQueue.append(image);
            }
        } else {
            image = theirs;
            m_loadQueue.append(image);
        }
        readMetadata(*image);
        uuids.append(uuid);
        images.insert(uuid, image);
    }
    m_arrayUUIDs = uuids;
    m_dictImageResources = images;
    // This is the whole queue, including images queued before this call.
    return m_loadQueue;
}

void ImagesManager::markedAllReplacedImagesAsSaved()
{
    for (const ImageResourcePtr &image : std::as_const(m_dictImageResources)) {
        // updateImageResources() would rebuild the versions of an image without this mark.
        image->setIsReplacedImage(true);
        image->removeReloadKeyFromExifDictionary();
    }
}

std::optional<QString> ImagesManager::getInvalidImportedNames()
{
    // The names are handed out once: the list is cleared after the text is made, so a second call
    // gives nullopt until new names are added.
    if (!m_invalidImportedNames || m_invalidImportedNames->isEmpty())
        return std::nullopt;
    const QString text = Utilities::duplicateItemsInformativeString(*m_invalidImportedNames);
    m_invalidImportedNames->clear();
    return text;
}

void ImagesManager::detectImagesWithoutColorProfileForUUIDS(
    const QStringList &uuids, const std::function<void(bool, const QString &)> &completion)
{
    QStringList names;
    for (const QString &uuid : uuids) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (image && image->withoutColorProfile())
            names.append(QFileInfo(image->pathToOriginalFile()).fileName());
    }
    // Runs before this method returns, also when no image matches; the flag is then false while
    // the text still holds the heading.
    if (completion)
        completion(!names.isEmpty(),
                   reportText(QStringLiteral("ImagesWithoutColorProfileText"), names));
}

void ImagesManager::detectAlreadyUploadedImagesForUUIDSWithComplitionBlock(
    const std::function<void(bool, const QString &)> &completion)
{
    QStringList names;
    for (const QString &uuid : std::as_const(m_listOfAlreadyUploadedImages)) {
        if (const ImageResource *image = imageResourceWithUUID(uuid))
            names.append(QFileInfo(image->pathToOriginalFile()).fileName());
    }
    // Cleared before the completion runs, so uuids added during the completion are kept.
    m_listOfAlreadyUploadedImages.clear();
    if (completion)
        completion(!names.isEmpty(),
                   reportText(QStringLiteral("ImagesThatAlreadyUploadedText"), names));
}

void ImagesManager::undoOperationForAddingImagesWithUUIDs(const QStringList &uuids)
{
    const ImageResource *last = uuids.isEmpty() ? nullptr : imageResourceWithUUID(uuids.last());
    // The last image stands for the whole batch here. The test is isNull(), so an empty but set
    // name still counts as a category.
    if (last && !last->categoryName().isNull()) {
        const QStringList category = uuidsForCategoryWithName(last->categoryName());
        // If the category holds a and b and both are undone, the category goes with them; if it
        // also holds c, the images alone are removed.
        const bool wholeCategory =
            std::all_of(category.cbegin(), category.cend(),
                        [&uuids](const QString &uuid) { return uuids.contains(uuid); });
        if (wholeCategory) {
            removeCategoriesAndImagesWithUUIDs(uuids);
            return;
        }
    }
    removeImagesForUndoWithUUIDs(uuids);
}

QStringList ImagesManager::spreadsThatUsingImageWithUUID(const QString &uuid) const
{
    ImagesAlbumInterface *album = m_document ? m_document->albumManager() : nullptr;
    if (!album)
        return {};
    QStringList spreads;
    for (const AlbumSpreadImages &spread : album->arrayPrintSpreads()) {
        if (spread.timelineImageUUIDs.contains(uuid))
            spreads.append(spread.spreadUUID);
    }
    return spreads;
}

QString ImagesManager::pathForMostRecentImageResource() const
{
    // The choices in order: the last import folder if it still exists, the folder of the first
    // listed image whose folder exists, the project's folder, and an empty string for a project
    // without a file.
    if (!m_lastUsedImportDirectory.isEmpty() && QFileInfo(m_lastUsedImportDirectory).isDir())
        return m_lastUsedImportDirectory;
    for (const QString &uuid : m_arrayUUIDs) {
        const ImageResource *image = imageResourceWithUUID(uuid);
        if (!image)
            continue;
        const QString folder = QFileInfo(image->pathToOriginalFile()).path();
        if (!image->pathToOriginalFile().isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    const QString projectFile = m_document ? m_document->fullPathOnDisk() : QString();
    return projectFile.isEmpty() ? QString() : QFileInfo(projectFile).path();
}

void ImagesManager::setIsProgressDelegateRequired(bool required)
{
    if (required) {
        m_isProgressDelegateRequired.store(true);
        return;
    }
    // Lets a thread that is already waiting go on, although no delegate will report.
    m_loadingProgressDelegateSemaphore->release();
    m_isProgressDelegateRequired.store(false);
}

void ImagesManager::reportProgressDelegateReady()
{
    m_loadingProgressDelegateSemaphore->release();
}

bool ImagesManager::waitForProgressDelegate(int timeoutMilliseconds)
{
    // Uses up one permit. A report made before the wait is kept by the semaphore and lets the call
    // return at once; false means the time ran out.
    return m_loadingProgressDelegateSemaphore->tryAcquire(1, timeoutMilliseconds);
}

QImage ImagesManager::imagePlaceholder()
{
    // Loaded once, at the first call, and the returned copies share its pixels. If the file cannot
    // be read, the null image is kept for the rest of the run.
    static const QImage placeholder(
        ResourceLocator::pathForResource(QStringLiteral("missing_image"), QStringLiteral("png")));
    return placeholder;
}
