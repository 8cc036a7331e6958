/*
 * Carries an export on into the cloud-proofing panel and writes the result back into the project.
 * The handover turns the window's existing exporter into a cloud-only one, points its reports at
 * the panel and shows the panel over this window. The panel then calls back with an album name, a
 * login token and finally a closing state. After a successful close the project takes the new
 * options and image numbers, and is saved. Those late callbacks can arrive when the window or its
 * document is gone, so they hold a guarded pointer and test it first.
 */
#include "AlbumExporterWindow.h"

#include "AlbumExporter.h"
#include "ExportCloudProofingAlbumBoxView.h"
#include "ExportCloudProofingPanelInterface.h"

#include <album/AlbumManager.h>
#include <album/ProofingImageNumber.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>

#include <QPointer>
#include <QTimer>

namespace {

// Milliseconds between the panel's closing and the notices to the rest of the program.
constexpr int kCloudNotificationDelayMs = 500;

} // namespace

// A window without a panel, which is the case when the service supplied no factory, answers false
// here and in the next method.
bool AlbumExporterWindow::isExportToCloudProofingActive() const
{
    return m_webViewPanel && m_webViewPanel->isExportToCloudProofingActive();
}

bool AlbumExporterWindow::isFinishingExportToCloudProofing() const
{
    return m_webViewPanel && m_webViewPanel->isFinishingUpload();
}

void AlbumExporterWindow::showOutdatedAlert()
{
    if (m_webViewPanel)
        m_webViewPanel->callOutdatedCallbackIfWebViewExistForProjectDocument(m_document);
}

QString AlbumExporterWindow::currentFVProjectId() const
{
    return m_webViewPanel ? m_webViewPanel->returnLastSavedFVProjectId() : QString();
}

// Called at the end of finishOnMainThread, or reached directly through it when no print or
// proofing files are wanted. The exporter stays owned by this window; the panel is given a plain
// pointer to it.
void AlbumExporterWindow::handOverToCloudProofing()
{
    if (!m_albumExporter || !m_webViewPanel)
        return;
    AlbumExportOptions &options = m_albumExporter->options();
    // The same exporter has just run the other parts, so they are switched off to keep them from
    // being rendered a second time.
    options.shouldExportProofingVersion = false;
    options.exportPrintVersion = false;
    options.exportCloudProofingVersion = true;
    // A negative preset is raised to 0 before the cast, as -1 would otherwise turn into the
    // largest unsigned 64-bit number.
    options.sharpenPreset = quint64(std::max<qint64>(0, m_exportCloudProofingVersionBox->sharpenPreset()));
    // From here the renderers report to the panel, not to this window, whose progress counters
    // belong to the finished run.
    m_albumExporter->setDelegate(m_webViewPanel->rendererDelegate());
    const qint64 kind = m_exportCloudProofingVersionBox->cloudProofingExportType();
    m_webViewPanel->setCloudProofingExporter(m_albumExporter.get());
    m_webViewPanel->setCloudProofingExportType(kind);
    m_webViewPanel->setDocumentName(m_document ? m_document->documentName() : QString());
    m_webViewPanel->setParentWindow(parentWidget());
    // A published album is named for kind 2 alone; the other kinds clear the id, so one left from
    // an earlier upload cannot be carried along.
    m_webViewPanel->setAlbumPackageId(kind == 2 ? m_exportCloudProofingVersionBox->exportCloudProofingAlbumPublishId()
                                                : std::nullopt);
    m_webViewPanel->initializeWebView();
    // The warning comes before the panel is shown, while the user has not yet begun the upload.
    if (kind == 1)
        displayAlertUploadToExistingAlbumOverwriteComments();
    m_webViewPanel->showWebProfoofingPanelForModalWindow(this);
    if (kind == 0 && m_services.clearIncompleteTasksCache)
        m_services.clearIncompleteTasksCache();
    // The exporter outlives this call, so its link to the panel's delegate is cut. The pointer is
    // tested again because closeEvent and setDefaultValues drop the exporter, and either may have
    // run since the test at the top.
    if (m_albumExporter)
        m_albumExporter->setDelegate(nullptr);
}

// Shown until the user ticks the suppression box, which turns the setting off for later uploads
// too. It has a single button: the alert informs and does not stop the upload.
void AlbumExporterWindow::displayAlertUploadToExistingAlbumOverwriteComments()
{
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    if (!settings.displaySpreadsAndCommentsWillBeOverwrittenWarning())
        return;
    AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
        localized("CloudProofingUpload"), {localized("OkPopupAlertButton")}, QString(),
        localized("SpreadsAndCommentsWillBeOverwritten"));
    // The request must be completed before the alert runs, since the response below reads the
    // state of this added checkbox.
    alert.request().showsSuppressionButton = true;
    alert.request().suppressionButtonTitle = localized("DoNotShowThisMessageAgain");
    if (alert.runModalWithResponse().suppressionButtonChecked)
        settings.setDisplaySpreadsAndCommentsWillBeOverwrittenWarning(false);
}

void AlbumExporterWindow::cloudProofingPanelReciveAlbumName(ExportCloudProofingPanelInterface *,
                                                            const QString &albumName,
                                                            const QString &albumPackageId)
{
    m_exportCloudProofingVersionBox->setPublishCloudProofingAlbumName(albumName, albumPackageId);
}

void AlbumExporterWindow::cloudProofingPanelRecivedLoginToken(ExportCloudProofingPanelInterface *)
{
    if (m_document)
        m_document->updateProofingUserTokenWithStatus(true);
}

// Builds the cloud box's stored values, adds its kind and ticked state, and replaces the whole map
// under one key. The two inserts come last so that they win over entries of the same name in the
// box's own dictionary.
void AlbumExporterWindow::updateCloudProofingExportOptions()
{
    QVariantMap values = m_exportCloudProofingVersionBox->storeDictionary();
    values.insert(QStringLiteral("stored_export_web_proofing_export_type"),
                  m_exportCloudProofingVersionBox->cloudProofingExportType());
    values.insert(QStringLiteral("stored_export_web_proofing_version_state"),
                  int(isBoxTicked(m_exportCloudProofingVersionBox)));
    storeOptionValue(QStringLiteral("stored_export_web_proofing_values"), values);
}

// Rebuilds the album's proofing numbers from its present pictures, dropping whatever was stored
// before.
void AlbumExporterWindow::renewProofingImageNumbers()
{
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (!album)
        return;
    ProofingImageNumbersManager &numbers = album->proofingImageNumbersManager();
    // The count has to be read before the clear below, which would make it zero each time. Only an
    // album that had no numbers yet gets them unhidden, so a later upload respects a user who hid
    // them.
    if (numbers.proofinNumberCount() == 0 && m_services.isShouldShowProofingMenuItemEnabled
        && !m_services.isShouldShowProofingMenuItemEnabled() && m_services.setProofingNumberHidden)
        m_services.setProofingNumberHidden(false);
    numbers.clear();
    ImagesManager *images = m_document->imagesManager();
    for (const TimelineElementPtr &element : album->arrayTimelineElements()) {
        if (!element)
            continue;
        auto number = std::make_shared<ProofingImageNumber>(element->uuid());
        // Numbers start at 1: the element at index 0 becomes number 1, the one at index 4 number
        // 5.
        number->setProofingImageNumber(1 + element->realIndexInSpread());
        const ImageResource *image = images ? images->imageResourceWithUUID(element->imageUUID()) : nullptr;
        // An element whose image is not in the project still gets its number, with an empty
        // caption.
        number->setProofingImageCaption(image ? image->name() : QString());
        numbers.addProofingNumbers(number);
    }
}

// State 1 is the path that stores the project id and then updates the project. For other states, a
// project that already has a package id only refreshes its properties and is saved. Both paths end
// with the delayed notices.
void AlbumExporterWindow::cloudProofingPanelClosedWithState(ExportCloudProofingPanelInterface *panel,
                                                            qint64 state)
{
    // The blocks below may run after the window is destroyed; the guarded pointer then reads as
    // null, where a captured this would dangle.
    QPointer<AlbumExporterWindow> self(this);
    // Asks the service for the album's state and passes the answer to the document as the token
    // status. The inner block repeats the test of window and document because the answer may come
    // much later than the question.
    const auto refresh = [self] {
        if (!self || !self->m_document || !self->m_services.updateProofingAlbumProperties)
            return;
        const std::optional<QString> packageId = self->m_document->proofingPackageId();
        self->m_services.updateProofingAlbumProperties(
            packageId.value_or(QString()), self->m_document->cloudProofingURL().toString(),
            [self](bool status) {
                if (!self || !self->m_document)
                    return;
                self->m_document->updateProofingUserTokenWithStatus(status);
                if (self->m_services.reloadProofingContextViews)
                    self->m_services.reloadProofingContextViews();
            });
    };
    if (state == 1 && panel) {
        // The save comes last so that the options, the new numbers and the added version are all
        // in the saved file. Clearing the undo stack before it means no step from before the
        // upload can be taken back over the renewed numbers.
        panel->storeProjectIDKeyWithCompletionBlock([self, refresh](bool) {
            if (!self || !self->m_document)
                return;
            self->updateCloudProofingExportOptions();
            self->m_document->updateChangeCount(Document::ChangeReadOtherContents);
            self->renewProofingImageNumbers();
            refresh();
            self->m_document->addNewVersionOfFile();
            if (self->m_services.updateSpreadsView)
                self->m_services.updateSpreadsView();
            if (UndoManager *undo = self->m_document->undoManager())
                undo->removeAllActions();
            self->m_document->saveDocument();
        });
    } else if (m_document && m_document->proofingPackageId()) {
        refresh();
        m_document->saveDocument();
    }
    // With this as the timer's context, Qt drops the call if the window is destroyed within the
    // delay, so the block needs no guard of its own.
    QTimer::singleShot(kCloudNotificationDelayMs, this, [this] {
        sendProofingPropertiesNotification();
        if (m_services.updateRecentProjectsProofingAlbumProperties)
            m_services.updateRecentProjectsProofingAlbumProperties();
    });
}

void AlbumExporterWindow::sendProofingPropertiesNotification()
{
    NotificationCenter::defaultCenter().postNotification(
        QStringLiteral("cloudProofingNeedForcedUpdateProofingProperties"));
}
