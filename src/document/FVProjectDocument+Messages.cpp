#include "FVProjectDocument.h"

#include <foundation/AlertService.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>

namespace {

QString text(const char *key)
{
    return LocalizedStrings::text(QString::fromLatin1(key));
}

// The platform's older alert answers 1 for its default button.
constexpr qint64 kDefaultButtonResponse = 1;

} // namespace

qint64 FVProjectDocument::displayAlertWithIncorrectProjectDocumentSchemeString()
{
    AlertWithHelp::plainAlertWithMessageText(text("LoadingProjectErrorTitle"),
                                             {text("OkPopupAlertButton")}, QString())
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
    alert.runModal();
    return AlertSecondButtonReturn;
}
