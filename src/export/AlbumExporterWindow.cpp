/*
 * Drives the export window from its three option boxes to the finished files. Pressing Export runs
 * the checks, builds and configures an exporter on the main thread, and starts it on the window's
 * serial queue while a modal progress window blocks the main thread's call. The exporter reports
 * back from its own threads through the delegate methods, which use an atomic counter, atomic
 * flags and a mutex for the first failure. The end of the run is brought back to the main thread,
 * where failure, cancellation and success are told apart in that order. A success stores the
 * options, closes the window, opens the folders and, if asked for, goes on to cloud proofing. The
 * exporter must outlive its run, so closing is refused meanwhile and the destructor waits for the
 * queue.
 */
#include "AlbumExporterWindow.h"

#include "AlbumExporter.h"
#include "ExportCloudProofingAlbumBoxView.h"
#include "ExportCloudProofingPanelInterface.h"
#include "ExportPrintAlbumBoxView.h"
#include "ExportProofingAlbumBoxView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FileWriting.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>
#include <templates/TemplateLibrary.h>
#include <ui/controls/ModalRun.h>
#include <ui/controls/ProgressWindowController.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kExportWindowBoxSpacing = 14;
constexpr int kExportWindowMargin = 20;
constexpr int kExportWindowMinimumWidth = 620;

// Screens may only be asked on the main thread, so the value is taken here and carried in the
// options. Screens of 1.0 and 2.0 give 2.0.
double exportWindowDisplayScale()
{
    double scale = 1.0;
    for (const QScreen *screen : QGuiApplication::screens())
        scale = std::max(scale, screen->devicePixelRatio());
    return scale;
}

} // namespace

AlbumExporterWindow::AlbumExporterWindow(AlbumExporterWindowServices services, QWidget *parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_runQueue(std::make_unique<SerialQueue>(QStringLiteral("Album export")))
{
    setObjectName(QStringLiteral("AlbumExporterWindow"));
    setWindowTitle(localized("ExportWindowTitle"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kExportWindowMargin, kExportWindowMargin, kExportWindowMargin,
                               kExportWindowMargin);
    layout->setSpacing(kExportWindowBoxSpacing);
    m_exportPrintVersionBox = new ExportPrintAlbumBoxView(this);
    m_exportProofingAlbumBox = new ExportProofingAlbumBoxView(this);
    m_exportCloudProofingVersionBox = new ExportCloudProofingAlbumBoxView(this);
    layout->addWidget(m_exportPrintVersionBox);
    layout->addWidget(m_exportProofingAlbumBox);
    layout->addWidget(m_exportCloudProofingVersionBox);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    auto *quality = new QPushButton(localized("ExportChangeQualityButton"), this);
    quality->setObjectName(QStringLiteral("changeExportQualityButton"));
    m_cancelButton = new QPushButton(localized("CancelAlertButton"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_exportButton = new QPushButton(localized("ExportButtonTitle"), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setDefault(true);
    buttons->addWidget(quality);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_exportButton);
    layout->addLayout(buttons);
    // The casts give the list one element type, since the three boxes share only their base class.
    for (CustomExportBoxView *box : {static_cast<CustomExportBoxView *>(m_exportPrintVersionBox),
                                     static_cast<CustomExportBoxView *>(m_exportProofingAlbumBox),
                                     static_cast<CustomExportBoxView *>(m_exportCloudProofingVersionBox)})
        box->setDelegate(this);
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportButtonPressed(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelButtonSelected(); });
    connect(quality, &QPushButton::clicked, this, [this] { changeExportQuality(); });
    connect(this, &QDialog::finished, this, [this] {
        // The window the sheet belonged to takes the keyboard back: its menu keys work at once.
        ModalRun::returnFocusTo(parentWidget());
        // The member is emptied before the call, so the callback runs once per sheet, and a
        // callback that opens the sheet again can set a new one without losing it.
        if (std::function<void()> didClose = std::exchange(m_didClose, nullptr))
            didClose();
    });
    // finishExporting passes this guard along when it hands its last step from the run's thread to
    // the window.
    m_guard = Dispatch::guardContext(this);
    // Without this service the panel stays null, which hides the cloud box and turns the handover
    // into a no-op.
    if (m_services.makeCloudProofingPanel)
        m_webViewPanel = m_services.makeCloudProofingPanel();
}

// The order matters. The closing flag goes up first, so a run that ends now does not wait for the
// main thread, which is itself about to wait for the run; the two would block each other for good.
// The cancel request then shortens that wait to the spreads in flight.
AlbumExporterWindow::~AlbumExporterWindow()
{
    m_closing = true;
    if (m_albumExporter)
        m_albumExporter->shouldCancelExportingSpreads = true;
    m_runQueue.reset(); // finishes a run in flight before its exporter goes
}

// Blocks the caller until the queue has nothing left to do.
void AlbumExporterWindow::waitForRunThread()
{
    if (m_runQueue)
        m_runQueue->waitForIdle();
}

// Binding and readying

void AlbumExporterWindow::setDocument(FVProjectDocument *document)
{
    // Binding the same document again changes nothing, so choices made in the boxes are not
    // overwritten by the stored ones.
    if (document == m_document)
        return;
    m_document = document;
    const QVariantMap options =
        document ? document->exportOptions().value_or(QVariantMap()) : QVariantMap();
    // Each box gets its document before its stored values. The proofing box receives only its own
    // nested map, while the other two pick their entries out of the whole one; a null document
    // gives them empty maps.
    m_exportPrintVersionBox->setDocument(document);
    m_exportPrintVersionBox->setStoredValues(options);
    m_exportCloudProofingVersionBox->setDocument(document);
    m_exportCloudProofingVersionBox->setStoredValues(options);
    m_exportProofingAlbumBox->setDocument(document);
    m_exportProofingAlbumBox->setStoredValues(
        options.value(QStringLiteral("stored_export_proofing_values")).toMap());
    if (m_webViewPanel) {
        m_webViewPanel->setCloudExportDelegate(this);
        m_webViewPanel->setDocumentName(document ? document->documentName() : QString());
    }
}

// Readies the window for a new export. It must not be called during a run, because the queued job
// holds a plain pointer to the exporter that is dropped here.
void AlbumExporterWindow::setDefaultValues()
{
    m_albumExporter.reset();
    // The options are read anew for each box because currentExportOptions mixes in the boxes'
    // present state, which the line before may have changed.
    m_exportPrintVersionBox->setStoredValues(currentExportOptions().value_or(QVariantMap()));
    m_exportCloudProofingVersionBox->setStoredValues(currentExportOptions().value_or(QVariantMap()));
    m_exportProofingAlbumBox->setStoredValues(currentExportOptions()
                                                  .value_or(QVariantMap())
                                                  .value(QStringLiteral("stored_export_proofing_values"))
                                                  .toMap());
    if (m_webViewPanel)
        m_webViewPanel->setAlbumPackageId(std::nullopt);
    m_isExporting = false;
    m_currentProgress = 0;
    m_countOfImages = 0;
    // Read from the settings here and kept until the next readying, so a change of the setting
    // does not alter the window while it is in use. layoutDialog below relies on the fresh value.
    m_lagacyProofingEnable = DefaultsCenter::sharedInstance().enabledLagacyProofingOutput();
    // Gives a project that was never exported an empty map, as currentExportOptions returns
    // nothing for a document without options.
    if (m_document && !m_document->exportOptions())
        m_document->setExportOptions(QVariantMap());
    layoutDialog();
}

void AlbumExporterWindow::setExportRange(const QString &range)
{
    m_exportPrintVersionBox->setExportRange(range);
}

// With all spreads chosen there is no range to renew, and setting one could change that choice.
void AlbumExporterWindow::updateExportRange()
{
    if (m_exportPrintVersionBox->shouldExportInRange())
        m_exportPrintVersionBox->setExportRange(m_exportPrintVersionBox->exportRange());
}

// Goes through the buttons' own clicks, so the boxes react as they do to the user. A click
// toggles, hence the test before each one.
void AlbumExporterWindow::preselectCloudProofingExport()
{
    if (isBoxTicked(m_exportPrintVersionBox))
        m_exportPrintVersionBox->stateButton()->click();
    if (isBoxTicked(m_exportProofingAlbumBox))
        m_exportProofingAlbumBox->stateButton()->click();
    if (!isBoxTicked(m_exportCloudProofingVersionBox))
        m_exportCloudProofingVersionBox->stateButton()->click();
}

void AlbumExporterWindow::beginSheetForWindow(QWidget *window, std::function<void()> didClose)
{
    // Changing the parent resets the window flags, and without Qt::Dialog the window would become
    // a plain child widget inside the other one. A window that already has this parent is left
    // alone, as setParent also hides it.
    if (window && parentWidget() != window)
        setParent(window, Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    // Set before open, so the callback is in place however soon the sheet closes.
    m_didClose = std::move(didClose);
    open();
}

// Lays the boxes' present state over a copy of the stored options; the document is not written. It
// does touch the print box, though: for an album with a package type it switches the page export
// off.
std::optional<QVariantMap> AlbumExporterWindow::currentExportOptions() const
{
    if (!m_document || !m_document->exportOptions())
        return std::nullopt;
    QVariantMap options = *m_document->exportOptions();
    options.insert(QStringLiteral("stored_export_print_version_state"),
                   int(isBoxTicked(m_exportPrintVersionBox)));
    QString folder = m_exportPrintVersionBox->exportFolderPath();
    // With no folder chosen, the one holding the project file is proposed. An unsaved project has
    // no path, so the folder stays empty.
    if (folder.isEmpty() && !m_document->documentPath().isEmpty())
        folder = QFileInfo(m_document->documentPath()).absolutePath();
    options.insert(QStringLiteral("stored_export_folder"), folder);
    AlbumManager *album = m_document->albumManager();
    const AlbumSpecification specification(album ? album->specificationsOptions() : QVariantMap());
    if (specification.packageType()) {
        // A package album has no file type of its own to choose, so the label is made from the
        // company: the name "Lab" gives "Lab Album File".
        options.insert(QStringLiteral("stored_export_print_file_type"),
                       specification.companyName() + QStringLiteral(" Album File"));
        m_exportPrintVersionBox->disableExportAsPageForPackageUpload();
    } else {
        const QString title = m_exportPrintVersionBox->exportFileTypeString();
        options.insert(QStringLiteral("stored_export_print_file_type"),
                       title.isEmpty() ? QStringLiteral("JPG") : title);
    }
    options.insert(QStringLiteral("stored_export_color_profile"),
                   m_exportPrintVersionBox->exportColorProfileType());
    options.insert(QStringLiteral("stored_export_proofing_values"),
                   m_exportProofingAlbumBox->storeDictionary());
    options.insert(QStringLiteral("stored_export_spread_count"),
                   qint64(m_exportPrintVersionBox->indexes().size()));
    // Only values that exist already are brought up to date; a project that never went to cloud
    // proofing does not gain an entry here.
    if (options.contains(QStringLiteral("stored_export_web_proofing_values"))) {
        QVariantMap web = options.value(QStringLiteral("stored_export_web_proofing_values")).toMap();
        web.insert(QStringLiteral("stored_export_web_proofing_version_state"),
                   int(isBoxTicked(m_exportCloudProofingVersionBox)));
        options.insert(QStringLiteral("stored_export_web_proofing_values"), web);
    }
    return options;
}

// Layout

bool AlbumExporterWindow::isBoxTicked(const CustomExportBoxView *box) const
{
    // State 1 is the ticked one; a null box counts as not ticked.
    return box && CustomExportBoxView::buttonState(box->boxViewStateButton()) == 1;
}

// The setting and the branded build both have a say, and either can hide the box.
bool AlbumExporterWindow::isProofingBoxShown() const
{
    return m_lagacyProofingEnable && !BrandedBuildManager::isNeedToHideLegasyProofingPanel();
}

bool AlbumExporterWindow::isCloudBoxShown() const
{
    // Without an upload panel a ticked box could only upload nothing.
    return m_webViewPanel && !BrandedBuildManager::isNeedToHideCloudProofingPanel();
}

// Shows or hides the optional boxes, then fixes the window's size to fit those shown and updates
// the Export button. The visibility has to be set first because the loop below measures by it.
void AlbumExporterWindow::layoutDialog()
{
    m_exportProofingAlbumBox->setVisible(isProofingBoxShown());
    m_exportCloudProofingVersionBox->setVisible(isCloudBoxShown());
    int width = std::max(kExportWindowMinimumWidth, m_exportPrintVersionBox->sizeHint().width());
    // A print box 200 high with a button 30 high gives 200 + 30 + 2 * 20 + 14 = 284. A shown
    // second box of 100 adds 100 + 14, making 398.
    int height = m_exportPrintVersionBox->height() + m_cancelButton->sizeHint().height()
                 + 2 * kExportWindowMargin + kExportWindowBoxSpacing;
    for (const CustomExportBoxView *box : {static_cast<const CustomExportBoxView *>(m_exportProofingAlbumBox),
                                           static_cast<const CustomExportBoxView *>(m_exportCloudProofingVersionBox)}) {
        // isHidden tells whether the box itself was hidden. isVisible would be false for every box
        // while the window is not on screen yet, and the window would come out too small.
        if (box->isHidden())
            continue;
        width = std::max(width, box->sizeHint().width());
        height += box->height() + kExportWindowBoxSpacing;
    }
    setFixedSize(width + 2 * kExportWindowMargin, height);
    // One ticked box is enough. Since the running flag counts too, a layout during a run cannot
    // switch the button back on.
    m_exportButton->setEnabled(!m_isExporting
                               && (isBoxTicked(m_exportPrintVersionBox)
                                   || isBoxTicked(m_exportProofingAlbumBox)
                                   || isBoxTicked(m_exportCloudProofingVersionBox)));
}

void AlbumExporterWindow::exportBoxViewChangedState(CustomExportBoxView *, qint64)
{
    layoutDialog();
}

void AlbumExporterWindow::showHintImage(int, QWidget *sender)
{
    if (!sender)
        return;
    // The label is made at the first hint and reused afterwards; as a child of the window it is
    // deleted with it.
    if (!m_hintImageView) {
        m_hintImageView = new QLabel(this, Qt::ToolTip);
        m_hintImageView->setObjectName(QStringLiteral("hintImageView"));
    }
    m_hintImageView->setText(localized("ExportProofingHint"));
    // The size has to follow the new text before the height is used below to put the label just
    // above the sender.
    m_hintImageView->adjustSize();
    const QPoint anchor = sender->mapToGlobal(QPoint(0, 0));
    m_hintImageView->move(anchor.x(), anchor.y() - m_hintImageView->height());
    m_hintImageView->show();
}

// Actions

void AlbumExporterWindow::cancelButtonSelected()
{
    // Also the way a successful run closes the window, which works because finishOnMainThread has
    // cleared the flag by then.
    if (m_isExporting)
        return;
    // Emits finished, which returns the focus and calls the sheet's callback.
    done(QDialog::Rejected);
    hide();
}

void AlbumExporterWindow::changeExportQuality()
{
    if (m_services.showSettingsWindowAtTab)
        m_services.showSettingsWindowAtTab(3);
    update();
}

void AlbumExporterWindow::closeEvent(QCloseEvent *event)
{
    // The queue's job is using the exporter, so the window can neither close nor drop it before
    // the run ends.
    if (m_isExporting) {
        event->ignore();
        return;
    }
    m_albumExporter.reset();
    QDialog::closeEvent(event);
}

// Copies what the run needs out of the boxes, the album, the settings and the document, so the
// background thread reads the options instead of live objects. It must run on the main thread with
// a document and an album present, neither of which is tested here.
void AlbumExporterWindow::configureExporter(AlbumExporter &exporter) const
{
    AlbumManager *album = m_document->albumManager();
    const AlbumSpecification specification(album->specificationsOptions());
    const DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    AlbumExportOptions &options = exporter.options();
    // Cloud proofing is no part of this run; handOverToCloudProofing turns it on later in the same
    // options.
    options.exportCloudProofingVersion = false;
    options.exportPrintVersion = isBoxTicked(m_exportPrintVersionBox);
    // The box's value means pages here, the same reading that checkExportMode uses.
    options.renderAsPages = m_exportPrintVersionBox->shouldExportAsSpread();
    // Holds only when page-based layouts go out as spreads and pages were not chosen; with
    // renderAsPages set it is false whatever the album says.
    options.ignoreFirstLastPageType =
        album->shouldExportPagebaseLaoutsAsSpead() && !options.renderAsPages;
    options.shouldExportPagabaseLayoutAsSpread = album->shouldExportPagebaseLaoutsAsSpead();
    options.shouldDrawInsideBleedFill = m_exportPrintVersionBox->shouldDisplayInsideBleed();
    // Negative presets become 0 so that the unsigned cast cannot turn them into a huge number.
    options.sharpenPreset = quint64(std::max<qint64>(0, settings.outputSharpeningPreset()));
    // The setting counts to 100, the renderers to 1.
    options.jpegQuality = double(settings.JPEGOutputQuality()) / 100.0;
    options.printSize = album->outputSizeInInches(true);
    options.bleedZone = album->bleedSizeInInches(true);
    options.safeZone = album->safeZoneInInches(true);
    options.printDpi = album->outputDpi();
    options.trimBleedAreaForPrint = false;
    options.exportedFolder = m_exportPrintVersionBox->exportFolderPath();
    options.exportFileType = m_exportPrintVersionBox->exportFileType();
    options.colorProfile = m_exportPrintVersionBox->exportColorProfileType();
    options.individualImageBleed = specification.individualImageBleed();
    options.individualImageTrim = specification.individualImageTrim();
    options.shouldCreateIndividualImages = specification.isIndividualImagesRequired();
    // A ticked box alone is not enough, as it may be ticked while the old proofing output is
    // disabled. In that case the fields below keep their defaults and no proofing files are made.
    if (isBoxTicked(m_exportProofingAlbumBox) && m_lagacyProofingEnable) {
        const ExportProofingAlbumBoxView *proofing = m_exportProofingAlbumBox;
        options.shouldExportProofingVersion = true;
        options.exportProofingSize = proofing->proofingExportSize();
        options.exportProofingFolder = proofing->proofingExportFolder();
        options.shouldDrawGutterLine = proofing->shouldDrawGutterLine();
        options.shouldDrawSpreadNumbers = proofing->shouldDisplaySpreadNumbers();
        options.shouldDrawImageNumbers = proofing->shouldDisplayImageNumbers();
        options.imageNumbersExportType = proofing->imageNumbersExportType();
        options.shouldDrawImageFileNames = proofing->shouldDisplayFileNames();
        options.shouldDrawWatermark = proofing->shouldDrawWatermark();
        options.watermarkPath = proofing->watermarkPath();
        options.proofingExportFileType = proofing->exportFileType();
        options.trimBleedAreaForProofing = proofing->showLayoutBleed();
    }
    options.projectName = m_document->documentName();
    options.displayScale = exportWindowDisplayScale();
    options.exifToolPath = PathsManager::sharedManager().pathExifTool();
    const QStringList libraries = m_document->arrayLibrariesNames();
    // The gap is taken from the last library named in the project. With no libraries, or a name
    // the manager does not find, it stays at 0.
    if (TemplatesManager *templates = m_document->layoutsManager(); templates && !libraries.isEmpty()) {
        if (const TemplateLibraryPtr library = templates->libraryWithName(libraries.last()))
            options.libraryGapWidth = library->templateGapWidth();
    }
}

// Goes from the cheap checks on the boxes to those that need an exporter, and any refusal returns
// before the running flag is set, leaving the window ready for another try. It comes back only
// after the progress window has closed.
void AlbumExporterWindow::exportButtonPressed()
{
    if (!m_document || !m_document->albumManager() || m_isExporting)
        return;
    AlbumManager *album = m_document->albumManager();
    const bool print = isBoxTicked(m_exportPrintVersionBox);
    const bool proofing = isBoxTicked(m_exportProofingAlbumBox);
    const bool cloud = isBoxTicked(m_exportCloudProofingVersionBox);
    const QString ok = localized("OkPopupAlertButton");
    if (album->spreadsForCurrentPublishingDestination().isEmpty() || (!print && !proofing && !cloud)) {
        // An album without spreads is told first, even when no box is ticked either, since ticking
        // one would not help.
        AlertWithHelp::plainAlertWithMessageText(
            localized(album->spreadsForCurrentPublishingDestination().isEmpty()
                          ? "ExportCreateSpreadAlertText"
                          : "ExportNoSelectedAlbumOutputAlertText"),
            {ok}, QString())
            .runModal();
        return;
    }
    if (print && !m_exportPrintVersionBox->validateExportProofingAlbum())
        return;
    if (proofing && m_lagacyProofingEnable && !m_exportProofingAlbumBox->validateExportProofingAlbum())
        return;
    // The tests stop at the first refusal, so the user sees one blocking alert at a time.
    if (!checkIfOriginalImagesExist() || !checkTemplates() || !checkExportMode()
        || !checkExportFolders() || !checkJPEGQuality())
        return;

    // Replaces the exporter of an earlier run. The new one copies the spreads here, on the main
    // thread, so later edits of the album do not reach the renderers.
    m_albumExporter = std::make_unique<AlbumExporter>(m_document, m_exportPrintVersionBox->indexes());
    m_albumExporter->setDelegate(this);
    configureExporter(*m_albumExporter);
    // Before the package is prepared, so that a refused type leaves no temporary folder behind.
    if (!checkPackageType(*m_albumExporter)) {
        m_albumExporter.reset();
        return;
    }
    // A snapshot, because the renderers read the images on other threads while the project may go
    // on changing its own list.
    if (ImagesManager *images = m_document->imagesManager())
        m_albumExporter->setImageLibrary(RenderImageLibrary::snapshot(*images));
    m_albumExporter->preparePackageOperatioQueueIfNeeded();
    m_countOfImages = m_albumExporter->calculateImagesCount();
    m_currentProgress = 0;
    {
        // Without this reset a failure of the previous run would be reported again at the end of
        // this one.
        QMutexLocker lock(&m_failureMutex);
        m_firstFailure.reset();
    }
    if (!checkForDuplicates(*m_albumExporter))
        return;

    // Set before either way out below, since finishOnMainThread does nothing while the flag is
    // off.
    m_isExporting = true;
    m_exportButton->setEnabled(false);
    if (m_services.exportMetricsFromDocument)
        m_services.exportMetricsFromDocument(m_document);
    // Only cloud proofing is left to do, so nothing is rendered here. The run counts as finished
    // at once, and its success path leads to the panel.
    if (!print && !(proofing && m_lagacyProofingEnable)) {
        finishExporting();
        return;
    }
    m_progressWindowController = std::make_unique<ProgressWindowController>();
    m_progressWindowController->setIsCancelButtonAvailable(true);
    m_progressWindowController->setType(ProgressWindowController::ExportingSpreads);
    QDialog *progress = m_progressWindowController->window();
    // The flags are passed along because setParent without them would turn the progress window
    // into a child widget.
    progress->setParent(this, progress->windowFlags());
    progress->raise();
    m_progressWindowController->startProgressWithPercentage(0.0);
    if (m_countOfImages <= 0) {
        // Nothing to count against: the bar only shows that work goes on.
        m_progressWindowController->progressIndicator()->setRange(0, 0);
        m_progressWindowController->percentageTextField()->hide();
    }
    // The job gets a plain pointer. The window keeps the exporter alive for it by refusing to
    // close during the run and by emptying the queue in its destructor.
    AlbumExporter *exporter = m_albumExporter.get();
    m_runQueue->async([exporter] { exporter->startExporting(); });
    // Started after the job, because this call holds the main thread until the progress window is
    // closed, by finishExporting at the latest.
    m_progressWindowController->runModal();
}

// Progress and finish

void AlbumExporterWindow::passCancellationRequest()
{
    // The progress window only remembers that Cancel was pressed. The progress reports call this
    // to carry the request over to the exporter, so it takes effect with the next report.
    if (m_albumExporter && m_progressWindowController
        && m_progressWindowController->isCancellationRequested())
        m_albumExporter->shouldCancelExportingSpreads = true;
}

void AlbumExporterWindow::imageRenderingFinished(FVSpreadRenderer *)
{
    // Spreads finish on several threads at once; the atomic increment gives each report its own
    // count, where a separate read could show one number twice.
    const qint64 done = ++m_currentProgress;
    passCancellationRequest();
    if (!m_progressWindowController || !m_albumExporter)
        return;
    const qint64 total = m_countOfImages;
    // With a package the spreads fill only 0.7 of the bar: 50 of 100 pictures give 100 * 0.5 * 0.7
    // = 35 percent, and the packaging goes on from there. Without one the same count gives 50. A
    // total of zero gives 0 instead of dividing by it.
    const double percentage =
        total > 0 ? 100.0 * double(done) / double(total) * m_albumExporter->maxSpreadProgressValue()
                  : 0.0;
    m_progressWindowController->updateProgressWithCountOfLoadedImages(done, total, percentage);
}

void AlbumExporterWindow::packagingProgressDidChange(double progress)
{
    passCancellationRequest();
    if (m_progressWindowController)
        m_progressWindowController->updateProgressWithPercentage(progress, localized("ExportingToPackage"));
}

void AlbumExporterWindow::copyingImagesProgressDidChange(double progress)
{
    passCancellationRequest();
    if (m_progressWindowController)
        m_progressWindowController->updateProgressWithPercentage(progress, localized("CopyingImagesToPackage"));
}

// Called from the thread that failed. It stops the run by the same flag as a cancellation, so the
// run also ends as cancelled; the stored failure is what later tells the two apart.
void AlbumExporterWindow::renderFailed(FVSpreadRenderer *renderer, const FVError &error)
{
    if (m_progressWindowController)
        m_progressWindowController->cancelButtonPressed();
    if (!m_albumExporter)
        return;
    m_albumExporter->shouldCancelExportingSpreads = true;
    const AlbumExportOptions &options = m_albumExporter->options();
    // Renderers of proofing files say so; the driver's own reports (the package) are print.
    const bool proofing = renderer && renderer->settings().shouldExportProofingVersion;
    const QString folder = proofing ? options.exportProofingFolder : options.exportedFolder;
    // Both parts are compared because a code has a meaning only within its own domain.
    if (error.domain == QLatin1String(FileWriting::kErrorDomain)
        && error.code == FileWriting::DiskFull)
        m_albumExporter->exportFailedNotEnoughFreeDiskSpace = true;
    QMutexLocker lock(&m_failureMutex);
    // Spreads in flight fail the same way: the first failure is the one told.
    if (!m_firstFailure)
        m_firstFailure = std::make_pair(folder, error);
}

std::optional<std::pair<QString, FVError>> AlbumExporterWindow::firstFailure()
{
    // Returns a copy made under the lock, so the caller can use it while alerts are open.
    QMutexLocker lock(&m_failureMutex);
    return m_firstFailure;
}

// Reached from the run's thread, or straight from exportButtonPressed when there is only cloud
// proofing to do. Closing the progress window lets the waiting runModal return; the rest is then
// delivered to the main thread.
void AlbumExporterWindow::finishExporting()
{
    // The main thread waits in the destructor for this run: it must not be waited for here.
    if (m_closing)
        return;
    if (m_progressWindowController) {
        ProgressWindowController *progress = m_progressWindowController.get();
        Dispatch::mainSync([progress] { progress->close(); });
    }
    Dispatch::deliver(m_guard, [this] { finishOnMainThread(); });
}

void AlbumExporterWindow::finishOnMainThread()
{
    // A second delivery finds the flag cleared and ends here, so one run is never reported twice.
    if (!m_isExporting || !m_albumExporter)
        return;
    m_isExporting = false;
    if (m_progressWindowController)
        m_progressWindowController->close();
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    // Counted before the outcome is looked at, so failed and cancelled runs raise the number as
    // well.
    if (album)
        album->setExportAlbumCounter(album->exportAlbumCounter() + 1);
    // Comes after the flag is cleared, which is what enables the Export button again.
    layoutDialog();
    const QString ok = localized("OkPopupAlertButton");
    // Failure is tested before cancellation: renderFailed raises the cancel flag too, and in the
    // other order each error would be shown as a plain cancellation.
    if (const std::optional<std::pair<QString, FVError>> failure = firstFailure()) {
        const FVError &error = failure->second;
        if (error.domain == QLatin1String(FVSpreadRenderer::kErrorDomain)
            && error.code == FVSpreadRenderer::PictureUnreadable) {
            // One pass over the format: a photo's name may hold "%1".
            AlertWithHelp::alertWithMessageText(
                localized("ExportNotFoundOriginalImagesAlertText"), {ok},
                QStringLiteral("error_main_export_files_not_found"),
                localized("ExportFailedPhotosUnreadable")
                    .arg(QDir::toNativeSeparators(failure->first), error.message))
                .runModal();
            return;
        }
        Utilities::displayExportFailedAlert(failure->first, error);
        return;
    }
    // The window stays open after a cancellation or a failure, and no options are stored.
    if (m_albumExporter->exportingCanceled()) {
        // Each spread is counted once for each kind of file the run makes of it.
        const qint64 spreads = m_albumExporter->proofingExportedSpreadCount();
        // A total of 20 against 10 spreads means that two kinds of file were made, so the count is
        // worded for several kinds. A total of 10 or less takes the plain text.
        const char *key = m_countOfImages > spreads && spreads > 0
                              ? "ExportCanceledInfoStringSeveralKinds"
                              : "ExportCanceledInfoString";
        AlertWithHelp::plainAlertWithMessageText(
            localized(key).arg(m_currentProgress.load()).arg(m_countOfImages), {ok}, QString())
            .runModal();
        return;
    }
    const AlbumExportOptions &options = m_albumExporter->options();
    // Settings stored as they already were leave a saved project saved; the export counter is
    // a count of runs, not the user's work, and goes with the next save.
    const std::optional<QVariantMap> storedBefore =
        m_document ? m_document->exportOptions() : std::nullopt;
    storeOptionValue(QStringLiteral("stored_export_print_version_state"),
                     int(isBoxTicked(m_exportPrintVersionBox)));
    bool openFolders = DefaultsCenter::sharedInstance().shouldOpenFolderAfterExport();
    if (options.exportPrintVersion || options.shouldExportProofingVersion) {
        // Where the files went, and the way there when the folder does not open by itself.
        QStringList folders;
        if (options.shouldExportProofingVersion && isBoxTicked(m_exportProofingAlbumBox))
            folders.append(options.exportProofingFolder);
        if (options.exportPrintVersion && isBoxTicked(m_exportPrintVersionBox))
            folders.append(options.exportedFolder);
        QStringList lines;
        for (const QString &folder : std::as_const(folders))
            lines.append(localized("ExportFinishedFolderText").arg(QDir::toNativeSeparators(folder)));
        QStringList buttons{ok};
        // The second button is offered only if the folders would not open anyway, there is one to
        // open, and the service to open it exists.
        if (!openFolders && !folders.isEmpty() && m_services.openFolder)
            buttons.append(localized("ExportFinishedOpenFolderButton"));
        AlertWithHelp finished = AlertWithHelp::plainAlertWithMessageText(
            localized("ExportFinishedAlertText"), buttons, lines.join(QLatin1Char('\n')));
        finished.request().style = AlertStyle::Informational;
        // Escape answers with the first button, so it closes the message without opening folders.
        finished.withEscapeButton(0);
        // The alert stands on the left of the "or" so that it runs in either case; the other way
        // round, a setting of true would skip it and the user would never see the message.
        openFolders = finished.runModal() == AlertSecondButtonReturn || openFolders;
        if (options.exportPrintVersion) {
            storeOptionValue(QStringLiteral("stored_export_folder"), m_exportPrintVersionBox->exportFolderPath());
            storeOptionValue(QStringLiteral("stored_export_print_file_type"),
                             m_exportPrintVersionBox->exportFileTypeString());
            storeOptionValue(QStringLiteral("stored_export_color_profile"),
                             m_exportPrintVersionBox->exportColorProfileType());
            // Empty for all spreads.
            storeOptionValue(QStringLiteral("stored_export_range"),
                             m_exportPrintVersionBox->shouldExportInRange()
                                 ? m_exportPrintVersionBox->exportRange().trimmed()
                                 : QString());
        }
        if (options.shouldExportProofingVersion)
            storeOptionValue(QStringLiteral("stored_export_proofing_values"),
                             m_exportProofingAlbumBox->storeDictionary());
        // Compares the whole map with the one taken before the first store, so repeating an export
        // with the same settings does not mark the project as changed.
        if (m_document && m_document->exportOptions() != storedBefore)
            m_document->updateChangeCount(Document::ChangeReadOtherContents);
    }
    // The sheet goes away before folders open or the cloud panel appears.
    cancelButtonSelected();
    if (openFolders && m_services.openFolder) {
        // Has to come before the handover below, which switches the proofing and print options off
        // in this same object.
        if (isBoxTicked(m_exportProofingAlbumBox) && options.shouldExportProofingVersion)
            m_services.openFolder(options.exportProofingFolder);
        if (isBoxTicked(m_exportPrintVersionBox))
            m_services.openFolder(options.exportedFolder);
    }
    if (isBoxTicked(m_exportCloudProofingVersionBox)) {
        handOverToCloudProofing();
        return;
    }
    // Reached with the cloud box unticked, so the state written into the existing values is 0 and
    // the box starts unticked next time.
    if (m_document && m_document->exportOptions()
        && m_document->exportOptions()->contains(QStringLiteral("stored_export_web_proofing_values"))) {
        QVariantMap web = m_document->exportOptions()
                              ->value(QStringLiteral("stored_export_web_proofing_values"))
                              .toMap();
        web.insert(QStringLiteral("stored_export_web_proofing_version_state"),
                   int(isBoxTicked(m_exportCloudProofingVersionBox)));
        storeOptionValue(QStringLiteral("stored_export_web_proofing_values"), web);
    }
}

// Reads the whole map, changes one key and writes the map back, so the other stored options are
// kept. A document without options starts from an empty map.
void AlbumExporterWindow::storeOptionValue(const QString &key, const QVariant &value)
{
    if (!m_document)
        return;
    QVariantMap options = m_document->exportOptions().value_or(QVariantMap());
    options.insert(key, value);
    m_document->setExportOptions(options);
}
