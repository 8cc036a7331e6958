#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

/// Constants of the running build and its kind, asked for by every layer (the template model,
/// the index cache, project files, renderers, web pages). The application delegate answers the
/// same values.
namespace ApplicationVersion {
inline QString shortVersionString()
{
    return QStringLiteral("2.1.13");
}
inline QString buildID()
{
    return QStringLiteral("16009023");
}
/// The short version, a hyphen and the build identifier: "2.1.13-16009023".
QString fullVersionString();
/// The compiler's date of this build, "Jan 15 2020" (a single-digit day is padded with a blank,
/// as the compiler writes it).
QString buildDate();
/// The build date, a blank and the build identifier; stored as the installed build at launch.
QString buildVersion();
/// "Folvara " and the short version.
QString fullApplicationName();
QString shortApplicationName();
QString mediumApplicationName();

/// Launch argument that turns on the debug windows and menus.
inline constexpr const char *kDebugModeArgument = "--debugMode";
/// True when one argument is exactly "--debugMode" (the process arguments by default).
bool isDebugModeEnabled(const QStringList &arguments);
bool isDebugModeEnabled();
/// A debug build is one launched in debug mode; there are no beta builds.
inline bool isBetaBuild()
{
    return false;
}

/// The application description and the author data: two records for the whole run, created
/// empty on first use. The older project-file form stores their XML forms. Main thread.
QVariantMap &applicationDescription();
QVariantMap &authorDataDescription();
/// "<application>\n", one "<key>value</key>\n" per entry, "</application>\n".
QString applicationDescriptionAsXMLSting();
/// The same with the element "author".
QString authorDataAsXMLString();
/// The XML form of any record under the element name `name`. Keys and values are written as
/// they are, as the older file form did.
QString descriptionRecordAsXMLString(const QString &name, const QVariantMap &record);
} // namespace ApplicationVersion
