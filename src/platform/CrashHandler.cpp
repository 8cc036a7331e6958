/*
 * Writes a crash report from inside a signal handler, using a file opened beforehand. install()
 * fills the shared state, opens a hidden pending file with the header already in it, and only then
 * sets the signal actions. On a crash the handler appends signal, time and backtrace, renames the
 * file to its final name and lets the default action end the process. On a clean exit
 * finishCleanly() restores the previous actions and deletes the pending file. Files left by
 * processes that ended otherwise are removed by a background thread of a later install.
 */
#include "CrashHandler.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// s_crashState.previous is indexed in step with this list, and crashSignalName() needs a case for
// each entry, or the report says just "signal" and the number.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 128;
// A separate stack lets the handler run after a stack overflow, when the normal stack has no room
// left.
constexpr size_t kAlternateStackSize = 256 * 1024;
constexpr size_t kPathCapacity = 4096;

// Everything the handler reads is prepared at install: no allocation after a crash.
struct CrashHandlerState
{
    // -1 means no pending file is open; the handler then skips the report and just passes the
    // signal on.
    int fd = -1;
    char pendingPath[kPathCapacity] = {};
    char reportPrefix[kPathCapacity] = {}; // "<folder>/<process>_"
    char reportSuffix[512] = {};           // "_<host>.crash"
    // Seconds to add to UTC, taken once at install because localtime_r() may not be called from a
    // signal handler.
    long utcOffset = 0;
    struct sigaction previous[std::size(kCrashSignals)] = {};
};

CrashHandlerState s_crashState;
std::atomic<bool> s_crashInstalled = false;
std::thread *s_crashHousekeeping = nullptr; // joined at the clean exit
volatile sig_atomic_t s_crashHandling = 0;
alignas(16) char s_alternateStack[kAlternateStackSize];

// write() may take just part of the text, so the loop continues after the written bytes. An
// interrupted call is repeated; another error ends the output silently, as nothing could report it
// here.
void crashWriteAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= size_t(written);
    }
}

void crashWriteText(int fd, const char *text)
{
    crashWriteAll(fd, text, std::strlen(text));
}

// Decimal digits of a non-negative number, zero-padded to `width`, at `out`; returns the end.
char *crashFormatNumber(char *out, long long value, int width)
{
    // The digits are collected last first and then copied backwards: 7 with width 2 is stored as
    // "70" and comes out as "07". The width must not exceed the 24 places. No terminator is
    // written, so callers go on from the returned end.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 24);
    while (count < width)
        digits[count++] = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

// "yyyy-MM-dd-HHmmss" of a local time given as seconds since 1970 plus the zone offset; civil
// date from days (Howard Hinnant's algorithm), no library call.
char *crashFormatDate(char *out, long long localSeconds)
{
    // Example: 951782400 is day 11016, second 0. Shifted, that is day 730484: era 4, day of era
    // 146096, year of era 399, day of year 365, month index 11, day 29. Month 2 moves the year
    // from 1999 to 2000, giving "2000-02-29-000000", always 17 characters for four-digit years.
    long long days = localSeconds / 86400;
    long long secondsOfDay = localSeconds % 86400;
    // Division truncates toward zero, so times before 1970 need a correction: -1 becomes second
    // 86399 of day -1, 23:59:59 on 31 December 1969.
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    // Moves day 0 to 1 March of year 0. With years starting in March, the leap day falls at the
    // very end and does not shift the other months.
    days += 719468;
    // An era is 400 years, or 146097 days; subtracting 146096 first rounds negative days down
    // instead of toward zero.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long year = yearOfEra + era * 400;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, five successive months have 153 days together, so this line and the next find
    // month and day without a table.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February end the March-based year, so they belong to the next calendar year.
    if (month <= 2)
        ++year;
    out = crashFormatNumber(out, year, 4);
    *out++ = '-';
    out = crashFormatNumber(out, month, 2);
    *out++ = '-';
    out = crashFormatNumber(out, day, 2);
    *out++ = '-';
    out = crashFormatNumber(out, secondsOfDay / 3600, 2);
    out = crashFormatNumber(out, secondsOfDay % 3600 / 60, 2);
    out = crashFormatNumber(out, secondsOfDay % 60, 2);
    return out;
}

const char *crashSignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

void crashRestoreDefaultAction(int signalNumber)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

void crashSignalHandler(int signalNumber, siginfo_t *info, void *)
{
    // A second crash signal while the report is being written, for instance from the backtrace,
    // must not start the report again; it ends the process at once.
    if (s_crashHandling) {
        crashRestoreDefaultAction(signalNumber);
        ::raise(signalNumber);
        return;
    }
    s_crashHandling = 1;
    const int fd = s_crashState.fd;
    if (fd >= 0) {
        // The longest line, with a 16-digit address, takes 64 bytes. The formatting works in stack
        // buffers because malloc() could block on a lock the crashed code holds.
        char line[160];
        char *end = line;
        const char *label = "Crashed with signal: ";
        std::memcpy(end, label, std::strlen(label));
        end += std::strlen(label);
        const char *name = crashSignalName(signalNumber);
        std::memcpy(end, name, std::strlen(name));
        end += std::strlen(name);
        *end++ = ' ';
        *end++ = '(';
        end = crashFormatNumber(end, signalNumber, 1);
        *end++ = ')';
        // Only a fault the kernel raised has an address; a signal sent by a process
        // (si_code <= 0: kill, sigqueue, tgkill) carries the sender's pid in its place.
        if (info && info->si_code > 0 && (signalNumber == SIGSEGV || signalNumber == SIGBUS)) {
            const char *at = " at address 0x";
            std::memcpy(end, at, std::strlen(at));
            end += std::strlen(at);
            auto address = reinterpret_cast<unsigned long long>(info->si_addr);
            char hex[16];
            int count = 0;
            // Lowest digit first, then reversed below; the do loop makes a null address print as
            // "0".
            do {
                hex[count++] = "0123456789abcdef"[address & 0xF];
                address >>= 4;
            } while (address && count < 16);
            while (count > 0)
                *end++ = hex[--count];
        }
        *end++ = '\n';
        crashWriteAll(fd, line, size_t(end - line));
        const long long now = ::time(nullptr);
        char dateLine[64];
        char *dateEnd = dateLine;
        const char *dateLabel = "Crash time: ";
        std::memcpy(dateEnd, dateLabel, std::strlen(dateLabel));
        dateEnd += std::strlen(dateLabel);
        dateEnd = crashFormatDate(dateEnd, now + s_crashState.utcOffset);
        *dateEnd++ = '\n';
        crashWriteAll(fd, dateLine, size_t(dateEnd - dateLine));
        crashWriteText(fd, "\nBacktrace:\n");
        void *frames[kMaxFrames];
        // The symbols are written straight to the descriptor, as backtrace_symbols() would
        // allocate its result.
        const int frameCount = ::backtrace(frames, kMaxFrames);
        ::backtrace_symbols_fd(frames, frameCount, fd);
        ::fsync(fd);
        ::close(fd);
        s_crashState.fd = -1;

        // The content is synced and closed before the rename, so a file under the final name is a
        // finished report. The extra 600 bytes hold the date and the suffix of at most 511
        // characters with its terminator.
        char reportPath[kPathCapacity + 600];
        char *path = reportPath;
        const size_t prefixLength = std::strlen(s_crashState.reportPrefix);
        std::memcpy(path, s_crashState.reportPrefix, prefixLength);
        path += prefixLength;
        path = crashFormatDate(path, now + s_crashState.utcOffset);
        const size_t suffixLength = std::strlen(s_crashState.reportSuffix);
        // One byte more than the length copies the terminator that rename() needs.
        std::memcpy(path, s_crashState.reportSuffix, suffixLength + 1);
        ::rename(s_crashState.pendingPath, reportPath);
    }
    // The signal is blocked while its own handler runs, so the raised one is delivered on return.
    // The process then ends by the original signal, which its parent can see, and a core dump
    // remains possible.
    crashRestoreDefaultAction(signalNumber);
    ::raise(signalNumber);
}

// Underscore is replaced too, so the host part adds no separator to the file name: "my_pc 1"
// becomes "my-pc-1".
QString crashSafeFileNamePart(const QString &text)
{
    QString safe;
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                           || c == QLatin1Char('-') || c == QLatin1Char('.');
        safe.append(plain ? c : QLatin1Char('-'));
    }
    return safe.isEmpty() ? QStringLiteral("localhost") : safe;
}

// install() appends the process id to this prefix and removeAbandonedPendingFiles() reads it back
// from there, so both must use the same form.
QString crashPendingPrefix(const QString &processName)
{
    return QLatin1Char('.') + processName + QStringLiteral("_pending_");
}

// A path that does not fit is refused, not cut, since a shortened one would name another file. The
// extra byte is the terminator.
bool crashCopyPath(char *target, size_t capacity, const QByteArray &source)
{
    if (size_t(source.size()) + 1 > capacity)
        return false;
    std::memcpy(target, source.constData(), size_t(source.size()) + 1);
    return true;
}

void crashAtExit()
{
    CrashHandler::finishCleanly();
}

} // namespace

namespace CrashHandler {

// Shares the date and host formatting with the handler, so for the same inputs the name equals
// that of a report written after a crash.
QString reportFileName(const QString &processName, const QString &hostName, qint64 secondsSince1970,
                       qint64 utcOffsetSeconds)
{
    char date[32];
    char *end = crashFormatDate(date, secondsSince1970 + utcOffsetSeconds);
    return processName + QLatin1Char('_') + QString::fromLatin1(date, int(end - date))
           + QLatin1Char('_') + crashSafeFileNamePart(hostName) + QStringLiteral(".crash");
}

void removeAbandonedPendingFiles(const QString &folder, const QString &processName)
{
    // A plain listing: a name filter of QDir would compile a pattern, which costs the launch
    // more than the listing itself.
    const QByteArray prefix = QFile::encodeName(crashPendingPrefix(processName));
    const QByteArray path = QFile::encodeName(folder);
    DIR *directory = ::opendir(path.constData());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        bool isNumber = false;
        // Zero and negative numbers must be skipped: kill() would take them as process groups, not
        // as one process.
        const qint64 pid = name.mid(prefix.size()).toLongLong(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        // A live process (ours included) keeps its file; kill(0) tests without signalling.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue;
        const QByteArray file = path + '/' + name;
        // lstat() does not follow links, so just regular files are deleted, not a link or folder
        // with a matching name.
        struct stat info;
        if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(file.constData());
    }
    ::closedir(directory);
}

// Returns false, with no handler set, when already installed, when folder or process name is
// empty, when a path is too long or when the file cannot be opened. After finishCleanly() it can
// be called again.
bool install(const Settings &settings)
{
    if (s_crashInstalled.load())
        return false;
    if (settings.folder.isEmpty() || settings.processName.isEmpty())
        return false;
    // The result is not needed: if the folder is missing, open() below fails and so does the
    // install.
    QDir().mkpath(settings.folder);

    // The handler renames by these paths, so they must hold even if the working directory changes
    // later.
    const QString folder = QDir(settings.folder).absolutePath();
    const QByteArray pending =
        QFile::encodeName(folder + QLatin1Char('/') + crashPendingPrefix(settings.processName)
                          + QString::number(::getpid()));
    const QByteArray prefix =
        QFile::encodeName(folder + QLatin1Char('/') + settings.processName + QLatin1Char('_'));
    const QByteArray suffix = QFile::encodeName(
        QLatin1Char('_') + crashSafeFileNamePart(settings.hostName) + QStringLiteral(".crash"));
    // Checked before the file is opened, so a refusal leaves no pending file behind.
    if (!crashCopyPath(s_crashState.pendingPath, sizeof s_crashState.pendingPath, pending)
        || !crashCopyPath(s_crashState.reportPrefix, sizeof s_crashState.reportPrefix, prefix)
        || !crashCopyPath(s_crashState.reportSuffix, sizeof s_crashState.reportSuffix, suffix))
        return false;

    // Child programs do not inherit the descriptor, and the file is readable by its owner alone. A
    // leftover with the same process id is emptied.
    const int fd = ::open(pending.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray header = settings.header.toUtf8();
    crashWriteAll(fd, header.constData(), size_t(header.size()));
    s_crashState.fd = fd;

    const time_t now = ::time(nullptr);
    struct tm local = {};
    ::localtime_r(&now, &local);
    s_crashState.utcOffset = local.tm_gmtoff;

    // The alternate stack is a setting per thread; this call covers the thread that runs
    // install().
    stack_t stack = {};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof s_alternateStack;
    ::sigaltstack(&stack, nullptr);

    // Set last, since a signal may arrive as soon as the action is in place and the handler reads
    // the state filled above.
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
        struct sigaction action = {};
        action.sa_sigaction = crashSignalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(kCrashSignals[i], &action, &s_crashState.previous[i]);
    }
    s_crashInstalled.store(true);
    // What the handler does not need at once runs beside the launch: the clean-up of files
    // that ended processes left, and backtrace()'s unwinder, which it loads on first use and
    // which allocates (so not in the handler; one that came first would wait for it).
    s_crashHousekeeping =
        new std::thread([folder = settings.folder, processName = settings.processName] {
            removeAbandonedPendingFiles(folder, processName);
            void *warmUp[4];
            ::backtrace(warmUp, 4);
        });
    // The exit hook is registered once per process, even if install() runs again after a clean
    // finish.
    static bool registeredAtExit = false;
    if (!registeredAtExit) {
        registeredAtExit = true;
        std::atexit(crashAtExit);
    }
    return true;
}

void finishCleanly()
{
    // Joined first, because destroying a thread that is still joinable would terminate the
    // program.
    if (s_crashHousekeeping) {
        s_crashHousekeeping->join();
        delete std::exchange(s_crashHousekeeping, nullptr);
    }
    // The exchange makes a second call harmless, such as the exit hook after an explicit call.
    if (!s_crashInstalled.exchange(false))
        return;
    // The old actions come back before the file is closed and removed, so a later crash signal no
    // longer reaches this handler.
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &s_crashState.previous[i], nullptr);
    if (s_crashState.fd >= 0) {
        ::close(s_crashState.fd);
        s_crashState.fd = -1;
    }
    ::unlink(s_crashState.pendingPath);
}

bool isInstalled()
{
    return s_crashInstalled.load();
}

} // namespace CrashHandler
