// A project's album versions: its own index "Versions/<identity>/vesions.ver" or the index
// earlier builds shared in "Versions", read, and the whole-album snapshot of each entry loaded
// into an album.
#include "FuzzSupport.h"

#include <album/AlbumManager.h>
#include <album/AlbumVersions.h>
#include <document/FVProjectDocument.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

QString projectPath()
{
    return QDir(qEnvironmentVariable("FOLVARA_HOME"))
        .filePath(QStringLiteral("Projects/Fuzz.fvproj"));
}

// The identity of the project the versions belong to.
const QString &projectIdentity()
{
    static const QString identity = QStringLiteral("3B2D5C1E-7A0F-4E4B-9C1D-2F6A8B0C4D5E");
    return identity;
}

// The project's own index, or the one earlier builds shared between the projects of a folder.
QString indexPath(bool shared)
{
    return AlbumVersions::indexFilePath(projectPath(), shared ? QString() : projectIdentity());
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    FVProjectDocument project;
    project.setFullPathOnDisk(projectPath());
    AlbumManager *album = project.albumManager();
    const QByteArray empty = album->storeSpreadElements();
    album->ghostSpread()->addUUIDs({QStringLiteral("image-1"), QStringLiteral("image-2")});
    album->updateTimelineForPublishingDestination();
    const QByteArray placed = album->storeSpreadElements();

    AlbumVersions versions;
    QFile::remove(indexPath(false));
    FVError error;
    if (!versions.addVersion(QStringLiteral("First"), empty, projectPath(), projectIdentity(),
                             &error)
        || !versions.addVersion(QStringLiteral("Second"), placed, projectPath(), projectIdentity(),
                                &error))
        Fuzz::fail("the versions writer failed:", error.message);
    QFile index(indexPath(false));
    if (!index.open(QIODevice::ReadOnly))
        Fuzz::fail("the versions index is missing", index.fileName());
    seeds.add(QStringLiteral("vesions.ver"), index.readAll());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    // Half the inputs (by the first byte's second bit) are the index earlier builds shared,
    // read while the project has none of its own.
    const bool shared = !input.isEmpty() && (input.at(0) & 2) != 0;
    QFile::remove(indexPath(!shared));
    Fuzz::writeFile(indexPath(shared), input);
    // Half the inputs (its first bit) come with the journal of an append cut short: the old end began at the
    // input's last tag and held the closing tags.
    const QString journal = indexPath(shared) + QLatin1String(AlbumVersions::kAppendJournalSuffix);
    if (!input.isEmpty() && (input.at(0) & 1) != 0)
        Fuzz::writeFile(journal, QByteArray::number(std::max<qsizetype>(0, input.lastIndexOf('<')))
                                     + "\n</array>\n</plist>\n");
    else
        QFile::remove(journal);
    {
        // A project of its own for each input: what loading a version leaves in a project
        // (its spreads, its undo steps) goes with it, so that nothing is kept from one input to
        // the next and the leak check after every input stays on.
        FVProjectDocument project;
        project.setFullPathOnDisk(projectPath());
        AlbumVersions versions;
        FVError error;
        const QList<QVariantMap> entries =
            versions.readAlbumVersions(projectPath(), projectIdentity(), &error);
        if (!versions.hasList() && error.isNull())
            Fuzz::fail("a refused versions index gave no error");
        for (const QVariantMap &entry : entries.mid(0, 4))
            project.albumManager()->loadAlbumVersion(entry);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
