/*
 * Builds and runs the modal alerts that several subsystems share, along with the text pieces shown
 * in them. The display functions look up localized wording by key, fill in names or sizes, and
 * hand the result to one of two private runners or, in two cases, to AlertWithHelp directly. Long
 * item lists pass through itemListText and byte figures through readableByteCount. The disk and
 * export alerts settle the cause first, since a read-only disk, a missing permission, a shortage
 * and a full disk each have their own wording. The colour profile setting in DefaultsCenter is the
 * one state carried from call to call.
 */
#include "Utilities+Alerts.h"

#include "AlertService.h"
#include "BrandedBuildManager.h"
#include "DefaultsCenter.h"
#include "LocalizedStrings.h"
#include "ProjectContext.h"

#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Utilities {

namespace {

// Shared by the loop, the cut-off test and the count of items left out in itemListText, so the
// three stay in step when the limit changes.
constexpr qsizetype kListedItems = 10;

QString text(const char *key)
{
    return LocalizedStrings::text(QString::fromLatin1(key));
}

QString okButton()
{
    return text("OkPopupAlertButton");
}

// Runs an alert with a single OK button and a help anchor. With one button there is nothing to
// choose, so the answer of runModal is dropped.
void runHelpAlert(const char *titleKey, const QString &anchor, const QString &informativeText)
{
    AlertWithHelp::alertWithMessageText(text(titleKey), {okButton()}, anchor, informativeText)
        .runModal();
}

// Runs an alert with an empty help URL. `escapeButton` is a zero-based index into `buttons`;
// `pressed` may be null when the caller has no use for the answer.
void runAlertWithoutHelp(const char *titleKey, const QStringList &buttons,
                         const QString &informativeText, int *pressed = nullptr,
                         int escapeButton = AlertRequest::kAutomaticEscapeButton)
{
    const int button =
        AlertWithHelp::alertWithMessageText(text(titleKey), buttons, QUrl(), informativeText)
            .withEscapeButton(escapeButton)
            .runModal();
    if (pressed)
        *pressed = button;
}

} // namespace

// The result ends in a line break unless the summary line follows, and it is empty for an empty
// list. 13 items give ten lines and then the plural text with 3.
QString itemListText(const QStringList &items, const QString &singularKey, const QString &pluralKey)
{
    QString list;
    for (qsizetype i = 0; i < std::min(items.size(), kListedItems); ++i) {
        // Concatenated, never formatted: an item may hold "%1" or "%@".
        list += QStringLiteral("- ") + items.at(i) + QLatin1Char('\n');
    }
    if (items.size() > kListedItems) {
        const qsizetype remaining = items.size() - kListedItems;
        // One item left out takes the singular text: 11 items leave 1, 12 leave 2 and take the
        // plural.
        const QString &key = items.size() == kListedItems + 1 ? singularKey : pluralKey;
        list += LocalizedStrings::text(key).arg(remaining);
    }
    return list;
}

QString duplicateItemsInformativeString(const QStringList &items)
{
    return itemListText(items, QStringLiteral("MoreImage"), QStringLiteral("MoreImages"));
}

void displayAlertWithInvalidPath(const QString &infoString)
{
    // An empty info string means there is nothing to report, so callers may pass their collected
    // text without testing it first.
    if (infoString.isEmpty())
        return;
    runHelpAlert("UnsupportedImageFormatPopupAlert",
                 QStringLiteral("error_main_import_incomatible_file_format_list"), infoString);
}

void displayAlertWithLowresImagesInfoString(const QString &infoString)
{
    if (infoString.isEmpty())
        return;
    runHelpAlert("LowResolutionImagesPopupAlert",
                 QStringLiteral("warning_import_low_resolution_files_list"), infoString);
}

void displayAlertWithImagesWithoutColorProfileInfoString(const QString &infoString)
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    // Both conditions are tested before the alert is built; once the user has turned the warning
    // off, later calls return here without a word.
    if (infoString.isEmpty() || !defaults.displayColorProfileWarning())
        return;
    AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
        text("ImagesWithoutColorProfilePopupAlert"), {okButton()},
        QStringLiteral("warning_main_import_missing_color_profile_files_list"), infoString);
    // The check box has to be set up on the request before the alert runs, because its state comes
    // back with the response.
    alert.request().showsSuppressionButton = true;
    alert.request().suppressionButtonTitle = text("ImagesWithoutColorProfileAlternativeText");
    // The setting is only ever switched off here. Leaving the box unchecked writes nothing, so the
    // warning appears again next time.
    if (alert.runModalWithResponse().suppressionButtonChecked)
        defaults.setDisplayColorProfileWarning(false);
}

void displayAlertWithImagesWhichAlreadyUploadedInfoString(const QString &infoString)
{
    if (infoString.isEmpty() || !DefaultsCenter::sharedInstance().displayColorProfileWarning())
        return;
    AlertWithHelp::plainAlertWithMessageText(text("ImagesThatAlreadyUploadedAlert"), {okButton()},
                                             infoString)
        .runModal();
}

// The order of the buttons is part of the contract: Ignore is first and answers 1000, Go to Spread
// is second and answers 1001. Swapping them would reverse what callers read from the result, and
// the escape index 1 would then point at Ignore.
int displayAlertWithDuplicatedImagesForExport(const QStringList &duplicatedItems)
{
    int pressed = AlertFirstButtonReturn;
    runAlertWithoutHelp("ExportAlertDuplicateItemsTitle",
                        {text("IgnoreAlertButton"), text("NavigateToSpreadButton")},
                        text("ExportAlertDuplicateItemsMessage")
                            .arg(duplicateItemsInformativeString(duplicatedItems)),
                        // Escape stops the export at the spread, as Go to Spread does.
                        &pressed, 1);
    return pressed;
}

void displayAlertWithDuplicatedImagesForPackageUpload(const QStringList &duplicatedItems)
{
    runAlertWithoutHelp("AlertPackageDuplicateItemsTitle", {okButton()},
                        text("AlertPackageDuplicateItemsMessage")
                            .arg(duplicateItemsInformativeString(duplicatedItems)));
}

void displayNotEnoughFreeSpaceAlert()
{
    runAlertWithoutHelp(
        "TitleDiskIsFull", {okButton()},
        text("ThereIsNoAvailableDiskSpace").arg(BrandedBuildManager::shortAppName()));
}

void displayNotEnoughFreeSpaceAlert(const QString &path)
{
    displayNotEnoughFreeSpaceAlert(path, 0);
}

// Narrows the cause down step by step: no path gives the general alert, a disk or folder that
// cannot be written comes next, then a measurable shortage, and the disk-full wording is what
// remains. `neededBytes` of 0, as the overload without a size passes, skips the shortage step.
void displayNotEnoughFreeSpaceAlert(const QString &path, qint64 neededBytes)
{
    if (path.isEmpty()) {
        displayNotEnoughFreeSpaceAlert();
        return;
    }
    const QString disk = FileWriting::diskName(path);
    // What failed may not be the room at all: a read-only disk or a folder without permission
    // is told as what it is.
    const FVError problem = FileWriting::writeProblemAt(path);
    // This test comes before any look at sizes, since freeing space would not help on a disk that
    // refuses writes.
    if (problem.code == FileWriting::ReadOnlyDisk || problem.code == FileWriting::NoPermission) {
        runAlertWithoutHelp(
            "TitleDiskNotWritable", {okButton()},
            text("DiskNotWritableInformativeText")
                .arg(BrandedBuildManager::shortAppName(), disk, problem.message));
        return;
    }
    // A disk with room left is not called full: the user is told how much more the write
    // needs, the program's own reserve included, which they cannot otherwise know.
    const QString folder = FileWriting::nearestExistingFolder(path);
    // The pair holds total bytes first and free bytes second. The file to be written may not exist
    // yet, so the nearest existing folder is measured; the null error pointer is enough because a
    // failed query merely leads to the general wording below.
    const std::optional<std::pair<qint64, qint64>> sizes =
        neededBytes > 0 && !folder.isEmpty() ? FileWriting::volumeSize(folder, nullptr)
                                             : std::nullopt;
    // No free bytes at all counts as full and falls through. With 5,000,000,000 needed and
    // 1,800,000,000 free, the alert names the difference, "3.2 GB" where the locale writes a
    // decimal point.
    if (sizes && sizes->second > 0 && sizes->second < neededBytes) {
        runAlertWithoutHelp("TitleNotEnoughDiskSpace", {okButton()},
                            text("NotEnoughDiskSpaceOnDiskInformativeText")
                                .arg(BrandedBuildManager::shortAppName(), disk,
                                     readableByteCount(double(neededBytes - sizes->second))));
        return;
    }
    runAlertWithoutHelp(
        "TitleDiskIsFull", {okButton()},
        text("ThereIsNoAvailableDiskSpaceOnDisk").arg(BrandedBuildManager::shortAppName(), disk));
}

// Picks one informative text, the most specific first. Known figures win over the error code, so a
// DiskFull error that carries sizes with some room left is told as a shortage with an amount.
void displayExportFailedAlert(const QString &folder, const FVError &error)
{
    const QString disk = FileWriting::diskName(folder);
    // Error codes mean something only within their domain; the same number from another domain
    // must not be read as a full or read-only disk.
    const bool fileWriting = error.domain == QLatin1String(FileWriting::kErrorDomain);
    QString informative;
    // A disk with room left is not called full: the user is told how much more the file
    // needs, the program's reserve included.
    const std::optional<std::pair<qint64, qint64>> sizes = FileWriting::neededAndFreeBytes(error);
    // Here the pair is needed bytes first and free bytes second, unlike the total and free pair of
    // volumeSize above, so the subtraction runs from first to second.
    if (sizes && sizes->second > 0 && sizes->second < sizes->first)
        informative = text("ExportWriteFailedNotEnoughSpace")
                          .arg(folder, disk, readableByteCount(double(sizes->first - sizes->second)));
    else if (fileWriting && error.code == FileWriting::DiskFull)
        informative = text("ExportWriteFailedDiskFull").arg(folder, disk);
    else if (fileWriting && error.code == FileWriting::ReadOnlyDisk)
        informative = text("ExportWriteFailedReadOnly").arg(folder, disk);
    else if (fileWriting && error.code == FileWriting::NoPermission)
        informative = text("ExportWriteFailedNoPermission").arg(folder);
    else
        informative = text("ExportWriteFailedOther").arg(folder, error.message);
    runAlertWithoutHelp("ExportWriteFailedTitle", {okButton()}, informative);
}

QString readableByteCount(double bytes)
{
    // Decimal units, as the desktop's file managers and disk tools show sizes; one decimal
    // only while the number is small.
    static const char *const units[] = {"bytes", "kB", "MB", "GB", "TB", "PB"};
    // Negative input becomes 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    double value = std::max(0.0, bytes);
    int unit = 0;
    // The second condition stops at the last unit, so larger values stay in PB instead of reading
    // past the array.
    while (value >= 999.95 && unit + 1 < int(std::size(units))) {
        value /= 1000.0;
        ++unit;
    }
    // Plain bytes never get a decimal. From 9.95 up, one decimal would round to 10.0, so the
    // decimal is dropped there: 3,200,000,000 ends as 3.2 and GB, while 12,345,678 ends as
    // 12.345678 and is shown as 12 MB.
    const int decimals = unit == 0 || value >= 9.95 ? 0 : 1;
    const QString number = QLocale().toString(value, 'f', decimals);
    // One, as it is shown: 0.6 bytes reads "1 byte" too.
    const bool one = unit == 0 && std::round(value) == 1.0;
    return QStringLiteral("%1 %2").arg(number,
                                       one ? QStringLiteral("byte") : QString::fromLatin1(units[unit]));
}

// True means the desktop accepted the address, not that the page has loaded. On failure the
// address is logged before the modal alert blocks, and false is returned after the user closes it.
bool openURLInBrowser(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    FV_LOG(QStringLiteral("No web browser could be started for %1").arg(url.toString()));
    runAlertWithoutHelp("NoWebBrowserTitle", {okButton()},
                        text("NoWebBrowserInformativeText").arg(url.toString()));
    return false;
}

void displayCorruptedImageFiles(const QStringList &fileNames)
{
    const QString list = itemListText(fileNames, QStringLiteral("ExportMoreImageAlertText"),
                                      QStringLiteral("ExportMoreImagesAlertText"));
    // One pass over the format: what the first argument brings in is not scanned again.
    runAlertWithoutHelp("CorruptedImageFile", {okButton()},
                        text("TheFollowingImageFilesAppearToBeCorruptedOrNotSupported")
                            .arg(BrandedBuildManager::shortAppName(), list));
}

void displayOwnerMismatchProjects(const QList<ProjectContext *> &projects)
{
    QStringList paths;
    for (const ProjectContext *project : projects) {
        // Null entries are skipped and do not count towards the ten listed paths or the number
        // left out.
        if (project)
            paths.append(project->fullPathOnDisk());
    }
    const QString list = itemListText(paths, QStringLiteral("MoreProjectAlertText"),
                                      QStringLiteral("MoreProjectsAlertText"));
    runAlertWithoutHelp(
        "CloudProofingOwnerMismatch", {okButton()},
        text("FollowingProjectsOpenThatDoNotBelongToTheNewlyLoggedInUser").arg(list));
}

} // namespace Utilities
