#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QUrl;

class ProjectContext;
struct FVError;

/// The alerts several subsystems raise with the same wording. Each runs modally on the main
/// thread through the installed AlertService. Item names (file names, paths) are shown exactly
/// as they are: they never become part of a format.
namespace Utilities {

/// At most 10 lines "- <item>\n"; with more items, the text of `singularKey` (exactly 11) or
/// `pluralKey` with the number left out.
QString itemListText(const QStringList &items, const QString &singularKey,
                     const QString &pluralKey);
/// The item list text with "MoreImage" / "MoreImages".
QString duplicateItemsInformativeString(const QStringList &items);

void displayAlertWithInvalidPath(const QString &infoString);
void displayAlertWithLowresImagesInfoString(const QString &infoString);
/// Shown while displayColorProfileWarning is on; its check box turns the setting off.
void displayAlertWithImagesWithoutColorProfileInfoString(const QString &infoString);
/// Shown while displayColorProfileWarning is on.
void displayAlertWithImagesWhichAlreadyUploadedInfoString(const QString &infoString);
/// 1000 ignore, 1001 go to the spread.
int displayAlertWithDuplicatedImagesForExport(const QStringList &duplicatedItems);
void displayAlertWithDuplicatedImagesForPackageUpload(const QStringList &duplicatedItems);
void displayNotEnoughFreeSpaceAlert();
/// The same, naming the disk that holds `path`. When that disk is not full but read-only, or
/// the folder may not be written, the alert says that instead.
void displayNotEnoughFreeSpaceAlert(const QString &path);
/// The same for a write that needs `neededBytes` of free space (its reserve included): while
/// the disk still has some room, the alert names how much more is needed instead of calling
/// the disk full.
void displayNotEnoughFreeSpaceAlert(const QString &path, qint64 neededBytes);
/// An export into `folder` failed: names the folder and the cause (a full or read-only disk,
/// no permission to write, else the error's own message).
void displayExportFailedAlert(const QString &folder, const FVError &error);
/// A size for people: "8 kB", "512 MB", "3.2 GB".
QString readableByteCount(double bytes);
/// Opens the page in the web browser; without a browser to start, says so with the address
/// (which the user can copy) and answers false.
bool openURLInBrowser(const QUrl &url);
void displayCorruptedImageFiles(const QStringList &fileNames);
void displayOwnerMismatchProjects(const QList<ProjectContext *> &projects);

} // namespace Utilities
