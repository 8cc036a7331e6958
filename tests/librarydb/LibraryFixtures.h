#pragma once
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include "TestEnvironment.h"

/// Where the templates manager looks for libraries in a test: a private FOLVARA_HOME (user
/// libraries) and a private resource folder (shipped libraries), both removed afterwards.
class ScopedLibraryFolders
{
public:
    ScopedLibraryFolders();
    ~ScopedLibraryFolders();
    QString shippedRoot() const;
    QString userRoot() const;

private:
    ScopedFolvaraHome m_home;
    QTemporaryDir m_resources;
};

/// What a fixture library file says about itself.
struct FixtureLibrary
{
    QSizeF spreadSize{2048, 1024};
    /// A null value writes no display name.
    QVariant displayName = QStringLiteral("Fixture Library");
    bool hidden = false;
    bool albumTypeDependent = false;
};

/// Writes a real library file (one spread layout) with the library writer; false on failure.
bool writeFixtureLibrary(const QString &path, const FixtureLibrary &library = {});
