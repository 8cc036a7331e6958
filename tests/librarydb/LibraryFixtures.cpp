/*
 * Gives a test its own library folders and fills them with small library files. Constructing the
 * folders object redirects the process-wide resource directory, so it has to come before any path
 * is asked for or file written.
 */
#include "LibraryFixtures.h"

#include "LibraryDescriptionBuilder.h"

#include <foundation/PathsManager.h>
#include <platform/ResourceLocator.h>

ScopedLibraryFolders::ScopedLibraryFolders()
{
    ResourceLocator::setResourceDirectory(m_resources.path());
}

ScopedLibraryFolders::~ScopedLibraryFolders()
{
    // The directory setting outlives this object, so it is cleared here, before the member
    // destructor removes the temporary folder it points to.
    ResourceLocator::setResourceDirectory(QString());
}

QString ScopedLibraryFolders::shippedRoot() const
{
    return PathsManager::sharedManager().pathLibraries();
}

QString ScopedLibraryFolders::userRoot() const
{
    return PathsManager::sharedManager().pathUserLibraries();
}

bool writeFixtureLibrary(const QString &path, const FixtureLibrary &library)
{
    FixtureTemplate layout;
    layout.number = 1;
    layout.expanded = QStringLiteral("h h ");
    layout.frames = {QRectF(10, 10, 300, 200), QRectF(320, 10, 300, 200)};
    layout.uuid = QStringLiteral("spread-1");
    LibraryDescriptionBuilder builder;
    builder.setSpreadSize(library.spreadSize)
        .setLibraryProperty(QStringLiteral("library_display_name"), library.displayName)
        .setLibraryProperty(QStringLiteral("hidden"), library.hidden ? 1 : 0)
        .setLibraryProperty(QStringLiteral("album_type_dependent"),
                            library.albumTypeDependent ? 1 : 0)
        .addSpreadTemplate(layout);
    return builder.write(path);
}
