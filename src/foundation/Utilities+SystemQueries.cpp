/*
 * Answers questions about the system around the program and hands work to it: folder scans and
 * sizes, free space, open documents, the file manager, other applications and the display scale.
 * Folder sizes are built on scanDirectory, partition sizes on FileWriting, and document lookups on
 * the shared DocumentRegistry. Launching a file through a desktop entry first turns its Exec line
 * into a program and arguments. Failures are reported through return values, mostly with a log
 * line; only the file manager request finishes later, through the event loop.
 */
#include "Utilities+SystemQueries.h"

#include "DocumentRegistry.h"
#include "LocalizedStrings.h"
#include "ProjectContext.h"
#include "SystemProfiler.h"
#include "AlertService.h"

#include <platform/Assert.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QFile>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

// Walks the tree depth first and reports a folder before its contents, with a trailing slash on
// folder paths. Hidden files are reported, but folders whose name starts with a dot are neither
// reported nor entered. Returns 0 on success and -1 when a folder cannot be opened or closed; a
// failure further down ends the walk at every level above it. Each level keeps its directory
// handle open while its subfolders are scanned.
int scanDirectory(const QByteArray &folderPath, const ScanDirectoryCallback &callback,
                  void *userData)
{
    QByteArray folder = folderPath;
    if (!folder.endsWith('/'))
        folder.append('/');
    DIR *directory = opendir(folder.constData());
    if (!directory) {
        std::fprintf(stderr, "error in opening directory : %s\n", folder.constData());
        return -1;
    }
    int result = 0;
    while (const struct dirent *entry = readdir(directory)) {
        // Copied, since the entry belongs to the directory stream and may be overwritten by the
        // next readdir. A callback must not keep the entry pointer for the same reason.
        const QByteArray name(entry->d_name);
        bool isDirectory = entry->d_type == DT_DIR;
        // The entry passed on still says DT_UNKNOWN after this test, so a callback that cares
        // about the type has to check for itself, as fastFolderSizeAtPath does.
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems leave the type to a stat; links still count as no folder.
            struct stat status;
            isDirectory =
                lstat((folder + name).constData(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (!isDirectory) {
            if (callback)
                callback(folder + name, entry, userData);
            continue;
        }
        // Besides hidden folders this drops "." and "..", without which the recursion would never
        // end.
        if (name.startsWith('.'))
            continue;
        const QByteArray subfolder = folder + name + '/';
        if (callback)
            callback(subfolder, entry, userData);
        result = scanDirectory(subfolder, callback, userData);
        // Leaves the loop instead of returning, so that the handle is still closed below.
        if (result != 0)
            break;
    }
    if (closedir(directory) != 0) {
        std::fprintf(stderr, "error in closing directory.\n");
        return -1;
    }
    return result;
}

namespace Utilities {

namespace {

constexpr const char *kSystemQueriesErrorDomain = "com.example.Folvara.SystemQueries";

// Arguments of a desktop entry's Exec line with its field codes filled with the files.
std::optional<QStringList> desktopEntryCommand(const QString &desktopFile, const QStringList &files)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QString exec;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Other groups, such as the desktop actions, may hold Exec lines of their own; only the
        // main group's line starts the application itself.
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5).trimmed();
    }
    if (exec.isEmpty())
        return std::nullopt;
    QStringList command;
    bool filesPlaced = false;
    // With "viewer --new %F" and the files /a and /b, the command becomes viewer, --new, /a, /b.
    // Each file is its own list element, so spaces in a name need no quoting.
    for (const QString &part : QProcess::splitCommand(exec)) {
        if (part == QLatin1String("%f") || part == QLatin1String("%u")) {
            if (!files.isEmpty())
                command.append(files.first());
            filesPlaced = true;
        } else if (part == QLatin1String("%F") || part == QLatin1String("%U")) {
            command.append(files);
            filesPlaced = true;
        } else if (part.size() == 2 && part.startsWith(QLatin1Char('%'))) {
            continue; // %i, %c, %k and the deprecated codes carry nothing here
        } else {
            QString argument = part;
            // A doubled percent sign stands for a literal one: "50%%" becomes "50%".
            command.append(argument.replace(QLatin1String("%%"), QLatin1String("%")));
        }
    }
    if (command.isEmpty())
        return std::nullopt;
    // An entry without a file code still gets the files, appended at the end.
    if (!filesPlaced)
        command.append(files);
    return command;
}

} // namespace

void setVolumeSizeQuery(VolumeSizeQuery query)
{
    FileWriting::setVolumeSizeQuery(std::move(query));
}

QString getFirstRootExistPath(const QString &path)
{
    return FileWriting::nearestExistingFolder(path);
}

// Sizes are in decimal megabytes: 500,000,000,000 bytes become 500000. The path itself need not
// exist, because its nearest existing folder is measured.
PartitionSize readPartitionSizeAtPath(const QString &path, FVError *error)
{
    const QString folder = getFirstRootExistPath(path);
    // Collected in a local value because the message is logged here, whatever the caller passed as
    // `error`.
    FVError queryError;
    const std::optional<std::pair<qint64, qint64>> bytes =
        FileWriting::volumeSize(folder, &queryError);
    if (!bytes) {
        // A query may fail without giving a reason; the caller then still gets a non-null error
        // that names the folder.
        if (queryError.isNull())
            queryError = FVError{QString::fromLatin1(kSystemQueriesErrorDomain), 1,
                                 QStringLiteral("The volume of \"%1\" cannot be read").arg(folder)};
        FV_LOG(QStringLiteral("Error: %1").arg(queryError.message));
        return failWith<PartitionSize>(error, queryError);
    }
    return PartitionSize{.total = double(bytes->first) / 1000000.0,
                         .free = double(bytes->second) / 1000000.0};
}

// Adds up file lengths, not the disk blocks in use. Symbolic links count with their own size and
// are not followed, and hidden folders are left out as in scanDirectory. The scan's result code is
// not looked at, so the sum covers what the scan reached, and a folder that cannot be opened gives
// 0.
quint64 fastFolderSizeAtPath(const QString &path)
{
    quint64 total = 0;
    scanDirectory(
        QFile::encodeName(path),
        [](const QByteArray &fullPath, const struct dirent *entry, void *userData) {
            // A cheap way out for known folders; the S_ISDIR test below catches those whose type
            // the file system left unknown.
            if (entry->d_type == DT_DIR)
                return;
            struct stat status;
            if (lstat(fullPath.constData(), &status) != 0 || S_ISDIR(status.st_mode))
                return;
            *static_cast<quint64 *>(userData) += quint64(status.st_size);
        },
        &total);
    return total;
}

bool isDocumentOpenedWithPath(const QString &filePath, bool displayAlert, QWidget *savePanel)
{
    const QList<ProjectContext *> documents = DocumentRegistry::shared().documents();
    for (const ProjectContext *document : documents) {
        // The comparison is on the exact text, so the caller must spell the path the way the
        // document does.
        if (document->fullPathOnDisk() != filePath)
            continue;
        // The alert needs a panel to belong to. Without one it is left out, but the answer is
        // still true.
        if (displayAlert && savePanel) {
            AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
                LocalizedStrings::text(QStringLiteral("ProjectAlreadyOpenPopupAlert")),
                {LocalizedStrings::text(QStringLiteral("OkPopupAlertButton"))}, QString());
            alert.request().parentWindow = savePanel;
            alert.runModal();
        }
        return true;
    }
    return false;
}

ProjectContext *documentForView(QWidget *view)
{
    if (!view)
        return nullptr;
    // The top-level window is compared, so any widget nested inside a project's window finds its
    // document.
    QWidget *window = view->window();
    const QList<ProjectContext *> documents = DocumentRegistry::shared().documents();
    for (ProjectContext *document : documents) {
        if (document->projectWindow() && document->projectWindow() == window)
            return document;
    }
    return nullptr;
}

void openPathInFinder(const QString &path)
{
    // Asks the desktop's file manager to show the item selected in its folder, and falls back to
    // opening a folder when the bus is missing or the call fails.
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    // Without a file manager on the bus, at least the folder that holds the item is opened.
    const QString folder = info.isDir() ? absolute : info.absolutePath();
    // Captures the folder by value, because the reply handler calls it after this function has
    // returned.
    const auto openFolder = [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };

    QDBusConnection bus = QDBusConnection::sessionBus();
    QCoreApplication *application = QCoreApplication::instance();
    if (!bus.isConnected() || !application) {
        openFolder();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous: starting a file manager through the bus may take a while, and the window
    // must not freeze meanwhile.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 25000), application);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, application,
                     [watcher, absolute, openFolder] {
                         // Deletion is deferred to the event loop, so the watcher can still be
                         // read in the lines below.
                         watcher->deleteLater();
                         if (!watcher->isError())
                             return;
                         FV_LOG(QStringLiteral("The file manager could not show %1: %2")
                                    .arg(absolute, watcher->error().message()));
                         openFolder();
                     });
}

bool openFiles(const QStringList &files, const QString &anApplicationPath)
{
    // Only a null path is caught here; an empty one that is not null ends at the executable test
    // further down and returns false.
    if (anApplicationPath.isNull())
        ::Assert::fail("anApplicationPath != nil", Q_FUNC_INFO, __FILE__, __LINE__,
                       QStringLiteral("Application path must not be nil."));
    // Absolute paths: a file name can never be taken for an option of the application.
    QStringList absoluteFiles;
    for (const QString &file : files)
        absoluteFiles.append(QFileInfo(file).absoluteFilePath());

    QString program = anApplicationPath;
    QStringList arguments = absoluteFiles;
    if (anApplicationPath.endsWith(QLatin1String(".desktop"))) {
        const std::optional<QStringList> command =
            desktopEntryCommand(anApplicationPath, absoluteFiles);
        if (!command) {
            FV_LOG(QStringLiteral("No command in the desktop entry %1").arg(anApplicationPath));
            return false;
        }
        // The command is never empty here, since desktopEntryCommand returns nothing in that case.
        program = command->first();
        arguments = command->mid(1);
    } else if (!QFileInfo(anApplicationPath).isExecutable()
               || QFileInfo(anApplicationPath).isDir()) {
        FV_LOG(QStringLiteral("%1 is no application").arg(anApplicationPath));
        return false;
    }
    // The application runs on its own, as the user expects of "open with".
    if (!QProcess::startDetached(program, arguments)) {
        FV_LOG(QStringLiteral("Could not start %1").arg(program));
        return false;
    }
    return true;
}

QVariant readSystemProfilerWithArguments(const std::optional<QStringList> &arguments)
{
    // A missing list and an empty list differ: the empty one passes and is handed to the profiler.
    FV_ASSERT(arguments.has_value(), QStringLiteral("Arguments could not be nil!"));
    FV_ASSERT(arguments->size() <= 2, QStringLiteral("Arguments could not be more than 2"));
    return SystemProfiler().report(*arguments);
}

// Starts at 1.0, which is also the lower bound: no ratios give 1.0, {0.5} gives 1.0, {1.25, 2.0}
// gives 2.0.
double displayScaleForRatios(const QList<double> &ratios)
{
    double scale = 1.0;
    for (double ratio : ratios)
        scale = std::max(scale, ratio);
    return scale;
}

double getDisplayScale()
{
    QList<double> ratios;
    // Screens exist only under a QGuiApplication. In a console program, or before the application
    // object is created, the list stays empty and the scale is 1.0.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (const QScreen *screen : QGuiApplication::screens())
            ratios.append(screen->devicePixelRatio());
    }
    return displayScaleForRatios(ratios);
}

} // namespace Utilities
