#pragma once
#include "LibraryDescriptionBuilder.h"

#include <foundation/ProjectContext.h>

#include <QString>
#include <QStringList>
#include <QUrl>

class DBLibraryWrapper;

/// A small library with spread layouts (one with a background frame), page layouts and a rule
/// set, so that an index over it has rows in all three tables, composed rows included. Unique
/// keys of its layouts begin with "<libraryId>---".
LibraryDescriptionBuilder userDataLibrary(const QString &libraryId);

/// Rewrites the `version` of a library file (the writer always writes 1.0); false on failure.
bool setLibraryVersion(const QString &libraryPath, double version);

/// Writes `builder` as "<root>/<name>/<name>.db"; false on failure.
bool writeLibraryBelow(const QString &root, const QString &name,
                       const LibraryDescriptionBuilder &builder);

/// An open project for the layers below the document: its libraries and its index, registered
/// with the open-documents registry for its lifetime.
class OpenTestProject final : public ProjectContext
{
public:
    OpenTestProject(QString uuid, QStringList libraryNames, DBLibraryWrapper *index);
    ~OpenTestProject() override;
    OpenTestProject(const OpenTestProject &) = delete;
    OpenTestProject &operator=(const OpenTestProject &) = delete;

    QString projectUUID() const override { return m_uuid; }
    QStringList arrayLibrariesNames() const override { return m_libraryNames; }
    QUrl fileURL() const override { return {}; }
    QString fullPathOnDisk() const override { return {}; }
    QObject *projectWindow() const override { return nullptr; }
    TemplateIndexUpdater *projectLibraryWrapper() const override;

private:
    QString m_uuid;
    QStringList m_libraryNames;
    DBLibraryWrapper *m_index;
};
