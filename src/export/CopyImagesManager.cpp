/*
 * Copies files in three stages: make the folder, check that each source exists, then copy one by
 * one with a progress call that can end the walk. Checking the whole list first lets one error
 * name all missing sources before any file is written.
 */
#include "CopyImagesManager.h"

#include <platform/FVError.h>
#include <render/FVSpreadRenderer.h>
#include <platform/FileWriting.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CopyImagesManager {

bool copyListOfFiles(const QStringList &paths, const QString &folder,
                     const CopyProgress &progress, FVError *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = FileWriting::failureAt(folder, QStringLiteral("the folder cannot be made"));
        return false;
    }
    // A lab that gets a package short of an original prints the album short of it.
    QList<FVSpreadRenderer::UnreadablePicture> missing;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile())
            missing.append({QFileInfo(path).fileName(), path});
    }
    if (!missing.isEmpty()) {
        if (error)
            *error = FVSpreadRenderer::unreadablePicturesError(missing);
        return false;
    }
    const QDir target(folder);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        const QFileInfo source(path);
        const QString copy = target.filePath(source.fileName());
        // A file of that name already there is the first of two originals of one name.
        if (!QFileInfo::exists(copy)) {
            QFile file(path);
            if (!file.copy(copy)) {
                // A source that vanished after the check is reported as an unreadable picture; if
                // it is still there, the error names the target and the size to be written.
                if (error)
                    *error = QFileInfo(path).isFile()
                                 ? FileWriting::failureAt(copy, file.errorString(), source.size())
                                 : FVSpreadRenderer::unreadablePicturesError(
                                       {{source.fileName(), path}});
                return false;
            }
        }
        if (!progress)
            continue;
        bool stop = false;
        // Also called for a file that was kept, so the index runs without gaps.
        progress(path, i, paths.size(), &stop);
        // A requested stop still returns true, and the files copied so far stay.
        if (stop)
            break;
    }
    return true;
}

} // namespace CopyImagesManager
