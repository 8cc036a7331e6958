/*
 * Loads a project from its text form and holds the steps that the older binary form shares. The
 * text is parsed into a tree, the disk space is checked, and the stages then run inside
 * runLoading, which switches undo registration off and shows progress. The stages run on a worker,
 * so they send alerts to the main thread and wait for them. A stage that throws sets m_loadAborted
 * through its alert; checks of that flag stop the later stages, and runLoading closes the document
 * at the end. Notices about fonts and repaired image records are queued after a successful load.
 */
#include "FVProjectDocument.h"

#include "FVProjectDocument_p.h"
#include "ProjectDocumentApplication.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/FVFontManager.h>
#include <foundation/ProgressService.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLibrary.h>

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <exception>

using namespace ProjectDocumentPrivate;

namespace {

// Widths within about a tenth of the height, either way, count as square; both limits belong to
// the square range.
constexpr double MIN_SQUARE_RATIO_SIZE = 0.9;
constexpr double MAX_SQUARE_RATIO_SIZE = 1.1;

/// The text frames of the album's print spreads, as the font check reads them.
class AlbumFontCheck final : public FontCheckProject
{
public:
    // Keeps a plain pointer, so the check must not outlive the album. replaceMissingFonts builds
    // it on the stack for a single call.
    explicit AlbumFontCheck(const AlbumManager *album)
        : m_album(album)
    {
    }
    // Without an album the list is empty, so the check finds nothing to replace. The pointers are
    // borrowed: the list keeps no frame alive and is for use at once.
    QList<TextFrameInterface *> textFramesOfPrintSpreads() const override
    {
        QList<TextFrameInterface *> frames;
        if (!m_album)
            return frames;
        for (const SpreadElementPtr &spread : m_album->arrayPrintSpreads()) {
            for (const DVTextFramePtr &frame : spread->textFrames())
                frames.append(frame.get());
        }
        return frames;
    }

private:
    const AlbumManager *m_album;
};

// Counts on the parsed tree because the space check runs before anything is deserialized. A level
// that is missing or of another type gives 0 instead of an exception; 250 entries under
// resources.images give 250.
qint64 imageCountOfTree(const nlohmann::json &root)
{
    const auto resources = root.find("resources");
    if (resources == root.end() || !resources->is_object())
        return 0;
    const auto images = resources->find("images");
    return images != resources->end() && images->is_array() ? qint64(images->size()) : 0;
}

// A QSet has no dependable order and the alerts name only the first ten entries, so without
// sorting the same project could show different names from one load to the next.
QStringList sortedNames(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

} // namespace

// Sorts by width over height: 8 by 10 is 0.8 and gives 1, 10 by 10 gives 2, 12 by 8 is 1.5 and
// gives 3. A height of zero or less is taken as ratio 1.0, which avoids the division and gives 2.
qint32 FVProjectDocument::orientationForOutputSize(double width, double height)
{
    const double ratio = height > 0 ? width / height : 1.0;
    if (ratio < MIN_SQUARE_RATIO_SIZE)
        return 1;
    if (ratio > MAX_SQUARE_RATIO_SIZE)
        return 3;
    return 2;
}

// Without an album the orientation keeps its value. The text form derives it here from the album's
// output size, so the album must be deserialized first; the binary form reads it from the file.
void FVProjectDocument::setAlbumOrientation()
{
    const AlbumManager *album = albumManager();
    if (!album)
        return;
    const QSizeF size = album->outputSizeInInches(true);
    m_libPageOrientations = orientationForOutputSize(size.width(), size.height());
}

bool FVProjectDocument::checkDiskSpace(const nlohmann::json &root,
                                       bool *shouldApplicationMakeCashing)
{
    const bool caching = shouldCashingLibaries();
    const auto uuid = root.find("project_uuid");
    // The type is tested first because get would throw on a value that is not a string. A missing
    // or odd identifier is passed on as none, and the check still runs.
    const std::optional<QString> projectUUID =
        uuid != root.end() && uuid->is_string()
            ? std::optional<QString>(QString::fromStdString(uuid->get<std::string>()))
            : std::nullopt;
    const bool goOn =
        checkFreeDiskSpaceForProjectUUID(projectUUID, caching, imageCountOfTree(root));
    if (goOn && caching)
        checkPhysicalMemoryCompatibility();
    // Set even when the check refuses, so a caller must go by the returned value and not by this
    // one. Null is allowed for a caller that does not need it.
    if (shouldApplicationMakeCashing)
        *shouldApplicationMakeCashing = caching;
    return goOn;
}

// Called on the loading worker from the catch blocks of both loaders. The alert sets
// m_loadAborted, and since mainSync waits for it, the caller can test the flag as soon as this
// returns. The format must contain %1, which takes the exception's text.
void FVProjectDocument::reportFailedStage(const char *function, int line, const char *format,
                                          const QString &what)
{
    const QString message = QString::fromLatin1(format).arg(what);
    Log::write(function, line, message);
    CrashReportClient::shared().report(QStringLiteral("info"), function, __FILE__, line, message);
    Dispatch::mainSync([this] { displayAlertWithCouldNotLoadProjectString(); });
}

bool FVProjectDocument::runLoading(const std::function<bool(ProgressReporter &reporter)> &stages)
{
    m_loading = true;
    m_loadAborted = false;
    bool result = true;
    ProgressTask task;
    task.title = text("ProgressWindowTitleLoadingProject");
    task.status = text("ProgressWindowStatusLoadCategories");
    // Reading a file records no step. The undo manager is the main thread's: it is switched
    // here, never from the loading worker.
    UndoManager *undo = undoManager();
    undo->disableUndoRegistration();
    ProgressService::run(task, [&](ProgressReporter &reporter) {
        // Published only while the stages run; it is cleared before the progress task ends, so
        // that nothing reaches a reporter whose task is over.
        m_progressReporter.store(&reporter);
        result = stages(reporter);
        m_progressReporter.store(nullptr);
    });
    undo->enableUndoRegistration();
    m_loading = false;
    if (m_loadAborted) {
        // The alert that ended the load closes the document now that nothing uses it.
        close();
        return false;
    }
    // Also reached when the stages returned false without setting the flag, as after an unreadable
    // project. Such a load fails, but the document is not closed here.
    updateCachedProjectResourcesFileModificationDate(QDateTime::currentDateTime());
    return result;
}

bool FVProjectDocument::unarchiveUAFProjectWithData(const QByteArray &data)
{
    const std::optional<nlohmann::json> root = documentToDictionary(data);
    if (!root)
        return false;
    bool caching = false;
    // Asked before the startup window is closed, so a refusal leaves that window as it was.
    if (!checkDiskSpace(*root, &caching))
        return false;
    if (ProjectDocumentApplication *application = ProjectDocumentApplication::shared())
        application->closeStartupWindow();

    FVFontManager::Result fonts;
    const bool loaded = runLoading([&](ProgressReporter &reporter) {
        FVError unreadable;
        // The steps below build on what this fills in, so a failure ends the stages at once. The
        // alert may take the error by reference because the worker waits until it has been
        // dismissed.
        if (!deserializeProject(*root, this, &unreadable)) {
            Dispatch::mainSync([this, &unreadable] {
                displayAlertWithIncorrectProjectDocumentSchemeString(
                    text("ProjectFileUnreadableInformativeText").arg(unreadable.message));
            });
            return false;
        }
        if (!isAlbumCodeSupported()) {
            Dispatch::mainSync([this] { albumPacCodeIsntSupportedAlert(); });
            return false;
        }
        fonts = replaceMissingFonts();
        setAlbumOrientation();
        updateDocumentPathes();
        for (const QString &name : arrayLibrariesNames()) {
            if (const TemplateLibraryPtr library =
                    TemplatesManager::globalManager()->libraryWithName(name))
                library->libraryUsedInProject(this);
        }
        updateProjectUUIDandPaths();

        reporter.updateWithStatus(text("ProgressWindowStatusReadingImages"));
        try {
            ImagesManager *images = imagesManager();
            layoutsManager()->setDocument(this);
            updateImageResourcesOf(images);
            m_imagesContext.registerImageUUIDsForObserving(images->arrayUUIDs());
        } catch (const std::exception &exception) {
            reportFailedStage(Q_FUNC_INFO, __LINE__, "Loading image manager send exception: %1",
                              QString::fromUtf8(exception.what()));
        }
        if (m_loadAborted)
            return false;

        if (!runTemplateIndexStage(reporter, caching))
            return false;
        try {
            AlbumManager *album = albumManager();
            album->setDocument(this);
            album->setCurrentOrientationFromOrientation(m_libPageOrientations);
            album->restoreSpreadElements();
        } catch (const std::exception &exception) {
            reportFailedStage(Q_FUNC_INFO, __LINE__, "Loading album manager send exception: %1",
                              QString::fromUtf8(exception.what()));
        }
        if (m_loadAborted)
            return false;

        reporter.updateWithStatus(text("ProgressWindowStatusCashingTemplates"));
        albumManager()->validateAlbumSpecifications();
        Dispatch::mainSync([this] { cashTemplatesMatches(); });
        return !m_loadAborted;
    });
    if (!loaded)
        return false;
    updateProofingPaths();
    updateProofingStatusAndShowLoginWindow(false, true, false);
    verifyFonts(fonts);
    reportImageRecordRepairs();
    return true;
}

// The list is copied because the queued alert runs later. The document is marked as edited since
// its records now differ from those in the file.
void FVProjectDocument::reportImageRecordRepairs()
{
    const QStringList repairs = m_imageRecordRepairs;
    if (repairs.isEmpty())
        return;
    // After the progress window has gone, as the alerts of a finished load.
    Dispatch::main(this, [this, repairs] {
        updateChangeCount(ChangeReadOtherContents);
        displayAlertWithRepairedImageRecordsString(documentName(), repairs);
    });
}

// The manager gets its document and delegate before it updates its resources, and the queue is
// started last, when the update has had its chance to fill it.
void FVProjectDocument::updateImageResourcesOf(ImagesManager *images)
{
    images->setDocument(&m_imagesContext);
    images->setDelegate(this);
    images->updateImageResources();
    startQueuedLoadOf(images);
}

void FVProjectDocument::startQueuedLoadOf(ImagesManager *images)
{
    // The versions found missing or stale are built before the album and the window show them.
    if (images->loadQueue().isEmpty())
        return;
    images->startQueuedLoad();
}

// Run by both loaders between images and album. False means the load was aborted while the library
// layouts were loaded, so the caller returns without raising an alert of its own.
bool FVProjectDocument::runTemplateIndexStage(ProgressReporter &reporter, bool caching)
{
    reporter.updateWithStatus(text(caching ? "ProgressWindowStatusCachingLibrary"
                                           : "ProgressWindowStatusLoadingTemplates"));
    Dispatch::mainSync([this] { loadCashedLibraryLayouts(); });
    if (m_loadAborted)
        return false;
    reporter.updateWithTitle(text("ProgressWindowTitleCreatingProject"));
    reporter.updateWithStatus(text("ProgressWindowStatusLoadingImages"));
    return true;
}

QHash<QString, QSet<QString>> FVProjectDocument::replaceMissingFonts()
{
    const AlbumFontCheck fontCheck(albumManager());
    return FVFontManager::validateFontsInProject(&fontCheck, replacementFontFamily());
}

// Families and styles have separate alerts, so one load may show both, families first. A report
// without either key gives two empty lists, and then nothing is queued and the document is not
// marked as edited.
void FVProjectDocument::verifyFonts(const QHash<QString, QSet<QString>> &report)
{
    const QStringList families =
        sortedNames(report.value(QString::fromLatin1(kFVFontUnsupportedFonts)));
    const QStringList styles =
        sortedNames(report.value(QString::fromLatin1(kFVFontUnsupportedFontStyles)));
    if (families.isEmpty() && styles.isEmpty())
        return;
    // After the progress window has gone, as the alerts of a finished load.
    Dispatch::main(this, [this, families, styles] {
        if (!families.isEmpty()) {
            updateChangeCount(ChangeReadOtherContents);
            displayAlertWithMissingFontsHaveBeenReplacedString(documentName(), families);
        }
        if (!styles.isEmpty()) {
            updateChangeCount(ChangeReadOtherContents);
            displayAlertWithMissingFontStylesHaveBeenReplacedString(documentName(), styles);
        }
    });
}
