// The project window's door for images coming in (the import panel, the hand-off to the image
// set, the last import folder, the progress window) and for albums going out (the checks before
// the export window).
#include "ProjectImageImport.h"
#include "FVProjectWindow.h"
#include "AlbumExporterWindowInterface.h"
#include "ScrollSyncHandler.h"
#include "TrackingEventView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "spreads/TemplatePickerViewInterface.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImagesManager.h>
#include <images/ImagesManagerDelegate.h>
#include <ui/controls/ModalRun.h>
#include <ui/controls/ProgressWindowController.h>

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTimer>

namespace {

// Lower-case endings without a dot; importImagesNameFilter puts "*." before each, so a type added
// here shows up in the panels' filter.
const QStringList &importAllowedFileTypes()
{
    static const QStringList types = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("tiff"), QStringLiteral("tif"),
                                      QStringLiteral("png"), QStringLiteral("psd")};
    return types;
}

/// An open panel that takes files and folders together (Qt has no such mode): what is selected
/// in its list is taken as it stands, folders included, instead of opening a chosen folder.
class ImportOpenPanel final : public QFileDialog
{
public:
    explicit ImportOpenPanel(QWidget *parent)
        : QFileDialog(parent)
    {
        // accept() searches the child widgets for item views, and only Qt's own dialog has them; a
        // native panel would leave it with nothing to read.
        setOption(QFileDialog::DontUseNativeDialog, true);
    }

    void setFoldersChosen(bool chosen) { m_foldersChosen = chosen; }
    // Falls back to Qt's selection when accept() collected nothing, for example when a file name
    // was typed and no row is selected.
    QStringList chosenPaths() const { return m_chosen.isEmpty() ? selectedFiles() : m_chosen; }

    void accept() override
    {
        // Emptied on each try, because QFileDialog::accept() can keep the panel open and the user
        // may accept again with other rows.
        m_chosen.clear();
        if (m_foldersChosen) {
            for (const QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
                // The dialog holds more than one item view for the same folder, and hidden ones
                // are skipped. The check on the path below keeps a file seen in two views from
                // being listed twice.
                if (!view->isVisible() || !view->selectionModel())
                    continue;
                for (const QModelIndex &index : view->selectionModel()->selectedRows()) {
                    const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                    if (!path.isEmpty() && !m_chosen.contains(path))
                        m_chosen.append(path);
                }
            }
            if (!m_chosen.isEmpty()) {
                // With ExistingFiles three selected rows stay three paths; in another mode, such
                // as the one Replace sets, only the first is kept.
                if (fileMode() != QFileDialog::ExistingFiles && m_chosen.size() > 1)
                    m_chosen = m_chosen.mid(0, 1);
                // Goes past QFileDialog::accept(), which would enter a selected folder, yet still
                // ends the dialog as accepted so that finished is emitted.
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QStringList m_chosen;
    bool m_foldersChosen = false;
};

/// The progress window as the image library's progress delegate for one import.
class ImportProgressDelegate final : public ImagesManagerDelegate
{
public:
    explicit ImportProgressDelegate(ProgressWindowController &window)
        : m_window(window)
    {
    }
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loadedCount,
                                                   qint64 totalCount) override
    {
        m_window.imagesManagerDidUpdateCountOfLoadedImages(manager, loadedCount, totalCount);
    }
    void imagesManagerDidFinishImporting(ImagesManager *manager) override
    {
        m_window.imagesManagerDidFinishImporting(manager);
    }

private:
    // Held by reference, so the progress window must outlive this object.
    // showImprotingProgressWindow creates the window first and the delegate second, and they are
    // destroyed in the reverse order.
    ProgressWindowController &m_window;
};

} // namespace

// The factory may be empty. No export window exists until makeExportWindow runs, and the methods
// that use it check for that.
ProjectImageImport::ProjectImageImport(FVProjectWindow &window,
                                       ExportWindowFactory exportWindowFactory)
    : m_window(window)
    , m_exportWindowFactory(std::move(exportWindowFactory))
{
}

ProjectImageImport::~ProjectImageImport() = default;

// Import

QString ProjectImageImport::importImagesNameFilter()
{
    // The panels are the program's own, whose filters match names in any case.
    QStringList patterns;
    for (const QString &type : importAllowedFileTypes())
        patterns.append(QStringLiteral("*.") + type);
    // Gives the localized name followed by (*.jpg *.jpeg *.tiff *.tif *.png *.psd), the form
    // QFileDialog expects.
    return QStringLiteral("%1 (%2)").arg(localized("ImportImagesFileTypeName"),
                                         patterns.join(QLatin1Char(' ')));
}

// Builds the panel for several files and folders and passes ownership to the caller. Behind the
// QFileDialog pointer it is an ImportOpenPanel, which beginOpenPanelSheet recognises when it reads
// the result.
std::unique_ptr<QFileDialog> ProjectImageImport::openPanelForImportImages()
{
    auto panel = std::make_unique<ImportOpenPanel>(&m_window);
    panel->setWindowTitle(localized("ImportImageOpenPanelTitle"));
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setFoldersChosen(true);
    panel->setNameFilter(importImagesNameFilter());
    panel->setLabelText(QFileDialog::Accept, localized("ImportImagePromt"));
    if (m_window.m_document) {
        // An empty path, as when no image offers one, leaves the panel in its default folder.
        const QString start = m_window.m_document->imagesManager()->pathForMostRecentImageResource();
        if (!start.isEmpty())
            panel->setDirectory(start);
    }
    return panel;
}

// Takes over the panel, shows it without blocking and calls done later with the chosen paths. done
// is not called on cancel or for an empty choice, so callers may use first() and last() unchecked.
void ProjectImageImport::beginOpenPanelSheet(std::unique_ptr<QFileDialog> panel,
                                          std::function<void(const QStringList &paths)> done)
{
    m_openPanel = std::move(panel);
    m_openPanel->setWindowModality(Qt::WindowModal);
    QFileDialog *dialog = m_openPanel.get();
    QObject::connect(dialog, &QDialog::finished, &m_window, [this, dialog, done = std::move(done)](int result) {
        // A signal from a panel that is no longer the current one is ignored; otherwise the
        // release below would give up the wrong panel.
        if (m_openPanel.get() != dialog)
            return;
        QStringList paths;
        if (result == QDialog::Accepted) {
            // The import panel has its own list, which can hold folders; the plain dialog used for
            // relinking answers through selectedFiles().
            if (auto *importPanel = dynamic_cast<ImportOpenPanel *>(dialog))
                paths = importPanel->chosenPaths();
            else
                paths = dialog->selectedFiles();
        }
        // The panel goes after this delivery; its completion runs now, with the keys back here.
        m_openPanel.release()->deleteLater();
        ModalRun::returnFocusTo(&m_window);
        // By now m_openPanel is empty, so the callback may open another panel.
        if (!paths.isEmpty() && done)
            done(paths);
    });
    // Returns at once; the rest happens in the finished handler above.
    dialog->open();
}

void ProjectImageImport::importImagesToProject()
{
    beginOpenPanelSheet(openPanelForImportImages(), [this](const QStringList &paths) {
        QPointer<FVProjectWindow> self(&m_window);
        // Put off to the next turn of the event loop, so the import starts after the panel's
        // finished handler has returned. The folder below is therefore remembered before the
        // import begins.
        QTimer::singleShot(0, &m_window, [self, paths] {
            if (self && self->m_imageBrowserView)
                self->m_imageBrowserView->didReceiveDropOnImageTableWithPaths(paths);
        });
        saveLastImportImagePath(paths.last());
    });
}

void ProjectImageImport::importImagesToProjectWithPaths(const QStringList &paths)
{
    if (!paths.isEmpty())
        m_window.m_imageBrowserView->didReceiveDropOnImageTableWithPaths(paths);
}

// Remembers the folder that contains the given path. Paths that do not exist are ignored, so the
// stored folder is not replaced by a bad one.
void ProjectImageImport::saveLastImportImagePath(const QString &path)
{
    if (!m_window.m_document || path.isEmpty() || !QFileInfo::exists(path))
        return;
    // cleanPath drops a trailing slash, which matters for folders: /photos/day/ becomes
    // /photos/day and its parent /photos is stored. For /photos/day/a.jpg the result is
    // /photos/day.
    m_window.m_document->imagesManager()->setLastUsedImportDirectory(
        QFileInfo(QDir::cleanPath(path)).path());
}

// The counterpart of setIsProgressDelegateRequired(true). Each route that raises the flag has to
// end here, on the early exits as well as in the completions.
void ProjectImageImport::finishImageLoad()
{
    if (m_window.m_document)
        m_window.m_document->imagesManager()->setIsProgressDelegateRequired(false);
}

// Hands the paths to the library and then either ends at once, when no image was added, or waits
// behind the progress window. Both routes lower the flag, reload the browser and report rejected
// names last.
void ProjectImageImport::didReceiveDropOnImageTableWithPaths(const QStringList &paths)
{
    if (!m_window.m_document)
        return;
    ImagesManager *images = m_window.m_document->imagesManager();
    // Raised before the paths are processed, so the library already knows that a progress window
    // will follow if loading begins inside that call.
    images->setIsProgressDelegateRequired(true);
    const std::optional<QStringList> added = images->processPathsAddedToProject(paths);
    const auto reportRejected = [images] {
        if (const std::optional<QString> names = images->getInvalidImportedNames())
            Utilities::displayAlertWithInvalidPath(*names);
    };
    // No value and an empty list are treated alike: there is no loading to wait for, but rejected
    // files still have to be reported.
    if (!added || added->isEmpty()) {
        finishImageLoad();
        m_window.m_imageBrowserView->reloadTableUsingFilters();
        reportRejected();
        return;
    }
    QPointer<FVProjectWindow> self(&m_window);
    showImprotingProgressWindow([self, reportRejected](const QStringList &) {
        if (!self)
            return;
        self->imageImport().finishImageLoad();
        self->m_imageBrowserView->reloadTableUsingFilters();
        self->updateStatusArea();
        reportRejected();
    });
}

// Export entry

void ProjectImageImport::makeExportWindow()
{
    // Without a factory or a document the member keeps what it held, which at the start is no
    // window.
    if (m_exportWindowFactory && m_window.m_document)
        m_albumExporterWindow = m_exportWindowFactory(*m_window.m_document);
}

QString ProjectImageImport::notiFyExportWindowForFVprojectIdValue() const
{
    return m_albumExporterWindow ? m_albumExporterWindow->currentFVProjectId() : QString();
}

bool ProjectImageImport::isFinishingExportToCloudProofing() const
{
    return m_albumExporterWindow && m_albumExporterWindow->isFinishingExportToCloudProofing();
}

void ProjectImageImport::exportAlbum()
{
    if (!m_albumExporterWindow)
        return;
    // Asked while it is up (behind another window, say), the export window comes forward.
    if (m_albumExporterWindow->isWindowVisible())
        m_albumExporterWindow->raiseWindow();
    else
        exportAlbumAtRange(std::nullopt, false);
}

void ProjectImageImport::exportCloudProofingAlbum()
{
    if (!m_albumExporterWindow)
        return;
    if (m_albumExporterWindow->isWindowVisible())
        m_albumExporterWindow->raiseWindow();
    else
        exportAlbumAtRange(std::nullopt, true);
}

// Runs the checks in turn and opens the export sheet only if each one passes or is ignored. A null
// range lets the window work out its own; preselectCloudProofing marks that kind of export in
// advance.
void ProjectImageImport::exportAlbumAtRange(const std::optional<QString> &range,
                                         bool preselectCloudProofing)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!album)
        return;
    const AlbumSpecification specification(album->specificationsOptions());
    // For a package, duplicated items end the export outright. Unlike the warnings below, this
    // alert offers no way to go on.
    if (specification.packageType()) {
        const QStringList clashes =
            album->getListOfDuplicatedAndCopiedItemsItemsForPackgeExport()
                .value(QStringLiteral("duplicatedItems"))
                .toStringList();
        if (!clashes.isEmpty()) {
            Utilities::displayAlertWithDuplicatedImagesForPackageUpload(clashes);
            return;
        }
    }
    if (m_window.m_templatePicker->isTemplatePickerViewVisible())
        m_window.m_templatePicker->hideTemplatePickerView();
    // Starts as "go on". Each check below runs only while the answer is still the first button, so
    // the first refusal skips the remaining alerts.
    int answer = AlertFirstButtonReturn;
    if (album->isUpscaledImages())
        answer = showUpscaledImageWarnings();
    // Skipped altogether when the settings allow an image to be used more than once.
    if (answer == AlertFirstButtonReturn
        && !DefaultsCenter::sharedInstance().allowImagesUsedMoreThanOnce()) {
        const QStringList duplicates = album->getListOfDuplicatedImagesOnSpreads();
        if (!duplicates.isEmpty()) {
            answer = Utilities::displayAlertWithDuplicatedImagesForExport(duplicates);
            // The second button takes the user to the first spread with a duplicate; as the answer
            // is no longer the first button, the export stops too.
            if (answer == AlertSecondButtonReturn) {
                const QList<qint64> spreads = album->spreadIndexesWhichContainsDuplicateImages();
                if (!spreads.isEmpty())
                    m_window.scrollSpreadsViewToSpreadIndex(spreads.first(), true);
            }
        }
    }
    if (answer == AlertFirstButtonReturn && !album->isValidSpreadTypes())
        answer = showIncorrectExportLayoutAlert();
    if (answer == AlertFirstButtonReturn
        && (!album->isValidPagesLimitation() || !album->isValidPagesIncrement()))
        answer = showPagesLimitationAlert();
    // The checks above run even when there is no export window, so their alerts can appear without
    // a sheet following.
    if (answer != AlertFirstButtonReturn || !m_albumExporterWindow)
        return;
    // The defaults come first, so that the range and the proofing choice are set on top of them.
    m_albumExporterWindow->setDefaultValues();
    if (range)
        m_albumExporterWindow->setExportRange(*range);
    else
        m_albumExporterWindow->updateExportRange();
    if (preselectCloudProofing)
        m_albumExporterWindow->preselectCloudProofingExport();
    QPointer<FVProjectWindow> self(&m_window);
    // Started before the sheet is opened, so the hint comes about 300 ms later, when the sheet can
    // be the active modal widget. showHintWithType then places the alert over the sheet.
    QTimer::singleShot(300, &m_window, [self] {
        if (self)
            self->imageImport().showHintWithType(AlbumManager::HintExport);
    });
    m_albumExporterWindow->beginSheetForWindow(&m_window, [self] {
        if (self)
            self->imageImport().didCloseExportWindow();
    });
}

void ProjectImageImport::didCloseExportWindow()
{
    // Reloads the image browser with its current filters once the sheet has gone.
    m_window.m_imageBrowserView->reloadTableUsingFilters();
}

// The export window's options win over those stored in the document; with neither, the map is
// empty.
QVariantMap ProjectImageImport::currentExportOptions() const
{
    if (m_albumExporterWindow)
        return m_albumExporterWindow->currentExportOptions();
    return m_window.m_document ? m_window.m_document->exportOptions().value_or(QVariantMap()) : QVariantMap();
}

// Fills the specification's name pattern and returns a base name without its ending, or no value
// when there is no document, no pattern or no usable name left.
std::optional<QString> ProjectImageImport::getNameForExportedPackage() const
{
    if (!m_window.m_document)
        return std::nullopt;
    const AlbumSpecification specification(m_window.m_document->albumManager()->specificationsOptions());
    const std::optional<QString> format = specification.packageOutputFilename();
    if (!format)
        return std::nullopt;
    // The name becomes a file in the export folder: no separators, control characters or
    // names that step out of it, and a bounded length.
    const auto clean = [](QString value) {
        // Each forbidden character becomes an underscore, so the length stays the same: "Day 1/2"
        // becomes "Day 1_2".
        QString out;
        for (const QChar c : value) {
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
                || c.isNull())
                out += QLatin1Char('_');
            else
                out += c;
        }
        return out;
    };
    const QString projectName = clean(m_window.m_document->documentName());
    const QVariantMap values = {{QStringLiteral("projectFileName"), projectName},
                                {QStringLiteral("projectName"), projectName},
                                {QStringLiteral("companyName"), clean(specification.companyName())}};
    QString name = *format;
    // Replaces each key written in angle brackets. A pattern of companyName, an underscore,
    // projectName and ".zip", with the values "Studio" and "Day 1/2", gives "Studio_Day 1_2.zip".
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        name.replace(QLatin1Char('<') + it.key() + QLatin1Char('>'), it.value().toString());
    // The values were cleaned before, but the pattern can hold separators of its own, so the whole
    // name is cleaned again.
    name = clean(name);
    const QString suffix = QFileInfo(name).suffix();
    // The suffix comes without its dot, hence the extra one: for "zip" four characters go, leaving
    // "Studio_Day 1_2".
    if (!suffix.isEmpty())
        name.chop(suffix.size() + 1);
    // Cut first and trimmed second, so a cut that falls just after a space leaves no space at the
    // end.
    name = name.left(200).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

// Import progress

void ProjectImageImport::showImprotingProgressWindow(
    std::function<void(const QStringList &canceledUUIDs)> done)
{
    // A timer, not a posted call: the modal run must not start inside another delivery.
    QTimer::singleShot(kImportProgressDelayMilliseconds, &m_window, [this, done = std::move(done)] {
        // Looked up when the timer fires, not when it was set, because the document may have gone
        // in between.
        ImagesManager *images =
            m_window.m_document ? m_window.m_document->imagesManager() : nullptr;
        // Without a library there is nothing to show, but the completion still runs with an empty
        // list so that callers can finish their work.
        if (!images) {
            if (done)
                done({});
            return;
        }
        // The window and its delegate live on the stack for the length of the modal run, so
        // nothing may keep a pointer to them afterwards.
        ProgressWindowController progress;
        progress.setIsCancelButtonAvailable(true);
        progress.setType(ProgressWindowController::ImportingImages);
        progress.startProgressWithPercentage(0);
        ImportProgressDelegate delegate(progress);
        images->setProgresDelegate(&delegate);
        m_window.m_trackingEventView->setActiveArea(QRectF());
        m_window.m_trackingEventView->show();
        m_window.m_trackingEventView->raise();
        // Sent after the delegate is set, so progress reported in answer already reaches the
        // window. The test that follows then sees the state after this call, and work that is
        // already finished opens no modal run.
        images->reportProgressDelegateReady();
        // A batch whose images are done may still wait for this window to end it: its end
        // closes the window.
        if (images->loadingInProcess() || images->hasRunningBatches())
            progress.runModal();
        // Has to happen before the delegate goes out of scope, or the library would be left with a
        // pointer to a destroyed object.
        images->setProgresDelegate(nullptr);
        m_window.m_imageBrowserView->deselectAllImages();
        m_window.m_trackingEventView->hide();
        if (!done)
            return;
        // After what the batch end queued (the status field's summary, the corrupted-files
        // report), so the completion sees the import as ended.
        const QStringList canceled = images->canceledImageUUIDs();
        // The list is passed by value, so the completion gets the ids as they stood when the run
        // ended. With the window as context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, &m_window, [done, canceled] { done(canceled); });
    });
}
