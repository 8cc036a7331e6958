// Installs the crash handler in the folder given as the first argument, then behaves as the
// second argument says: "segv", "abort", "clean" (a normal exit), "kill" (dies by SIGKILL,
// which no handler sees) or "sent-segv" (SIGSEGV sent by a process, no fault).
#include <platform/CrashHandler.h>

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

extern "C" {
// Exported and never inlined, so that the backtrace names it.
__attribute__((noinline)) void crashHelperDereferenceNull(volatile int *pointer)
{
    *pointer = 42;
}
__attribute__((noinline)) void crashHelperAbort()
{
    std::abort();
}
}

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    CrashHandler::Settings settings;
    settings.folder = QString::fromLocal8Bit(argv[1]);
    settings.processName = QStringLiteral("Folvara");
    settings.hostName = QStringLiteral("test host");
    settings.header = QStringLiteral("Process: Folvara\nVersion: test\n\n");
    if (!CrashHandler::install(settings))
        return 3;
    const QString mode = QString::fromLatin1(argv[2]);
    if (mode == QLatin1String("segv")) {
        volatile int *nowhere = nullptr;
        crashHelperDereferenceNull(nowhere);
    } else if (mode == QLatin1String("abort")) {
        crashHelperAbort();
    } else if (mode == QLatin1String("kill")) {
        ::kill(::getpid(), SIGKILL);
    } else if (mode == QLatin1String("sent-segv")) {
        ::kill(::getpid(), SIGSEGV);
    }
    return 0;
}
