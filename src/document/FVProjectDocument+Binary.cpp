/*
 * Writes a project as the older binary form, one root dictionary of named values, and reads such a
 * dictionary back into the document. Reading first settles the version question, the library names
 * and the free space, while nothing is shown yet. The rest runs as stages inside runLoading, in an
 * order that matters: identifier and paths, categories, images, layouts, template index, album,
 * fonts, then the copy if one is due. A stage that throws reports itself through
 * reportFailedStage, which sets m_loadAborted, and the check after it ends the load. The proofing
 * status and the font alerts follow once the stages have succeeded.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "ProjectDocumentWindow.h"
#include "ProjectFolders.h"

#include <album/AlbumArchive.h>
#include <album/AlbumManager.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/FVFontManager.h>
#include <foundation/ProgressService.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Dispatch.h>
#include <platform/KeyedArchive.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLibrary.h>

#include <QDateTime>

#include <stdexcept>

using namespace ProjectDocumentPrivate;

namespace {

// Keys of the older form's root dictionary.
const QString kAppVersionCreator = QStringLiteral("app_version_creator");
const QString kLibOrientations = QStringLiteral("lib_orientations");
const QString kApplication = QStringLiteral("application");
const QString kAuthor = QStringLiteral("author");
const QString kWindowParams = QStringLiteral("window_params");
const QString kLibraries = QStringLiteral("libraries");
const QString kCategories = QStringLiteral("categories");
const QString kResourcesData = QStringLiteral("resources_data");
const QString kResources = QStringLiteral("resources");
const QString kAlbum = QStringLiteral("album");
const QString kTemplatesManager = QStringLiteral("templates_manager");
const QString kProjectUUID = QStringLiteral("project_uuid");
const QString kExportOptions = QStringLiteral("ipad_export_options");
const QString kEditingTotalTime = QStringLiteral("project_editing_total_time");

/// XML texts of a file are read only up to this length.
constexpr qsizetype kMaxXMLTextLength = 64 * 1024 * 1024;

// A missing key, a value that is not a string and a text over the limit give nothing, and callers
// go on without the element. The limit counts UTF-16 units, not bytes: a text of 67,108,864 units
// is still parsed, one unit more is refused.
std::optional<XMLElement> parseFileXML(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() > kMaxXMLTextLength) {
        FV_LOG(QStringLiteral("An XML text of the project file is too long to be read."));
        return std::nullopt;
    }
    return XMLElement::parse(text);
}

// The unarchiver is given the list of classes the archive may hold, and the cast then checks the
// root object itself. Null stands for a missing value, one that is not bytes, or a root of another
// type; the image stage decides what that means for the load.
std::shared_ptr<ImagesManager> decodeImages(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return nullptr;
    return std::dynamic_pointer_cast<ImagesManager>(
        KeyedUnarchiver::unarchivedObject(value.toByteArray(), ImagesManager::archiveClasses()));
}

// Null arises as in decodeImages, but the album has no second form to fall back on, so the album
// stage turns it into a failed load.
std::shared_ptr<AlbumManager> decodeAlbum(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return nullptr;
    return std::dynamic_pointer_cast<AlbumManager>(
        KeyedUnarchiver::unarchivedObject(value.toByteArray(), AlbumArchive::archiveClassList()));
}

// " Thin" in a name is read as " Clean", so "Modern Thin" becomes "Modern Clean" before any
// library is looked up by name. The match needs the leading space and the capital letter. A
// missing key gives an empty list.
QStringList libraryNamesOf(const QVariantMap &root)
{
    QStringList names;
    for (const QVariant &name : root.value(kLibraries).toList())
        names.append(name.toString().replace(QStringLiteral(" Thin"), QStringLiteral(" Clean")));
    return names;
}

} // namespace

// The value types matter as much as the keys: the reader takes images and album only as bytes, and
// categories, layouts and window parameters only as strings. Without a window its parameters are
// left out, and the reader tests for that key before using it.
QByteArray FVProjectDocument::archiveProjectToBinary()
{
    ProjectDocumentWindow *window = docwindow();
    QVariantMap root;
    root.insert(kAppVersionCreator, ApplicationVersion::fullVersionString());
    root.insert(kLibOrientations, m_libPageOrientations);
    root.insert(kApplication, ApplicationVersion::applicationDescriptionAsXMLSting());
    root.insert(kAuthor, ApplicationVersion::authorDataAsXMLString());
    if (window)
        root.insert(kWindowParams, window->asXMLString());
    QVariantList libraries;
    for (const QString &name : arrayLibrariesNames())
        libraries.append(name);
    root.insert(kLibraries, libraries);
    root.insert(kCategories, categoriesManager()->asXMLString());
    root.insert(kResourcesData, KeyedArchiver::archivedData(*imagesManager()));
    root.insert(kAlbum, KeyedArchiver::archivedData(*albumManager()));
    root.insert(kTemplatesManager, layoutsManager()->asXMLStringLocal());
    root.insert(kProjectUUID, projectUUID());
    // Left out when the document has no options. The reader looks for the key first, so its
    // options then stay unset instead of becoming an empty map.
    if (m_exportOptions)
        root.insert(kExportOptions, *m_exportOptions);
    if (window)
        window->cashProjectSettings();
    root.insert(kEditingTotalTime, projectEditingTime());
    updateCachedProjectResourcesFileModificationDate(QDateTime::currentDateTime());
    return KeyedArchiver::archivedDataWithVariant(root);
}

// False can come after the document has been partly filled: the library names, for instance, are
// set before the space check may refuse. A caller must not treat the document as loaded then.
bool FVProjectDocument::unarchiveBinaryProjectWithData(const QVariantMap &root)
{
    const QString creator = root.value(kAppVersionCreator).toString();
    bool makeCopy = false;
    // An old version is loaded only on consent, and then ends up as a copy. Here that is just
    // noted; the copy itself is the last stage, when there is something complete to copy.
    if (isProjectVersionOld(creator)) {
        if (!isNeededOpenProjectWithVersion(creator))
            return false;
        makeCopy = true;
    }
    setArrayLibrariesNames(libraryNamesOf(root));
    // Decoded ahead of the stages because the space check needs the number of images. The image
    // stage restores from this same object, so the archive is not decoded twice. When there is
    // none the check gets a count of 0.
    const std::shared_ptr<ImagesManager> images = decodeImages(root.value(kResourcesData));
    const bool caching = shouldCashingLibaries();
    const QString fileUUID = root.value(kProjectUUID).toString();
    if (!checkFreeDiskSpaceForProjectUUID(fileUUID, caching,
                                          images ? images->arrayUUIDs().size() : 0))
        return false;
    if (caching)
        checkPhysicalMemoryCompatibility();
    // Kept for the window made once the file is read.
    if (root.contains(kWindowParams))
        setWindowParamsElement(parseFileXML(root.value(kWindowParams)));
    m_projectEditingTotalTime = root.value(kEditingTotalTime).toLongLong();

    FVFontManager::Result fonts;
    const bool loaded = runLoading([&](ProgressReporter &reporter) {
        // Remembered for the album stage, which works out the connections between frames only for
        // files without this key.
        const bool noCreator = !root.contains(kAppVersionCreator);
        // Only a canonical identifier names the project's folders; anything else gets a new one.
        setProjectUUID(ProjectFolders::isCanonicalProjectUUID(fileUUID) ? fileUUID : QString());
        for (const QString &name : arrayLibrariesNames()) {
            if (const TemplateLibraryPtr library =
                    TemplatesManager::globalManager()->libraryWithName(name))
                library->libraryUsedInProject(this);
        }
        m_libPageOrientations = root.value(kLibOrientations).toInt();
        if (root.contains(kExportOptions))
            m_exportOptions = root.value(kExportOptions).toMap();
        updateProjectUUIDandPaths();
        if (const std::optional<XMLElement> categories = parseFileXML(root.value(kCategories)))
            categoriesManager()->fromXMLElement(*categories);

        reporter.updateWithStatus(text("ProgressWindowStatusReadingImages"));
        try {
            ImagesManager *current = imagesManager();
            // A decoded archive is preferred, then the XML description. Archived data that could
            // not be decoded, with no XML beside it, is a failure; a file with neither key passes,
            // and the image manager stays as it is.
            if (images) {
                current->restoreFromOtherImageManager(*images);
                updateImageResourcesOf(current);
            } else if (const std::optional<XMLElement> xml = parseFileXML(root.value(kResources))) {
                current->fromXMLElement(*xml);
                startQueuedLoadOf(current);
            } else if (root.contains(kResourcesData)) {
                throw std::runtime_error("the image library cannot be read");
            }
            m_imagesContext.registerImageUUIDsForObserving(current->arrayUUIDs());
        } catch (const std::exception &exception) {
            reportFailedStage(Q_FUNC_INFO, __LINE__, "Loading image manager send exception: %1",
                              QString::fromUtf8(exception.what()));
        }
        // reportFailedStage waits for its alert on the main thread, so the flag is already set
        // when it is read here. Without this check the next stage would work on an image manager
        // that may be half restored.
        if (m_loadAborted)
            return false;

        try {
            TemplatesManager *layouts = layoutsManager();
            layouts->setDocument(this);
            const QVariant xml = root.value(kTemplatesManager);
            // A missing value, or one that is not a string, is passed over and the load goes on.
            // Only a text that is there but too long or unreadable fails the stage.
            if (xml.typeId() == QMetaType::QString) {
                if (xml.toString().size() > kMaxXMLTextLength
                    || !layouts->fromXMLString(xml.toString()))
                    throw std::runtime_error("the last used layouts cannot be read");
            }
        } catch (const std::exception &exception) {
            reportFailedStage(Q_FUNC_INFO, __LINE__, "Loading Layouts manager send exception: %1",
                              QString::fromUtf8(exception.what()));
        }
        if (m_loadAborted)
            return false;

        if (!runTemplateIndexStage(reporter, caching))
            return false;
        try {
            const std::shared_ptr<AlbumManager> album = decodeAlbum(root.value(kAlbum));
            if (!album)
                throw std::runtime_error("the album cannot be read");
            // The album is replaced on the main thread while the worker waits, so the calls below
            // that go through albumManager() already meet the new one.
            Dispatch::mainSync([this, album] { setAlbumManager(album); });
            if (!isAlbumCodeSupported()) {
                Dispatch::mainSync([this] { albumPacCodeIsntSupportedAlert(); });
                return false;
            }
            album->setDocument(this);
            album->setCurrentOrientationFromOrientation(m_libPageOrientations);
            album->restoreSpreadElements();
            if (noCreator)
                album->findConnectionsBetweenFramesForAllUsedTemplates();
        } catch (const std::exception &exception) {
            reportFailedStage(Q_FUNC_INFO, __LINE__, "Loading album manager send exception: %1",
                              QString::fromUtf8(exception.what()));
        }
        if (m_loadAborted)
            return false;

        // The font check walks the text frames of the current album, so it comes after the album
        // is set and its spreads are restored. Its result is kept until the load is over, when
        // verifyFonts shows it.
        fonts = replaceMissingFonts();
        reporter.updateWithStatus(text("ProgressWindowStatusCashingTemplates"));
        albumManager()->validateAlbumSpecifications();
        Dispatch::mainSync([this] { cashTemplatesMatches(); });
        if (m_loadAborted)
            return false;
        // Comes last so that the copy includes the replaced fonts and the validated album.
        // Capturing the result by reference works because mainSync waits. If the copy is not made,
        // the whole load counts as failed.
        if (makeCopy) {
            reporter.updateWithStatus(text("CopyingResources"));
            bool copied = false;
            Dispatch::mainSync(
                [this, &copied] { copied = copyProjectToNewWithSufix(QStringLiteral("(FV2)")); });
            return copied;
        }
        return true;
    });
    if (!loaded)
        return false;
    updateProofingPaths();
    updateProofingStatusAndShowLoginWindow(false, true);
    verifyFonts(fonts);
    return true;
}
