#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

class QObject;
class TemplateIndexUpdater;

/// What the layers below the document read of one open project. The project document
/// implements it (and offers its album model and template index itself, one layer up).
class ProjectContext
{
public:
    virtual ~ProjectContext() = default;
    /// The project identifier; the project's image-cache folder below "Cached Project
    /// Resources" bears exactly this name.
    virtual QString projectUUID() const = 0;
    /// Names of the template libraries the project uses.
    virtual QStringList arrayLibrariesNames() const = 0;
    /// Address of the project file; empty until the project is first saved.
    virtual QUrl fileURL() const = 0;
    /// Full path of the project file.
    virtual QString fullPathOnDisk() const = 0;
    /// The project's window, or null while it has none.
    virtual QObject *projectWindow() const = 0;

    /// The project's template index as the template model updates it (like states); null
    /// while the project has none. The document may narrow the type to its index class.
    virtual TemplateIndexUpdater *projectLibraryWrapper() const { return nullptr; }
    /// Unique keys of the chosen (not yet fitted) layouts of the spreads of the album's
    /// current spread list, in spread order; spreads without a layout are left out.
    virtual QStringList originalLayoutUniqueKeysOfCurrentSpreads() const { return {}; }
};
