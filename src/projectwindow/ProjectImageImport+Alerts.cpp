// The project window's warnings about images and album rules (the three export alerts, the
// album company's hints, the colour-profile alert) and the two repairs of an image's link to its
// original: relink from a chosen folder and replace by another file.
#include "ProjectImageImport.h"
#include "FVProjectWindow.h"
#include "ProjectWindowApplication.h"
#include "ScrollSyncHandler.h"
#include "browser/ImageBrowserViewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/TextProperties.h>
#include <foundation/Utilities+Alerts.h>
#include <images/FileObserver.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <ui/controls/HintPopupViewController.h>

#include <QApplication>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>

#include <set>

namespace {

// Hands the observer the ids of the whole library, not just those of changed images. Without an
// observer nothing happens; the document itself must not be null.
void imageAlertsObserveAll(FVProjectDocument *document)
{
    if (FileObserver *observer = document->fileObserver())
        observer->registerImageUUIDsForObserving(document->imagesManager()->arrayUUIDs());
}

} // namespace

// Export alerts

int ProjectImageImport::showUpscaledImageWarnings()
{
    const AlbumManager *album = m_window.m_document->albumManager();
    // The setting is a percentage and the elements carry a factor: 150 becomes 1.5, and an element
    // at exactly 1.5 already counts as upscaled.
    const double threshold = DefaultsCenter::sharedInstance().imageScaleFactorThreshold() / 100.0;
    // An ordered set, so a spread with several upscaled images counts once and begin() is the
    // lowest index. Elements over the threshold on spreads 4, 2 and 2 give {2, 4}: the count is 2,
    // the plural text is used and the jump goes to spread 2.
    std::set<qint64> spreads;
    for (const TimelineElementPtr &element : album->arrayTimelineElements()) {
        if (element->outputImageScaleFactor() >= threshold)
            spreads.insert(element->spreadIndex());
    }
    const qint64 count = qint64(spreads.size());
    const QString description =
        localized(count < 2 ? "UpscaledImageDescription" : "UpscaledImagesDescription")
            .arg(count);
    const int answer =
        AlertWithHelp::alertWithMessageText(
            localized("UpscaledImagesTitle"),
            {localized("IgnoreAlertButton"), localized("NavigateToSpreadButton")},
            QStringLiteral("warning_export_spread_with_upscaled_images"), description)
            // Escape stops the export at the spread, as Go to Spread does.
            .withEscapeButton(1)
            .runModal();
    if (answer == AlertSecondButtonReturn && !spreads.empty())
        m_window.scrollSpreadsViewToSpreadIndex(*spreads.begin(), true);
    // exportAlbumAtRange goes on with its next check only if this is the first button, Ignore.
    return answer;
}

// Warns that the first or last spread is no longer of the kind the album started with, and returns
// the button pressed. The first button lets the export go on.
int ProjectImageImport::showIncorrectExportLayoutAlert()
{
    const AlbumManager *album = m_window.m_document->albumManager();
    const QString message =
        localized("IncorrectLayoutMessageText")
        + localized(album->isCustomAlbumSpecification()
                        ? "IncorrectLayoutMessageCustomPresetText"
                        : "IncorrectLayoutMessageCustomCompanySpecificationsText");
    QString informative;
    const auto kind = [](bool page) {
        return localized(page ? "SpreadTypePage" : "SpreadTypeSpread");
    };
    // One text covers the case where both ends were the special kind. Otherwise each end that
    // differs adds its own sentence, so the text can hold one part or both.
    if (album->isOriginalFirstAndLastSpreadBoth()) {
        informative = localized("IncorrectLayoutInformativeTextBoth");
    } else {
        // The sentence names the original kind, not the present one: if the album began with a
        // page and now begins with a spread, the text says page.
        if (album->isFirstSpreadPage() != album->isOriginalFirstSpreadPage())
            informative += localized("IncorrectLayoutInformativeTextPart1")
                               .arg(kind(album->isOriginalFirstSpreadPage()));
        if (album->isLastSpreadPage() != album->isOriginalLastSpreadPage())
            informative += localized("IncorrectLayoutInformativeTextPart2")
                               .arg(kind(album->isOriginalLastSpreadPage()));
    }
    return AlertWithHelp::alertWithMessageText(
               message, {localized("IgnoreAlertButton"), localized("CancelExportButtonTitle")},
               QStringLiteral("warning_main_export_incompatible_first_last_layout"), informative)
        .runModal();
}

// Returns 0 without an alert when both page rules hold, and the pressed button otherwise. The 0 is
// no button value to compare with; exportAlbumAtRange calls this only after finding a broken rule.
int ProjectImageImport::showPagesLimitationAlert()
{
    const AlbumManager *album = m_window.m_document->albumManager();
    const bool limits = album->isValidPagesLimitation();
    const bool increment = album->isValidPagesIncrement();
    if (limits && increment)
        return 0;
    // Built in order: the limit message as its own paragraph, the increment sentence, the current
    // page count, then the question. With only the increment broken, the text starts with the
    // increment sentence and the count follows it on the same line.
    QString informative;
    if (!limits)
        informative += album->limitationMessage().value_or(QString()) + QStringLiteral("\n\n");
    // The page count follows in the same paragraph, as its own sentence.
    if (!increment)
        informative += localized("LimitationsIcorrectIncrement").arg(album->pagesIncrementValue())
                       + QLatin1Char(' ');
    informative = QStringLiteral("%1\n\n%2").arg(
        informative + localized("LimitationsSpreadCount").arg(album->currentPagesCount()),
        localized("LimitationsWantToContinue"));
    const AlbumSpecification specification(album->specificationsOptions());
    // The help topic is about the spread count, so it is attached only when the increment is
    // broken; a broken limit alone passes an empty topic.
    return AlertWithHelp::alertWithMessageText(
               specification.createTitleForCompanyHints(),
               {localized("IgnoreLimitationsButtonTitle"), localized("CancelAlertButton")},
               increment ? QString() : QStringLiteral("warning_main_export_invalid_spread_count"),
               informative)
        .runModal();
}

// Company hints

void ProjectImageImport::showHintWithType(qint32 type)
{
    // exportAlbumAtRange calls this from a timer, so the document is looked up at this moment and
    // may be absent.
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!album)
        return;
    const std::optional<QString> hint = album->getHintWithType(type);
    // A type for which the album has no text, or an empty one, shows nothing.
    if (!hint || hint->isEmpty())
        return;
    QString text = *hint;
    std::optional<QUrl> link;
    // Only these types have an address taken out of the text and offered as a button; for the
    // others an address stays in the text as written.
    if (type <= AlbumManager::HintDesigner || type == AlbumManager::HintDesignerDisallowed) {
        if (const std::optional<QString> found = TextProperties::findFirstUrl(text)) {
            // The address leaves the text whether or not it is accepted as a link, so a refused
            // one is neither shown nor opened.
            text.remove(*found);
            // A catalogue text is outside input: only a web page with a host becomes a link.
            const QUrl url(found->trimmed());
            if (url.isValid() && !url.host().isEmpty()
                && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
                link = url;
            else
                qWarning("A company hint names an address that is not a web page; left out");
        }
    }
    // The same specification supplies the title here and the checkbox caption below.
    const AlbumSpecification specification(album->specificationsOptions());
    const QString title = specification.createTitleForCompanyHints();
    AlertWithHelp alert =
        link ? AlertWithHelp::alertWithMessageText(title, {localized("OkPopupAlertButton")},
                                                   localized("ReadMorePopupAlertButton"), *link,
                                                   text.trimmed())
             : AlertWithHelp::plainAlertWithMessageText(title, {localized("OkPopupAlertButton")},
                                                        text.trimmed());
    // Over the window it is about (the export sheet for the export hint), holding back the
    // whole program as a company's notice does.
    QWidget *over = &m_window;
    // The active modal widget is taken only if its parent lies in this window. A dialog that
    // belongs to another project window is passed over, and the alert then sits on this window.
    if (QWidget *sheet = QApplication::activeModalWidget();
        sheet && sheet != &m_window && sheet->parentWidget() && sheet->parentWidget()->window() == &m_window)
        over = sheet;
    alert.request().parentWindow = over;
    alert.request().applicationModal = true;
    // Types below HintGapAdjustmentDisabled can be silenced by a checkbox. Those up to HintExport
    // also take its caption from the specification; the ones in between keep the caption the alert
    // has by default.
    if (type < AlbumManager::HintGapAdjustmentDisabled) {
        alert.request().showsSuppressionButton = true;
        if (type <= AlbumManager::HintExport)
            alert.request().suppressionButtonTitle = specification.suppressionButtonTittle();
    }
    const AlertResponse response = alert.runModalWithResponse();
    // Repeats the type test from above, so the checkbox state counts only for a hint that showed
    // the box.
    if (type < AlbumManager::HintGapAdjustmentDisabled && response.suppressionButtonChecked)
        album->hideHintForType(type);
}

// Finds the title by matching each menu action's tag with the current filter mode. The result is
// empty when there is no application object, no such menu or no match.
QString ProjectImageImport::getCurrentFilteringModeHintText() const
{
    const ProjectWindowApplication *application = ProjectWindowApplication::shared();
    const QMenu *filters = application ? application->mainMenuWithTag(5) : nullptr;
    QString title;
    if (filters) {
        for (const QAction *action : filters->actions()) {
            // An action without a tag property reads as 0 here and so would match mode 0. The loop
            // does not stop at a match, so the last matching action gives the title.
            if (action->property("tag").toLongLong()
                == m_window.commands().currentProjectFilterMode())
                title = action->text();
        }
    }
    return title;
}

void ProjectImageImport::displayColorProfileAlertForImages(const QStringList &uuids)
{
    // The callback captures nothing of the window, so it stays valid whenever the library calls
    // it.
    m_window.m_document->imagesManager()->detectImagesWithoutColorProfileForUUIDS(
        uuids, [](bool found, const QString &text) {
            if (found)
                Utilities::displayAlertWithImagesWithoutColorProfileInfoString(text);
        });
}

// Reload

void ProjectImageImport::reloadSelectedImageResources(const QList<ImageResourcePtr> &images,
                                                   const std::function<void()> &completion)
{
    // With nothing to reload the completion is not called either.
    if (images.isEmpty() || !m_window.m_document)
        return;
    // A single image is reloaded in place without the progress window, and the completion runs
    // before this method returns. Several images take the path below, where the completion runs
    // later.
    if (images.size() == 1) {
        imageAlertsObserveAll(m_window.m_document);
        displayColorProfileAlertForImages({images.first()->uuid()});
        images.first()->reloadResources();
        m_window.updateSubviews();
        if (completion)
            completion();
        return;
    }
    QStringList uuids;
    for (const ImageResourcePtr &image : images)
        uuids.append(image->uuid());
    UndoManager *undo = m_window.m_document->undoManager();
    // Stays off after this method returns, until the progress completion turns it on again. An
    // early return added between the two would leave the document without undo.
    undo->disableUndoRegistration();
    ImagesManager *library = m_window.m_document->imagesManager();
    // Raised before the reload starts and lowered by finishImageLoad in the completion.
    library->setIsProgressDelegateRequired(true);
    library->reloadResousoucesForImageWithUUIDs(uuids, true);
    QPointer<FVProjectWindow> self(&m_window);
    showImprotingProgressWindow([self, uuids, completion](const QStringList &) {
        // The completion arrives through timers and after a modal run, so the window is checked
        // before its document is touched.
        if (!self)
            return;
        self->imageImport().finishImageLoad();
        self->m_document->undoManager()->enableUndoRegistration();
        self->imageImport().displayColorProfileAlertForImages(uuids);
        self->updateSubviews();
        if (completion)
            completion();
    });
}

// Relink

QString ProjectImageImport::selectedFileNamesFromSelectedResources(
    const QList<ImageResourcePtr> &images)
{
    // Each name is followed by a space, so two images give "a.jpg b.jpg " with one at the end.
    QString names;
    for (const ImageResourcePtr &image : images)
        names += QFileInfo(image->pathToOriginalFile()).fileName() + QLatin1Char(' ');
    return names;
}

// Lets the user point at one file and then searches the folder that holds it for all the given
// images. Choosing /photos/day2/img.jpg searches /photos/day2; should the choice be a folder, that
// folder itself is searched.
void ProjectImageImport::showRelinkPanelForResources(const QList<ImageResourcePtr> &images)
{
    auto panel = std::make_unique<QFileDialog>(&m_window);
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setWindowTitle(localized("ImageBrowserLocateImageFile") + QLatin1Char(' ')
                          + selectedFileNamesFromSelectedResources(images));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(importImagesNameFilter());
    // paths.last() needs a non-empty list, which beginOpenPanelSheet guarantees by not calling
    // back on cancel.
    beginOpenPanelSheet(std::move(panel), [this, images](const QStringList &paths) {
        const QFileInfo chosen(paths.last());
        relinkMissedResources(images, chosen.isDir() ? chosen.filePath() : chosen.path());
    });
}

// Fills at most one of the two ids, depending on whether the image browser or the timeline has the
// focus. Call it before the reload's completion clears the selection; restoreSelection takes the
// result back.
ProjectImageImport::RememberedSelection ProjectImageImport::rememberSelection() const
{
    RememberedSelection selection;
    if (m_window.m_isFirstResponderImageBrowser) {
        const QStringList selected = m_window.m_imageBrowserView->getSelectedImageUUIDs();
        if (!selected.isEmpty())
            selection.imageUUID = selected.first();
    } else if (m_window.m_timelineView) {
        selection.timelineElementUUID = m_window.m_timelineView->selectedTimelineElementUUID();
    }
    return selection;
}

void ProjectImageImport::restoreSelection(const RememberedSelection &selection)
{
    // A timeline id takes precedence, and the browser is tried only when there is none.
    if (!selection.timelineElementUUID.isEmpty()) {
        // Found again by identity: the reload may have rebuilt the timeline's cells.
        AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
        const QList<TimelineElementPtr> elements =
            album ? album->arrayTimelineElements() : QList<TimelineElementPtr>();
        for (const TimelineElementPtr &element : elements) {
            if (element->uuid() != selection.timelineElementUUID)
                continue;
            // Both indexes are read from the element now, so an element that has moved since is
            // selected in its present place.
            if (m_window.m_spreadsView)
                m_window.m_spreadsView->selectImageAtIndex(element->realIndexInSpread(),
                                                  element->spreadIndex(), true);
            return;
        }
        // The element no longer exists: the selection stays empty and does not fall back to the
        // browser.
        return;
    }
    if (!selection.imageUUID.isEmpty())
        m_window.m_imageBrowserView->selectImageWithUUID(selection.imageUUID);
}

// Works in three steps: search the folder for each image, ask once for all the hits, then set the
// new paths. Nothing is changed before the user says yes, and images without a hit keep their
// path.
void ProjectImageImport::relinkMissedResources(const QList<ImageResourcePtr> &images,
                                            const QString &folder)
{
    if (!m_window.m_document)
        return;
    // Runs parallel to images, with an empty string where nothing was found. If only the second of
    // three images is found, the list is {"", path, ""} and count is 1. The loop after the
    // question relies on this matching order.
    QStringList found;
    qint64 count = 0;
    for (const ImageResourcePtr &image : images) {
        const QString candidate =
            ImagesManager::searchForImageFile(image->pathToOriginalFile(), folder);
        // A result equal to the stored path counts as no hit, since there is nothing to relink.
        const bool moved = candidate != image->pathToOriginalFile();
        found.append(moved ? candidate : QString());
        count += moved ? 1 : 0;
    }
    // No hit ends the relink without a question or a message.
    if (count == 0)
        return;
    const int answer =
        AlertWithHelp::plainAlertWithMessageText(
            localized(count == 1 ? "ImageBrowserRelinkImage" : "ImageBrowserRelinkImages")
                .arg(count),
            {localized("YesPopupAlertButton"), localized("NoPopupAlertButton")}, QString())
            .withEscapeButton(1)
            .runModal();
    if (answer != AlertFirstButtonReturn)
        return;
    // Collects the images whose resources fail the check after the new path is set; the others are
    // just refreshed here. Only the collected ones need the progress window.
    QStringList reload;
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (found.at(i).isEmpty())
            continue;
        const ImageResourcePtr &image = images.at(i);
        image->setPathToOriginalFile(found.at(i));
        if (image->checkResources())
            image->refresh();
        else
            reload.append(image->uuid());
        // Cleared for both groups, so a queued image stops counting as missing before its reload
        // has run.
        image->setIsMissing(false);
        // Registered again after the path change, so the observer is told once the image has its
        // new path.
        imageAlertsObserveAll(m_window.m_document);
    }
    // Taken before finish deselects everything, or there would be nothing to restore.
    const RememberedSelection selection = rememberSelection();
    QPointer<FVProjectWindow> self(&m_window);
    // The closing steps shared by both routes: run at once when nothing needs a reload, otherwise
    // from the progress completion. The selection is restored last, after the views are rebuilt.
    const auto finish = [self, selection] {
        if (!self)
            return;
        self->m_timelineView->deselectAllCells();
        self->m_imageBrowserView->deselectAllImages();
        self->m_document->albumManager()->updateAllSpreadThumbnail();
        self->updateSubviews();
        self->m_document->updateChangeCount(Document::ChangeDone);
        self->imageImport().restoreSelection(selection);
    };
    if (reload.isEmpty()) {
        finish();
        return;
    }
    ImagesManager *library = m_window.m_document->imagesManager();
    // Off for the duration of the reload; the completion below turns it on again before the
    // closing steps run.
    library->setRegisterUndo(false);
    library->setIsProgressDelegateRequired(true);
    library->reloadResousoucesForImageWithUUIDs(reload, false);
    showImprotingProgressWindow([self, finish](const QStringList &) {
        if (!self)
            return;
        self->imageImport().finishImageLoad();
        self->m_document->imagesManager()->setRegisterUndo(true);
        finish();
    });
}

// Replace

void ProjectImageImport::onReplaceImageResourceMenuItem(const ImageResourcePtr &image)
{
    // Reuses the import panel but narrows it to one entry. ImportOpenPanel can still return a
    // folder, which the callback drops. The callback keeps the id and not the image, and looks the
    // image up again when the panel ends.
    if (!image)
        return;
    std::unique_ptr<QFileDialog> panel = openPanelForImportImages();
    panel->setFileMode(QFileDialog::ExistingFile);
    const QString uuid = image->uuid();
    beginOpenPanelSheet(std::move(panel), [this, uuid](const QStringList &paths) {
        if (QFileInfo(paths.first()).isDir())
            return;
        replaceImageResourceUUID(uuid, paths.first());
        saveLastImportImagePath(paths.first());
    });
}

// Puts another file behind an existing image, keeping its id so that the timeline elements that
// use it stay linked. Undo comes through here too, with the former path, so it passes the same
// checks and the same completion.
void ProjectImageImport::replaceImageResourceUUID(const QString &uuid, const QString &path)
{
    if (!m_window.m_document)
        return;
    ImagesManager *library = m_window.m_document->imagesManager();
    ImageResource *image = library->imageResourceWithUUID(uuid);
    if (!image)
        return;
    // A file the library already knows is refused, so that two images do not share one original.
    if (library->uuidForFullPathToImage(path)) {
        AlertWithHelp::plainAlertWithMessageText(localized("CouldNotReplaceImagePopupAlert"),
                                                 {localized("OkPopupAlertButton")}, QString())
            .runModal();
        return;
    }
    // Checked before anything changes: an unreadable file or one with an empty size is reported
    // and leaves the image and the undo stack as they were.
    QImageReader reader(path);
    if (!reader.canRead() || reader.size().isEmpty()) {
        const QFileInfo file(path);
        Utilities::displayCorruptedImageFiles(
            {QStringLiteral("%1.%2").arg(file.completeBaseName(), file.suffix())});
        return;
    }
    UndoManager *undo = m_window.m_document->undoManager();
    // Read before replaceWithFile changes the path, because the undo step needs the old one.
    const QString previous = image->pathToOriginalFile();
    undo->registerUndo(&m_window, [this, uuid, previous] { replaceImageResourceUUID(uuid, previous); });
    // Disabled until the completion below has finished, so a second undo or redo cannot be started
    // from the buttons while the reload is under way.
    m_window.m_document->setUndoRedoButtonsDisable(true);
    const RememberedSelection selection = rememberSelection();
    // Has to be read before the file is replaced; afterwards the completion would compare the new
    // orientation with itself.
    const bool wasLandscape = image->isLandscape();
    image->replaceWithFile(path);
    m_window.m_scrollSyncHandler->setDisallowNextSync(true);
    library->setIsProgressDelegateRequired(true);
    library->setRegisterUndo(false);
    // Read now because the completion runs after the undo or redo call has returned, when these
    // flags no longer tell.
    const bool undoRedo = undo->isUndoing() || undo->isRedoing();
    library->reloadResousoucesForImageWithUUIDs({uuid}, true);
    QPointer<FVProjectWindow> self(&m_window);
    showImprotingProgressWindow([self, uuid, wasLandscape, undoRedo,
                                 selection](const QStringList &) {
        if (!self)
            return;
        self->imageImport().finishImageLoad();
        FVProjectDocument *document = self->m_document;
        ImagesManager *images = document->imagesManager();
        images->setRegisterUndo(true);
        // Looked up again by id, since the image may have left the library during the reload; the
        // null checks below cover that.
        ImageResource *replaced = images->imageResourceWithUUID(uuid);
        // When the shape changes, the forced orientation is flipped on each timeline element that
        // shows this image. Landscape to portrait turns false into true; undoing it changes the
        // shape back and flips it to false again.
        if (replaced && replaced->isLandscape() != wasLandscape) {
            for (const TimelineElementPtr &element :
                 document->albumManager()->arrayTimelineElements()) {
                if (element->imageUUID() == uuid)
                    element->setHasForcedOrientation(!element->hasForcedOrientation());
            }
        }
        // Undo and redo bring back a file chosen earlier, so the colour-profile alert is not
        // raised for them.
        if (!undoRedo)
            self->imageImport().displayColorProfileAlertForImages({uuid});
        if (replaced && replaced->isMissing())
            replaced->clearResources();
        self->m_timelineView->deselectAllCells();
        self->m_imageBrowserView->deselectAllImages();
        document->albumManager()->updateAllSpreadThumbnail();
        self->updateSubviews();
        // Synchronising is allowed again before the scroll below, which returns to the spread that
        // was active.
        self->m_scrollSyncHandler->setDisallowNextSync(false);
        self->scrollSpreadsViewToSpreadIndex(self->m_scrollSyncHandler->activeSpreadIndex(), true);
        document->setUndoRedoButtonsDisable(false);
        // Last, after the deselection and the rebuilding of the views, which would otherwise undo
        // it.
        self->imageImport().restoreSelection(selection);
    });
}
