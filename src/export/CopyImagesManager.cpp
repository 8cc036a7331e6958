#include "CopyImagesManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CopyImagesManager {

void copyListOfFiles(const QStringList &paths, const QString &folder,
                     const CopyProgress &progress)
{
    QDir().mkpath(folder);
    const QDir target(folder);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        const QFileInfo source(path);
        if (!source.isFile())
            continue;
        QFile::copy(path, target.filePath(source.fileName()));
        if (!progress)
            continue;
        bool stop = false;
        progress(path, i, paths.size(), &stop);
        if (stop)
            break;
    }
}

} // namespace CopyImagesManager
