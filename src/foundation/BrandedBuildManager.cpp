#include "BrandedBuildManager.h"

#include "ExportFormats.h"

#include <platform/ResourceLocator.h>

#include <QFileInfo>

namespace {

std::optional<QStringList> restrictedCompanyCodes(bool allowAll, const QString &pacCode)
{
    if (allowAll)
        return std::nullopt;
    QStringList codes;
    const QStringList parts = pacCode.split(QLatin1Char(','));
    for (const QString &part : parts)
        codes.append(part.trimmed());
    return codes;
}

QString imageName(const QString &imagePath)
{
    return QFileInfo(imagePath).completeBaseName();
}

QString imagePath(const QString &configuredPath)
{
    const QFileInfo info(configuredPath);
    const QString folder =
        info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    return ResourceLocator::pathForResource(folder + info.completeBaseName(), info.suffix());
}

} // namespace

QStringList BrandedBuildManager::supportedExportFormats()
{
    return supportedExportFormats(BuildConfiguration::current());
}

QStringList BrandedBuildManager::supportedExportFormats(const BuildConfiguration &config)
{
    return ExportFormats::titlesOffered(config);
}

bool BrandedBuildManager::isNeedToHideCloudProofingPanel()
{
    return !BuildConfiguration::current().exportToCloudProofing;
}

bool BrandedBuildManager::isNeedToHideLegasyProofingPanel()
{
    return !BuildConfiguration::current().exportToLegacyProofing;
}

bool BrandedBuildManager::isCustomAlbumSupported()
{
    return BuildConfiguration::current().customAlbum;
}

std::optional<QStringList> BrandedBuildManager::supportedCreateAllAlbums()
{
    return supportedCreateAllAlbums(BuildConfiguration::current());
}

std::optional<QStringList> BrandedBuildManager::supportedCreateAllAlbums(
    const BuildConfiguration &config)
{
    return restrictedCompanyCodes(config.allowAllAlbumCompanies, config.pacCode);
}

std::optional<QStringList> BrandedBuildManager::supportedOpenAllAlbums()
{
    return supportedOpenAllAlbums(BuildConfiguration::current());
}

std::optional<QStringList> BrandedBuildManager::supportedOpenAllAlbums(
    const BuildConfiguration &config)
{
    return restrictedCompanyCodes(config.openAllAlbums, config.pacCode);
}

QString BrandedBuildManager::shortAppName()
{
    return BuildConfiguration::current().applicationNameShort;
}
QString BrandedBuildManager::mediumAppName()
{
    return BuildConfiguration::current().applicationNameMedium;
}
QString BrandedBuildManager::longAppName()
{
    return BuildConfiguration::current().applicationNameLong;
}
QString BrandedBuildManager::shortCompanyName()
{
    return BuildConfiguration::current().companyNameShort;
}

QString BrandedBuildManager::startupWindowBackgroundImageFileName()
{
    return imageName(BuildConfiguration::current().startupWindowBackgroundImagePath);
}

QString BrandedBuildManager::aboutWindowBackgroundImageFileName()
{
    return imageName(BuildConfiguration::current().aboutWindowBackgroundImagePath);
}

QString BrandedBuildManager::startupWindowBackgroundImagePath()
{
    return imagePath(BuildConfiguration::current().startupWindowBackgroundImagePath);
}

QString BrandedBuildManager::aboutWindowBackgroundImagePath()
{
    return imagePath(BuildConfiguration::current().aboutWindowBackgroundImagePath);
}

QString BrandedBuildManager::brandedBuildCode()
{
    return BuildConfiguration::current().brandCode;
}

QString BrandedBuildManager::brandedBuildUserAgent()
{
    return brandedBuildUserAgent(BuildConfiguration::current());
}

QString BrandedBuildManager::brandedBuildUserAgent(const BuildConfiguration &config)
{
    if (config.brandCode == QLatin1String("QZ"))
        return QString();
    return QStringLiteral(" brand/%1").arg(config.brandCode);
}

QString BrandedBuildManager::supportEmail()
{
    return BuildConfiguration::current().supportEmail;
}
QString BrandedBuildManager::publisherUrl()
{
    return BuildConfiguration::current().publisherURL;
}
