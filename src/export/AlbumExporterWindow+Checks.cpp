/*
 * Holds the tests that run before an export starts, each answering true to go on and false to stop
 * after telling the user why. The first group reads the document and the ticked boxes and runs
 * before an exporter exists, while the last two take the configured exporter, because their
 * answers depend on its options. The spread tests share one choice of spreads, so they look at
 * what the ticked boxes will render. Some alerts only refuse, others let the user continue at
 * their own risk. A missing document or album counts as passed in the tests that need an album,
 * since the caller has turned that case away already.
 */
#include "AlbumExporterWindow.h"

#include "AlbumExporter.h"
#include "ExportCloudProofingAlbumBoxView.h"
#include "ExportPrintAlbumBoxView.h"
#include "ExportProofingAlbumBoxView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <render/FVSpreadRenderer.h>

#include <QFileInfo>
#include <QSet>

namespace {

// Paths beyond this many are counted in one closing line instead of being named, which keeps the
// alert's height bounded.
constexpr qsizetype kChecksListedOriginals = 10;
constexpr qsizetype kChecksListedDuplicates = 20;
// On the setting's scale up to 100, not the renderers' scale up to 1 that configureExporter
// converts to.
constexpr double kChecksLowestJpegQuality = 80.0;

} // namespace

// The two proofing kinds cover the whole album whatever range the print box holds, so either of
// them widens the tests to all spreads. Only a print run on its own is tested by its chosen
// indexes, and with no box ticked the list is empty and the spread tests pass.
QList<qint64> AlbumExporterWindow::testedSpreadIndexes() const
{
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (!album)
        return {};
    if (isBoxTicked(m_exportProofingAlbumBox) || isBoxTicked(m_exportCloudProofingVersionBox)) {
        QList<qint64> all;
        for (qint64 i = 0; i < album->spreadsForCurrentPublishingDestination().size(); ++i)
            all.append(i);
        return all;
    }
    if (isBoxTicked(m_exportPrintVersionBox))
        return m_exportPrintVersionBox->indexes();
    return {};
}

// Walks the pictures of the tested spreads and looks for each original on disk. An element whose
// image the project does not know is passed over here, as there is no path to look for.
bool AlbumExporterWindow::checkIfOriginalImagesExist() const
{
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
    if (!album)
        return true;
    const QList<SpreadElementPtr> spreads = album->spreadsForCurrentPublishingDestination();
    QString listing;
    QSet<QString> missing;
    bool anyMissing = false;
    for (const qint64 index : testedSpreadIndexes()) {
        // The print box's indexes come from a range the user typed, so they are held against the
        // present spread list before use.
        if (index < 0 || index >= spreads.size() || !spreads.at(index))
            continue;
        for (const TimelineElementPtr &element : spreads.at(index)->timelineElements()) {
            if (!element)
                continue;
            const ImageResource *image = images ? images->imageResourceWithUUID(element->imageUUID()) : nullptr;
            const QString path = image ? image->pathToOriginalFile() : QString();
            if (!image || QFileInfo::exists(path))
                continue;
            anyMissing = true;
            // A photo used on several spreads is listed and counted once, because the set is keyed
            // by path.
            if (missing.contains(path))
                continue;
            // The size is read before the insert below, so the tenth different path, met at size
            // 9, is still named and the eleventh is only counted.
            if (missing.size() < kChecksListedOriginals)
                listing += QStringLiteral(" - %1\n").arg(path);
            missing.insert(path);
        }
    }
    if (!anyMissing)
        return true;
    // With 12 different files missing, ten are named and 2 remain, which takes the plural text;
    // with 11 the remainder of 1 takes the singular one. At ten or fewer the result is zero or
    // negative and no line is added.
    const qsizetype beyond = missing.size() - kChecksListedOriginals;
    if (beyond > 0)
        listing += localized(beyond == 1 ? "ExportMoreImageAlertText" : "ExportMoreImagesAlertText").arg(beyond);
    AlertWithHelp::alertWithMessageText(localized("ExportNotFoundOriginalImagesAlertText"),
                                        {localized("OkPopupAlertButton")},
                                        QStringLiteral("error_main_export_files_not_found"), listing)
        .runModal();
    return false;
}

// Stops at the first tested spread that is null or has no layout, so one alert stands for however
// many there are. Indexes outside the list are skipped, not reported.
bool AlbumExporterWindow::checkTemplates() const
{
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (!album)
        return true;
    const QList<SpreadElementPtr> spreads = album->spreadsForCurrentPublishingDestination();
    for (const qint64 index : testedSpreadIndexes()) {
        if (index < 0 || index >= spreads.size())
            continue;
        if (spreads.at(index) && spreads.at(index)->originalLayout())
            continue;
        AlertWithHelp::alertWithMessageText(localized("SpreadsWithoutTemplatesAlertTitle"),
                                            {localized("OkPopupAlertButton")}, QString(),
                                            localized("SpreadsWithoutInformativeText"))
            .runModal();
        return false;
    }
    return true;
}

// Asks for confirmation when the print box's page or spread choice differs from what the album's
// company expects. Custom specifications have no such expectation and pass.
bool AlbumExporterWindow::checkExportMode() const
{
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (!album || album->isCustomAlbumSpecification())
        return true;
    const bool companyPages = album->shouldExportAsPage();
    // The box's value is read as the choice of pages, just as configureExporter copies it into
    // renderAsPages, so equal values mean agreement. If the company wants pages and the box gives
    // false, the alert appears and names the page mode.
    if (m_exportPrintVersionBox->shouldExportAsSpread() == companyPages)
        return true;
    const AlbumSpecification specification(album->specificationsOptions());
    const int answer = AlertWithHelp::plainAlertWithMessageText(
                           specification.createTitleForCompanyHints(),
                           {localized("IgnoreAlertButton"), localized("CancelAlertButton")},
                           localized("ExportModeInformativeText")
                               .arg(localized(companyPages ? "ExportModePage" : "ExportModeSpread")))
                           .runModal();
    // The first button is the one that ignores the hint, so it lets the export continue.
    return answer == AlertFirstButtonReturn;
}

// Tests the target folders again at export time, as a folder may have been removed or its drive
// unplugged since it was chosen. An empty path or a path to a plain file fails as well, and the
// proofing folder is reported first when both are gone.
bool AlbumExporterWindow::checkExportFolders() const
{
    const auto refuse = [](const QString &folder) {
        AlertWithHelp::plainAlertWithMessageText(localized("ExportFolderNotFound"),
                                                 {localized("OkPopupAlertButton")},
                                                 localized("ExportFolderNotFoundDescription").arg(folder))
            .runModal();
        return false;
    };
    if (isBoxTicked(m_exportProofingAlbumBox)
        && !QFileInfo(m_exportProofingAlbumBox->proofingExportFolder()).isDir())
        return refuse(m_exportProofingAlbumBox->proofingExportFolder());
    if (isBoxTicked(m_exportPrintVersionBox)
        && !QFileInfo(m_exportPrintVersionBox->exportFolderPath()).isDir())
        return refuse(m_exportPrintVersionBox->exportFolderPath());
    return true;
}

// Warns about a low quality setting for any print type but IDML. The limit itself passes: 80 goes
// through silently, 79 asks.
bool AlbumExporterWindow::checkJPEGQuality() const
{
    if (!isBoxTicked(m_exportPrintVersionBox)
        || m_exportPrintVersionBox->exportFileType() == FVSpreadRenderer::ExportFileTypeIDML)
        return true;
    if (double(DefaultsCenter::sharedInstance().JPEGOutputQuality()) >= kChecksLowestJpegQuality)
        return true;
    const int answer = AlertWithHelp::plainAlertWithMessageText(
                           localized("JpegQualityExportWarningTitle"),
                           {localized("JpegQualityIgnoreButton"), localized("CancelExportButtonTitle")},
                           localized("JpegQualityExportWarningMessage").arg(int(kChecksLowestJpegQuality)))
                           .runModal();
    return answer == AlertFirstButtonReturn;
}

// Needs an exporter whose options are filled, since the names it would overwrite follow from the
// folders and file types set there. No name clash means no question.
bool AlbumExporterWindow::checkForDuplicates(AlbumExporter &exporter) const
{
    const QStringList items = exporter.getListDuplicateItems();
    if (items.isEmpty())
        return true;
    QString listing;
    for (qsizetype i = 0; i < std::min(items.size(), kChecksListedDuplicates); ++i)
        listing += items.at(i) + QLatin1Char('\n');
    // For 21 clashing files, 20 are named and the remaining 1 is told in the singular text.
    const qsizetype beyond = items.size() - kChecksListedDuplicates;
    if (beyond > 0)
        listing += localized(beyond == 1 ? "MoreImage" : "MoreImages").arg(beyond);
    const int answer = AlertWithHelp::alertWithMessageText(
                           localized("DuplicateAlertTitle"),
                           {localized("DuplicateOverwriteFilesButton"), localized("CancelExportButtonTitle")},
                           QStringLiteral("warning_main_export_spread_files_overwriting_list"), listing)
                           .runModal();
    return answer != AlertSecondButtonReturn;
}

// Reads the exporter's options rather than the boxes, so it belongs after configureExporter. A
// proofing run of the same album is not held up, because the package concerns the print version
// alone.
bool AlbumExporterWindow::checkPackageType(const AlbumExporter &exporter) const
{
    if (!exporter.options().exportPrintVersion || !exporter.hasUnknownPackageType())
        return true;
    AlertWithHelp::plainAlertWithMessageText(localized("ExportUnknownPackageTypeAlertTitle"),
                                             {localized("OkPopupAlertButton")},
                                             localized("ExportUnknownPackageTypeAlertText")
                                                 .arg(exporter.packageId().value_or(QString())))
        .runModal();
    return false;
}
