#include "BuildConfiguration.h"

#include "BuildSettings_p.h"

#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

namespace {

QString withoutTrailingSlash(const char *site)
{
    QString text = QString::fromUtf8(site);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString campaignURL(const char *site, const QString &path, const QString &medium,
                    const QList<std::pair<QString, QString>> &leadingItems = {})
{
    QUrl url(withoutTrailingSlash(site) + path);
    QUrlQuery query;
    for (const auto &[name, value] : leadingItems)
        query.addQueryItem(name, value);
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("app"));
    query.addQueryItem(QStringLiteral("utm_medium"), medium);
    query.addQueryItem(QStringLiteral("utm_campaign"), QString::fromUtf8(FOLVARA_CAMPAIGN_TAG));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

BuildConfiguration makeCurrent()
{
    BuildConfiguration config;
    config.applicationNameShort = QStringLiteral("Folvara");
    config.applicationNameMedium = QStringLiteral("Folvara 2");
    config.applicationNameLong = QStringLiteral("Veltrane Folvara 2");
    config.companyNameShort = QStringLiteral("Veltrane");
    config.brandCode = QStringLiteral("QZ");
    config.pacCode = QString::fromUtf8(FOLVARA_PAC_CODE);
    config.startupWindowBackgroundImagePath = QStringLiteral("QZ/screens/startup.png");
    config.aboutWindowBackgroundImagePath = QStringLiteral("QZ/screens/about.png");
    config.onlineSupportURL = campaignURL(FOLVARA_SUPPORT_SITE_URL, QStringLiteral("/"),
                                          QStringLiteral("help-onlinesupport"));
    config.tutorialURL =
        campaignURL(FOLVARA_TUTORIAL_SITE_URL, QStringLiteral("/tutorials-folvara-2"),
                    QStringLiteral("video-tutorials"));
    // "+" stands for the blank, as the support site's search expects it.
    config.mattedAlbumsHelpURL = campaignURL(
        FOLVARA_SUPPORT_SITE_URL, QStringLiteral("/search"), QStringLiteral("matted-help-search"),
        {{QStringLiteral("collectionId"), QStringLiteral("")},
         {QStringLiteral("query"), QStringLiteral("Matted+albums")}});
    config.updateChannelURL = QStringLiteral("https://%1/updates/get_feed/2.0/folvara-mac")
                                  .arg(QString::fromUtf8(FOLVARA_WEB_SERVICE_HOST));
    config.feedbackSubmissionURL =
        withoutTrailingSlash(FOLVARA_FEEDBACK_SITE_URL) + QLatin1Char('/');
    config.publisherURL = withoutTrailingSlash(FOLVARA_PUBLISHER_SITE_URL) + QLatin1Char('/');
    config.supportEmail = QString::fromUtf8(FOLVARA_SUPPORT_EMAIL);
    config.bundleIdentifier = QStringLiteral("com.example.Folvara");
    return config;
}

} // namespace

const BuildConfiguration &BuildConfiguration::current()
{
    static const BuildConfiguration config = makeCurrent();
    return config;
}

QString buildConfigApplicationNameShort()
{
    return BuildConfiguration::current().applicationNameShort;
}
QString buildConfigApplicationNameMedium()
{
    return BuildConfiguration::current().applicationNameMedium;
}
QString buildConfigApplicationNameLong()
{
    return BuildConfiguration::current().applicationNameLong;
}
QString buildConfigCompanyNameShort()
{
    return BuildConfiguration::current().companyNameShort;
}
QString buildConfigBrandCode()
{
    return BuildConfiguration::current().brandCode;
}
QString buildConfigPacCode()
{
    return BuildConfiguration::current().pacCode;
}
QString buildConfigStartupWindowBackgroundImagePath()
{
    return BuildConfiguration::current().startupWindowBackgroundImagePath;
}
QString buildConfigAboutWindowBackgroundImagePath()
{
    return BuildConfiguration::current().aboutWindowBackgroundImagePath;
}
QString buildConfigOnlineSupportURL()
{
    return BuildConfiguration::current().onlineSupportURL;
}
QString buildConfigTutorialURL()
{
    return BuildConfiguration::current().tutorialURL;
}
QString buildConfigUpdateChannelURLMac()
{
    return BuildConfiguration::current().updateChannelURL;
}
QString buildConfigFeedbackSubmissinURL()
{
    return BuildConfiguration::current().feedbackSubmissionURL;
}
QString buildConfigPublisherURL()
{
    return BuildConfiguration::current().publisherURL;
}
QString buildConfigSupportEmail()
{
    return BuildConfiguration::current().supportEmail;
}
QString buildConfigBundleIdentifier()
{
    return BuildConfiguration::current().bundleIdentifier;
}
int isBuildConfigSupportACSF()
{
    return BuildConfiguration::current().supportACSF ? 1 : 0;
}

int isFeatureEnabledAllowAllAlbumCompanies()
{
    return BuildConfiguration::current().allowAllAlbumCompanies;
}
int isFeatureEnabledOpenAllAlbums()
{
    return BuildConfiguration::current().openAllAlbums;
}
int isFeatureEnabledCustomAlbum()
{
    return BuildConfiguration::current().customAlbum;
}
int isFeatureEnabledExportToJPG()
{
    return BuildConfiguration::current().exportToJPG;
}
int isFeatureEnabledExportToPSD()
{
    return BuildConfiguration::current().exportToPSD;
}
int isFeatureEnabledExportToPDF()
{
    return BuildConfiguration::current().exportToPDF;
}
int isFeatureEnabledExportToPDFX3()
{
    return BuildConfiguration::current().exportToPDFX3;
}
int isFeatureEnabledExportToIDML()
{
    return BuildConfiguration::current().exportToIDML;
}
int isFeatureEnabledExportToCloudProofing()
{
    return BuildConfiguration::current().exportToCloudProofing;
}
int isFeatureEnabledExportToLegacyProofing()
{
    return BuildConfiguration::current().exportToLegacyProofing;
}
