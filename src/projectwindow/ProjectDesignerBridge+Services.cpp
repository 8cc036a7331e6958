/*
 * Answers the designer area's requests while a spread is being designed: pictures and measures of
 * project images, what the inspector should show for a selection, and the import of pasted or
 * dropped files. Lookups by image UUID go through the document's ImagesManager and fall back to an
 * empty or neutral value when the document or the image is missing. Selection changes leave as
 * notifications with the document as sender. The two verify methods import files first and then
 * hand control back through a completion callback, which may run before the method returns or
 * later, after the progress window.
 */
#include "ProjectDesignerBridge.h"
#include "FVProjectWindow.h"

#include "DesignerAreaInterface.h"
#include "browser/ImageImportingVerification.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/PasteboardPathPolicy.h>
#include <clipboard/TextPasteboardItem.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/NotificationCenter.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLibrary.h>

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <cmath>

namespace {

constexpr const char *kPreviewShouldUpdateImageNotification = "PreviewShouldUpdateImage";
constexpr const char *kSpreadContextViewShouldUpdateNotification = "SpreadContextViewShouldUpdate";
/// Missing files a paste lists by path; the rest are counted.
constexpr qsizetype kDesignerPasteListedPaths = 10;

// A null frame becomes an invalid QVariant instead of a valid one holding a null pointer, so a
// receiver can tell with isValid() that there are no values.
QVariant layoutFrameValue(const LayoutFramePtr &frame)
{
    return frame ? QVariant::fromValue(frame) : QVariant();
}

} // namespace

PasteboardContainerPtr ProjectDesignerBridge::designerAreaCreatePasteboardContainer()
{
    if (!m_window.m_document)
        return nullptr;
    return PasteboardContainer::pasteboardContainerWithDocument(
        m_window.m_document, m_window.m_document->albumManager());
}

QImage ProjectDesignerBridge::designerAreaSpreadProxyImage()
{
    const SpreadElementPtr spread = designedSpread();
    return spread
               ? m_window.m_spreadsView->getCachedViewImageFroActiveSpreadWithIndex(spread->index())
               : QImage();
}

// Returns the cached picture if there is one, and otherwise a null image after passing done to the
// loader. A cache hit does not call done, so the caller has to use the return value. Without
// context or done only the cache is consulted.
QImage ProjectDesignerBridge::returnImageForUUID(const QString &imageUUID, const QSizeF &viewSize,
                                                 qreal devicePixelRatio, QObject *context,
                                                 const ImageCallback &done)
{
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    if (!images || !images->imageResourceWithUUID(imageUUID))
        return QImage();
    // The size asked for is the longer side in device pixels, rounded up: a 100.2 by 50 view at
    // ratio 1.5 gives 150.3, hence 151. A ratio of zero or less counts as 1, and an empty view
    // still asks for 1 pixel.
    const double longEdge = std::max(viewSize.width(), viewSize.height())
                            * (devicePixelRatio > 0 ? devicePixelRatio : 1.0);
    const int pixels = std::max(1, int(std::ceil(longEdge)));
    ImageVersionLoader &loader = images->versionLoader();
    const QImage cached = loader.cachedImage(imageUUID, pixels);
    if (!cached.isNull())
        return cached;
    if (context && done)
        loader.requestImage(imageUUID, pixels, context, done);
    return QImage();
}

// The result is the aspect ratio, width over height: 6000 by 4000 gives 1.5. An unknown image, or
// one without a positive size, yields 1.0.
double ProjectDesignerBridge::returnRealImageSizeForUUID(const QString &imageUUID)
{
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    const ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    if (!image)
        return 1.0;
    const QSizeF size = image->originalImageSize();
    return size.width() > 0 && size.height() > 0 ? size.width() / size.height() : 1.0;
}

// Computes how many output inches one original pixel covers in the frame, on the axis where it
// covers more. With a library 1000 wide put out at 20 inches the ratio is 0.02; a 5000 by 3000
// image in a 500 by 400 frame then gives 0.002 across and about 0.00267 down, so the result is
// 0.00267 times scale. -1.0 means the value cannot be computed.
double ProjectDesignerBridge::outputScaleFactorForImageWithUUID(const QString &imageUUID,
                                                                const QSizeF &frameSize,
                                                                double scale)
{
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    const ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    if (!image || !album)
        return -1.0;
    const QSizeF original = image->originalImageSize();
    // The negated comparison refuses NaN as well as zero and negative sizes; both sides are
    // divisors further down.
    if (!(original.width() > 0) || !(original.height() > 0))
        return -1.0;
    const QStringList libraries = m_window.m_document->arrayLibrariesNames();
    const TemplateLibraryPtr library =
        libraries.isEmpty() ? nullptr
                            : TemplatesManager::globalManager()->libraryWithName(libraries.first());
    const double spreadWidth = library ? double(library->spreadWidth()) : 0.0;
    if (!(spreadWidth > 0))
        return -1.0;
    const double ratio = album->outputSizeInInches(false).width() / spreadWidth;
    const double w = std::round(frameSize.width());
    const double h = std::round(frameSize.height());
    const double sx = w / original.width() * ratio;
    const double sy = h / original.height() * ratio;
    return std::max(sx, sy) * scale;
}

QString ProjectDesignerBridge::designerAreaPathToOriginalImageWithUUID(const QString &imageUUID)
{
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    const ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    return image ? image->pathToOriginalFile() : QString();
}

std::optional<PreviewItem> ProjectDesignerBridge::designerAreaPreviewItemForImageUUID(
    const QString &imageUUID)
{
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    const ImageResource *image = images ? images->imageResourceWithUUID(imageUUID) : nullptr;
    if (!image)
        return std::nullopt;
    return PreviewItem{.localPath = image->pathToOriginalFile(), .title = image->name()};
}

// Selection

void ProjectDesignerBridge::designerAreaShouldSelectElement(
    const QList<DVObjectPtr> &selectedElements)
{
    m_window.m_timelineView->deselectTimelineElements();
    // An empty selection is announced as a selected spread instead, and no preview notification
    // goes out.
    if (selectedElements.isEmpty()) {
        designerAreaViewDeselectAllImages();
        return;
    }
    QVariantMap info;
    info.insert(QStringLiteral("selected_in_ib"), false);
    if (selectedElements.size() == 1) {
        const DVObjectPtr &object = selectedElements.first();
        // A single object takes one of three forms. A frame whose imageFrame() is set sends its
        // UUID and layout values, a frame without it is sent like a multiple selection of one, and
        // anything else only tells whether it is a text frame.
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        if (frame && frame->imageFrame()) {
            const DVManager *manager = designerManager();
            const LayoutFramePtr display =
                manager ? manager->translateLayoutFrameForCVDispaly(frame->originalLayoutFramePtr())
                        : frame->originalLayoutFramePtr();
            info.insert(QStringLiteral("uuid"), frame->uuid());
            info.insert(QStringLiteral("layoutFrameNoBleed"), layoutFrameValue(display));
            info.insert(QStringLiteral("layoutFrameBleed"),
                        layoutFrameValue(translateLayoutFrameForOutput(display)));
            info.insert(QStringLiteral("layoutFrameOriginal"), layoutFrameValue(display));
        } else if (frame) {
            info.insert(QStringLiteral("selectionCount"), 1);
            info.insert(QStringLiteral("selectedUUDs"), QStringList{frame->uuid()});
        } else {
            // Clearing drops selected_in_ib too, so the map holds textFrameSelected alone, which
            // is false for a null object.
            info.clear();
            info.insert(QStringLiteral("textFrameSelected"),
                        object && object->objectProperties() == DVObjectTypeTextFrame);
        }
    } else {
        // Three image frames give a count of 3 and their UUIDs; two image frames with a text frame
        // give 0 and an empty list. Null entries are not counted.
        QStringList uuids;
        for (const DVObjectPtr &object : selectedElements) {
            // A text frame among them: the inspector shows no frame values.
            if (object && object->objectProperties() == DVObjectTypeTextFrame) {
                uuids.clear();
                break;
            }
            if (object)
                uuids.append(object->uuid());
        }
        info.insert(QStringLiteral("selectionCount"), uuids.size());
        info.insert(QStringLiteral("selectedUUDs"), uuids);
    }
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kPreviewShouldUpdateImageNotification),
        static_cast<const void *>(m_window.m_document.data()), info);
}

// Announces the selection again as the layout now holds it, then refreshes the inspector. With no
// designer or no layout the list is empty, which takes the deselect path. writeDesignerChangesBack
// relies on it after a save the user asked for.
void ProjectDesignerBridge::designerAreaDidUpdateSelectionBoundingBox()
{
    const DVManager *manager = designerManager();
    const DVTemplateLayoutPtr layout = manager ? manager->designerLayout() : nullptr;
    designerAreaShouldSelectElement(layout ? layout->selectedFrames() : QList<DVObjectPtr>());
    m_window.m_rightPanelSuperview->updateSubviews();
}

void ProjectDesignerBridge::designerAreaViewDeselectAllImages()
{
    m_window.m_timelineView->deselectAllCells();
    const SpreadElementPtr spread = designedSpread();
    if (!spread)
        return;
    // As the spreads list announces a selected spread.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kSpreadContextViewShouldUpdateNotification),
        static_cast<const void *>(m_window.m_document.data()),
        {{QStringLiteral("selectedSpreadElement"), QVariantList{spread->index()}}});
}

// Pasted containers and dropped files

void ProjectDesignerBridge::designerAreaVerifyPasteboardContainer(
    const PasteboardContainerPtr &container, const std::function<void()> &completion)
{
    // Each return below calls finish first, so a caller waiting for completion also goes on when
    // there is nothing to import or the window has gone. A null completion is accepted.
    const auto finish = [completion] {
        if (completion)
            completion();
    };
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!container || !images || !album) {
        finish();
        return;
    }
    const QString identifier = container->projectIdentifier();
    // Without the test for an empty identifier, a document that has no file URL yet would match a
    // container that names no project.
    const bool sameProject =
        !identifier.isEmpty()
        && identifier == m_window.m_document->fileURL().toString(QUrl::FullyEncoded);

    // Items whose file is gone leave the container; the paste goes on with the others. Only a
    // regular file with an importable extension counts: the paths come from a shared board.
    QStringList foundUUIDs;
    QStringList foundPaths;
    QStringList missingPaths;
    QString missingText;
    QList<ArchivablePtr> kept;
    const QList<ArchivablePtr> elements = container->imageElements();
    // Walking backwards while prepending keeps the container's order: from A, B, C the loop visits
    // C, B, A and kept ends as A, B, C. The found and missing lists are appended to, so they run
    // in reverse and the alert names the last missing item first.
    for (auto it = elements.crbegin(); it != elements.crend(); ++it) {
        const auto item = std::dynamic_pointer_cast<ImagePateboardItem>(*it);
        if (!item || item->pathToOriginalFile().isEmpty()) {
            kept.prepend(*it);
            continue;
        }
        const QString path = item->pathToOriginalFile();
        if (const std::optional<QString> file = PasteboardPathPolicy::importableFilePath(path)) {
            // The path the policy returned replaces the one from the board, so the later steps
            // work with the checked form.
            item->setPathToOriginalFile(*file);
            foundUUIDs.append(item->imageUuid());
            foundPaths.append(*file);
            kept.prepend(*it);
            continue;
        }
        missingPaths.append(path);
        if (missingPaths.size() <= kDesignerPasteListedPaths)
            missingText += QStringLiteral(" - %1\n").arg(path);
    }
    if (!elements.isEmpty())
        container->setImageElements(kept);
    if (!missingPaths.isEmpty()) {
        // With 12 missing files 10 are listed and the plural text counts 2; with 11 the singular
        // text is used; with 10 or fewer the difference is not positive and the tail stays empty.
        const qsizetype more = missingPaths.size() - kDesignerPasteListedPaths;
        const QString tail = more == 1  ? localized("ExportMoreImageAlertText").arg(1)
                             : more > 1 ? localized("ExportMoreImagesAlertText").arg(more)
                                        : QString();
        AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
            localized("PasteItemsHaveMissedFiles"), {localized("OkPopupAlertButton")},
            QStringLiteral("error_main_add_missing_files"),
            QStringLiteral("%1 %2").arg(missingText, tail));
        alert.request().parentWindow = &m_window;
        alert.runModal();
    }
    if (foundUUIDs.isEmpty()) {
        finish();
        return;
    }
    // Items copied within this project need no import when their UUIDs lead to images here. Items
    // from another project are imported by path even if a UUID happens to be known.
    const std::optional<QList<ImageResource *>> known = images->imageResourcesWithUUIDs(foundUUIDs);
    if (known && !known->isEmpty() && sameProject) {
        finish();
        return;
    }

    images->setIsProgressDelegateRequired(true);
    QStringList distinctPaths;
    for (const QString &path : std::as_const(foundPaths))
        if (!distinctPaths.contains(path))
            distinctPaths.append(path);
    // Asked before the import, since afterwards the new images would be found by their paths too.
    // If a is known and the import returns a, b and an empty UUID, newUUIDs holds only b.
    const QStringList knownUUIDs = images->uuidsWithPathsToOriginalFiles(distinctPaths);
    const QStringList imported = images->processPathsPastedToProject(distinctPaths);
    QStringList newUUIDs;
    for (const QString &uuid : imported)
        if (!uuid.isEmpty() && !knownUUIDs.contains(uuid))
            newUUIDs.append(uuid);
    // The callback may run after the window has closed, so the window is held weakly and tested
    // there, while the container and the new UUIDs are captured by value.
    QPointer<FVProjectWindow> self(&m_window);
    const auto afterImport = [self, container, newUUIDs, finish] {
        if (!self || !self->m_document) {
            finish();
            return;
        }
        ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(
            false, newUUIDs, self->m_document);
        self->imageImport().finishImageLoad();
        // The container is updated before finish runs, so a paste continued by completion works
        // with the new UUIDs.
        if (AlbumManager *albumManager = self->m_document->albumManager())
            albumManager->updatePasteboardContainterWithNewUUIDs(*container);
        self->updateImagesBrowser();
        finish();
    };
    if (images->loadingInProcess())
        m_window.m_imageImport->showImprotingProgressWindow(
            [afterImport](const QStringList &) { afterImport(); });
    else
        afterImport();
}

void ProjectDesignerBridge::designerAreaVerifyArrayFilenames(
    const QStringList &paths, const std::function<void(const QStringList &imageUUIDs)> &completion)
{
    // Completion receives the UUIDs for the whole list of paths, not only for the files just
    // added: with a.jpg already in the project and b.jpg new, added covers b.jpg alone, but the
    // final lookup is made for both. Without a document the list is empty.
    ImagesManager *images = m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
    if (!images) {
        if (completion)
            completion({});
        return;
    }
    images->setIsProgressDelegateRequired(true);
    const QStringList added = images->processPathsAddedToProject(paths).value_or(QStringList());
    // Nothing new came in, for example because the files are in the project already. The progress
    // window is skipped, but the load still has to be closed with finishImageLoad.
    if (added.isEmpty()) {
        m_window.imageImport().finishImageLoad();
        if (completion)
            completion(images->uuidsWithPathsToOriginalFiles(paths));
        return;
    }
    QPointer<FVProjectWindow> self(&m_window);
    m_window.m_imageImport->showImprotingProgressWindow([self, paths, added,
                                                         completion](const QStringList &) {
        if (!self || !self->m_document) {
            if (completion)
                completion({});
            return;
        }
        ImageImportingVerification::checkExportedImageOnlyForAlreadyExportedVerification(
            false, added, self->m_document);
        self->imageImport().finishImageLoad();
        self->updateImagesBrowser();
        if (completion)
            completion(self->m_document->imagesManager()->uuidsWithPathsToOriginalFiles(paths));
    });
}
