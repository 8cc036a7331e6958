/*
 * Sets up the process a fuzz target runs in and gives the targets their common helpers.
 * LLVMFuzzerInitialize has to run first, since it sets the FOLVARA_HOME folder below which
 * libraryDatabases writes. Library data goes from a design through the program's own writer to a
 * decrypted database, which fillIndex loads into an index and searchIndex then queries. The quiet
 * stretches, the signal handler and fail share file-level descriptors and saved signal actions, so
 * a change to one of them has to be checked against the others.
 */
#include "FuzzSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <makelibrary/LibraryDesign.h>
#include <platform/Log.h>
#include <platform/ResourceLocator.h>
#include <templates/TemplateLibrary.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A design small enough for quick mutation: two page categories paired by the rule set, and
// spread layouts with and without a background.
constexpr const char *kSmallDesign = R"design({
    "name": "Small", "library_id": "Small", "display_name": "Small", "short_display_name": "S",
    "author": {"name": "", "email": "", "website": "", "metadata": ""},
    "page_size": [600, 400], "physical_page_size_inches": [6, 4], "gap_inches": 0.1,
    "page_margin_inches": 0.3, "edge_margins_inches": [0.3], "hidden": false,
    "album_type_dependent": false,
    "ruleset": {"A": ["A", "B"], "first+last": ["B"], "background-frames": ["A"]},
    "page_layouts": {
        "A": [{"id": "s-a-1h", "frames": "h"}, {"id": "s-a-2v", "frames": "row(v*, v)"}],
        "B": [{"id": "s-b-1s", "frames": "s", "fit": "exact", "margin": 0.5}]
    },
    "spread_layouts": [
        {"id": "s-sp-1h1v", "left": "h", "right": "v"},
        {"id": "s-sp-3h", "spread": "row(h*, col(h, h))"},
        {"id": "s-sp-bg", "left": "", "right": "v", "background": true}
    ]
})design";

// The macro is a string literal joined to the slash at compile time, so the binary needs the
// source tree at the place it was built from.
QString sourcePath(const QString &relative)
{
    return QStringLiteral(FOLVARA_FUZZ_SOURCE_DIR "/") + relative;
}

QList<TemplateLayoutPtr> layoutsOf(const QList<TemplateRecord> &records)
{
    QList<TemplateLayoutPtr> layouts;
    for (const TemplateRecord &record : records)
        layouts.append(record.templateLayout);
    return layouts;
}

// Fills a starting corpus with one file per entry. The prefix keeps a reproducer from overwriting
// a seed of the same name.
void writeSeeds(const QString &folder)
{
    FuzzSeeds seeds;
    folvaraFuzzSeeds(seeds);
    QDir().mkpath(folder);
    for (const auto &[name, bytes] : seeds.seeds())
        Fuzz::writeFile(QDir(folder).filePath(name), bytes);
    const QList<std::pair<QString, QByteArray>> reproducers = Fuzz::reproducers();
    for (const auto &[name, bytes] : reproducers)
        Fuzz::writeFile(QDir(folder).filePath(QStringLiteral("reproducer-") + name), bytes);
    std::fprintf(stderr, "wrote %lld seeds and %lld reproducers to %s\n",
                 qlonglong(seeds.seeds().size()), qlonglong(reproducers.size()),
                 qPrintable(folder));
}

/// The harness's own check (fuzz/run-fuzz runs it): a fault inside a quiet stretch must still
/// be reported on standard error. "fail" breaks a promise, "sanitizer" reads past a block.
[[noreturn]] void checkQuietReports(const QByteArray &mode)
{
    const Fuzz::QuietStandardError quiet;
    // Must not appear in the output; if it does, the redirection is not working.
    std::fprintf(stderr, "this line is quiet\n");
    if (mode == "sanitizer") {
        // Through a volatile pointer the undefined-behaviour checker cannot see the block's
        // size, so the read reaches the address checker, whose report this check looks for.
        char *volatile bytes = static_cast<char *>(std::malloc(8));
        // The string is eight characters long, so this reads index 8 of a block whose last index
        // is 7.
        const volatile char past = bytes[std::strlen("eight ch")];
        Q_UNUSED(past);
        std::free(bytes);
    }
    // Reached directly in any mode but "sanitizer", and after the bad read too when nothing
    // stopped the program there.
    Fuzz::fail("harness check", QString::fromLatin1(mode));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Qt picks its platform plugin when the application is constructed, so this has to be set
    // before that; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every file the program writes goes below one folder of this run.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/folvara-fuzz-XXXXXX"));
    // The folder object is static so that the folder outlasts every input; it is removed at a
    // normal exit.
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    // Qt keeps references to both the count and the array, so they must live as long as the
    // application. Only the program name is passed, which keeps the fuzzer's flags away from Qt.
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    // Never destroyed: Qt keeps per-thread caches (FreeType faces) in the main thread's data,
    // which the application's end would cut loose just before the exit leak check.
    static QGuiApplication *const application = new QGuiApplication(qtArgc, qtArgv);
    (void)application;
    // Schemas and defaults from the sources; no shipped library is loaded.
    ResourceLocator::setResourceDirectory(sourcePath(QStringLiteral("resources")));
    Log::setHandler([](const QString &) {});

    // Either flag ends the process here, before any input runs. With "--write-seeds=corpus" the
    // text after the equals sign, "corpus", is the folder to fill.
    const QByteArray seedsFlag("--write-seeds=");
    const QByteArray checkFlag("--check-quiet-reports=");
    for (int i = 1; i < *argc; ++i) {
        const QByteArray argument((*argv)[i]);
        if (argument.startsWith(seedsFlag)) {
            writeSeeds(QString::fromLocal8Bit(argument.mid(seedsFlag.size())));
            std::exit(0);
        }
        if (argument.startsWith(checkFlag))
            checkQuietReports(argument.mid(checkFlag.size()));
    }
    return 0;
}

namespace {

// While standard error is quiet, what reports a fault must still reach the real one: the
// sanitizers write their reports to it directly, and the fatal signals (abort, a fault, the
// fuzzer's alarm) give it back before the fuzzer's own handler prints.
int s_realStandardError = -1;
// Both are -1 outside a quiet stretch. A real descriptor of 0 or more marks a stretch as active,
// and nesting, fail and the signal handler all go by it.
int s_quietStandardError = -1;
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGALRM, SIGTERM};
// Entry i belongs to kFatalSignals[i]; the handler and the destructor rely on the two arrays
// sharing one order.
struct sigaction s_previousActions[std::size(kFatalSignals)];

// Does nothing outside a quiet stretch. It is called from a signal handler, so it must stay
// limited to async-signal-safe calls such as dup2. The saved descriptor stays open, so repeated
// calls are harmless.
void restoreStandardError()
{
    if (s_realStandardError >= 0)
        ::dup2(s_realStandardError, STDERR_FILENO);
}

// Stands in front of the handler that was installed before the quiet stretch: it gives standard
// error back, passes the signal on, and silences the output again if control returns.
void signalWhileQuiet(int signal, siginfo_t *info, void *context)
{
    // The signal may land between a failing call and the code that reads its errno, and dup2 can
    // change that value.
    const int savedErrno = errno;
    restoreStandardError();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i] != signal)
            continue;
        const struct sigaction &previous = s_previousActions[i];
        // SA_SIGINFO tells which of the two handler forms was stored. For a default action the
        // signal is raised again, but it stays blocked while this handler runs, so the default
        // takes effect once the handler returns. An ignored signal stays ignored.
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction)
                previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler == SIG_DFL) {
            ::sigaction(signal, &previous, nullptr);
            ::raise(signal);
        } else if (previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        }
    }
    // A handler that returned (the alarm of an input still in time): quiet again.
    if (s_quietStandardError >= 0)
        ::dup2(s_quietStandardError, STDERR_FILENO);
    errno = savedErrno;
}

} // namespace

// Weak, so its address is null in a build without a sanitizer runtime; hence the test before each
// call. The descriptor number travels as a pointer value.
extern "C" void __sanitizer_set_report_fd(void *fd) __attribute__((weak));

namespace Fuzz {

QuietStandardError::QuietStandardError()
{
    // A nested object leaves everything to the outer one and does not set m_saved, so its
    // destructor does not end the stretch early.
    if (s_realStandardError >= 0)
        return; // already quiet
    s_realStandardError = ::dup(STDERR_FILENO);
    s_quietStandardError = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (s_realStandardError < 0 || s_quietStandardError < 0)
        return;
    m_saved = s_realStandardError;
    if (__sanitizer_set_report_fd)
        __sanitizer_set_report_fd(reinterpret_cast<void *>(intptr_t(s_realStandardError)));
    // SA_ONSTACK lets the handler run on an alternate stack where one is set up, which a stack
    // overflow needs. The output is redirected only after the handlers are in place, so no fatal
    // signal finds it silenced without them.
    struct sigaction action = {};
    action.sa_sigaction = signalWhileQuiet;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &action, &s_previousActions[i]);
    ::dup2(s_quietStandardError, STDERR_FILENO);
}

// Only the object that set m_saved undoes the stretch. Signal actions, standard error and the
// sanitizers' target are all put back before the descriptors are closed, and the reset to -1 lets
// the next stretch begin.
QuietStandardError::~QuietStandardError()
{
    if (m_saved < 0)
        return;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &s_previousActions[i], nullptr);
    restoreStandardError();
    if (__sanitizer_set_report_fd)
        __sanitizer_set_report_fd(reinterpret_cast<void *>(intptr_t(STDERR_FILENO)));
    ::close(s_quietStandardError);
    ::close(s_realStandardError);
    s_quietStandardError = -1;
    s_realStandardError = -1;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating matters because targets write to the same path for every input: a shorter input
    // must not keep the tail of a longer one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("the fuzz harness could not write a file", path);
}

QList<std::pair<QString, QByteArray>> reproducers()
{
    QList<std::pair<QString, QByteArray>> found;
    // The list ends with a null pointer, so a target without reproducers has just that entry.
    for (const char *const *entry = kReproducers; *entry; ++entry) {
        const QString path = QString::fromUtf8(*entry);
        const QString name = QFileInfo(path).fileName();
        const QByteArray copy = sourceFile(QStringLiteral("tests/fixtures/") + path);
        found.append({name, copy});
        // The folder of reproducers beside a checkout; a clean clone has none.
        QFile shared(sourcePath(QStringLiteral("../shared/fixtures/") + name));
        if (shared.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = shared.readAll();
            // An identical copy would only replay the same bytes twice; one that differs is added
            // under its own name.
            if (bytes != copy)
                found.append({QStringLiteral("shared-") + name, bytes});
        }
    }
    return found;
}

// A file that cannot be opened ends the process, so an empty result means an empty file.
QByteArray sourceFile(const QString &relativePath)
{
    QFile file(sourcePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        fail("a file of the sources is missing", file.fileName());
    return file.readAll();
}

void fail(const char *what, const QString &detail)
{
    // Has to come before the message, which would otherwise go to /dev/null when a check fails
    // inside a quiet stretch. The abort then passes through signalWhileQuiet to the earlier
    // handler.
    restoreStandardError();
    std::fprintf(stderr, "fuzz target failed: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// Builds each design into a library file with the program's writer and returns the decrypted
// bytes, so that mutations reach the database reader without having to get past the encryption.
QList<std::pair<QString, QByteArray>> libraryDatabases()
{
    QList<std::pair<QString, QByteArray>> designs;
    for (const char *name : {"Square", "Landscape", "Portrait"}) {
        QFile file(sourcePath(QStringLiteral("resources/libraries/%1.json").arg(name)));
        if (!file.open(QIODevice::ReadOnly))
            fail("a shipped library design is missing", file.fileName());
        designs.append({QString::fromLatin1(name), file.readAll()});
    }
    designs.append({QStringLiteral("Small"), QByteArray(kSmallDesign)});

    QList<std::pair<QString, QByteArray>> databases;
    const QString folder = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/seeds");
    for (const auto &[name, json] : designs) {
        QStringList errors;
        const auto library =
            LibraryDesign::designLibrary(json, name + QStringLiteral(".json"), &errors);
        if (!library)
            fail("a library design does not lay out", errors.join(QLatin1Char('\n')));
        // The name is used twice: Square is written to seeds/Square/Square.db below the run's
        // folder.
        const QString path = QStringLiteral("%1/%2/%2.db").arg(folder, name);
        DBLibraryWrapper writer;
        if (!writer.createLibraryAtPath(path, LibraryDesign::libraryDescription(*library)))
            fail("the library writer failed", path);
        const std::optional<QByteArray> database = DBLibraryWrapper::decryptedDatabaseAtPath(path);
        if (!database)
            fail("a written library does not decrypt", path);
        databases.append({name, *database});
    }
    return databases;
}

// Loads one database in two reads, first the library and then its templates. The templates go in
// as data and as three layout lists; the combinations worked out from the same result are inserted
// last.
std::shared_ptr<TemplateLibrary> fillIndex(DBLibraryWrapper &index, const QString &name,
                                           const QByteArray &databaseData)
{
    const QString origin = QStringLiteral("fuzz input");
    std::shared_ptr<TemplateLibrary> library =
        index.readLibraryFromDatabaseData(name, databaseData, origin);
    const LibraryReadResult result =
        index.createTemplatesForLibraryFromData(*library, databaseData, origin);
    index.insertData({result.insertTemplates});
    index.appendTemplateLists(layoutsOf(result.spreadbaseTemplates),
                              layoutsOf(result.templatesWithBackground),
                              layoutsOf(result.pagebaseTemplates));
    index.insertData(index.calculateSpreadBaseTemplateCombination(result));
    return library;
}

DBLibraryWrapper &smallLibraryIndex()
{
    // Built on first use and kept for the whole process, so anything a target adds to it is still
    // there for later inputs. All four databases are made to get this one, a cost paid once.
    static DBLibraryWrapper *index = [] {
        auto *filled = new DBLibraryWrapper;
        for (const auto &[name, database] : libraryDatabases()) {
            if (name == QLatin1String("Small"))
                fillIndex(*filled, name, database);
        }
        return filled;
    }();
    return *index;
}

// Runs eight searches, four codes for each of two page sides, with full-spread layouts allowed
// only for PageSide::Both. The callback drops what is found: the searches serve to walk the
// index's data, not to judge the results.
void searchIndex(DBLibraryWrapper &index)
{
    TemplatePickingParams params;
    for (const char *code : {"1h", "1h1v", "3h", "2v1s"}) {
        for (const PageSide pageSide : {PageSide::Both, PageSide::LastSinglePage}) {
            params.pageSide = pageSide;
            params.isSupportFullSpreadLayout = pageSide == PageSide::Both;
            TemplatesManager::templatesForCode(QString::fromLatin1(code), &index, params,
                                               [](const OptionalLayoutList &,
                                                  const OptionalLayoutList &,
                                                  const OptionalRearrangementList &) {});
        }
    }
}

} // namespace Fuzz
