/*
 * Answers what kind of build this is and what the program, its version and its author data are
 * called, by forwarding to ApplicationVersion. The debug query also passes on m_arguments, and the
 * debug-build and release-build answers both derive from it, so those three cannot disagree.
 */
#include "AppDelegate.h"

#include <foundation/ApplicationVersion.h>

bool AppDelegate::isDebugModeEnabled() const
{
    return ApplicationVersion::isDebugModeEnabled(m_arguments);
}

bool AppDelegate::isDebugBuild() const
{
    return isDebugModeEnabled();
}

bool AppDelegate::isBetaBuild() const
{
    return ApplicationVersion::isBetaBuild();
}

// The negation of isDebugBuild(): exactly one of the two holds. The beta answer is separate, so a
// beta build counts as a release build too while debug mode is off.
bool AppDelegate::isReleaseBuild() const
{
    return !isDebugBuild();
}

QString AppDelegate::shortVersionString()
{
    return ApplicationVersion::shortVersionString();
}

QString AppDelegate::fullVersionString()
{
    return ApplicationVersion::fullVersionString();
}

QString AppDelegate::buildVersion()
{
    return ApplicationVersion::buildVersion();
}

QString AppDelegate::buildDate()
{
    return ApplicationVersion::buildDate();
}

QString AppDelegate::buildID()
{
    return ApplicationVersion::buildID();
}

QString AppDelegate::fullApplicationName()
{
    return ApplicationVersion::fullApplicationName();
}

QString AppDelegate::shortApplicationName()
{
    return ApplicationVersion::shortApplicationName();
}

QString AppDelegate::mediumApplicationName()
{
    return ApplicationVersion::mediumApplicationName();
}

// Returns a reference, so writing through it changes the map that ApplicationVersion handed out,
// not a copy.
QVariantMap &AppDelegate::applicationDescription()
{
    return ApplicationVersion::applicationDescription();
}

QString AppDelegate::applicationDescriptionAsXMLSting()
{
    return ApplicationVersion::applicationDescriptionAsXMLSting();
}

QVariantMap &AppDelegate::authorDataDescription()
{
    return ApplicationVersion::authorDataDescription();
}

QString AppDelegate::authorDataAsXMLString()
{
    return ApplicationVersion::authorDataAsXMLString();
}
