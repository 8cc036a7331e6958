#pragma once
#include <QString>
#include <QUrl>

/// The web addresses of the build as addresses.
class BrandedUrlManager
{
public:
    static QUrl tutorialUrl();
    static QUrl onlineURL();
    static QUrl feedbackURL();
    static QUrl mattedAlbumsHelpURL();
    static QString updateURLString();
    static bool isAppSupportACSF();
};
