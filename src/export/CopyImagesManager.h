#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct FVError;

/// Copies files into one folder under their own names.
namespace CopyImagesManager {

/// Called after each copy: the path just copied, its index in the list, the number of paths
/// and a stop flag that ends the walk when set.
using CopyProgress =
    std::function<void(const QString &path, qsizetype index, qsizetype count, bool *stop)>;

/// Creates the folder with its parents, then copies each existing file of the list in order
/// (a file of that name already there is kept). A listed file that is not there fails the
/// whole copy before anything is copied, with a PictureUnreadable error naming each such file.
/// False, with *error naming the file, when the folder cannot be made or a copy fails: the
/// walk ends there.
bool copyListOfFiles(const QStringList &paths, const QString &folder,
                     const CopyProgress &progress, FVError *error = nullptr);

} // namespace CopyImagesManager
