/*
 * Builds and shows the alerts a project raises while it is opened, and turns the answers into the
 * codes the callers expect. The alerts with a single button return a fixed code or the alert's
 * own, while the copy question is mapped to 1 or 0. One alert also steers the load:
 * displayAlertWithCouldNotLoadProjectString sets m_loadAborted, which ends the stages run by
 * runLoading. Lists of names go through replacedNamesList, which keeps a long list from filling
 * the alert.
 */
#include "FVProjectDocument.h"
#include "FVProjectDocument_p.h"

#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>

#include <algorithm>

using ProjectDocumentPrivate::text;

namespace {

// The platform's older alert answers 1 for its default button and 0 for its alternate one.
constexpr qint64 kDefaultButtonResponse = 1;
constexpr qint64 kAlternateButtonResponse = 0;

// Names beyond this number are not listed but counted in one closing line.
constexpr qsizetype kListedNames = 10;

/// The part of a version before its first "-".
QString versionWithoutBuild(const QString &version)
{
    // "2.4-118" becomes "2.4", and "2.4-beta-3" does too, since the first dash decides. A version
    // without a dash is returned whole.
    const qsizetype dash = version.indexOf(QLatin1Char('-'));
    return dash < 0 ? version : version.left(dash);
}

} // namespace

// The address being read comes first because fileURL() may be empty or name another file until the
// read is done. With no name from either, a general title is used.
QString FVProjectDocument::couldNotOpenMessage() const
{
    // The alert may come long after the user chose the file: it says which one it was.
    const QString name =
        m_urlBeingRead.isEmpty() ? fileURL().fileName() : m_urlBeingRead.fileName();
    return name.isEmpty() ? text("LoadingProjectErrorTitle")
                          : text("ProjectCouldNotBeOpenedTitle").arg(name);
}

// An empty reason falls back to the text about a damaged file. Unlike the could-not-load alert
// this one does not set m_loadAborted, so a loader that shows it has to return false itself.
qint64 FVProjectDocument::displayAlertWithIncorrectProjectDocumentSchemeString(const QString &reason)
{
    AlertWithHelp::plainAlertWithMessageText(
        couldNotOpenMessage(), {text("OkPopupAlertButton")},
        reason.isEmpty() ? text("ProjectFileDamagedInformativeText") : reason)
        .runModal();
    return kDefaultButtonResponse;
}

qint64 FVProjectDocument::displayAlertWithUnableToOpenNewProjectString(
    const QString &applicationVersion, const QString &platform)
{
    const QString appName = BrandedBuildManager::shortAppName();
    const QString site = BrandedBuildManager::publisherUrl();
    // The file's texts are arguments only, filled in one pass: they never act as a format.
    const QString message =
        text("UnableToOpenProjectCreatedInFolvara").arg(appName, applicationVersion, platform);
    const QString informative =
        text("ProjectsCreatedInTheNewerVersionsOfFolvara").arg(appName, site);
    // The web-site button opens the site and leaves the alert open, as a help button does;
    // only the cancel button ends it.
    AlertWithHelp alert = AlertWithHelp::alertWithMessageText(message, {text("CancelAlertButton")},
                                                              QUrl(site), informative);
    alert.request().helpButtonTitle =
        text("VisitVeltraneWebsiteAllertButton").arg(BrandedBuildManager::shortCompanyName());
    // The answer is not looked at: the cancel button is the one way out, so the code returned
    // below is fixed.
    alert.runModal();
    return AlertSecondButtonReturn;
}

qint64 FVProjectDocument::displayAlertWithCouldNotLoadProjectString()
{
    // The load that raised it ends its stages, and the document closes once the background
    // work has returned: nothing may still be using it when it goes.
    m_loadAborted = true;
    // During a load, runLoading sees the flag once its stages have returned and closes the
    // document itself. Outside a load nothing would do that, so it is closed here.
    if (!m_loading)
        close();
    AlertWithHelp::plainAlertWithMessageText(couldNotOpenMessage(), {text("OkPopupAlertButton")},
                                             text("LoadingProjectErrorInformativeText"))
        .runModal();
    return kDefaultButtonResponse;
}

// The folder is examined afresh, and what is found there outranks the failure passed in. A full
// disk gets the alert about free space instead of this one.
void FVProjectDocument::displayTemplateCacheNotWrittenAlert(const QString &folder,
                                                            const FVError &failure)
{
    const FVError problem = FileWriting::writeProblemAt(folder);
    if (problem.code == FileWriting::DiskFull) {
        Utilities::displayNotEnoughFreeSpaceAlert(folder);
        return;
    }
    // The caller's message is used only when the folder itself shows no problem, for instance when
    // the fault lay in the writing and not in the place.
    const QString reason = problem.isNull() ? failure.message : problem.message;
    AlertWithHelp::plainAlertWithMessageText(
        text("TemplateCacheNotWrittenTitle"), {text("OkPopupAlertButton")},
        text("TemplateCacheNotWrittenInformativeText")
            .arg(FileWriting::diskName(folder), reason, BrandedBuildManager::shortAppName()))
        .runModal();
}

// Returns the alert's own button code, not the 1 or 0 of the older alerts. Cancel is the first
// button and Continue the second, so a caller must compare with the codes for those positions.
qint64 FVProjectDocument::displayAlertWithLoadingProjectNotEnoughDiskSpaceString(double total,
                                                                                 double free)
{
    Q_UNUSED(total);
    // The sizes come in megabytes; the text gives them in units a person reads, with the disk.
    const QString disk =
        FileWriting::diskName(PathsManager::sharedManager().pathCachedProjectResources());
    // A megabyte is a million bytes here: 250 becomes 250,000,000 bytes before it is put into
    // readable units.
    const QString informative = text("LoadingProjectNotEnoughDiskSpaceOnDiskInformativeText")
                                    .arg(Utilities::readableByteCount(free * 1000000.0), disk);
    return AlertWithHelp::alertWithMessageText(
               text("LoadingProjectNotEnoughDisckSpaceTitle"),
               {text("CancelAlertButton"), text("ContinuePopupAlertButton")},
               QStringLiteral("warning_main_open_project_low_disk_space"), informative)
        .runModal();
}

// Thirteen names give ten lines and a closing line for the other 3, in the plural text. Eleven
// give ten lines and the singular text for 1. Ten or fewer are all listed with no closing line,
// and an empty list gives an empty string.
QString FVProjectDocument::replacedNamesList(const QStringList &names, const char *singularKey,
                                             const char *pluralKey)
{
    QString list;
    for (qsizetype i = 0; i < std::min(names.size(), kListedNames); ++i)
        list += QStringLiteral("- %1\n").arg(names.at(i));
    const qsizetype more = names.size() - kListedNames;
    if (more > 0)
        list += text(more == 1 ? singularKey : pluralKey).arg(more);
    return list;
}

// The texts are filled in by one call of arg with several arguments, so a "%1" inside a document
// or font name stays as it is. Chained calls would replace it with the next argument.
qint64 FVProjectDocument::displayAlertWithMissingFontsHaveBeenReplacedString(
    const QString &documentName, const QStringList &replacedFonts)
{
    const QString informative =
        text("TheFollowingFontsContainedInProjectAreNotPresentInTheSystem")
            .arg(documentName, ProjectDocumentPrivate::replacementFontFamily(),
                 replacedNamesList(replacedFonts, "ExportMoreFontAlertText",
                                   "ExportMoreFontsAlertText"));
    return AlertWithHelp::alertWithMessageText(text("MissingFontsHaveBeenReplaced"),
                                               {text("OkPopupAlertButton")}, QString(), informative)
        .runModal();
}

// Takes the repairs as ready lines of text and shortens them like the font lists.
// reportImageRecordRepairs calls it only when there is at least one.
qint64 FVProjectDocument::displayAlertWithRepairedImageRecordsString(const QString &documentName,
                                                                     const QStringList &repairs)
{
    const QString informative =
        text("ProjectRepairedImageRecordsText")
            .arg(documentName,
                 replacedNamesList(repairs, "ProjectMoreRepairText", "ProjectMoreRepairsText"));
    return AlertWithHelp::alertWithMessageText(text("ProjectRepairedImageRecordsTitle"),
                                               {text("OkPopupAlertButton")}, QString(), informative)
        .runModal();
}

// Names no replacement family, unlike the alert for missing fonts, so its text takes two
// arguments, not three.
qint64 FVProjectDocument::displayAlertWithMissingFontStylesHaveBeenReplacedString(
    const QString &documentName, const QStringList &replacedStyles)
{
    const QString informative =
        text("TheFollowingFontStylesContainedInProjectAreNotPresentInTheSystem")
            .arg(documentName, replacedNamesList(replacedStyles, "ExportMoreFontStyleAlertText",
                                                 "ExportMoreFontStylesAlertText"));
    return AlertWithHelp::alertWithMessageText(text("MissingFontStylesHaveBeenReplaced"),
                                               {text("OkPopupAlertButton")}, QString(), informative)
        .runModal();
}

// The build part of the version is dropped for display only. The escape button is counted from 0,
// so 1 is the second title, the one that does not open the project.
qint64 FVProjectDocument::displayAlertWithCopyProjectString(const QString &version)
{
    const QString shown = versionWithoutBuild(version);
    const QString product = QStringLiteral("Folvara");
    const int response =
        AlertWithHelp::plainAlertWithMessageText(
            text("OpeningProjectCreatedinFolvaraVersion").arg(product, shown),
            {text("MakeaCopy"), text("DontOpen")},
            text("CopyofTheProjectNeedsToBeCreatedBeforeItCanBeOpened").arg(product, shown))
            // Escape opens nothing and writes no copy.
            .withEscapeButton(1)
            .runModal();
    // Only the first button, the one that makes a copy, gives 1. Every other way out of the alert
    // gives 0, so an unexpected answer never leads to a copy.
    return response == AlertFirstButtonReturn ? kDefaultButtonResponse : kAlternateButtonResponse;
}
