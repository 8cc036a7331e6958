#include "BrandedUrlManager.h"

#include "BuildConfiguration.h"

QUrl BrandedUrlManager::tutorialUrl()
{
    return QUrl(buildConfigTutorialURL());
}
QUrl BrandedUrlManager::onlineURL()
{
    return QUrl(buildConfigOnlineSupportURL());
}
QUrl BrandedUrlManager::feedbackURL()
{
    return QUrl(buildConfigFeedbackSubmissinURL());
}
QUrl BrandedUrlManager::mattedAlbumsHelpURL()
{
    return QUrl(BuildConfiguration::current().mattedAlbumsHelpURL);
}
QString BrandedUrlManager::updateURLString()
{
    return buildConfigUpdateChannelURLMac();
}
bool BrandedUrlManager::isAppSupportACSF()
{
    return isBuildConfigSupportACSF() != 0;
}
