#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <platform/FileWriting.h>

#include <functional>
#include <optional>
#include <utility>

class ProjectContext;
class QWidget;
struct FVError;

struct dirent;

/// Called by scanDirectory() for each entry: its full path (a folder's ends in "/"), the
/// directory entry (with its type) and the caller's data. The result is ignored.
using ScanDirectoryCallback =
    std::function<void(const QByteArray &fullPath, const struct dirent *entry, void *userData)>;

/// Walks the folder tree below `folderPath` depth first, in the order the file system lists
/// each folder. Folders whose name begins with "." are neither reported nor entered; symbolic
/// links are reported and never followed. 0 when everything was walked, -1 when a folder could
/// not be opened or closed.
int scanDirectory(const QByteArray &folderPath, const ScanDirectoryCallback &callback,
                  void *userData);

/// Disk, desktop and machine queries of the shared functions.
namespace Utilities {

/// Total and free size of a volume in decimal megabytes (1,000,000 bytes).
struct PartitionSize
{
    double total = 0.0;
    double free = 0.0;
    friend bool operator==(const PartitionSize &, const PartitionSize &) = default;
};

/// Byte counts of the volume holding an existing folder, or std::nullopt (with *error) when
/// they cannot be read. The default reads QStorageInfo; tests install their own.
using VolumeSizeQuery = FileWriting::VolumeSizeQuery;
/// Installs the query used by readPartitionSizeAtPath() and by every checked file write; an
/// empty function restores the default.
void setVolumeSizeQuery(VolumeSizeQuery query);

/// The path itself or its nearest ancestor that names an existing folder; the empty text when
/// there is none; a null text for a null path.
QString getFirstRootExistPath(const QString &path);
/// Total and free size of the volume holding getFirstRootExistPath(path); (0, 0) with a logged
/// error when its attributes cannot be read.
PartitionSize readPartitionSizeAtPath(const QString &path, FVError *error = nullptr);
/// Sum of the sizes of every entry below the folder that is no folder (links with their own
/// size); what was summed also when the walk met an error.
quint64 fastFolderSizeAtPath(const QString &path);

/// True when an open document has exactly this file path. With `displayAlert` and a panel, the
/// "ProjectAlreadyOpenPopupAlert" alert is shown first. Main thread.
bool isDocumentOpenedWithPath(const QString &filePath, bool displayAlert, QWidget *savePanel);
/// The open document whose window holds `view`, or null. Main thread.
ProjectContext *documentForView(QWidget *view);

/// Shows the file or folder selected in the file manager (org.freedesktop.FileManager1 over
/// D-Bus, answered asynchronously; without one the folder holding the item is opened);
/// nothing for an empty path. Main thread.
void openPathInFinder(const QString &path);
/// Starts the application with the files (absolute paths, one argument each, never through a
/// shell) and answers whether it started. A ".desktop" file is started by its Exec line.
/// A null application path is a programming error.
bool openFiles(const QStringList &files, const QString &anApplicationPath);

/// The hardware report of the system in the system profiler's property-list shape (see
/// SystemProfiler); std::nullopt arguments or more than two are programming errors.
QVariant readSystemProfilerWithArguments(const std::optional<QStringList> &arguments);

/// The largest device pixel ratio of all screens, never below 1.0. Main thread.
double getDisplayScale();
/// The same rule over given ratios (1.0 for none).
double displayScaleForRatios(const QList<double> &ratios);

} // namespace Utilities
