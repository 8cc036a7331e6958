#pragma once
#include <QString>

/// What differs between builds of the program. The web addresses, the support address and the
/// album-company codes are settings of the branded build (CMake cache variables, see
/// src/foundation/CMakeLists.txt); the names and switches are fixed for this brand.
struct BuildConfiguration
{
    QString applicationNameShort;
    QString applicationNameMedium;
    QString applicationNameLong;
    QString companyNameShort;
    QString brandCode;
    /// Album-company codes of a restricted build, separated by ","; empty for none.
    QString pacCode;
    QString startupWindowBackgroundImagePath;
    QString aboutWindowBackgroundImagePath;
    QString onlineSupportURL;
    QString tutorialURL;
    QString updateChannelURL;
    QString feedbackSubmissionURL;
    /// The support site's search for matted albums.
    QString mattedAlbumsHelpURL;
    QString publisherURL;
    QString supportEmail;
    QString bundleIdentifier;
    bool supportACSF = true;

    // Feature switches (all on in this build).
    bool allowAllAlbumCompanies = true;
    bool openAllAlbums = true;
    bool customAlbum = true;
    bool exportToJPG = true;
    bool exportToPSD = true;
    bool exportToPDF = true;
    bool exportToPDFX3 = true;
    bool exportToIDML = true;
    bool exportToCloudProofing = true;
    bool exportToLegacyProofing = true;

    /// The configuration of the running build.
    static const BuildConfiguration &current();
    friend bool operator==(const BuildConfiguration &, const BuildConfiguration &) = default;
};

// The constants of the running build as free functions.
QString buildConfigApplicationNameShort();
QString buildConfigApplicationNameMedium();
QString buildConfigApplicationNameLong();
QString buildConfigCompanyNameShort();
QString buildConfigBrandCode();
QString buildConfigPacCode();
QString buildConfigStartupWindowBackgroundImagePath();
QString buildConfigAboutWindowBackgroundImagePath();
QString buildConfigOnlineSupportURL();
QString buildConfigTutorialURL();
QString buildConfigUpdateChannelURLMac();
QString buildConfigFeedbackSubmissinURL();
QString buildConfigPublisherURL();
QString buildConfigSupportEmail();
/// "com.example.Folvara": names the settings file and error domains.
QString buildConfigBundleIdentifier();
int isBuildConfigSupportACSF();

int isFeatureEnabledAllowAllAlbumCompanies();
int isFeatureEnabledOpenAllAlbums();
int isFeatureEnabledCustomAlbum();
int isFeatureEnabledExportToJPG();
int isFeatureEnabledExportToPSD();
int isFeatureEnabledExportToPDF();
int isFeatureEnabledExportToPDFX3();
int isFeatureEnabledExportToIDML();
int isFeatureEnabledExportToCloudProofing();
int isFeatureEnabledExportToLegacyProofing();
