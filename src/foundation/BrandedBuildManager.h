#pragma once
#include "BuildConfiguration.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The values the rest of the program asks of the build configuration. Every function reads
/// the running build's configuration; the overloads with a configuration serve other brands and
/// tests.
class BrandedBuildManager
{
public:
    /// "JPG", "PDF", "PDF/X-3", "PSD (Adobe Photoshop)", "IDML (Adobe InDesign)", in this order,
    /// each only while its switch is on.
    static QStringList supportedExportFormats();
    static QStringList supportedExportFormats(const BuildConfiguration &config);

    static bool isNeedToHideCloudProofingPanel();
    static bool isNeedToHideLegasyProofingPanel();
    static bool isCustomAlbumSupported();

    /// No list (no restriction) while the matching switch is on; otherwise the album-company
    /// codes of the build, trimmed.
    static std::optional<QStringList> supportedCreateAllAlbums();
    static std::optional<QStringList> supportedCreateAllAlbums(const BuildConfiguration &config);
    static std::optional<QStringList> supportedOpenAllAlbums();
    static std::optional<QStringList> supportedOpenAllAlbums(const BuildConfiguration &config);

    static QString shortAppName();
    static QString mediumAppName();
    static QString longAppName();
    static QString shortCompanyName();

    /// "startup" and "about": image names of the start and about windows.
    static QString startupWindowBackgroundImageFileName();
    static QString aboutWindowBackgroundImageFileName();
    /// The full path of an image of the application ("startup.png" found below the resources),
    /// empty when it is missing.
    static QString startupWindowBackgroundImagePath();
    static QString aboutWindowBackgroundImagePath();

    static QString brandedBuildCode();
    /// Appended to the user agent of every web request: empty for "QZ", else " brand/<code>".
    static QString brandedBuildUserAgent();
    static QString brandedBuildUserAgent(const BuildConfiguration &config);

    static QString supportEmail();
    static QString publisherUrl();
};
