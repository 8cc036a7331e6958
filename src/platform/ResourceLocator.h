#pragma once
#include <QString>

/// Finds the resources the program ships. They lie in share/folvara beside the executable's
/// folder; FOLVARA_RESOURCES, when set, names another folder (tests, a branded build).
namespace ResourceLocator {
QString resourceDirectory();
/// The path of resource `name` with extension `type` ("plist", "json", "icc"), or an empty
/// string when there is no such file. `name` may hold sub-folders ("QZ/screens/startup").
QString pathForResource(const QString &name, const QString &type);
/// Overrides the folder for the rest of the run; an empty text goes back to the default.
void setResourceDirectory(const QString &directory);
} // namespace ResourceLocator
