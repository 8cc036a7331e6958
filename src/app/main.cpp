#include "AppDelegate.h"
#include "StartupWindowController.h"

#include <designer/objects/DVTextFrame.h>
#include <diagnostics/CrashReportsManager.h>
#include <librarydb/TemplatesManager.h>

#include <foundation/DefaultsCenter.h>
#include <platform/MemoryPages.h>

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The launch's allocations come from heap pages made present at once, not one by one.
    const MemoryPages::HeapAhead heapAhead(1024 * 1024);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folvara"));
    QApplication::setOrganizationName(QStringLiteral("Folvara"));
    QApplication::setApplicationVersion(QStringLiteral(FOLVARA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("folvara"));
    // What the first window shows is read while the launch goes on (a launch that hands over
    // reads it for nothing); what is still being read when the program ends is waited for
    // before the application goes. The font set-up is the launch's longest path: it starts
    // before the crash handler is installed.
    StartupWindowController::prefetchWindowResources();
    const auto prefetched =
        qScopeGuard([] { StartupWindowController::waitForPrefetchedResources(); });
    // A crash of this run leaves a report that a later launch sends.
    CrashHandler::install(CrashReportsManager::crashHandlerSettings());

    // A program already running takes this launch's files and addresses; this launch ends.
    if (AppDelegate::handOverToRunningInstance(QCoreApplication::arguments()))
        return 0;

    // Spreads on the clipboard carry their text frames.
    DVTextFrame::registerPasteboardArchiveClass();

    // The settings are read before anything asks for one.
    DefaultsCenter::sharedInstance();

    AppDelegate appDelegate(AppServices::standard(), QCoreApplication::arguments());

    // The caching run builds the index cache of every shipped library before any window, after
    // the first launch steps (the global state file, then every library, user libraries
    // included); with the quit argument the program ends there, through the usual termination.
    // A cache that could not be written ends the run with status 1; what failed has been logged.
    // Any other launch reads the libraries once its first window is drawn.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String(TemplatesManager::kCacheTemplateLibrariesArgument))) {
        appDelegate.applicationWillFinishLaunchingBeforeWindows();
        const bool cached = TemplatesManager::globalManager()->buildCashedLibrary();
        if (arguments.contains(QLatin1String(TemplatesManager::kQuitAfterCachingArgument))) {
            QTimer::singleShot(0, &application,
                               [cached] { QCoreApplication::exit(cached ? 0 : 1); });
            return QApplication::exec();
        }
    }

    return appDelegate.run();
}
