#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class ProjectContext;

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
void displayCorruptedImageFiles(const QStringList &fileNames);
void displayOwnerMismatchProjects(const QList<ProjectContext *> &projects);

} // namespace Utilities
